// Command input in battle: which ready actor is commanded next (by layout), the actor command
// window with its kinds of command, and the modal choices of a skill, an item, an enemy and an
// ally. An automatic, berserk or confused actor takes its command without input.
#include <algorithm>
#include <functional>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/LGD_BattleActions.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/MultiInput.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Battle.h"

namespace {

void PlayDecision() {
  LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
}

void PlayCancel() {
  LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
}

void PlayBuzzer() {
  LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
}

// PerformAction makes the same three tests when the turn comes, so an actor whose state changes
// after being commanded still has its action chosen again.
bool TakesOwnCommand(const TLcfgPlayerItem& actor) {
  return actor.Sprite.Automatic || actor.IsBerserk() || actor.IsConfused();
}

// Command kinds of the battle settings.
enum : int32_t {
  // Any other command kind falls to the default case of UpdateActorCommand and opens a skill list.
  kCommandAttack = 0,
  kCommandDefend = 3,
  kCommandItem = 4,
  kCommandEscape = 5,
};

// Counts a modal choice for as long as it is open.
class TChoiceScope {
 public:
  explicit TChoiceScope(int& depth) : Depth(depth) { ++Depth; }
  ~TChoiceScope() {
    // Choices nest, as an ally list over a skill list: the depth goes from 2 to 1 and input
    // beneath stays blocked. Flushing keeps the key that closed a choice from being read again by
    // the window under it.
    --Depth;
    if (GameInput) GameInput->Flush();
  }
  // A copy would lower the count a second time without having raised it.
  TChoiceScope(const TChoiceScope&) = delete;
  TChoiceScope& operator=(const TChoiceScope&) = delete;

 private:
  int& Depth;
};

}  // namespace

void TLcfBattleScene::UpdateActorSelection() {
  // An open choice runs battle frames of its own, so without the depth test another actor's
  // command could open beneath it.
  if (CommandState != kBattleChooseActor || ChoiceDepth > 0) return;
  // Ready actors that can no longer act leave the queue.
  for (int32_t& slot : ReadySlots) {
    TLcfgPlayerItem* actor = MemberAt(slot);
    if (slot >= 0 && (!actor || !actor->CanAct() || actor->HP <= 0)) slot = -1;
  }
  // Moves the filled slots to the front in their old order: -1, 2, -1, 0, -1 becomes 2, 0, -1, -1,
  // -1. ReadySlots[0] below is then -1 only if nobody is ready.
  std::stable_partition(ReadySlots.begin(), ReadySlots.end(), [](int32_t s) { return s >= 0; });
  if (BattleLayout == 0) {
    // In layout 0 the player does not pick: the first ready actor is commanded at once.
    if (ReadySlots[0] >= 0) OpenActorCommand(ReadySlots[0]);
    return;
  }
  // Actors who take their own command go first wherever they stand in the queue, one per call, so
  // they never wait for the player's pick.
  for (int32_t slot : ReadySlots) {
    TLcfgPlayerItem* actor = MemberAt(slot);
    if (actor && TakesOwnCommand(*actor)) {
      OpenActorCommand(slot);
      return;
    }
  }
  if (!StatusWindow.Active) {
    if (ReadySlots[0] < 0) return;
    StatusWindow.SetCursor(ReadySlots[0]);
    StatusWindow.SetActive(true);
  }
  if (ButtonPressed(ibCancel)) {
    StatusWindow.AskReturn = true;
    return;
  }
  if (!ButtonPressed(ibDecision)) return;
  const int32_t index = StatusWindow.Cursor;
  // The cursor can rest on a member who is not ready; the key is then ignored without a sound.
  if (std::find(ReadySlots.begin(), ReadySlots.end(), index) == ReadySlots.end()) return;
  PlayDecision();
  OpenActorCommand(index);
}

void TLcfBattleScene::OpenActorCommand(int32_t partyIndex) {
  TLcfgPlayerItem* actor = MemberAt(partyIndex);
  if (!actor) return;
  CommandedIndex = partyIndex;
  actor->Action.Reset();
  if (TakesOwnCommand(*actor)) {
    // Only a marker: the real action is chosen in PerformAction when the turn comes.
    actor->Action.Kind = kActAutomatic;
    if (BattleLayout == 1) StatusWindow.SetCursorVisible(false);
    CompleteActorCommand();
    return;
  }
  ActorCommandWindow.EscapeEnabled = CanCommandEscape();
  ActorCommandWindow.SetupActor(actor->ID);
  ActorCommandWindow.SetActive(true);
  StatusWindow.SetActive(false);
  // Layout 0 offers no choice of actor, so it shows no cursor beside the command window.
  StatusWindow.CursorVisible = BattleLayout != 0;
  SetCommandState(kBattleActorCommand);
}

void TLcfBattleScene::CompleteActorCommand() {
  TLcfgPlayerItem* actor = MemberAt(CommandedIndex);
  ActorCommandWindow.Release();
  // Queued before CommandedIndex is cleared. If the member has left the party nothing is queued,
  // but the state still returns to choosing an actor.
  if (actor) QueueActorAction(CommandedIndex);
  CommandedIndex = -1;
  StatusWindow.SetCursorVisible(false);
  SetCommandState(kBattleChooseActor);
}

void TLcfBattleScene::UpdateActorCommand() {
  // The Choose methods called below run battle frames, which can lead back here; the depth test
  // stops their key presses from also driving the command window.
  if (CommandState != kBattleActorCommand || ChoiceDepth > 0) return;
  ActorCommandWindow.Update();
  TLcfgPlayerItem* actor = MemberAt(CommandedIndex);
  if (!actor) {
    ActorCommandWindow.Release();
    SetCommandState(kBattleChooseActor);
    return;
  }
  // Layout 0 has no cancel, since UpdateActorSelection would open the same actor again at once.
  if (BattleLayout != 0 && ButtonPressed(ibCancel)) {
    PlayCancel();
    ActorCommandWindow.Release();
    CommandedIndex = -1;
    StatusWindow.SetCursorVisible(false);
    SetCommandState(kBattleChooseActor);
    return;
  }
  if (!ButtonPressed(ibDecision) || !ActorCommandWindow.IsOpen()) return;
  const int index = ActorCommandWindow.Cursor;
  TLcfgUnitActItem& a = actor->Action;
  a.Reset();
  if (ActorCommandWindow.IsRowItem(index)) {
    if (!MayChangeRowInBattle(*actor)) {
      PlayBuzzer();
      return;
    }
    PlayDecision();
    a.Kind = kActBasic;
    a.BasicAction = kBasicChangeRow;
    // The row item has no battle command behind it, so 0 is recorded as the choice.
    ChosenCommands[actor->ID] = 0;
    CompleteActorCommand();
    return;
  }
  const int32_t commandId = ActorCommandWindow.CommandAt(index);
  const TLcfBattleCMDItem* command = LcfBattle ? LcfBattle->Commands.FindItem(commandId) : nullptr;
  if (!command) return;
  bool done = false;
  switch (command->CommandKind) {
    case kCommandAttack:
      PlayDecision();
      a.Kind = kActBasic;
      a.BasicAction = kBasicAttack;
      done = ChooseEnemyTarget(*actor);
      break;
    case kCommandDefend:
      PlayDecision();
      a.Kind = kActBasic;
      a.BasicAction = kBasicDefend;
      done = true;
      break;
    case kCommandItem:
      PlayDecision();
      done = ChooseItem(*actor);
      break;
    case kCommandEscape:
      // Tested again at the decision, because the battle has gone on since the window was opened.
      if (!CanCommandEscape()) {
        PlayBuzzer();
        return;
      }
      PlayDecision();
      a.Kind = kActBasic;
      a.BasicAction = kBasicEscape;
      // The actor settles into its stance until its turn to run comes.
      actor->Sprite.State = kSpriteSettle;
      actor->Sprite.Timer = 0;
      done = true;
      break;
    default:
      PlayDecision();
      // The skill list is set up from the position in the command window, not from the command's
      // ID.
      done = ChooseSkill(*actor, index);
      break;
  }
  // After a cancel the partly filled action is wiped, and the window that the choice had made
  // inactive takes input again.
  if (!done) {
    a.Reset();
    ActorCommandWindow.SetActive(true);
    return;
  }
  ChosenCommands[actor->ID] = commandId;
  CompleteActorCommand();
}

// Returns true once the target is settled. Only the single enemy and single ally scopes open a
// list, so only they can return false on a cancel.
bool TLcfBattleScene::ChooseTargetOfScope(TLcfgPlayerItem& actor, int32_t scope) {
  TLcfgUnitActItem& a = actor.Action;
  switch (scope) {
    case kScopeEnemy:
      return ChooseEnemyTarget(actor);
    case kScopeAllEnemies:
      a.TargetKind = kTargetAllEnemies;
      return true;
    case kScopeSelf:
      a.TargetKind = kTargetActor;
      a.TargetIndex = PartyIndexOf(actor);
      return true;
    case kScopeAlly:
      return ChooseAllyTarget(actor);
    default:
      a.TargetKind = kTargetAllActors;
      return true;
  }
}

bool TLcfBattleScene::RunChoice(TLcfWindow& list, bool endWhenEmpty,
                                const std::function<bool()>& take) {
  list.SetActive(true);
  for (;;) {
    // The battle does not pause for a choice, so each pass must first check whether the frame just
    // run has ended or decided it.
    BattleFrame();
    if (Mode != kBattleFighting || VictoryPending || DefeatPending) return false;
    // Target lists can run empty while open and then count as cancelled. Skill and item lists pass
    // false and stay open when empty until the player cancels.
    if (endWhenEmpty && list.ItemCount == 0) return false;
    if (ButtonPressed(ibCancel)) {
      PlayCancel();
      return false;
    }
    if (!ButtonPressed(ibDecision) || list.ItemCount == 0) continue;
    // Made inactive before take(), which may open a second list; otherwise the same keys would
    // move both.
    list.SetActive(false);
    if (take()) return true;
    list.SetActive(true);
  }
}

bool TLcfBattleScene::ChooseSkill(TLcfgPlayerItem& actor, int32_t commandIndex) {
  TChoiceScope scope(ChoiceDepth);
  ActorCommandWindow.SetActive(false);
  SkillWindow.SetupList(actor.ID, commandIndex);
  // For an actor with no earlier choice the lookup adds an entry of 0.
  SkillWindow.SelectSkill(LastSkill[actor.ID]);
  const bool chosen = RunChoice(SkillWindow, false, [&] {
    const int32_t skillId = SkillWindow.GetSkillId();
    const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(skillId) : nullptr;
    if (!skill || !actor.CanUseSkill(skillId)) {
      PlayBuzzer();
      return false;
    }
    PlayDecision();
    actor.Action.Kind = kActSkill;
    actor.Action.SkillID = skillId;
    // Teleport, escape and switch skills need no target.
    if (skill->IsNormalSkill() && !ChooseTargetOfScope(actor, skill->Scope)) return false;
    LastSkill[actor.ID] = skillId;
    return true;
  });
  SkillWindow.Release();
  return chosen;
}

bool TLcfBattleScene::ChooseItem(TLcfgPlayerItem& actor) {
  TChoiceScope scope(ChoiceDepth);
  ActorCommandWindow.SetActive(false);
  // The list must be built before the window is set up and searched for the item used last.
  actor.BuildBattleItemList();
  ItemWindow.SetupList(actor.ID);
  for (int32_t i = 0; i < actor.BattleItemCount(); ++i)
    if (actor.GetBattleItem(i) == LastItem[actor.ID]) ItemWindow.SetCursor(i);
  const bool chosen = RunChoice(ItemWindow, false, [&] {
    const int32_t itemId = ItemWindow.GetItemId();
    const TLcfItemItem* item = LcfItem ? LcfItem->FindItem(itemId) : nullptr;
    if (!item || !actor.CanUseItem(itemId)) {
      PlayBuzzer();
      return false;
    }
    PlayDecision();
    actor.Action.Kind = kActItem;
    actor.Action.ItemID = itemId;
    // Starts as true because items without a target to pick, such as switch items, are complete
    // once chosen.
    bool targeted = true;
    if (item->ItemType == kItemMedicine) {
      if (item->WholeParty)
        actor.Action.TargetKind = kTargetAllActors;
      else
        targeted = ChooseAllyTarget(actor);
    } else if (ItemUsesSkillInBattle(*item)) {
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(item->SkillID) : nullptr;
      if (skill && skill->IsNormalSkill()) targeted = ChooseTargetOfScope(actor, skill->Scope);
    }
    if (targeted) LastItem[actor.ID] = itemId;
    return targeted;
  });
  ItemWindow.Release();
  return chosen;
}

bool TLcfBattleScene::ChooseEnemyTarget(TLcfgPlayerItem& actor) {
  TChoiceScope scope(ChoiceDepth);
  ActorCommandWindow.SetActive(false);
  EnemyTargetWindow.SetupTargets();
  // Set just for the time the list is open; cleared below whether or not an enemy was chosen.
  ChoosingEnemy = true;
  const bool chosen = RunChoice(EnemyTargetWindow, true, [&] {
    // Rows of the list are not troop indices and have to be translated. A row without an enemy is
    // refused silently and the list stays open.
    const int32_t troopIndex = EnemyTargetWindow.TroopIndexAt(EnemyTargetWindow.Cursor);
    if (troopIndex < 0) return false;
    PlayDecision();
    actor.Action.TargetKind = kTargetEnemy;
    actor.Action.TargetIndex = troopIndex;
    return true;
  });
  ChoosingEnemy = false;
  EnemyTargetWindow.Release();
  return chosen;
}

bool TLcfBattleScene::ChooseAllyTarget(TLcfgPlayerItem& actor) {
  TChoiceScope scope(ChoiceDepth);
  AllyTargetWindow.Layout(true);
  // The cursor starts on the actor itself. PartyIndexOf can be negative for someone outside the
  // party, and then the first row is used.
  AllyTargetWindow.SetCursor(std::max(0, PartyIndexOf(actor)));
  const bool chosen = RunChoice(AllyTargetWindow, true, [&] {
    PlayDecision();
    actor.Action.TargetKind = kTargetActor;
    // Unlike in the enemy list, the row is taken directly as the party index.
    actor.Action.TargetIndex = AllyTargetWindow.Cursor;
    return true;
  });
  AllyTargetWindow.Release();
  return chosen;
}
