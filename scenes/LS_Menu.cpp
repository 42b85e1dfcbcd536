#include "scenes/LS_Menu.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Event.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/WorldHooks.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_MenuUse.h"
#include "scenes/SceneRequest.h"

namespace {

constexpr double kSubScreenFade = 20;
constexpr double kFarFade = 4;

void Play(const TLcfSound& sound) {
  LcfgSystem->PlaySound(sound);
}

void Log(const std::string& line) {
  if (PlayLogOpen()) PlayLog("menu " + line);
}

// The vocabulary word of a command kind; an unknown kind has none.
const std::string& CommandWord(int32_t kind) {
  static const std::string kNone;
  switch (kind) {
    case TLcfMenuScene::kCommandItem:
      return VocabularyTerm(&TLcfVocabulary::MenuItem);
    case TLcfMenuScene::kCommandSkill:
      return VocabularyTerm(&TLcfVocabulary::MenuSkill);
    case TLcfMenuScene::kCommandEquipment:
      return VocabularyTerm(&TLcfVocabulary::MenuEquipment);
    case TLcfMenuScene::kCommandSave:
      return VocabularyTerm(&TLcfVocabulary::MenuSave);
    case TLcfMenuScene::kCommandStatus:
      return VocabularyTerm(&TLcfVocabulary::MenuStatus);
    case TLcfMenuScene::kCommandRow:
      return VocabularyTerm(&TLcfVocabulary::MenuRow);
    case TLcfMenuScene::kCommandOrder:
      return VocabularyTerm(&TLcfVocabulary::MenuOrder);
    case TLcfMenuScene::kCommandWaitMode:
      return VocabularyTerm(LcfgSystem->BattleWait ? &TLcfVocabulary::MenuWaitOn
                                                   : &TLcfVocabulary::MenuWaitOff);
    default:
      return kNone;
  }
}

bool CommandEnabled(int32_t kind) {
  switch (kind) {
    case TLcfMenuScene::kCommandItem:
    case TLcfMenuScene::kCommandSkill:
    case TLcfMenuScene::kCommandEquipment:
    case TLcfMenuScene::kCommandStatus:
    case TLcfMenuScene::kCommandRow:
      return PartySize() > 0;
    case TLcfMenuScene::kCommandSave:
      return LcfgSystem->SaveAllowed != 0;
    case TLcfMenuScene::kCommandOrder:
      return PartySize() >= 2;
    default:
      return true;
  }
}

// The party to an entry of the teleport list (0 the escape point).
void SendParty(int32_t entry) {
  if (LcfgTeleport && entry >= 0 && entry < LcfgTeleport->Count())
    LcfgTeleport->ItemAt(entry)->TransferParty();
}

// A member's row: flipped while someone else also stands in front, else the front row.
void ChangeRow(TLcfgPlayerItem& member) {
  int32_t front = 0;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* other = PartyActor(i); other && other->Row == 0) ++front;
  member.Row = front > 1 ? 1 - (member.Row == 1 ? 1 : 0) : 0;
  member.Sprite.RowCopy = member.Row;
}

}  // namespace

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
  if (request.As<TMenuAfterSaveAsk>()) BackFromSave = true;
}

void TLcfMenuScene::Prepare() {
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
  LayOut(kCommand);
  Log("open");
  FadeIn(kSubScreenFade);
}

void TLcfMenuScene::DrawCommands() {
  CommandWindow.Refresh();
  const int count = static_cast<int>(Commands.size());
  for (int i = 0; i < count; ++i) {
    const int32_t kind = Commands[static_cast<size_t>(i)];
    CommandWindow.DrawText(8, 16 * i + 8, CommandWord(kind), CommandEnabled(kind) ? 0 : 3, true);
  }
  CommandWindow.DrawText(8, 16 * count + 8, VocabularyTerm(&TLcfVocabulary::MenuEndGame), 0, true);
  CommandWindow.DrawItemCursor(CommandWindow.Cursor, true);
}

void TLcfMenuScene::LayOut(int newState) {
  State = newState;
  switch (newState) {
    case kCommand: {
      const int count = static_cast<int>(Commands.size());
      CommandWindow.Setup(0, 0, 88, count * 16 + 32, false);
      CommandWindow.ItemCount = count + 1;
      GoldWindow.Setup(0, 208, 88, 32, false);
      GoldWindow.Refresh();
      PartyWindow.SetupParty();
      CommandWindow.SetCursor(CommandCursor);
      DrawCommands();
      CommandWindow.SetActive(true);
      break;
    }
    case kItemList:
      ItemWindow.SetupList(0);
      ItemWindow.SetTopRow(std::min(ItemTop, std::max(ItemWindow.ItemCount - 1, 0) / 2));
      ItemWindow.SetCursor(ItemCursor);
      ItemWindow.UpdateHelp();
      break;
    case kItemTarget:
      TargetWindow.SetupForItem(UsedItem);
      if (const TLcfItemItem* item = ItemRecord(UsedItem); item && ItemCastsSkill(*item)) {
        TLcfgPlayerItem* user = ItemSkillUser(*item);
        int32_t index = 0;
        for (int32_t i = 0; user && i < PartySize(); ++i)
          if (PartyActor(i) == user) index = i;
        if (const TLcfSkillItem* skill = SkillInUse()) TargetWindow.CoverScope(skill->Scope, index);
        TargetWindow.SetActive(true);
      }
      break;
    case kSkillList: {
      TLcfgPlayerItem* user = PartyActor(UserIndex);
      SkillWindow.SetupList(user ? user->ID : 0, 0);
      SkillWindow.SetTopRow(std::min(SkillTop, std::max(SkillWindow.ItemCount - 1, 0) / 2));
      SkillWindow.SetCursor(SkillCursor);
      SkillWindow.UpdateHelp();
      break;
    }
    case kSkillTarget:
      TargetWindow.SetupForSkill(UsedSkill, UserIndex);
      break;
    case kTeleport:
      TeleportWindow.SetupList();
      break;
    case kEquipment:
      if (TLcfgPlayerItem* member = PartyActor(PartyWindow.Cursor))
        EquipWindow.SetupActor(member->ID);
      break;
    case kEnd:
      EndWindow.SetupQuestion();
      break;
    case kStatus:
      if (TLcfgPlayerItem* member = PartyActor(PartyWindow.Cursor))
        StatusWindow.SetupActor(member->ID);
      GoldWindow.Setup(0, 208, 124, 32, false);
      GoldWindow.Refresh();
      break;
    case kOrder:
      SortWindow.SetupOrder();
      break;
    default:
      break;
  }
}

void TLcfMenuScene::ChangeState(int newState) {
  FadeOut(kSubScreenFade);
  GameDraw->Board()->Clear();
  LayOut(newState);
  FadeIn(kSubScreenFade);
}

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
  switch (State) {
    case kCommand:
      CommandWindow.Update();
      GoldWindow.Update();
      PartyWindow.Update();
      if (PartyWindow.Active)
        UpdateParty();
      else
        UpdateCommand();
      break;
    case kItemList:
      ItemWindow.Update();
      UpdateItemList();
      break;
    case kItemTarget:
    case kSkillTarget:
      TargetWindow.Update();
      UpdateTarget();
      break;
    case kSkillList:
      SkillWindow.Update();
      UpdateSkillList();
      break;
    case kTeleport:
      TeleportWindow.Update();
      UpdateTeleport();
      break;
    case kEquipment:
      EquipWindow.Update();
      if (!EquipWindow.IsVisible()) ChangeState(kCommand);
      break;
    case kEnd:
      EndWindow.Update();
      UpdateEnd();
      break;
    case kStatus:
      StatusWindow.Update();
      GoldWindow.Update();
      if (ButtonPressed(ibCancel)) {
        Play(LcfgSystem->GetCancelSound());
        StatusWindow.Release();
        ChangeState(kCommand);
      }
      break;
    case kOrder:
      SortWindow.Update();
      if (SortWindow.IsDone()) {
        SortWindow.Release();
        ChangeState(kCommand);
      }
      break;
    default:
      State = kCommand;
      break;
  }
}

void TLcfMenuScene::UpdateCommand() {
  if (!CommandWindow.Active) return;
  CommandCursor = CommandWindow.Cursor;
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    LeaveToMap(kSubScreenFade);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  const int row = CommandWindow.Cursor;
  if (row >= static_cast<int>(Commands.size())) {
    Play(LcfgSystem->GetDecisionSound());
    ChangeState(kEnd);
    return;
  }
  const int32_t kind = Commands[static_cast<size_t>(row)];
  switch (kind) {
    case kCommandItem:
      if (PartySize() == 0) break;
      Play(LcfgSystem->GetDecisionSound());
      ChangeState(kItemList);
      return;
    case kCommandSave: {
      if (!LcfgSystem->SaveAllowed) break;
      Play(LcfgSystem->GetDecisionSound());
      LeaveToMap(kSubScreenFade);
      LcfgSystem->SceneId = lsSaveFile;
      AskScene(TSaveAsk{.BackToMenu = true});
      return;
    }
    case kCommandOrder:
      if (PartySize() < 2) break;
      Play(LcfgSystem->GetDecisionSound());
      ChangeState(kOrder);
      return;
    case kCommandWaitMode:
      Play(LcfgSystem->GetDecisionSound());
      LcfgSystem->BattleWait = LcfgSystem->BattleWait ? 0 : 1;
      Log(LcfgSystem->BattleWait ? "wait on" : "wait off");
      DrawCommands();
      return;
    case kCommandSkill:
    case kCommandEquipment:
    case kCommandStatus:
    case kCommandRow:
      if (PartySize() == 0) break;
      Play(LcfgSystem->GetDecisionSound());
      CommandWindow.SetActive(false);
      PartyWindow.SetCursor(0);
      PartyWindow.SetActive(true);
      return;
    default:
      // An entry of a kind the menu does not know does nothing.
      return;
  }
  Play(LcfgSystem->GetBuzzerSound());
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
  const int32_t kind = Commands[static_cast<size_t>(CommandWindow.Cursor)];
  TLcfgPlayerItem* member = PartyActor(PartyWindow.Cursor);
  if (!member || (kind == kCommandSkill && !member->CanAct())) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  Play(LcfgSystem->GetDecisionSound());
  back();
  switch (kind) {
    case kCommandSkill:
      if (UserIndex != PartyWindow.Cursor) SkillTop = SkillCursor = 0;
      UserIndex = PartyWindow.Cursor;
      ChangeState(kSkillList);
      break;
    case kCommandEquipment:
      ChangeState(kEquipment);
      break;
    case kCommandStatus:
      Log("status actor=" + std::to_string(member->ID));
      ChangeState(kStatus);
      break;
    case kCommandRow:
      ChangeRow(*member);
      Log("row actor=" + std::to_string(member->ID) + " row=" + std::to_string(member->Row));
      PartyWindow.Refresh();
      break;
    case kCommandOrder:
      ChangeState(kOrder);
      break;
    default:
      break;
  }
}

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
  if (!item || !LcfgPartyInfo->IsItemUsable(id)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  UsedItem = id;
  UsedSkill = 0;
  ItemTop = ItemWindow.TopRow;
  ItemCursor = ItemWindow.Cursor;
  Play(LcfgSystem->GetDecisionSound());
  Log("item " + std::to_string(id));
  if (ItemCastsSkill(*item)) {
    UsedSkill = item->SkillID;
    const TLcfSkillItem* skill = SkillInUse();
    if (!skill) return;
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
  if (!user || id <= 0 || !user->CanUseSkill(id)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  UsedItem = 0;
  UsedSkill = id;
  SkillTop = SkillWindow.TopRow;
  SkillCursor = SkillWindow.Cursor;
  Play(LcfgSystem->GetDecisionSound());
  Log("skill " + std::to_string(id));
  if (const TLcfSkillItem* skill = SkillInUse()) DispatchSkill(*skill);
}

void TLcfMenuScene::PayForSkill(const TLcfSkillItem& skill) {
  if (UsedItem > 0) {
    LcfgPartyInfo->ConsumeItemUse(UsedItem);
  } else if (TLcfgPlayerItem* user = PartyActor(UserIndex)) {
    user->DamageSP(user->GetSkillCost(skill));
  }
}

void TLcfMenuScene::ArriveOnMap() {
  WorldHooks().RefreshMapEvents();
  AskScene(TMapFadeInAsk{.Step = 2});
}

void TLcfMenuScene::DispatchSkill(const TLcfSkillItem& skill) {
  switch (skill.SkillType) {
    case kSkillTeleport:
      ChangeState(kTeleport);
      break;
    case kSkillEscape:
      Play(skill.Sound);
      PayForSkill(skill);
      Log("used skill " + std::to_string(skill.ID));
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
    if (user && !user->CanUseSkill(skill->ID)) user = nullptr;
  }
  if (!skill || !user || !ApplySkillOnParty(*user, *skill, TargetWindow.Cursor)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  PlaySkillAnimationSound(*skill);
  PayForSkill(*skill);
  Log("used skill " + std::to_string(skill->ID));
  TargetWindow.Refresh();
  TargetWindow.RefreshHeader();
}

void TLcfMenuScene::UpdateTarget() {
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    TargetWindow.Release();
    ChangeState(State == kItemTarget ? kItemList : kSkillList);
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  if (State == kSkillTarget) {
    UseSkill();
    return;
  }
  const TLcfItemItem* item = ItemRecord(UsedItem);
  if (!item || LcfgPartyInfo->GetItemCount(UsedItem) <= 0) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  if (ItemCastsSkill(*item)) {
    UseSkill();
    return;
  }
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
    ChangeState(UsedItem > 0 ? kItemList : kSkillList);
    return;
  }
  if (!ButtonPressed(ibDecision) || TeleportWindow.ItemCount == 0) return;
  const TLcfSkillItem* skill = SkillInUse();
  if (!skill) return;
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
  if (EndWindow.Cursor != 0) {
    EndWindow.Release();
    ChangeState(kCommand);
    return;
  }
  LcfgSystem->FadeOutMusic(400);
  LeaveToMap(kFarFade);
  Log("end game");
  GameDraw->Reset();
}

void TLcfMenuScene::Draw() {
  if (!Prepared) return;
  GameDraw->Board()->FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight),
                              SystemGraphic().GetScreenColor());
  switch (State) {
    case kCommand:
      CommandWindow.Draw();
      GoldWindow.Draw();
      PartyWindow.Draw();
      break;
    case kItemList:
      ItemWindow.Draw();
      break;
    case kItemTarget:
    case kSkillTarget:
      TargetWindow.Draw();
      break;
    case kSkillList:
      SkillWindow.Draw();
      break;
    case kTeleport:
      TeleportWindow.Draw();
      break;
    case kEquipment:
      EquipWindow.Draw();
      break;
    case kEnd:
      EndWindow.Draw();
      break;
    case kStatus:
      StatusWindow.Draw();
      GoldWindow.Draw();
      break;
    case kOrder:
      SortWindow.Draw();
      break;
    default:
      break;
  }
}
