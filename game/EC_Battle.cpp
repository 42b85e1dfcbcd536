#include "game/EC_Battle.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "game/EC_Variables.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

namespace {

// The frames the battle waits before it ends after a forced end.
constexpr int32_t kForcedEndDelay = 100;
// Battle conditions under which the forced end may be told to do nothing.
constexpr int32_t kConditionSurround = 3;
constexpr int32_t kConditionPincer = 4;

TLcfgMonsterItem* EnemyAt(int32_t place) {
  return LcfgMonster ? LcfgMonster->FindItem(place + 1) : nullptr;
}

}  // namespace

void CmdForceBattleEnd(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TBattleSceneSeam& battle = *GameSeams.Battle;
  if (!battle.EscapeAllowed()) return;
  const bool guarded = line.ParamCount() >= 3 && line.GetParam(2) != 0;
  // The battle's condition is the one it is fought under: the command's value as the troop's
  // set-up left it, which turns a surround or a pincer attack that the placement or the numbers
  // cannot give into a first strike or a back attack. A guard so holds only in a battle that is
  // fought as a surround or a pincer attack, as the actor's escape command and an enemy's flight
  // read the condition too.
  const int32_t condition = battle.Condition();
  switch (line.GetParam(0)) {
    case 0:
      if (guarded && condition == kConditionPincer) return;
      battle.SetEndDelay(kForcedEndDelay);
      battle.SetEventsMayRun(false);
      // Every member who can still move leaves at once. The event forces the flight, so it is no
      // try that the escape chance may refuse: a refused try would leave the party fighting a
      // battle the event meant to end, and its message and wait would run battle frames, and the
      // troop's interpreter with them, in the middle of this command.
      battle.PartyFlees();
      break;
    case 1:
      if (guarded && condition == kConditionSurround) return;
      battle.SetEndDelay(kForcedEndDelay);
      if (LcfgMonster)
        for (int32_t i = 0; i < LcfgMonster->Count(); ++i)
          if (TLcfgMonsterItem* enemy = LcfgMonster->ItemAt(i); enemy && enemy->IsAlive())
            battle.EscapeUnit(*enemy);
      break;
    case 2:
      if (condition == kConditionSurround) return;
      battle.SetEndDelay(kForcedEndDelay);
      if (TLcfgMonsterItem* enemy = EnemyAt(line.GetParam(1)); enemy && enemy->IsAlive())
        battle.EscapeUnit(*enemy);
      break;
    default:
      break;
  }
}

void CmdChangeEnemyHP(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem* enemy = EnemyAt(line.GetParam(0));
  if (!enemy) return;
  int64_t amount = 0;
  switch (line.GetParam(2)) {
    case 0:
      amount = line.GetParam(3);
      break;
    case 1:
      amount = GetGameVariable(line.GetParam(3));
      break;
    case 2:
      amount = std::max<int64_t>(1, int64_t{enemy->HP} * line.GetParam(3) / 100);
      break;
    default:
      break;
  }
  const bool wasAlive = enemy->HP > 0;
  if (line.GetParam(1) == 0)
    enemy->RecoverHP(amount);
  else if (line.GetParam(1) == 1)
    enemy->DamageHPWithPopup(amount, line.GetParam(4) != 0);
  if (wasAlive && enemy->HP == 0) {
    if (LcfgSystem) LcfgSystem->PlaySound(LcfgSystem->GetEnemyDeathSound());
    enemy->StartDeathFade();
  }
}

void CmdChangeEnemySP(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem* enemy = EnemyAt(line.GetParam(0));
  if (!enemy) return;
  int32_t amount = CommandOperand(line.GetParam(2), line.GetParam(3));
  if (line.GetParam(1) == 0)
    enemy->RecoverSP(amount);
  else if (line.GetParam(1) == 1)
    enemy->DamageSP(amount);
}

void CmdChangeEnemyState(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem* enemy = EnemyAt(line.GetParam(0));
  if (!enemy) return;
  if (line.GetParam(1) == 0)
    enemy->AddState(line.GetParam(2));
  else if (line.GetParam(1) == 1)
    enemy->RemoveState(line.GetParam(2));
}

void CmdShowHiddenEnemy(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (TLcfgMonsterItem* enemy = EnemyAt(line.GetParam(0))) enemy->Present = true;
}

void CmdChangeBattleBackground(TLcfgBaseScripter&, TLcfgScriptData&,
                               const TLcfEventScriptLine& line) {
  GameSeams.Battle->SetBackdrop(std::string(line.Text));
}

void CmdBattleAnimation(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int32_t animation = line.GetParam(0);
  const int32_t target = line.GetParam(1);
  const bool onParty = line.ParamCount() > 4 && line.GetParam(3) != 0;
  if (onParty) {
    // -1 the whole party; -2 an actor who is not in it.
    int32_t place = -1;
    if (target >= 0) {
      place = -2;
      if (LcfgPartyInfo)
        for (int32_t i = 0; i < LcfgPartyInfo->MemberCount(); ++i)
          if (LcfgPartyInfo->GetMemberID(i) == target) place = i;
    }
    // An actor who is not in the party shows nothing.
    if (place != -2 && LcfgPlayer) LcfgPlayer->ShowBattleAnimation(animation, false, place);
  } else if (LcfgMonster) {
    LcfgMonster->ShowBattleAnimation(animation, false, std::max(target, -1));
  }
  if (line.GetParam(2) != 0) {
    const TLcfAnimationItem* a = LcfAnimation ? LcfAnimation->FindItem(animation) : nullptr;
    if (a) s.WaitCounter = 2 * a->GetPatternCount();
  }
}

void CmdAbortBattle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  GameSeams.Battle->AbortBattle();
}
