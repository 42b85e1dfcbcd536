#include "scenes/LS_Menu.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Event.h"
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
#include "scenes/LS_Field.h"
#include "scenes/LS_MenuUse.h"
#include "scenes/LS_SaveFile.h"

namespace {

constexpr double kSubScreenFade = 20;
constexpr double kFarFade = 4;

int32_t PartySize() {
  return LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
}

const TLcfItemItem* ItemRecord(int32_t Id) {
  return LcfItem && Id > 0 ? LcfItem->FindItem(Id) : nullptr;
}

void Play(const TLcfSound& Sound) {
  LcfgSystem->PlaySound(Sound);
}

void Log(const std::string& Line) {
  if (PlayLogOpen()) PlayLog("menu " + Line);
}

// The vocabulary word of a command kind; an unknown kind has none.
const std::string& CommandWord(int32_t Kind) {
  static const std::string kNone;
  switch (Kind) {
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

bool CommandEnabled(int32_t Kind) {
  switch (Kind) {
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
void SendParty(int32_t Entry) {
  if (LcfgTeleport && Entry >= 0 && Entry < LcfgTeleport->Count())
    LcfgTeleport->ItemAt(Entry)->TransferParty();
}

// A member's row: flipped while someone else also stands in front, else the front row.
void ChangeRow(TLcfgPlayerItem& Member) {
  int32_t Front = 0;
  for (int32_t I = 0; I < PartySize(); ++I)
    if (TLcfgPlayerItem* Other = MenuMember(I); Other && Other->Row == 0) ++Front;
  Member.Row = Front > 1 ? 1 - (Member.Row == 1 ? 1 : 0) : 0;
  Member.Sprite.RowCopy = Member.Row;
}

}  // namespace

void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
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

void TLcfMenuScene::Prepare() {
  Reset();
  Prepared = true;
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  State = kCommand;
  Commands.clear();
  const TLcfSystem& System = DataBaseSystem();
  for (int32_t I = 0; I < System.MenuCommandCount; ++I)
    Commands.push_back(System.GetMenuCommand(I));
  // Coming back from the save command, the cursor starts at the top.
  if (auto* Save = dynamic_cast<TLcfSaveFileScene*>(SceneObject(lsSaveFile));
      Save && Save->ReturnToMenu) {
    CommandCursor = 0;
    Save->ReturnToMenu = false;
  }
  LayOut(kCommand);
  Log("open");
  FadeIn(kSubScreenFade);
}

void TLcfMenuScene::DrawCommands() {
  CommandWindow.Refresh();
  const int Count = static_cast<int>(Commands.size());
  for (int I = 0; I < Count; ++I) {
    const int32_t Kind = Commands[static_cast<size_t>(I)];
    CommandWindow.DrawText(8, 16 * I + 8, CommandWord(Kind), CommandEnabled(Kind) ? 0 : 3, true);
  }
  CommandWindow.DrawText(8, 16 * Count + 8, VocabularyTerm(&TLcfVocabulary::MenuEndGame), 0, true);
  CommandWindow.DrawItemCursor(CommandWindow.Cursor, true);
}

void TLcfMenuScene::LayOut(int NewState) {
  State = NewState;
  switch (NewState) {
    case kCommand: {
      const int Count = static_cast<int>(Commands.size());
      CommandWindow.Setup(0, 0, 88, Count * 16 + 32, false);
      CommandWindow.ItemCount = Count + 1;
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
      if (const TLcfItemItem* Item = ItemRecord(UsedItem); Item && ItemCastsSkill(*Item)) {
        TLcfgPlayerItem* User = ItemSkillUser(*Item);
        int32_t Index = 0;
        for (int32_t I = 0; User && I < PartySize(); ++I)
          if (MenuMember(I) == User) Index = I;
        if (const TLcfSkillItem* Skill = SkillInUse()) TargetWindow.CoverScope(Skill->Scope, Index);
        TargetWindow.SetActive(true);
      }
      break;
    case kSkillList: {
      TLcfgPlayerItem* User = MenuMember(UserIndex);
      SkillWindow.SetupList(User ? User->ID : 0, 0);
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
      if (TLcfgPlayerItem* Member = MenuMember(PartyWindow.Cursor))
        EquipWindow.SetupActor(Member->ID);
      break;
    case kEnd:
      EndWindow.SetupQuestion();
      break;
    case kStatus:
      if (TLcfgPlayerItem* Member = MenuMember(PartyWindow.Cursor))
        StatusWindow.SetupActor(Member->ID);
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

void TLcfMenuScene::ChangeState(int NewState) {
  FadeOut(kSubScreenFade);
  GameDraw->Board()->Clear();
  LayOut(NewState);
  FadeIn(kSubScreenFade);
}

void TLcfMenuScene::LeaveToMap(double FadeStep) {
  FadeOut(FadeStep);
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
  const int Row = CommandWindow.Cursor;
  if (Row >= static_cast<int>(Commands.size())) {
    Play(LcfgSystem->GetDecisionSound());
    ChangeState(kEnd);
    return;
  }
  const int32_t Kind = Commands[static_cast<size_t>(Row)];
  switch (Kind) {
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
      if (auto* Save = dynamic_cast<TLcfSaveFileScene*>(SceneObject(lsSaveFile))) {
        Save->SaveMode = true;
        Save->ReturnToMenu = true;
      }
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
  auto Back = [this] {
    PartyWindow.SetCursorVisible(false);
    CommandWindow.SetActive(true);
  };
  if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    Back();
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  const int32_t Kind = Commands[static_cast<size_t>(CommandWindow.Cursor)];
  TLcfgPlayerItem* Member = MenuMember(PartyWindow.Cursor);
  if (!Member || (Kind == kCommandSkill && !Member->CanAct())) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  Play(LcfgSystem->GetDecisionSound());
  Back();
  switch (Kind) {
    case kCommandSkill:
      if (UserIndex != PartyWindow.Cursor) SkillTop = SkillCursor = 0;
      UserIndex = PartyWindow.Cursor;
      ChangeState(kSkillList);
      break;
    case kCommandEquipment:
      ChangeState(kEquipment);
      break;
    case kCommandStatus:
      Log("status actor=" + std::to_string(Member->ID));
      ChangeState(kStatus);
      break;
    case kCommandRow:
      ChangeRow(*Member);
      Log("row actor=" + std::to_string(Member->ID) + " row=" + std::to_string(Member->Row));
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
  const int32_t Id = ItemWindow.GetItemId();
  const TLcfItemItem* Item = ItemRecord(Id);
  if (!Item || !LcfgPartyInfo->IsItemUsable(Id)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  UsedItem = Id;
  UsedSkill = 0;
  ItemTop = ItemWindow.TopRow;
  ItemCursor = ItemWindow.Cursor;
  Play(LcfgSystem->GetDecisionSound());
  Log("item " + std::to_string(Id));
  if (ItemCastsSkill(*Item)) {
    UsedSkill = Item->SkillID;
    const TLcfSkillItem* Skill = SkillInUse();
    if (!Skill) return;
    if (Skill->IsNormalSkill())
      ChangeState(kItemTarget);
    else
      DispatchSkill(*Skill);
    return;
  }
  switch (Item->ItemType) {
    case kItemMedicine:
    case kItemSkillBook:
    case kItemSeed:
      ChangeState(kItemTarget);
      break;
    case kItemSwitch:
      LcfgPartyInfo->ConsumeItemUse(Id);
      LcfgSystem->SetSwitch(Item->SwitchID, 1);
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
  TLcfgPlayerItem* User = MenuMember(UserIndex);
  const int32_t Id = SkillWindow.GetSkillId();
  if (!User || Id <= 0 || !User->CanUseSkill(Id)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  UsedItem = 0;
  UsedSkill = Id;
  SkillTop = SkillWindow.TopRow;
  SkillCursor = SkillWindow.Cursor;
  Play(LcfgSystem->GetDecisionSound());
  Log("skill " + std::to_string(Id));
  if (const TLcfSkillItem* Skill = SkillInUse()) DispatchSkill(*Skill);
}

void TLcfMenuScene::PayForSkill(const TLcfSkillItem& Skill) {
  if (UsedItem > 0) {
    LcfgPartyInfo->ConsumeItemUse(UsedItem);
  } else if (TLcfgPlayerItem* User = MenuMember(UserIndex)) {
    User->DamageSP(User->GetSkillCost(Skill));
  }
}

void TLcfMenuScene::ArriveOnMap() {
  WorldHooks().RefreshMapEvents();
  if (LcfFieldScene) LcfFieldScene->FadeIn(2);
}

void TLcfMenuScene::DispatchSkill(const TLcfSkillItem& Skill) {
  switch (Skill.SkillType) {
    case kSkillTeleport:
      ChangeState(kTeleport);
      break;
    case kSkillEscape:
      Play(Skill.Sound);
      PayForSkill(Skill);
      Log("used skill " + std::to_string(Skill.ID));
      LeaveToMap(kFarFade);
      SendParty(0);
      ArriveOnMap();
      break;
    case kSkillSwitch:
      Play(Skill.Sound);
      PayForSkill(Skill);
      Log("used skill " + std::to_string(Skill.ID));
      LcfgSystem->SetSwitch(Skill.SwitchID, 1);
      RefreshPages();
      LeaveToMap(kSubScreenFade);
      break;
    default:
      ChangeState(kSkillTarget);
      break;
  }
}

void TLcfMenuScene::UseSkill() {
  const TLcfSkillItem* Skill = SkillInUse();
  TLcfgPlayerItem* User = nullptr;
  if (UsedItem > 0) {
    if (const TLcfItemItem* Item = ItemRecord(UsedItem)) User = ItemSkillUser(*Item);
  } else if (Skill) {
    User = MenuMember(UserIndex);
    if (User && !User->CanUseSkill(Skill->ID)) User = nullptr;
  }
  if (!Skill || !User || !ApplySkill(*User, *Skill, TargetWindow.Cursor)) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  PlaySkillAnimationSound(*Skill);
  PayForSkill(*Skill);
  Log("used skill " + std::to_string(Skill->ID));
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
  const TLcfItemItem* Item = ItemRecord(UsedItem);
  if (!Item || LcfgPartyInfo->GetItemCount(UsedItem) <= 0) {
    Play(LcfgSystem->GetBuzzerSound());
    return;
  }
  if (ItemCastsSkill(*Item)) {
    UseSkill();
    return;
  }
  if (!ApplyItem(*Item, TargetWindow.Cursor)) {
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
  const TLcfSkillItem* Skill = SkillInUse();
  if (!Skill) return;
  const int32_t Target = TeleportWindow.Cursor + 1;
  Play(Skill->Sound);
  PayForSkill(*Skill);
  Log("used skill " + std::to_string(Skill->ID));
  LeaveToMap(kFarFade);
  SendParty(Target);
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
