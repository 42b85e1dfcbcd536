/*
 * Runs the main menu as a small state machine driven by two tables. State names the sub-screen;
 * its row in FindState gives the windows, the layout and the answer to the keys, and ChangeState
 * moves between rows behind a fade. FindCommand does the same for the entries of the command list.
 * UsedItem and UsedSkill carry a choice from a list to the target or teleport screen, and
 * PayForSkill reads them to know what to charge. Leaving always goes through LeaveToMap, which
 * resets the windows and sets SceneId, so a caller wanting another scene must set it afterwards.
 */
#include "scenes/LS_Menu.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Event.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_MenuUse.h"
#include "scenes/SceneRequest.h"

namespace {

constexpr double kSubScreenFade = 20;
// Used when the party is sent elsewhere or the game is ended; plain closing uses the other step.
constexpr double kFarFade = 4;

void Play(const TLcfSound& sound) {
  LcfgSystem->PlaySound(sound);
}

void Log(const std::string& line) {
  if (PlayLogOpen()) PlayLog("menu " + line);
}

// A command's word of the vocabulary.
template <std::string TLcfVocabulary::*Member>
const std::string& Word() {
  return VocabularyTerm(Member);
}

// The party to an entry of the teleport list (0 the escape point).
void SendParty(int32_t entry) {
  // An entry outside the list, or no list at all, leaves the party where it is.
  if (LcfgTeleport && entry >= 0 && entry < LcfgTeleport->Count())
    SendPartyTo(*LcfgTeleport->ItemAt(entry));
}

// A member's row: flipped while someone else also stands in front, else the front row.
void ChangeRow(TLcfgPlayerItem& member) {
  // The count includes the member itself. With rows 0, 0, 1, choosing the first gives front 2 and
  // moves it to row 1; choosing the second then gives front 1 and keeps it at 0. So the last one
  // in front cannot step back.
  int32_t front = 0;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* other = PartyActor(i); other && other->Row == 0) ++front;
  member.Row = front > 1 ? 1 - (member.Row == 1 ? 1 : 0) : 0;
  member.Sprite.RowCopy = member.Row;
}

}  // namespace

// ---- The sub-screens and the commands ----

// A sub-screen of the menu: the windows it shows (updated each frame, then drawn, in this order),
// how it is laid out when it opens, and how it answers the keys once its windows are updated.
struct TMenuStateRow {
  int State;
  // Slots a sub-screen does not fill are null, and the callers skip them.
  std::array<TLcfWindow*, 3> (*Windows)(TLcfMenuScene& m);
  void (*LayOut)(TLcfMenuScene& m);
  void (*Respond)(TLcfMenuScene& m);
};

// The lambdas capture nothing, so they fit the table's plain function pointers and receive the
// scene as an argument. An unknown state gives null, which Update answers by going back to the
// command list.
const TMenuStateRow* TLcfMenuScene::FindState(int state) {
  using M = TLcfMenuScene;
  using TShown = std::array<TLcfWindow*, 3>;
  constexpr auto targets = [](M& m) { return TShown{&m.TargetWindow}; };
  constexpr auto respondToTarget = [](M& m) { m.UpdateTarget(); };
  static constexpr TMenuStateRow kRows[] = {
      {kCommand,
       [](M& m) {
         return TShown{&m.CommandWindow, &m.GoldWindow, &m.PartyWindow};
       },
       [](M& m) {
         const int count = static_cast<int>(m.Commands.size());
         // Each entry takes 16 pixels, with one more row for ending the game and 16 for the
         // borders: 5 commands give 112, which is 6 * 16 + 16.
         m.CommandWindow.Setup(0, 0, 88, count * 16 + 32, false);
         m.CommandWindow.ItemCount = count + 1;
         m.GoldWindow.Setup(0, 208, 88, 32, false);
         m.GoldWindow.Refresh();
         m.PartyWindow.SetupParty();
         // The cursor is set before DrawCommands, which draws it at the window's current place.
         m.CommandWindow.SetCursor(m.CommandCursor);
         m.DrawCommands();
         m.CommandWindow.SetActive(true);
       },
       [](M& m) {
         // Both windows are on the screen together; whichever is active gets the keys.
         if (m.PartyWindow.Active)
           m.UpdateParty();
         else
           m.UpdateCommand();
       }},
      {kItemList, [](M& m) { return TShown{&m.ItemWindow}; },
       [](M& m) {
         m.ItemWindow.SetupList(0);
         // Using up items may have shortened the list, so the remembered top row is held to the
         // last row. The list has two columns: 7 items end at row 3, and an empty list gives row
         // 0.
         m.ItemWindow.SetTopRow(std::min(m.ItemTop, std::max(m.ItemWindow.ItemCount - 1, 0) / 2));
         m.ItemWindow.SetCursor(m.ItemCursor);
         m.ItemWindow.UpdateHelp();
       },
       [](M& m) { m.UpdateItemList(); }},
      {kItemTarget, targets,
       [](M& m) {
         m.TargetWindow.SetupForItem(m.UsedItem);
         const TLcfItemItem* item = ItemRecord(m.UsedItem);
         // An ordinary item needs no more than the setup above; the rest is for items that cast a
         // skill.
         if (!item || !ItemCastsSkill(*item)) return;
         TLcfgPlayerItem* user = ItemSkillUser(*item);
         // The caster's place in the party, or 0 if nobody can be found, is what the skill's scope
         // is laid out from.
         int32_t index = 0;
         for (int32_t i = 0; user && i < PartySize(); ++i)
           if (PartyActor(i) == user) index = i;
         if (const TLcfSkillItem* skill = m.SkillInUse())
           m.TargetWindow.CoverScope(skill->Scope, index);
         m.TargetWindow.SetActive(true);
       },
       respondToTarget},
      {kSkillList, [](M& m) { return TShown{&m.SkillWindow}; },
       [](M& m) {
         TLcfgPlayerItem* user = PartyActor(m.UserIndex);
         m.SkillWindow.SetupList(user ? user->ID : 0, 0);
         m.SkillWindow.SetTopRow(
             std::min(m.SkillTop, std::max(m.SkillWindow.ItemCount - 1, 0) / 2));
         m.SkillWindow.SetCursor(m.SkillCursor);
         m.SkillWindow.UpdateHelp();
       },
       [](M& m) { m.UpdateSkillList(); }},
      {kSkillTarget, targets, [](M& m) { m.TargetWindow.SetupForSkill(m.UsedSkill, m.UserIndex); },
       respondToTarget},
      {kTeleport, [](M& m) { return TShown{&m.TeleportWindow}; },
       [](M& m) { m.TeleportWindow.SetupList(); }, [](M& m) { m.UpdateTeleport(); }},
      {kEquipment, [](M& m) { return TShown{&m.EquipWindow}; },
       [](M& m) {
         // The member is the one the party window's cursor was left on when UpdateParty accepted
         // the choice.
         if (TLcfgPlayerItem* member = PartyActor(m.PartyWindow.Cursor))
           m.EquipWindow.SetupActor(member->ID);
       },
       [](M& m) {
         // The equipment window handles its own keys, cancel included; its disappearing is the
         // sign to go back.
         if (!m.EquipWindow.IsVisible()) m.ChangeState(kCommand);
       }},
      {kEnd, [](M& m) { return TShown{&m.EndWindow}; }, [](M& m) { m.EndWindow.SetupQuestion(); },
       [](M& m) { m.UpdateEnd(); }},
      {kStatus,
       [](M& m) {
         return TShown{&m.StatusWindow, &m.GoldWindow};
       },
       [](M& m) {
         if (TLcfgPlayerItem* member = PartyActor(m.PartyWindow.Cursor))
           m.StatusWindow.SetupActor(member->ID);
         // The command screen shares this window at width 88 and sets it up again when it returns.
         m.GoldWindow.Setup(0, 208, 124, 32, false);
         m.GoldWindow.Refresh();
       },
       [](M& m) {
         if (!ButtonPressed(ibCancel)) return;
         Play(LcfgSystem->GetCancelSound());
         m.StatusWindow.Release();
         m.ChangeState(kCommand);
       }},
      {kOrder, [](M& m) { return TShown{&m.SortWindow}; }, [](M& m) { m.SortWindow.SetupOrder(); },
       [](M& m) {
         if (!m.SortWindow.IsDone()) return;
         m.SortWindow.Release();
         m.ChangeState(kCommand);
       }},
  };
  for (const TMenuStateRow& row : kRows)
    if (row.State == state) return &row;
  return nullptr;
}

// A command kind of the database's menu list: its word, whether it can be chosen now (else it is
// greyed and the buzzer answers it), what choosing it does, and, for the commands that ask for a
// member of the party first, what they do with the member chosen (whom the skill command wants
// able to act).
struct TMenuCommandRow {
  int32_t Kind;
  const std::string& (*Word)();
  bool (*Enabled)();
  void (*Choose)(TLcfMenuScene& m);
  // Null for commands that act at once. When it is set, Choose only moves the keys to the party
  // window, and UpdateParty calls this later.
  void (*ForMember)(TLcfMenuScene& m, TLcfgPlayerItem& member);
  bool MemberMustAct;
};

const TMenuCommandRow* TLcfMenuScene::FindCommand(int32_t kind) {
  using M = TLcfMenuScene;
  constexpr auto anyone = [] { return PartySize() > 0; };
  // Hands the keys to the party window, starting at its first member. The choice is completed in
  // UpdateParty, which looks the command up again from the command window's cursor.
  constexpr auto chooseMember = [](M& m) {
    m.CommandWindow.SetActive(false);
    m.PartyWindow.SetCursor(0);
    m.PartyWindow.SetActive(true);
  };
  static constexpr TMenuCommandRow kRows[] = {
      {kCommandItem, Word<&TLcfVocabulary::MenuItem>, anyone,
       [](M& m) { m.ChangeState(kItemList); }, nullptr, false},
      {kCommandSkill, Word<&TLcfVocabulary::MenuSkill>, anyone, chooseMember,
       [](M& m, TLcfgPlayerItem&) {
         // The list position is remembered for one user; another member's list starts at the top.
         // The comparison must come before UserIndex is overwritten.
         if (m.UserIndex != m.PartyWindow.Cursor) m.SkillTop = m.SkillCursor = 0;
         m.UserIndex = m.PartyWindow.Cursor;
         m.ChangeState(kSkillList);
       },
       true},
      {kCommandEquipment, Word<&TLcfVocabulary::MenuEquipment>, anyone, chooseMember,
       [](M& m, TLcfgPlayerItem&) { m.ChangeState(kEquipment); }, false},
      {kCommandSave, Word<&TLcfVocabulary::MenuSave>, [] { return LcfgSystem->SaveAllowed != 0; },
       [](M& m) {
         // LeaveToMap sets SceneId to the field, so the save scene has to be chosen after it.
         m.LeaveToMap(kSubScreenFade);
         LcfgSystem->SceneId = lsSaveFile;
         AskScene(TSaveAsk{.BackToMenu = true});
       },
       nullptr, false},
      {kCommandStatus, Word<&TLcfVocabulary::MenuStatus>, anyone, chooseMember,
       [](M& m, TLcfgPlayerItem& member) {
         Log("status actor=" + std::to_string(member.ID));
         m.ChangeState(kStatus);
       },
       false},
      {kCommandRow, Word<&TLcfVocabulary::MenuRow>, anyone, chooseMember,
       [](M& m, TLcfgPlayerItem& member) {
         ChangeRow(member);
         Log("row actor=" + std::to_string(member.ID) + " row=" + std::to_string(member.Row));
         m.PartyWindow.Refresh();
       },
       false},
      {kCommandOrder, Word<&TLcfVocabulary::MenuOrder>, [] { return PartySize() >= 2; },
       [](M& m) { m.ChangeState(kOrder); }, nullptr, false},
      {kCommandWaitMode,
       []() -> const std::string& {
         // The word follows the setting, which is why choosing the command redraws the list.
         return VocabularyTerm(LcfgSystem->BattleWait ? &TLcfVocabulary::MenuWaitOn
                                                      : &TLcfVocabulary::MenuWaitOff);
       },
       [] { return true; },
       [](M& m) {
         LcfgSystem->BattleWait = LcfgSystem->BattleWait ? 0 : 1;
         Log(LcfgSystem->BattleWait ? "wait on" : "wait off");
         m.DrawCommands();
       },
       nullptr, false},
  };
  for (const TMenuCommandRow& row : kRows)
    if (row.Kind == kind) return &row;
  return nullptr;
}

// The cursors, list positions and the used item and skill are kept, so the menu reopens on the
// command last chosen.
void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  BackFromSave = false;
  ReleaseAll();
}

void TLcfMenuScene::ReleaseAll() {
  CommandWindow.Release();
  GoldWindow.Release();
  PartyWindow.Release();
  TargetWindow.Release();
  ItemWindow.Release();
  SkillWindow.Release();
  TeleportWindow.Release();
  EquipWindow.Release();
  EndWindow.Release();
  StatusWindow.Release();
  SortWindow.Release();
}

void TLcfMenuScene::Receive(const TSceneRequest& request) {
  // Only noted here; Prepare acts on it when the menu next opens.
  if (request.As<TMenuAfterSaveAsk>()) BackFromSave = true;
}

void TLcfMenuScene::Prepare() {
  // Copied out first because Reset clears the flag.
  const bool backFromSave = BackFromSave;
  Reset();
  Prepared = true;
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  State = kCommand;
  Commands.clear();
  const TLcfSystem& system = DataBaseSystem();
  for (int32_t i = 0; i < system.MenuCommandCount; ++i)
    Commands.push_back(system.GetMenuCommand(i));
  // Coming back from the save command, the cursor starts at the top.
  if (backFromSave) CommandCursor = 0;
  // Laid out directly and not through ChangeState, as there is no earlier sub-screen to fade out.
  LayOut(kCommand);
  Log("open");
  FadeIn(kSubScreenFade);
}

void TLcfMenuScene::DrawCommands() {
  CommandWindow.Refresh();
  const int count = static_cast<int>(Commands.size());
  static const std::string kNone;
  for (int i = 0; i < count; ++i) {
    // An unknown kind has no word and is not greyed.
    const TMenuCommandRow* command = FindCommand(Commands[static_cast<size_t>(i)]);
    // Colour 0 is the normal text and 3 the grey. A command's availability is asked anew at each
    // redraw.
    CommandWindow.DrawText(8, 16 * i + 8, command ? command->Word() : kNone,
                           !command || command->Enabled() ? 0 : 3, true);
  }
  CommandWindow.DrawText(8, 16 * count + 8, VocabularyTerm(&TLcfVocabulary::MenuEndGame), 0, true);
  CommandWindow.DrawItemCursor(CommandWindow.Cursor, true);
}

void TLcfMenuScene::LayOut(int newState) {
  State = newState;
  if (const TMenuStateRow* row = FindState(newState)) row->LayOut(*this);
}

// The new windows are built between the fades, so the change of layout is not seen, and State
// already names the new sub-screen when the fade-in begins.
void TLcfMenuScene::ChangeState(int newState) {
  FadeOut(kSubScreenFade);
  GameDraw->Board()->Clear();
  LayOut(newState);
  FadeIn(kSubScreenFade);
}

// Reset clears Prepared, so the next time the menu runs it is built from the start. The used skill
// and item survive, which lets callers go on with the transfer afterwards.
void TLcfMenuScene::LeaveToMap(double fadeStep) {
  FadeOut(fadeStep);
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Reset();
  LcfgSystem->SceneId = lsField;
  Log("close");
}

void TLcfMenuScene::Update() {
  if (!Prepared) Prepare();
  // The row is held for the whole frame. If its answer changes the state, the new sub-screen's
  // windows get their first update in the next frame.
  const TMenuStateRow* row = FindState(State);
  if (!row) {
    State = kCommand;
    return;
  }
  for (TLcfWindow* window : row->Windows(*this))
    if (window) window->Update();
  row->Respond(*this);
}

void TLcfMenuScene::UpdateCommand() {
  if (!CommandWindow.Active) return;
  // Remembered each frame, since the window is released or set up again while the layout needs the
  // old position.
  CommandCursor = CommandWindow.Cursor;
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    LeaveToMap(kSubScreenFade);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  const int row = CommandWindow.Cursor;
  // The row after the last database command is the one that ends the game.
  if (row >= static_cast<int>(Commands.size())) {
    Play(LcfgSystem->GetDecisionSound());
    ChangeState(kEnd);
    return;
  }
  const TMenuCommandRow* command = FindCommand(Commands[static_cast<size_t>(row)]);
  // An entry of a kind the menu does not know does nothing.
  if (!command) return;
  if (!command->Enabled()) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  Play(LcfgSystem->GetDecisionSound());
  command->Choose(*this);
}

void TLcfMenuScene::UpdateParty() {
  auto back = [this] {
    PartyWindow.SetCursorVisible(false);
    CommandWindow.SetActive(true);
  };
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    back();
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  const TMenuCommandRow* command = FindCommand(Commands[static_cast<size_t>(CommandWindow.Cursor)]);
  TLcfgPlayerItem* member = PartyActor(PartyWindow.Cursor);
  // An empty place, or a member unable to act when the command demands it, gets the buzzer and the
  // choice stays open.
  if (!member || (command && command->MemberMustAct && !member->CanAct())) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  Play(LcfgSystem->GetDecisionSound());
  // The keys go back to the command window before the command acts. The row command stays on this
  // screen and needs that; the others change the sub-screen anyway.
  back();
  if (command && command->ForMember) command->ForMember(*this, *member);
}

// Gives the skill both when it was picked from the skill list and when an item casts it, or null
// if there is none.
const TLcfSkillItem* TLcfMenuScene::SkillInUse() const {
  return LcfSkill && UsedSkill > 0 ? LcfSkill->FindItem(UsedSkill) : nullptr;
}

void TLcfMenuScene::UpdateItemList() {
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    ItemWindow.Release();
    ChangeState(kCommand);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  const int32_t id = ItemWindow.GetItemId();
  const TLcfItemItem* item = ItemRecord(id);
  if (!item || !IsItemUsableNow(id)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  UsedItem = id;
  // Cleared so that a skill used earlier is not taken for this item's.
  UsedSkill = 0;
  ItemTop = ItemWindow.TopRow;
  ItemCursor = ItemWindow.Cursor;
  Play(LcfgSystem->GetDecisionSound());
  Log("item " + std::to_string(id));
  if (ItemCastsSkill(*item)) {
    UsedSkill = item->SkillID;
    const TLcfSkillItem* skill = SkillInUse();
    if (!skill) return;
    // A normal skill keeps the item target screen, so cancelling there leads back to the item
    // list. The other kinds are handled as if chosen from the skill list, but UsedItem makes the
    // item pay.
    if (skill->IsNormalSkill())
      ChangeState(kItemTarget);
    else
      DispatchSkill(*skill);
    return;
  }
  switch (item->ItemType) {
    case kItemMedicine:
    case kItemSkillBook:
    case kItemSeed:
      ChangeState(kItemTarget);
      break;
    case kItemSwitch:
      // The item is used up and the switch set before the pages are refreshed, so the events'
      // pages are chosen by the new state when the map returns.
      LcfgPartyInfo->ConsumeItemUse(id);
      LcfgSystem->SetSwitch(item->SwitchID, 1);
      RefreshPages();
      LeaveToMap(kSubScreenFade);
      break;
    default:
      break;
  }
}

void TLcfMenuScene::UpdateSkillList() {
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    SkillWindow.Release();
    ChangeState(kCommand);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  TLcfgPlayerItem* user = PartyActor(UserIndex);
  const int32_t id = SkillWindow.GetSkillId();
  if (!user || id <= 0 || !CanUseSkillNow(*user, id)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  // Zero tells PayForSkill and the cancel of the teleport list that the skill came from the skill
  // list.
  UsedItem = 0;
  UsedSkill = id;
  SkillTop = SkillWindow.TopRow;
  SkillCursor = SkillWindow.Cursor;
  Play(LcfgSystem->GetDecisionSound());
  Log("skill " + std::to_string(id));
  if (const TLcfSkillItem* skill = SkillInUse()) DispatchSkill(*skill);
}

// A skill cast by an item costs one use of that item and no SP; otherwise the user pays the
// skill's own cost.
void TLcfMenuScene::PayForSkill(const TLcfSkillItem& skill) {
  if (UsedItem > 0) {
    LcfgPartyInfo->ConsumeItemUse(UsedItem);
  } else if (TLcfgPlayerItem* user = PartyActor(UserIndex)) {
    user->DamageSP(user->GetSkillCost(skill));
  }
}

// Called after the party has been sent, so the pages are refreshed for its new place before the
// map is asked to fade in.
void TLcfMenuScene::ArriveOnMap() {
  RefreshPages();
  AskScene(TMapFadeInAsk{.Step = 2});
}

void TLcfMenuScene::DispatchSkill(const TLcfSkillItem& skill) {
  switch (skill.SkillType) {
    case kSkillTeleport:
      // Nothing is paid yet: the list can still be cancelled, and UpdateTeleport charges once a
      // place is chosen.
      ChangeState(kTeleport);
      break;
    case kSkillEscape:
      Play(skill.Sound);
      PayForSkill(skill);
      Log("used skill " + std::to_string(skill.ID));
      // The party moves only after the menu has faded out and closed, so the jump is not seen.
      LeaveToMap(kFarFade);
      SendParty(0);
      ArriveOnMap();
      break;
    case kSkillSwitch:
      Play(skill.Sound);
      PayForSkill(skill);
      Log("used skill " + std::to_string(skill.ID));
      LcfgSystem->SetSwitch(skill.SwitchID, 1);
      RefreshPages();
      LeaveToMap(kSubScreenFade);
      break;
    default:
      ChangeState(kSkillTarget);
      break;
  }
}

void TLcfMenuScene::UseSkill() {
  const TLcfSkillItem* skill = SkillInUse();
  TLcfgPlayerItem* user = nullptr;
  if (UsedItem > 0) {
    if (const TLcfItemItem* item = ItemRecord(UsedItem)) user = ItemSkillUser(*item);
  } else if (skill) {
    user = PartyActor(UserIndex);
    // Checked again at each use, because the window stays open and earlier uses may have spent the
    // SP.
    if (user && !CanUseSkillNow(*user, skill->ID)) user = nullptr;
  }
  // A skill that has no effect on the chosen target fails here, before the payment, and so costs
  // nothing.
  if (!skill || !user || !ApplySkillOnParty(*user, *skill, TargetWindow.Cursor)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  PlaySkillAnimationSound(*skill);
  PayForSkill(*skill);
  Log("used skill " + std::to_string(skill->ID));
  // The window stays open for another use, so the members and the header are redrawn with what is
  // left.
  TargetWindow.Refresh();
  TargetWindow.RefreshHeader();
}

void TLcfMenuScene::UpdateTarget() {
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    TargetWindow.Release();
    // Both target screens share this method, and State tells which list to return to.
    ChangeState(State == kItemTarget ? kItemList : kSkillList);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  if (State == kSkillTarget) {
    UseSkill();
    return;
  }
  const TLcfItemItem* item = ItemRecord(UsedItem);
  // The count is tested at each press: after the last one is used the window remains, and the next
  // decision gets the buzzer.
  if (!item || LcfgPartyInfo->GetItemCount(UsedItem) <= 0) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  if (ItemCastsSkill(*item)) {
    UseSkill();
    return;
  }
  // Applied before it is consumed, so an item that does nothing for the target is kept.
  if (!ApplyItemOnParty(*item, TargetWindow.Cursor)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  Play(LcfgSystem->GetItemUseSound());
  LcfgPartyInfo->ConsumeItemUse(UsedItem);
  Log("used item " + std::to_string(UsedItem));
  TargetWindow.Refresh();
  TargetWindow.RefreshHeader();
}

void TLcfMenuScene::UpdateTeleport() {
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    TeleportWindow.Release();
    // The list can be reached from an item or from a skill, and UsedItem tells which.
    ChangeState(UsedItem > 0 ? kItemList : kSkillList);
    return;
  }
  if (!ButtonPressed(ibDecision) || TeleportWindow.ItemCount == 0) return;
  const TLcfSkillItem* skill = SkillInUse();
  if (!skill) return;
  // Entry 0 is the escape point and is not offered here, so cursor 0 stands for entry 1.
  const int32_t target = TeleportWindow.Cursor + 1;
  Play(skill->Sound);
  PayForSkill(*skill);
  Log("used skill " + std::to_string(skill->ID));
  LeaveToMap(kFarFade);
  SendParty(target);
  ArriveOnMap();
}

void TLcfMenuScene::UpdateEnd() {
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    EndWindow.Release();
    ChangeState(kCommand);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  Play(LcfgSystem->GetDecisionSound());
  // The first answer ends the game; the other one returns to the command list.
  if (EndWindow.Cursor != 0) {
    EndWindow.Release();
    ChangeState(kCommand);
    return;
  }
  LcfgSystem->FadeOutMusic(400);
  // The menu is closed and its windows released before the whole game is reset.
  LeaveToMap(kFarFade);
  Log("end game");
  GameDraw->Reset();
}

void TLcfMenuScene::Draw() {
  if (!Prepared) return;
  GameDraw->Board()->FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight),
                              SystemGraphic().GetScreenColor());
  // Draws the same windows, in the same order, that Update runs, so later ones in the row lie on
  // top.
  if (const TMenuStateRow* row = FindState(State))
    for (TLcfWindow* window : row->Windows(*this))
      if (window) window->Draw();
}
