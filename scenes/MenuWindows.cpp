/*
 * Supplies the menu's party list, target choice, teleport list, end question and party reordering.
 * The two party lists share one base that places rows and cursor, while each decides what a row
 * says and where the face stands. Texts are drawn into a window's contents when it is set up or
 * changed, but faces are drawn on the board every frame. Most windows here only prepare and show a
 * choice; the reordering window also reads the buttons and changes the party itself.
 */
#include "scenes/MenuWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_MapTree.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"

// At the highest level there is no next level to count towards, so dashes of the same fifteen
// characters keep the column in place. Otherwise 120 of 300 becomes two numbers padded to seven
// places around a slash.
std::string MenuExpText(const TLcfgPlayerItem& actor) {
  if (actor.GetLevel() >= actor.GetMaxLevel()) return "-------/-------";
  char text[40];
  std::snprintf(text, sizeof text, "%7d/%7d", actor.GetExp(), actor.GetNextLevelExp());
  return text;
}

namespace {}  // namespace

// ---- Party rows ----

void TLcfMenuPartyRows::SetupRows(int theX, int theWidth, int theCursorWidth) {
  Setup(theX, 0, theWidth, 240, false);
  CursorLeft = 64;
  CursorWidth = theCursorWidth;
  LineHeight = kRowHeight;
  ItemHeight = kCursorHeight;
  VisibleRows = TLcfgPartyInfo::kMaxMembers;
  ItemCount = PartySize();
  // Clears the cursor modes left from an earlier use; CoverScope sets them again where they are
  // wanted.
  CursorAll = false;
  FixedRow = -1;
}

TRect TLcfMenuPartyRows::GetCursorRect(int index) const {
  // One frame around all the members, from the top of the first row to just above the end of the
  // last.
  if (CursorAll) return Rect(CursorLeft, 8, CursorLeft + CursorWidth, PartySize() * kRowHeight - 2);
  // A fixed row overrides the index: with FixedRow 2, index 0 still gives the third row.
  const int row = FixedRow >= 0 ? FixedRow : index;
  const int top = row * kRowHeight + 8;
  return Rect(CursorLeft, top, CursorLeft + CursorWidth, top + kCursorHeight);
}

// The texts are drawn at their places in the contents, so that a cursor redraw copies back
// exactly what lay under it.
TRect TLcfMenuPartyRows::GetItemRect(int index) const {
  return GetCursorRect(index);
}

// Writes the rows into the contents by party position; a position without an actor leaves its row
// empty.
void TLcfMenuPartyRows::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = PartyActor(i)) DrawMember(*actor, i * kRowHeight);
}

// Faces are placed in screen coordinates, hence the added X and Y, while DrawMember works in the
// window's contents.
void TLcfMenuPartyRows::Draw() {
  TLcfWindow::Draw();
  if (!IsVisible() || !GameDraw || !LcfgPartyInfo) return;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = PartyActor(i))
      LcfgPartyInfo->DrawMemberFace(*GameDraw->Board(), i, X + FaceLeft(*actor),
                                    Y + i * kRowHeight + 8);
}

// ---- Party window ----

void TLcfMenuStatusWindow1::SetupParty() {
  SetupRows(88, 232, 160);
  Refresh();
}

// The parameter t is the top of the member's row in the contents. Current values from 170 end at
// 194, where the slash begins, and the maximum ends at 224, the right edge of the cursor (64 +
// 160).
void TLcfMenuStatusWindow1::DrawMember(TLcfgPlayerItem& actor, int t) {
  DrawText(64, t + 8, actor.GetName(), 0, true);
  DrawText(152, t + 8, actor.GetTitle(), 0, true);
  DrawText(64, t + 24, VocabularyTerm(&TLcfVocabulary::LevelShort), 1, true);
  DrawText(158, t + 24, VocabularyTerm(&TLcfVocabulary::HPShort), 1, true);
  DrawText(158, t + 40, VocabularyTerm(&TLcfVocabulary::SPShort), 1, true);
  DrawText(76, t + 24, FormatNumber("%2d", actor.GetLevel()), 0, true);
  DrawText(106, t + 24, actor.GetTopStateName(), actor.GetTopStateColor(), true);
  DrawText(64, t + 40, MenuExpText(actor), 0, true);
  DrawText(170, t + 24, FormatNumber("%4d", actor.HP), actor.GetHPColor(), true);
  DrawText(170, t + 40, FormatNumber("%4d", actor.SP), actor.GetSPColor(), true);
  DrawText(194, t + 24, FormatNumber("/%4d", actor.GetMaxHP()), 0, true);
  DrawText(194, t + 40, FormatNumber("/%4d", actor.GetMaxSP()), 0, true);
}

// A member whose Row is not 0 stands eight pixels further right.
int TLcfMenuStatusWindow1::FaceLeft(const TLcfgPlayerItem& actor) const {
  return actor.Row == 0 ? 4 : 12;
}

// ---- Target window ----

void TLcfMenuStatusWindow2::SetupWindow() {
  SetupRows(136, 184, 112);
  NameWindow.Setup(0, 0, 136, 32, false);
  CountWindow.Setup(0, 32, 136, 32, false);
}

void TLcfMenuStatusWindow2::SetupForItem(int32_t theItemId) {
  ItemId = theItemId;
  // RefreshHeader takes a SkillId above 0 as a skill, so one left from an earlier use would hide
  // the item.
  SkillId = 0;
  SetupWindow();
  const TLcfItemItem* item = ItemRecord(ItemId);
  // Only a medicine for the whole party covers everyone; any other item, or a missing record, lets
  // one member be chosen.
  CoverScope(item && item->ItemType == kItemMedicine && item->WholeParty ? 4 : 3, 0);
  RefreshHeader();
  SetActive(true);
}

// The user is given as a position in the party, not as an actor id: it serves both as the fixed
// row and to look up the cost.
void TLcfMenuStatusWindow2::SetupForSkill(int32_t theSkillId, int32_t theUserIndex) {
  SkillId = theSkillId;
  UserIndex = theUserIndex;
  SetupWindow();
  const TLcfSkillItem* skill = SkillRecord(SkillId);
  CoverScope(skill ? skill->Scope : 3, UserIndex);
  RefreshHeader();
  SetActive(true);
}

// Scope 4 frames the whole party, scope 2 holds the cursor on the user, and any other value leaves
// the choice free. The first two have a single entry, so the cursor cannot move. With scope 2 and
// user 2, Cursor stays 0 while the frame stands on the third row, so Cursor does not name the
// target there. The modes are set before the redraw because GetCursorRect depends on them.
void TLcfMenuStatusWindow2::CoverScope(int scope, int32_t theUserIndex) {
  CursorAll = scope == 4;
  FixedRow = scope == 2 ? theUserIndex : -1;
  ItemCount = CursorAll || FixedRow >= 0 ? 1 : PartySize();
  Cursor = 0;
  Refresh();
  DrawItemCursor(Cursor, true);
}

// Besides the text, x returns where to draw it. Three characters from 110 end at 128; the form
// with one more character starts at 104 and ends at 128 as well.
std::string MenuSkillCostText(const TLcfgPlayerItem& user, const TLcfSkillItem& skill, int& x) {
  x = 110;
  if (!skill.SPCostPercent) return FormatNumber("%3d", user.GetSkillCost(skill));
  const int64_t share =
      int64_t{user.GetMaxSP()} * skill.SPPercent / (user.HasHalfSPCostArmor() ? 200 : 100);
  if (skill.SPPercent > 99) {
    x = 104;
    return FormatNumber("%3d%%", share);
  }
  return FormatNumber("%2d%%", share);
}

// Both header windows are refreshed first, so a missing record leaves them without text instead of
// showing the previous choice.
void TLcfMenuStatusWindow2::RefreshHeader() {
  NameWindow.Refresh();
  CountWindow.Refresh();
  if (SkillId > 0) {
    const TLcfSkillItem* skill = SkillRecord(SkillId);
    if (!skill) return;
    NameWindow.DrawText(8, 8, skill->Name, 0, true);
    CountWindow.DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::SPCost), 1, true);
    if (TLcfgPlayerItem* user = PartyActor(UserIndex)) {
      int costX = 110;
      const std::string cost = MenuSkillCostText(*user, *skill, costX);
      CountWindow.DrawText(costX, 8, cost, 0, true);
    }
    return;
  }
  const TLcfItemItem* item = ItemRecord(ItemId);
  if (!item) return;
  NameWindow.DrawText(8, 8, item->Name, 0, true);
  CountWindow.DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::Possessed), 1, true);
  const int32_t held = LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(ItemId) : 0;
  CountWindow.DrawText(116, 8, FormatNumber("%2d", held), 0, true);
}

void TLcfMenuStatusWindow2::DrawMember(TLcfgPlayerItem& actor, int t) {
  DrawText(64, t + 8, actor.GetName(), 0, true);
  DrawText(64, t + 24, VocabularyTerm(&TLcfVocabulary::LevelShort), 1, true);
  DrawText(110, t + 24, VocabularyTerm(&TLcfVocabulary::HPShort), 1, true);
  DrawText(110, t + 40, VocabularyTerm(&TLcfVocabulary::SPShort), 1, true);
  DrawText(76, t + 24, FormatNumber("%2d", actor.GetLevel()), 0, true);
  DrawText(64, t + 40, actor.GetTopStateName(), actor.GetTopStateColor(), true);
  DrawText(122, t + 24, FormatNumber("%4d", actor.HP), actor.GetHPColor(), true);
  // Three digits from 128 end at 146 just as the four HP digits from 122 do, so both slashes line
  // up.
  DrawText(128, t + 40, FormatNumber("%3d", actor.SP), actor.GetSPColor(), true);
  DrawText(146, t + 24, FormatNumber("/%4d", actor.GetMaxHP()), 0, true);
  DrawText(146, t + 40, FormatNumber("/%4d", actor.GetMaxSP()), 0, true);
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
  // Without teleport data the list is empty.
  ItemCount = LcfgTeleport ? LcfgTeleport->TargetCount() : 0;
  Refresh();
  SetActive(true);
}

void TLcfTeleportWindow::DrawItem(int theX, int theY, int index) {
  // The list skips entry 0: index 0 shows entry 1, so with four entries the indexes 0 to 2 are
  // valid. An entry without a known map draws nothing.
  const int32_t entry = index + 1;
  const int32_t mapId =
      LcfgTeleport && entry < LcfgTeleport->Count() ? LcfgTeleport->ItemAt(entry)->MapID : 0;
  const TLcfMapTreeItem* place = LcfMapTree && mapId > 0 ? LcfMapTree->FindItem(mapId) : nullptr;
  if (place) DrawText(theX, theY, place->Name, 0, false);
}

// ---- End window ----

void TLcfEndWindow::SetupQuestion() {
  const std::string& question = VocabularyTerm(&TLcfVocabulary::EndGameQuestion);
  const std::string& yes = VocabularyTerm(&TLcfVocabulary::EndGameYes);
  const std::string& no = VocabularyTerm(&TLcfVocabulary::EndGameNo);
  // Six pixels for each byte plus a margin of eight on either side, centred on 160. A question of
  // 20 bytes is 136 wide and starts at 160 - 68 = 92.
  const int questionWidth = 6 * static_cast<int>(question.size()) + 16;
  QuestionWindow.Setup(160 - questionWidth / 2, 72, questionWidth, 32, false);
  QuestionWindow.DrawText(8, 8, question, 0, true);
  // The longer answer sets the width for both. Yes is entry 0 and no is entry 1.
  const int choiceWidth = 6 * static_cast<int>(std::max(yes.size(), no.size())) + 16;
  Columns = 1;
  Setup(160 - choiceWidth / 2, 120, choiceWidth, 48, false);
  ItemCount = 2;
  DrawText(8, 8, yes, 0, true);
  DrawText(8, 24, no, 0, true);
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
  for (int32_t i = 0; i < kMaxMembers; ++i)
    OldOrder[static_cast<size_t>(i)] =
        i < MemberCount && LcfgPartyInfo ? LcfgPartyInfo->GetMemberID(i) : 0;
  Done = false;
  // Has to be 0 before StartOver, which would otherwise put picks from an earlier use back over
  // the order just read.
  Placed = 0;
  StartOver();
}

// Uses CameFrom to undo the picks. From members 5, 7, 9 with 7 and then 5 picked, NewOrder is 7, 5
// and CameFrom is 1, 0, so 5 returns to place 0 and 7 to place 1.
void TLcfSortWindow::StartOver() {
  // Every member back in its old place.
  for (int32_t i = Placed - 1; i >= 0; --i)
    OldOrder[static_cast<size_t>(CameFrom[static_cast<size_t>(i)])] =
        NewOrder[static_cast<size_t>(i)];
  NewOrder.fill(0);
  CameFrom.fill(0);
  Placed = 0;
  ItemCount = MemberCount;
  SetCursor(0);
  DrawNames();
  SetActive(true);
}

// A place holding 0 is left blank, so a picked member leaves a gap in the old list and the others
// keep their rows.
void TLcfSortWindow::DrawNames() {
  TLcfWindow::Refresh();
  NewOrderWindow.Refresh();
  for (int32_t i = 0; i < MemberCount; ++i) {
    const int32_t oldId = OldOrder[static_cast<size_t>(i)];
    const int32_t newId = NewOrder[static_cast<size_t>(i)];
    if (oldId > 0 && LcfgPlayer)
      DrawText(8, 16 * i + 8, LcfgPlayer->GetItem(oldId).GetName(), 0, true);
    if (newId > 0 && LcfgPlayer)
      NewOrderWindow.DrawText(8, 16 * i + 8, LcfgPlayer->GetItem(newId).GetName(), 0, true);
  }
  DrawItemCursor(Cursor, true);
}

// Rebuilds the party by removing the members and adding them in the new order. It needs every
// place in NewOrder filled, which holds because the question opens only after the last pick.
void TLcfSortWindow::Confirm() {
  if (LcfgPartyInfo) {
    // From the back, because the ids are read from the party as it shrinks: taking position 0 out
    // first would move the rest up, and the next index would miss one.
    for (int32_t i = MemberCount - 1; i >= 0; --i)
      LcfgPartyInfo->RemoveMember(LcfgPartyInfo->GetMemberID(i));
    for (int32_t i = 0; i < MemberCount; ++i)
      LcfgPartyInfo->AddMember(NewOrder[static_cast<size_t>(i)]);
  }
  // The leader may be someone else now, so the party's graphic is taken again once the new order
  // stands.
  if (LcfgParty) LcfgParty->UpdateGraphicFromLeader();
  if (PlayLogOpen()) {
    std::string line = "menu order";
    for (int32_t i = 0; i < MemberCount; ++i)
      line += " " + std::to_string(NewOrder[static_cast<size_t>(i)]);
    PlayLog(line);
  }
  Done = true;
}

// Two phases: picking members, then answering the question. While the question is visible it takes
// all the buttons, and once Done is set nothing more is read.
void TLcfSortWindow::Update() {
  TLcfWindow::Update();
  NewOrderWindow.Update();
  ConfirmWindow.Update();
  if (!IsVisible() || Done) return;
  if (ConfirmWindow.IsVisible()) {
    // Only the first entry accepts the order. The second entry and cancel both throw all the picks
    // away and begin again.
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
    int32_t& old = OldOrder[static_cast<size_t>(Cursor)];
    // A place already picked from holds 0 and gets the buzzer, so nobody can be placed twice.
    if (Cursor >= MemberCount || old == 0) {
      LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
      return;
    }
    LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    NewOrder[static_cast<size_t>(Placed)] = old;
    CameFrom[static_cast<size_t>(Placed)] = Cursor;
    // Empties the place in OldOrder through the reference, so it must come after the id has been
    // copied to NewOrder.
    old = 0;
    ++Placed;
    DrawNames();
    // With the last member placed the list gives up the input and the question opens; its answer
    // is read from the next frame on.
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
      // Leaves with the party untouched. Done therefore says that the window is finished, not that
      // the order changed.
      Done = true;
      return;
    }
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    // Lowered first, so that Placed is the index of the latest pick: with two placed, NewOrder[1]
    // goes back to the place noted in CameFrom[1].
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

// Done and the two orders keep their values here; SetupOrder resets them for the next use.
void TLcfSortWindow::Release() {
  NewOrderWindow.Release();
  ConfirmWindow.Release();
  TLcfWindow::Release();
}
