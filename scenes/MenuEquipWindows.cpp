#include "scenes/MenuEquipWindows.h"

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/MenuWindows.h"

namespace {

TLcfgPlayerItem* FindActor(int32_t Id) {
  return LcfgPlayer && Id > 0 ? LcfgPlayer->FindItem(Id) : nullptr;
}

const TLcfItemItem* ItemRecord(int32_t Id) {
  return LcfItem && Id > 0 ? LcfItem->FindItem(Id) : nullptr;
}

std::string ItemName(int32_t Id) {
  const TLcfItemItem* Item = ItemRecord(Id);
  return Item ? Item->Name : std::string();
}

// Attack, defense, spirit and agility as they count now.
std::array<int32_t, 4> ParameterValues(const TLcfgPlayerItem& Actor) {
  return {Actor.GetAttack(), Actor.GetDefense(), Actor.GetSpirit(), Actor.GetAgility()};
}

std::string TLcfVocabulary::*const kParameterWords[4] = {
    &TLcfVocabulary::Attack, &TLcfVocabulary::Defense, &TLcfVocabulary::Spirit,
    &TLcfVocabulary::Agility};

// The fades of whatever scene shows the window.
void FadeScene(bool In) {
  TLcfScene* Scene = LcfgSystem ? SceneObject(LcfgSystem->SceneId) : nullptr;
  if (!Scene) return;
  if (In)
    Scene->FadeIn(20);
  else
    Scene->FadeOut(20);
}

int32_t MemberIndexOf(int32_t ActorId) {
  for (int32_t I = 0; LcfgPartyInfo && I < LcfgPartyInfo->MemberCount(); ++I)
    if (LcfgPartyInfo->GetMemberID(I) == ActorId) return I;
  return -1;
}

}  // namespace

int MenuMemberStep() {
  if (ButtonPressed(ibLeft)) return -1;
  if (ButtonPressed(ibRight)) return 1;
  return 0;
}

int32_t MenuNextMember(int32_t ActorId, int Step) {
  const int32_t Count = LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
  if (Count < 2 || Step == 0) return 0;
  LcfgSystem->PlaySound(LcfgSystem->GetCursorSound());
  FadeScene(false);
  const int32_t Here = std::max(MemberIndexOf(ActorId), 0);
  return LcfgPartyInfo->GetMemberID((Here + Step + Count) % Count);
}

// ---- Slot window ----

void TLcfEquipSubWindow2::ShowActor(int32_t TheActorId) {
  ActorId = TheActorId;
  Refresh();
}

void TLcfEquipSubWindow2::Refresh() {
  TLcfWindow::Refresh();
  TLcfgPlayerItem* Actor = FindActor(ActorId);
  if (!IsVisible() || !Actor) return;
  std::string TLcfVocabulary::*const Words[TLcfgPlayerItem::kSlots] = {
      &TLcfVocabulary::Weapon,
      Actor->TwoWeapons ? &TLcfVocabulary::Weapon : &TLcfVocabulary::Shield, &TLcfVocabulary::Armor,
      &TLcfVocabulary::Helmet, &TLcfVocabulary::Accessory};
  for (int32_t I = 0; I < TLcfgPlayerItem::kSlots; ++I) {
    DrawText(8, 8 + 16 * I, VocabularyTerm(Words[I]), 1, true);
    DrawText(68, 8 + 16 * I, ItemName(Actor->GetEquipment(I)), 0, true);
  }
}

// ---- Parameter window ----

void TLcfEquipSubWindow1::ShowActor(int32_t TheActorId) {
  ActorId = TheActorId;
  Previewing = false;
  Refresh();
}

void TLcfEquipSubWindow1::Refresh() {
  TLcfWindow::Refresh();
  TLcfgPlayerItem* Actor = FindActor(ActorId);
  if (!IsVisible() || !Actor) return;
  if (!Previewing) Before = ParameterValues(*Actor);
  DrawText(8, 8, Actor->GetName(), 0, true);
  for (size_t K = 0; K < 4; ++K) {
    const int Y = 24 + 16 * static_cast<int>(K);
    DrawText(8, Y, VocabularyTerm(kParameterWords[K]), 1, true);
    DrawText(56, Y, MenuNumber("%4d", Before[K]), 0, true);
    DrawText(80, Y, "->", 1, true);
    if (!Previewing) continue;
    const int Color = Preview[K] > Before[K] ? 2 : Preview[K] < Before[K] ? 3 : 0;
    DrawText(92, Y, MenuNumber("%4d", Preview[K]), Color, true);
  }
}

// ---- Equipment window ----

TLcfgPlayerItem* TLcfEquipWindow::Actor() const {
  return FindActor(ActorId);
}

int32_t TLcfEquipWindow::CandidateAt(int32_t Index) const {
  TLcfgPlayerItem* A = Actor();
  return A ? A->GetEquipCandidate(Slot, Index) : 0;
}

void TLcfEquipWindow::SetupActor(int32_t TheActorId) {
  ActorId = TheActorId;
  LayOut();
}

void TLcfEquipWindow::LayOut() {
  Slot = 0;
  Previewed = -1;
  Help.Setup(0, 0, 320, 32, false);
  Parameters.Setup(0, 32, 124, 96, false);
  Slots.Setup(124, 32, 196, 96, false);
  Columns = 2;
  Setup(0, 128, 320, 112, false);
  Slots.ItemCount = TLcfgPlayerItem::kSlots;
  Parameters.ShowActor(ActorId);
  Slots.ShowActor(ActorId);
  Slots.SetActive(true);
  RefreshList();
  UpdateHelp();
}

void TLcfEquipWindow::RefreshList() {
  TLcfgPlayerItem* A = Actor();
  ItemCount = !A || A->EquipmentLocked ? 0 : A->CountEquipCandidates(Slot);
  Cursor = 0;
  TopRow = 0;
  Refresh();
}

void TLcfEquipWindow::DrawItem(int TheX, int TheY, int Index) {
  const int32_t Id = CandidateAt(Index);
  if (!ItemRecord(Id)) return;
  DrawText(TheX, TheY, ItemName(Id), 0, false);
  const int32_t Held = LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(Id) : 0;
  DrawText(TheX + 120, TheY, MenuNumber(": %2d", Held), 0, false);
}

void TLcfEquipWindow::UpdateHelp() {
  TLcfgPlayerItem* A = Actor();
  int32_t Id = 0;
  if (A) Id = Slots.Active ? A->GetEquipment(Slot) : CandidateAt(Cursor);
  const TLcfItemItem* Item = ItemRecord(Id);
  Help.SetText(Item ? Item->Description : std::string());
}

void TLcfEquipWindow::Restore() {
  if (TLcfgPlayerItem* A = Actor())
    for (size_t S = 0; S < Remembered.size(); ++S)
      A->Equipment[S] = static_cast<uint16_t>(Remembered[S]);
}

void TLcfEquipWindow::ChangeMember(int Step) {
  const int32_t Next = MenuNextMember(ActorId, Step);
  if (Next == 0) return;
  ActorId = Next;
  LayOut();
  FadeScene(true);
}

void TLcfEquipWindow::UpdateSlots() {
  TLcfgPlayerItem* A = Actor();
  if (!A) return;
  if (Slots.Cursor != Slot) {
    Slot = Slots.Cursor;
    RefreshList();
  }
  if (ButtonPressed(ibDecision)) {
    const TLcfItemItem* Held = ItemRecord(A->GetEquipment(Slot));
    if (A->EquipmentLocked || (Held && Held->Locked) || A->HasEquipLockState()) {
      LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
      return;
    }
    LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    for (size_t S = 0; S < Remembered.size(); ++S)
      Remembered[S] = A->GetEquipment(static_cast<int32_t>(S));
    Slots.SetActive(false);
    SetActive(true);
    Previewed = -1;
  } else if (ButtonPressed(ibCancel)) {
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    Release();
  } else if (const int Step = MenuMemberStep()) {
    ChangeMember(Step);
  }
}

void TLcfEquipWindow::UpdateList() {
  TLcfgPlayerItem* A = Actor();
  if (!A) return;
  if (Cursor != Previewed) {
    Restore();
    const std::array<int32_t, 4> Before = ParameterValues(*A);
    A->SetEquipmentSlot(Slot, CandidateAt(Cursor));
    Parameters.SetBefore(Before);
    Parameters.Preview = ParameterValues(*A);
    Parameters.Previewing = true;
    Parameters.Refresh();
    Previewed = Cursor;
  }
  if (ButtonPressed(ibDecision)) {
    LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    SetActive(false);
    SetCursorVisible(false);
    Slots.SetActive(true);
    Restore();
    const int32_t Item = CandidateAt(Cursor);
    A->ChangeEquipment(Slot, Item);
    if (PlayLogOpen())
      PlayLog("menu equip actor=" + std::to_string(ActorId) + " slot=" + std::to_string(Slot) +
              " item=" + std::to_string(Item));
    Parameters.ShowActor(ActorId);
    Slots.Refresh();
    Slots.DrawItemCursor(Slots.Cursor, true);
    RefreshList();
  } else if (ButtonPressed(ibCancel)) {
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    SetActive(false);
    SetCursorVisible(false);
    Slots.SetActive(true);
    Restore();
    Parameters.ShowActor(ActorId);
  }
}

void TLcfEquipWindow::Update() {
  TLcfWindow::Update();
  Help.Update();
  Parameters.Update();
  Slots.Update();
  if (!IsVisible()) return;
  if (Slots.Active)
    UpdateSlots();
  else if (Active)
    UpdateList();
  if (IsVisible()) UpdateHelp();
}

void TLcfEquipWindow::Draw() {
  TLcfWindow::Draw();
  Help.Draw();
  Parameters.Draw();
  Slots.Draw();
}

void TLcfEquipWindow::Release() {
  Help.Release();
  Parameters.Release();
  Slots.Release();
  TLcfWindow::Release();
}

// ---- Status screen ----

void TLcfStatusViewHpWindow::ShowActor(int32_t ActorId) {
  Refresh();
  TLcfgPlayerItem* Actor = FindActor(ActorId);
  if (!IsVisible() || !Actor) return;
  DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::HP), 1, true);
  DrawText(8, 24, VocabularyTerm(&TLcfVocabulary::SP), 1, true);
  DrawText(8, 40, VocabularyTerm(&TLcfVocabulary::Experience), 1, true);
  DrawText(74, 8, MenuNumber("%4d", Actor->HP), Actor->GetHPColor(), true);
  DrawText(74, 24, MenuNumber("%4d", Actor->SP), Actor->GetSPColor(), true);
  DrawText(98, 8, MenuNumber("/%7d", Actor->GetMaxHP()), 0, true);
  DrawText(98, 24, MenuNumber("/%7d", Actor->GetMaxSP()), 0, true);
  DrawText(56, 40, MenuExpText(*Actor), 0, true);
}

void TLcfStatusViewAbirityWindow::ShowActor(int32_t ActorId) {
  Refresh();
  TLcfgPlayerItem* Actor = FindActor(ActorId);
  if (!IsVisible() || !Actor) return;
  const std::array<int32_t, 4> Values = ParameterValues(*Actor);
  for (size_t K = 0; K < 4; ++K) {
    const int Y = 8 + 16 * static_cast<int>(K);
    DrawText(8, Y, VocabularyTerm(kParameterWords[K]), 1, true);
    DrawText(74, Y, MenuNumber("%4d", Values[K]), 0, true);
  }
}

void TLcfStatusViewWindow::SetupActor(int32_t TheActorId) {
  ActorId = TheActorId;
  LayOut();
}

void TLcfStatusViewWindow::LayOut() {
  Setup(0, 0, 124, 208, false);
  HpWindow.Setup(124, 0, 196, 64, false);
  AbilityWindow.Setup(124, 64, 196, 80, false);
  EquipWindow.Setup(124, 144, 196, 96, false);
  HpWindow.ShowActor(ActorId);
  AbilityWindow.ShowActor(ActorId);
  EquipWindow.ShowActor(ActorId);
  TLcfgPlayerItem* Actor = FindActor(ActorId);
  if (!Actor) return;
  DrawText(92, 8, ResourceText(Actor->Row == 1 ? 65261 : 65260), 0, true);
  DrawText(8, 56, ResourceText(65254), 1, true);
  DrawText(44, 72, Actor->GetName(), 0, true);
  if (const TLcfJobItem* Job = Actor->Job()) {
    DrawText(8, 88, ResourceText(65255), 1, true);
    DrawText(44, 104, Job->Name, 0, true);
  }
  DrawText(8, 120, ResourceText(65256), 1, true);
  DrawText(44, 136, Actor->GetTitle(), 0, true);
  DrawText(8, 152, ResourceText(65257), 1, true);
  DrawText(44, 168, Actor->GetTopStateName(), Actor->GetTopStateColor(), true);
  DrawText(8, 184, VocabularyTerm(&TLcfVocabulary::Level), 1, true);
  DrawText(74, 184, MenuNumber("%2d", Actor->GetLevel()), 0, true);
}

void TLcfStatusViewWindow::Update() {
  TLcfWindow::Update();
  HpWindow.Update();
  AbilityWindow.Update();
  EquipWindow.Update();
  if (!IsVisible()) return;
  if (const int Step = MenuMemberStep()) {
    const int32_t Next = MenuNextMember(ActorId, Step);
    if (Next == 0) return;
    ActorId = Next;
    LayOut();
    FadeScene(true);
  }
}

void TLcfStatusViewWindow::Draw() {
  TLcfWindow::Draw();
  if (IsVisible() && GameDraw && LcfgPartyInfo) {
    const int32_t Index = MemberIndexOf(ActorId);
    if (Index >= 0) LcfgPartyInfo->DrawMemberFace(*GameDraw->Board(), Index, X + 8, Y + 8);
  }
  HpWindow.Draw();
  AbilityWindow.Draw();
  EquipWindow.Draw();
}

void TLcfStatusViewWindow::Release() {
  HpWindow.Release();
  AbilityWindow.Release();
  EquipWindow.Release();
  TLcfWindow::Release();
}
