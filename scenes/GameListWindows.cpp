/*
 * Lays out and draws the item list and the skill list, each with a help line that follows its
 * cursor. SetupList has to come first: it records the owner, chooses the menu or battle place from
 * the system's scene id and counts the entries, then refreshes the list and the help. After that,
 * Update looks the selected entry up again on each call while the window is open, and the help
 * window redraws only when its text differs. Rows and help turn an index into an id by the same
 * recorded owner, so they agree on what an index means.
 */
#include "scenes/GameListWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/HelperUtils.h"
#include "media/RuntimeData.h"
#include "scenes/LS_BattleWindows.h"

namespace {

// A number in a fixed format; the format is always the program's own.
bool InMenu() {
  return LcfgSystem && LcfgSystem->SceneId == lsMenu;
}

// Where the lists go in battle: above or below the middle by the battle layout, smaller with the
// small-window setting.
void SetupBattlePlace(TLcfWindow& window) {
  int y = CurrentBattleLayout() == 2 ? 64 : 160;
  // Both sizes end on the same bottom edge: 160 + 80 and 172 + 68 are both 240, and for layout 2
  // both end at 144.
  if (LcfBattle && LcfBattle->SmallWindows)
    window.Setup(0, y + 12, 320, 68, false);
  else
    window.Setup(0, y, 320, 80, false);
}

}  // namespace

// ---- Help window ----

void TLcfHelpWindow::SetText(const std::string& text) {
  std::string shown = text;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (IsGameLeadByte(static_cast<unsigned char>(shown[i]))) {
      // Step over the second byte of a double-byte character. It may itself lie in the lead byte
      // range, and testing it would throw off the pairing of the bytes after it.
      ++i;
      continue;
    }
    if (shown[i] == ' ') shown[i] = '\x01';
  }
  // ShownText holds the converted form, so the comparison has to come after the replacement. The
  // lists call this on every update, and the early return spares them a redraw.
  if (shown == ShownText) return;
  ShownText = shown;
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  if (IsVisible()) DrawText(8, 8, ShownText, 0, true);
}

// With the text forgotten, the next non-empty SetText counts as a change and is drawn, even if it
// is the same description as before.
void TLcfHelpWindow::Release() {
  ShownText.clear();
  TLcfWindow::Release();
}

// ---- Item list ----

void TLcfItemWindow::SetupList(int32_t ownerActorId) {
  OwnerActorId = ownerActorId;
  Columns = 2;
  Help.Setup(0, 0, 320, 32, false);
  TLcfgPlayerItem* owner = LcfgPlayer ? LcfgPlayer->FindItem(ownerActorId) : nullptr;
  if (InMenu()) {
    Setup(0, 32, 320, 208, false);
    SetupCount = LcfgPartyInfo ? LcfgPartyInfo->ItemEntryCount() : 0;
  } else {
    SetupBattlePlace(*this);
    SetupCount = owner ? owner->BattleItemCount() : 0;
  }
  // The entries are counted here and not again in Update, so a list whose entries have changed
  // needs another SetupList. The count is set before UpdateHelp, which compares the cursor with
  // it.
  ItemCount = SetupCount;
  SetActive(true);
  Refresh();
  UpdateHelp();
}

int32_t TLcfItemWindow::ItemIdAt(int32_t index) const {
  if (OwnerActorId > 0) {
    TLcfgPlayerItem* owner = LcfgPlayer ? LcfgPlayer->FindItem(OwnerActorId) : nullptr;
    return owner ? owner->GetBattleItem(index) : 0;
  }
  return LcfgPartyInfo ? LcfgPartyInfo->GetItemIdAt(index) : 0;
}

int32_t TLcfItemWindow::GetItemId() const {
  return ItemIdAt(Cursor);
}

void TLcfItemWindow::UpdateHelp() {
  // An empty list leaves the cursor at or past the count; id 0 then gives an empty help text.
  int32_t id = Cursor < SetupCount ? GetItemId() : 0;
  const TLcfItemItem* item = id > 0 && LcfItem ? LcfItem->FindItem(id) : nullptr;
  Help.SetText(item ? item->Description : std::string());
}

void TLcfItemWindow::DrawItem(int x, int y, int index) {
  if (index >= SetupCount) return;
  int32_t id = 0, count = 0;
  bool usable = false;
  if (OwnerActorId > 0) {
    TLcfgPlayerItem* owner = LcfgPlayer ? LcfgPlayer->FindItem(OwnerActorId) : nullptr;
    if (!owner) return;
    id = owner->GetBattleItem(index);
    count = owner->GetBattleItemCount(index);
    usable = owner->CanUseItem(id);
  } else if (LcfgPartyInfo) {
    id = LcfgPartyInfo->GetItemIdAt(index);
    count = LcfgPartyInfo->GetItemCountAt(index);
    usable = IsItemUsableNow(id);
  }
  const TLcfItemItem* item = LcfItem ? LcfItem->FindItem(id) : nullptr;
  // Colour 3 marks an entry that cannot be used now. An id without a database item still gets its
  // row, with an empty name and its count.
  int color = usable ? 0 : 3;
  DrawText(x, y, item ? item->Name : std::string(), color, false);
  DrawText(x + 120, y, FormatNumber(": %2d", count), color, false);
}

// The help is looked up after the base update, so it describes the cursor as that update leaves
// it.
void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TLcfItemWindow::Draw() {
  TLcfWindow::Draw();
  Help.Draw();
}

void TLcfItemWindow::Release() {
  Help.Release();
  TLcfWindow::Release();
}

// ---- Skill list ----

TLcfgPlayerItem* TLcfSkillWindow::Owner() const {
  return LcfgPlayer ? LcfgPlayer->FindItem(OwnerActorId) : nullptr;
}

void TLcfSkillWindow::DrawStatus(TLcfgPlayerItem& actor) {
  Status.Setup(0, 32, 320, 32, false);
  Status.DrawText(8, 8, actor.GetName(), 0, true);
  Status.DrawText(88, 8, LcfVocabulary ? LcfVocabulary->LevelShort : std::string(), 1, true);
  Status.DrawText(100, 8, FormatNumber("%2d", actor.GetLevel()), 0, true);
  Status.DrawText(132, 8, actor.GetTopStateName(), actor.GetTopStateColor(), true);
  Status.DrawText(186, 8, LcfVocabulary ? LcfVocabulary->HPShort : std::string(), 1, true);
  Status.DrawText(258, 8, LcfVocabulary ? LcfVocabulary->SPShort : std::string(), 1, true);
  // The columns allow 6 pixels a digit: four HP digits from 198 end at 222, where the slash
  // begins, and three SP digits from 270 end at 288.
  Status.DrawText(198, 8, FormatNumber("%4d", actor.HP), actor.GetHPColor(), true);
  Status.DrawText(270, 8, FormatNumber("%3d", actor.SP), actor.GetSPColor(), true);
  Status.DrawText(222, 8, FormatNumber("/%4d", actor.GetMaxHP()), 0, true);
  Status.DrawText(288, 8, FormatNumber("/%3d", actor.GetMaxSP()), 0, true);
}

void TLcfSkillWindow::SetupList(int32_t ownerActorId, int32_t battleCommandIndex) {
  OwnerActorId = ownerActorId;
  FilteredSkills.clear();
  // The window is used again for other owners and commands, so an earlier subset must be dropped
  // before the new list is counted.
  Filtered = false;
  Columns = 2;
  Help.Setup(0, 0, 320, 32, false);
  TLcfgPlayerItem* actor = Owner();
  // This does not depend on the menu test below; Draw decides whether the SP window is shown. The
  // window overlaps the top of the battle list by 8 pixels, or by 2 with small windows.
  if (LcfBattle && CurrentBattleLayout() == 0 && actor) {
    bool small = LcfBattle->SmallWindows != 0;
    if (small)
      SPWindow.Setup(260, 154, 60, 20, false);
    else
      SPWindow.Setup(260, 136, 60, 32, false);
    SPWindow.DrawText(8, small ? 2 : 8, FormatNumber("%3d/%3d", actor->SP, actor->GetMaxSP()), 0,
                      true);
  }
  int32_t learned = actor ? actor->SkillCount() : 0;
  if (InMenu()) {
    if (actor) DrawStatus(*actor);
    Setup(0, 64, 320, 176, false);
    ItemCount = learned;
  } else {
    SetupBattlePlace(*this);
    ItemCount = learned;
    const TLcfBattleCMDItem* command =
        LcfBattle ? LcfBattle->Commands.ItemAt(battleCommandIndex) : nullptr;
    if (command && command->CommandKind == 2) {
      Filtered = true;
      // The subset's type follows from its place among the kind 2 commands. With kinds 1, 2, 3, 2
      // and index 3, one such command comes earlier, so k is 1 and skills of type 5 are listed;
      // the first such command lists type 4.
      int32_t k = 0;
      for (int32_t i = 0; i < battleCommandIndex; ++i)
        if (LcfBattle->Commands.ItemAt(i)->CommandKind == 2) ++k;
      for (int32_t i = 0; actor && i < learned; ++i) {
        const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(actor->GetSkill(i)) : nullptr;
        if (skill && skill->SkillType >= 4 && skill->SkillType == k + 4)
          FilteredSkills.push_back(skill->ID);
      }
      ItemCount = static_cast<int>(FilteredSkills.size());
    }
  }
  SetActive(true);
  Refresh();
  UpdateHelp();
}

// A filtered index counts within the subset and gives 0 outside it; otherwise it is passed on as a
// place in the actor's learned skills.
int32_t TLcfSkillWindow::GetSkillIdAt(int32_t index) const {
  if (Filtered)
    return index >= 0 && index < static_cast<int32_t>(FilteredSkills.size())
               ? FilteredSkills[static_cast<size_t>(index)]
               : 0;
  TLcfgPlayerItem* actor = Owner();
  return actor ? actor->GetSkill(index) : 0;
}

void TLcfSkillWindow::SelectSkill(int32_t skillId) {
  TLcfgPlayerItem* actor = Owner();
  for (int32_t i = 0; actor && i < actor->SkillCount(); ++i)
    if (actor->GetSkill(i) == skillId) SetCursor(i);
}

void TLcfSkillWindow::UpdateHelp() {
  int32_t id = Cursor < ItemCount ? GetSkillId() : 0;
  const TLcfSkillItem* skill = id > 0 && LcfSkill ? LcfSkill->FindItem(id) : nullptr;
  Help.SetText(skill ? skill->Description : std::string());
}

void TLcfSkillWindow::DrawItem(int x, int y, int index) {
  TLcfgPlayerItem* actor = Owner();
  int32_t id = GetSkillIdAt(index);
  const TLcfSkillItem* skill = actor && LcfSkill ? LcfSkill->FindItem(id) : nullptr;
  if (!skill) return;
  int64_t cost;
  // Halving rounds a percentage cost down but a fixed cost up. With 150 maximum SP, 5 percent is 7
  // and halves to 3, while a fixed cost of 5 also becomes 3 and a fixed 1 stays 1. The 64-bit
  // product keeps a large percentage from overflowing.
  if (actor->HasHalfSPCostArmor())
    cost = skill->SPCostPercent ? int64_t{actor->GetMaxSP()} * skill->SPPercent / 100 / 2
                                : (int64_t{skill->SPCost} + 1) / 2;
  else
    cost =
        skill->SPCostPercent ? int64_t{actor->GetMaxSP()} * skill->SPPercent / 100 : skill->SPCost;
  int color = CanUseSkillNow(*actor, id) ? 0 : 3;
  DrawText(x, y, skill->Name, color, false);
  // The cost is clamped before it is narrowed to 32 bits, which also limits it to four characters
  // after the minus sign.
  DrawText(x + 120, y,
           FormatNumber("-%3d", static_cast<int32_t>(std::clamp<int64_t>(cost, -999, 9999))), color,
           false);
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  if (IsOpen()) UpdateHelp();
}

void TLcfSkillWindow::Draw() {
  TLcfWindow::Draw();
  Help.Draw();
  // The status line is set up only for the menu, so it is drawn only there.
  if (InMenu()) Status.Draw();
  if (InBattle() && CurrentBattleLayout() == 0) SPWindow.Draw();
}

void TLcfSkillWindow::Release() {
  Help.Release();
  Status.Release();
  SPWindow.Release();
  TLcfWindow::Release();
}
