#include "scenes/MenuWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_MapTree.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Map.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/WorldHooks.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"

std::string MenuNumber(const char* Format, int64_t Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Format,
                static_cast<int>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX)));
  return Text;
}

std::string MenuExpText(const TLcfgPlayerItem& Actor) {
  if (Actor.GetLevel() >= Actor.GetMaxLevel()) return "-------/-------";
  char Text[40];
  std::snprintf(Text, sizeof Text, "%7d/%7d", Actor.GetExp(), Actor.GetNextLevelExp());
  return Text;
}

TLcfgPlayerItem* MenuMember(int32_t Index) {
  if (!LcfgPartyInfo || !LcfgPlayer) return nullptr;
  const int32_t Id = LcfgPartyInfo->GetMemberID(Index);
  return Id > 0 ? LcfgPlayer->FindItem(Id) : nullptr;
}

namespace {

int32_t PartySize() {
  return LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
}

const TLcfItemItem* ItemRecord(int32_t Id) {
  return LcfItem && Id > 0 ? LcfItem->FindItem(Id) : nullptr;
}

const TLcfSkillItem* SkillRecord(int32_t Id) {
  return LcfSkill && Id > 0 ? LcfSkill->FindItem(Id) : nullptr;
}

}  // namespace

// ---- Party rows ----

void TLcfMenuPartyRows::SetupRows(int TheX, int TheWidth, int TheCursorWidth) {
  Setup(TheX, 0, TheWidth, 240, false);
  CursorLeft = 64;
  CursorWidth = TheCursorWidth;
  LineHeight = kRowHeight;
  ItemHeight = kCursorHeight;
  VisibleRows = TLcfgPartyInfo::kMaxMembers;
  ItemCount = PartySize();
  CursorAll = false;
  FixedRow = -1;
}

TRect TLcfMenuPartyRows::GetCursorRect(int Index) const {
  if (CursorAll) return Rect(CursorLeft, 8, CursorLeft + CursorWidth, PartySize() * kRowHeight - 2);
  const int Row = FixedRow >= 0 ? FixedRow : Index;
  const int Top = Row * kRowHeight + 8;
  return Rect(CursorLeft, Top, CursorLeft + CursorWidth, Top + kCursorHeight);
}

// The texts are drawn at their places in the contents, so that a cursor redraw copies back
// exactly what lay under it.
TRect TLcfMenuPartyRows::GetItemRect(int Index) const {
  return GetCursorRect(Index);
}

void TLcfMenuPartyRows::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (int32_t I = 0; I < PartySize(); ++I)
    if (TLcfgPlayerItem* Actor = MenuMember(I)) DrawMember(*Actor, I * kRowHeight);
}

void TLcfMenuPartyRows::Draw() {
  TLcfWindow::Draw();
  if (!IsVisible() || !GameDraw || !LcfgPartyInfo) return;
  for (int32_t I = 0; I < PartySize(); ++I)
    if (TLcfgPlayerItem* Actor = MenuMember(I))
      LcfgPartyInfo->DrawMemberFace(*GameDraw->Board(), I, X + FaceLeft(*Actor),
                                    Y + I * kRowHeight + 8);
}

// ---- Party window ----

void TLcfMenuStatusWindow1::SetupParty() {
  SetupRows(88, 232, 160);
  Refresh();
}

void TLcfMenuStatusWindow1::DrawMember(TLcfgPlayerItem& Actor, int T) {
  DrawText(64, T + 8, Actor.GetName(), 0, true);
  DrawText(152, T + 8, Actor.GetTitle(), 0, true);
  DrawText(64, T + 24, VocabularyTerm(&TLcfVocabulary::LevelShort), 1, true);
  DrawText(158, T + 24, VocabularyTerm(&TLcfVocabulary::HPShort), 1, true);
  DrawText(158, T + 40, VocabularyTerm(&TLcfVocabulary::SPShort), 1, true);
  DrawText(76, T + 24, MenuNumber("%2d", Actor.GetLevel()), 0, true);
  DrawText(106, T + 24, Actor.GetTopStateName(), Actor.GetTopStateColor(), true);
  DrawText(64, T + 40, MenuExpText(Actor), 0, true);
  DrawText(170, T + 24, MenuNumber("%4d", Actor.HP), Actor.GetHPColor(), true);
  DrawText(170, T + 40, MenuNumber("%4d", Actor.SP), Actor.GetSPColor(), true);
  DrawText(194, T + 24, MenuNumber("/%4d", Actor.GetMaxHP()), 0, true);
  DrawText(194, T + 40, MenuNumber("/%4d", Actor.GetMaxSP()), 0, true);
}

int TLcfMenuStatusWindow1::FaceLeft(const TLcfgPlayerItem& Actor) const {
  return Actor.Row == 0 ? 4 : 12;
}

// ---- Target window ----

void TLcfMenuStatusWindow2::SetupWindow() {
  SetupRows(136, 184, 112);
  NameWindow.Setup(0, 0, 136, 32, false);
  CountWindow.Setup(0, 32, 136, 32, false);
}

void TLcfMenuStatusWindow2::SetupForItem(int32_t TheItemId) {
  ItemId = TheItemId;
  SkillId = 0;
  SetupWindow();
  const TLcfItemItem* Item = ItemRecord(ItemId);
  CoverScope(Item && Item->ItemType == kItemMedicine && Item->WholeParty ? 4 : 3, 0);
  RefreshHeader();
  SetActive(true);
}

void TLcfMenuStatusWindow2::SetupForSkill(int32_t TheSkillId, int32_t TheUserIndex) {
  SkillId = TheSkillId;
  UserIndex = TheUserIndex;
  SetupWindow();
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  CoverScope(Skill ? Skill->Scope : 3, UserIndex);
  RefreshHeader();
  SetActive(true);
}

void TLcfMenuStatusWindow2::CoverScope(int Scope, int32_t TheUserIndex) {
  CursorAll = Scope == 4;
  FixedRow = Scope == 2 ? TheUserIndex : -1;
  ItemCount = CursorAll || FixedRow >= 0 ? 1 : PartySize();
  Cursor = 0;
  Refresh();
  DrawItemCursor(Cursor, true);
}

std::string MenuSkillCostText(const TLcfgPlayerItem& User, const TLcfSkillItem& Skill, int& X) {
  X = 110;
  if (!Skill.SPCostPercent) return MenuNumber("%3d", User.GetSkillCost(Skill));
  const int64_t Share =
      int64_t{User.GetMaxSP()} * Skill.SPPercent / (User.HasHalfSPCostArmor() ? 200 : 100);
  if (Skill.SPPercent > 99) {
    X = 104;
    return MenuNumber("%3d%%", Share);
  }
  return MenuNumber("%2d%%", Share);
}

void TLcfMenuStatusWindow2::RefreshHeader() {
  NameWindow.Refresh();
  CountWindow.Refresh();
  if (SkillId > 0) {
    const TLcfSkillItem* Skill = SkillRecord(SkillId);
    if (!Skill) return;
    NameWindow.DrawText(8, 8, Skill->Name, 0, true);
    CountWindow.DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::SPCost), 1, true);
    if (TLcfgPlayerItem* User = MenuMember(UserIndex)) {
      int CostX = 110;
      const std::string Cost = MenuSkillCostText(*User, *Skill, CostX);
      CountWindow.DrawText(CostX, 8, Cost, 0, true);
    }
    return;
  }
  const TLcfItemItem* Item = ItemRecord(ItemId);
  if (!Item) return;
  NameWindow.DrawText(8, 8, Item->Name, 0, true);
  CountWindow.DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::Possessed), 1, true);
  const int32_t Held = LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(ItemId) : 0;
  CountWindow.DrawText(116, 8, MenuNumber("%2d", Held), 0, true);
}

void TLcfMenuStatusWindow2::DrawMember(TLcfgPlayerItem& Actor, int T) {
  DrawText(64, T + 8, Actor.GetName(), 0, true);
  DrawText(64, T + 24, VocabularyTerm(&TLcfVocabulary::LevelShort), 1, true);
  DrawText(110, T + 24, VocabularyTerm(&TLcfVocabulary::HPShort), 1, true);
  DrawText(110, T + 40, VocabularyTerm(&TLcfVocabulary::SPShort), 1, true);
  DrawText(76, T + 24, MenuNumber("%2d", Actor.GetLevel()), 0, true);
  DrawText(64, T + 40, Actor.GetTopStateName(), Actor.GetTopStateColor(), true);
  DrawText(122, T + 24, MenuNumber("%4d", Actor.HP), Actor.GetHPColor(), true);
  DrawText(128, T + 40, MenuNumber("%3d", Actor.SP), Actor.GetSPColor(), true);
  DrawText(146, T + 24, MenuNumber("/%4d", Actor.GetMaxHP()), 0, true);
  DrawText(146, T + 40, MenuNumber("/%4d", Actor.GetMaxSP()), 0, true);
}

int TLcfMenuStatusWindow2::FaceLeft(const TLcfgPlayerItem&) const {
  return 8;
}

void TLcfMenuStatusWindow2::Draw() {
  TLcfMenuPartyRows::Draw();
  NameWindow.Draw();
  CountWindow.Draw();
}

void TLcfMenuStatusWindow2::Release() {
  NameWindow.Release();
  CountWindow.Release();
  TLcfWindow::Release();
}

// ---- Teleport window ----

void TLcfTeleportWindow::SetupList() {
  Columns = 2;
  Setup(0, 160, 320, 80, false);
  ItemCount = LcfgTeleport ? LcfgTeleport->TargetCount() : 0;
  Refresh();
  SetActive(true);
}

void TLcfTeleportWindow::DrawItem(int TheX, int TheY, int Index) {
  const int32_t Entry = Index + 1;
  const int32_t MapId =
      LcfgTeleport && Entry < LcfgTeleport->Count() ? LcfgTeleport->ItemAt(Entry)->MapID : 0;
  const TLcfMapTreeItem* Place = LcfMapTree && MapId > 0 ? LcfMapTree->FindItem(MapId) : nullptr;
  if (Place) DrawText(TheX, TheY, Place->Name, 0, false);
}

// ---- End window ----

void TLcfEndWindow::SetupQuestion() {
  const std::string& Question = VocabularyTerm(&TLcfVocabulary::EndGameQuestion);
  const std::string& Yes = VocabularyTerm(&TLcfVocabulary::EndGameYes);
  const std::string& No = VocabularyTerm(&TLcfVocabulary::EndGameNo);
  const int QuestionWidth = 6 * static_cast<int>(Question.size()) + 16;
  QuestionWindow.Setup(160 - QuestionWidth / 2, 72, QuestionWidth, 32, false);
  QuestionWindow.DrawText(8, 8, Question, 0, true);
  const int ChoiceWidth = 6 * static_cast<int>(std::max(Yes.size(), No.size())) + 16;
  Columns = 1;
  Setup(160 - ChoiceWidth / 2, 120, ChoiceWidth, 48, false);
  ItemCount = 2;
  DrawText(8, 8, Yes, 0, true);
  DrawText(8, 24, No, 0, true);
  SetActive(true);
}

void TLcfEndWindow::Draw() {
  TLcfWindow::Draw();
  QuestionWindow.Draw();
}

void TLcfEndWindow::Release() {
  QuestionWindow.Release();
  TLcfWindow::Release();
}

// ---- Order window ----

void TLcfSortWindow::SetupOrder() {
  Columns = 1;
  Setup(68, 48, 88, 80, false);
  NewOrderWindow.Setup(164, 48, 88, 80, false);
  ConfirmWindow.Release();
  MemberCount = std::min(PartySize(), kMaxMembers);
  for (int32_t I = 0; I < kMaxMembers; ++I)
    OldOrder[static_cast<size_t>(I)] =
        I < MemberCount && LcfgPartyInfo ? LcfgPartyInfo->GetMemberID(I) : 0;
  Done = false;
  Placed = 0;
  StartOver();
}

void TLcfSortWindow::StartOver() {
  // Every member back in its old place.
  for (int32_t I = Placed - 1; I >= 0; --I)
    OldOrder[static_cast<size_t>(CameFrom[static_cast<size_t>(I)])] =
        NewOrder[static_cast<size_t>(I)];
  NewOrder.fill(0);
  CameFrom.fill(0);
  Placed = 0;
  ItemCount = MemberCount;
  SetCursor(0);
  DrawNames();
  SetActive(true);
}

void TLcfSortWindow::DrawNames() {
  TLcfWindow::Refresh();
  NewOrderWindow.Refresh();
  for (int32_t I = 0; I < MemberCount; ++I) {
    const int32_t Old = OldOrder[static_cast<size_t>(I)];
    const int32_t New = NewOrder[static_cast<size_t>(I)];
    if (Old > 0 && LcfgPlayer) DrawText(8, 16 * I + 8, LcfgPlayer->GetItem(Old).GetName(), 0, true);
    if (New > 0 && LcfgPlayer)
      NewOrderWindow.DrawText(8, 16 * I + 8, LcfgPlayer->GetItem(New).GetName(), 0, true);
  }
  DrawItemCursor(Cursor, true);
}

void TLcfSortWindow::Confirm() {
  if (LcfgPartyInfo) {
    for (int32_t I = MemberCount - 1; I >= 0; --I)
      LcfgPartyInfo->RemoveMember(LcfgPartyInfo->GetMemberID(I));
    for (int32_t I = 0; I < MemberCount; ++I)
      LcfgPartyInfo->AddMember(NewOrder[static_cast<size_t>(I)]);
  }
  WorldHooks().PartyGraphicChanged();
  if (PlayLogOpen()) {
    std::string line = "menu order";
    for (int32_t i = 0; i < MemberCount; ++i)
      line += " " + std::to_string(NewOrder[static_cast<size_t>(i)]);
    PlayLog(line);
  }
  Done = true;
}

void TLcfSortWindow::Update() {
  TLcfWindow::Update();
  NewOrderWindow.Update();
  ConfirmWindow.Update();
  if (!IsVisible() || Done) return;
  if (ConfirmWindow.IsVisible()) {
    if (ButtonPressed(ibDecision) && ConfirmWindow.Cursor == 0) {
      LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
      Confirm();
    } else if (ButtonPressed(ibDecision) || ButtonPressed(ibCancel)) {
      LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
      ConfirmWindow.Release();
      StartOver();
    }
    return;
  }
  if (!Active) return;
  if (ButtonPressed(ibDecision)) {
    int32_t& Old = OldOrder[static_cast<size_t>(Cursor)];
    if (Cursor >= MemberCount || Old == 0) {
      LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
      return;
    }
    LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    NewOrder[static_cast<size_t>(Placed)] = Old;
    CameFrom[static_cast<size_t>(Placed)] = Cursor;
    Old = 0;
    ++Placed;
    DrawNames();
    if (Placed == MemberCount) {
      SetActive(false);
      ConfirmWindow.Setup(120, 144, 80, 48, false);
      ConfirmWindow.ItemCount = 2;
      ConfirmWindow.DrawText(8, 8, ResourceText(65258), 0, true);
      ConfirmWindow.DrawText(8, 24, ResourceText(65259), 0, true);
      ConfirmWindow.SetActive(true);
    }
  } else if (ButtonPressed(ibCancel)) {
    if (Placed == 0) {
      Done = true;
      return;
    }
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    --Placed;
    OldOrder[static_cast<size_t>(CameFrom[static_cast<size_t>(Placed)])] =
        NewOrder[static_cast<size_t>(Placed)];
    NewOrder[static_cast<size_t>(Placed)] = 0;
    DrawNames();
  }
}

void TLcfSortWindow::Draw() {
  TLcfWindow::Draw();
  NewOrderWindow.Draw();
  ConfirmWindow.Draw();
}

void TLcfSortWindow::Release() {
  NewOrderWindow.Release();
  ConfirmWindow.Release();
  TLcfWindow::Release();
}
