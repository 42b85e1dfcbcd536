#include "game/EC_Variables.h"

#include <algorithm>

#include "game/LGD_ScriptHost.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/Random.h"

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

// The operand kinds (p4).
constexpr std::pair<int32_t, TOperand> kOperands[] = {
    {0, ConstantOperand},
    {1, VariableValue},
    {2, IndirectVariable},
    {3, RandomOperand},
};

}  // namespace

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
  RefreshEventPages();
}

void CmdChangeVariables(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line) {
  int32_t operation = line.GetParam(3);
  ForEachTarget(Targets(line), TLcfgSystem::kMaxVariableId, [&](int32_t id) {
    int32_t operand = VariableOperand(s, frame, line);
    SetGameVariable(id, ApplyVariableOperation(GetGameVariable(id), operation, operand));
  });
  RefreshEventPages();
}
