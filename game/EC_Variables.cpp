#include "game/EC_Variables.h"

#include <algorithm>

#include "game/LGD_Character.h"
#include "game/LGD_Event.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/Random.h"
#include "media/Tonewell.h"

namespace {

// The ids a switch or variable command changes: p0 0 the id p1, 1 the range p1..p2, 2 the id
// held in variable p1. A range whose end lies below its start is empty.
struct TIdRange {
  int32_t First = 0;
  int32_t Last = -1;
};

TIdRange Targets(const TLcfEventScriptLine& line) {
  switch (line.GetParam(0)) {
    case 0:
      return {line.GetParam(1), line.GetParam(1)};
    case 1:
      return {line.GetParam(1), line.GetParam(2)};
    case 2: {
      int32_t id = GetGameVariable(line.GetParam(1));
      return {id, id};
    }
    default:
      return {};
  }
}

// Ids outside 1..maxId change nothing, so a range from data is cut to them first.
template <class F>
void ForEachTarget(const TIdRange& range, int32_t maxId, F f) {
  int64_t first = std::max<int64_t>(range.First, 1);
  int64_t last = std::min<int64_t>(range.Last, maxId);
  for (int64_t id = first; id <= last; ++id) f(static_cast<int32_t>(id));
}

using TOperand = int32_t (*)(TLcfgBaseScripter& s, const TLcfgScriptData& frame, int32_t a,
                             int32_t b);

int32_t ConstantOperand(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t a, int32_t) {
  return a;
}
int32_t VariableValue(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t a, int32_t) {
  return GetGameVariable(a);
}
int32_t IndirectVariable(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t a, int32_t) {
  return GetGameVariable(GetGameVariable(a));
}
int32_t RandomOperand(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t a, int32_t b) {
  // The span is computed in 64 bits: |b - a| + 1 overflows 32 bits for far-apart bounds.
  int64_t low = std::min(a, b);
  int64_t span = std::abs(int64_t{b} - int64_t{a}) + 1;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(span, INT32_MAX));
  return static_cast<int32_t>(low + RandomInt(n));
}

int32_t ItemOperand(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t item, int32_t what) {
  if (!LcfgPartyInfo) return 0;
  if (what == 0) return LcfgPartyInfo->GetItemCount(item);
  if (what == 1) return LcfgPartyInfo->GetEquippedCount(item);
  return 0;
}

// Properties 0..14 of an actor: level, experience, HP, SP, maximum HP and SP, the four effective
// parameters, and the item in each equipment slot.
int32_t ActorOperand(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t actorId, int32_t what) {
  if (!LcfgPlayer) return 0;
  const TLcfgPlayerItem& a = LcfgPlayer->GetItem(actorId);
  switch (what) {
    case 0:
      return a.GetLevel();
    case 1:
      return a.GetExp();
    case 2:
      return a.HP;
    case 3:
      return a.SP;
    case 4:
      return a.GetMaxHP();
    case 5:
      return a.GetMaxSP();
    case 6:
      return a.GetAttack();
    case 7:
      return a.GetDefense();
    case 8:
      return a.GetSpirit();
    case 9:
      return a.GetAgility();
    default:
      return what >= 10 && what < 10 + TLcfgPlayerItem::kSlots ? a.GetEquipment(what - 10) : 0;
  }
}

// Properties 0..7 of the enemy at a troop place (0 for a place the troop does not have): HP, SP,
// maximum HP and SP, and the four effective parameters.
int32_t EnemyOperand(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t place, int32_t what) {
  const TLcfgMonsterItem* e = LcfgMonster ? LcfgMonster->FindItem(place + 1) : nullptr;
  if (!e) return 0;
  switch (what) {
    case 0:
      return e->HP;
    case 1:
      return e->SP;
    case 2:
      return e->GetMaxHP();
    case 3:
      return e->GetMaxSP();
    case 4:
      return e->GetAttack();
    case 5:
      return e->GetDefense();
    case 6:
      return e->GetSpirit();
    case 7:
      return e->GetAgility();
    default:
      return 0;
  }
}

// Directions 0..7 as the numeric keypad shows them.
constexpr int32_t kKeypadDirection[] = {8, 6, 2, 4, 9, 3, 1, 7};

int32_t CharacterOperand(TLcfgBaseScripter&, const TLcfgScriptData& frame, int32_t code,
                         int32_t what) {
  // A character that is not there reads 0, as an enemy slot the troop lacks does.
  const TLcfgCharacter* c = CommandCharacter(code, frame);
  if (!c) return 0;
  switch (what) {
    case 0:
      return c->MapID;
    case 1:
      return c->X;
    case 2:
      return c->Y;
    case 3:
      return c->MoveDirection < 8 ? kKeypadDirection[c->MoveDirection] : 0;
    case 4:
      return c->GetScreenX();
    case 5:
      return c->GetScreenY();
    default:
      return 0;
  }
}

int32_t GameOperand(TLcfgBaseScripter&, const TLcfgScriptData&, int32_t what, int32_t) {
  const TLcfgPartyInfo* p = LcfgPartyInfo;
  switch (what) {
    case 0:
      return p ? p->Gold : 0;
    case 1:
      return p ? p->GetTimer1Seconds() : 0;
    case 2:
      return p ? p->MemberCount() : 0;
    case 3:
      return LcfgSystem ? LcfgSystem->SaveCount : 0;
    case 4:
      return p ? p->BattleCount : 0;
    case 5:
      return p ? p->VictoryCount : 0;
    case 6:
      return p ? p->DefeatCount : 0;
    case 7:
      return p ? p->EscapeCount : 0;
    case 8:
      return TonewellGetMusicPosition();
    case 9:
      return p ? p->GetTimer2Seconds() : 0;
    default:
      return 0;
  }
}

// The operand kinds (p4).
constexpr std::pair<int32_t, TOperand> kOperands[] = {
    {0, ConstantOperand},  {1, VariableValue}, {2, IndirectVariable},
    {3, RandomOperand},    {4, ItemOperand},   {5, ActorOperand},
    {6, CharacterOperand}, {7, GameOperand},   {8, EnemyOperand},
};

}  // namespace

int32_t CommandOperand(int32_t kind, int32_t value) {
  if (kind == 0) return value;
  if (kind == 1) return GetGameVariable(value);
  return 0;
}

int32_t VariableOperand(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line) {
  int32_t kind = line.GetParam(4);
  for (auto [k, operand] : kOperands)
    if (k == kind) return operand(s, frame, line.GetParam(5), line.GetParam(6));
  return 0;
}

int32_t ApplyVariableOperation(int32_t value, int32_t operation, int32_t operand) {
  int64_t v = value;
  int64_t x = operand;
  if ((operation == 4 || operation == 5) && x == 0) x = 1;
  switch (operation) {
    case 0:
      v = x;
      break;
    case 1:
      v += x;
      break;
    case 2:
      v -= x;
      break;
    case 3:
      v *= x;
      break;
    case 4:
      v /= x;
      break;
    case 5:
      v %= x;
      break;
    default:
      return value;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(v, kVariableMin, kVariableMax));
}

void CmdChangeSwitches(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t how = line.GetParam(3);
  ForEachTarget(Targets(line), TLcfgSystem::kMaxSwitchId, [how](int32_t id) {
    if (how == 0)
      SetGameSwitch(id, true);
    else if (how == 1)
      SetGameSwitch(id, false);
    else if (how == 2)
      SetGameSwitch(id, !GetGameSwitch(id));
  });
  RefreshPages();
}

void CmdChangeVariables(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line) {
  int32_t operation = line.GetParam(3);
  ForEachTarget(Targets(line), TLcfgSystem::kMaxVariableId, [&](int32_t id) {
    int32_t operand = VariableOperand(s, frame, line);
    SetGameVariable(id, ApplyVariableOperation(GetGameVariable(id), operation, operand));
  });
  RefreshPages();
}
