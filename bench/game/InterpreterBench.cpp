// The event interpreter at full stretch: frames of 10,000 lines of variable commands and
// conditions on maps with 0, 100 and 500 events of four pages (every variable command makes each
// event choose its page again); a loop calling a 1,000-line common event; and the label and loop
// scans of a 5,000-line list. One iteration is one frame of the foreground interpreter, which
// runs 10,000 lines: the time printed is the time of a frame, in milliseconds.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Scripter.h"
#include "game/MapInterpreter.h"
#include "game/SaveData.h"

namespace {

TEventLineValue Line(int32_t code, int32_t indent, std::vector<int32_t> params = {}) {
  return TEventLineValue{code, indent, "", std::move(params)};
}
TEventLineValue AddToVariable(int32_t indent, int32_t id, int32_t amount) {
  return Line(kCmdVariables, indent, {0, id, id, 1, 0, amount, 0});
}
TEventLineValue IfVariable(int32_t indent, int32_t id, int32_t op, int32_t value) {
  return Line(kCmdConditionalBranch, indent, {1, id, 0, value, op});
}

// A game with a map of `events` events of four pages whose conditions read switches and
// variables.
struct TGame {
  explicit TGame(int32_t events) : File(1) {
    File.Resize(60, 60);
    LcfMap = &File;
    LcfgMap->SetChipSet(0);
    LcfgParty->MapID = 1;
    for (int32_t id = 1; id <= events; ++id) {
      TLcfEventItem& e = File.Events.GetOrCreateItem(id);
      e.X = id % 60;
      e.Y = id / 60;
      for (int32_t p = 1; p <= 4; ++p) {
        TLcfEventPageItem& page = e.Pages.GetOrCreateItem(p);
        page.Condition.Flags = p == 1 ? 0 : p == 2 ? kCondSwitchA : kCondVariable;
        page.Condition.SwitchA = id % 50 + 1;
        page.Condition.VariableID = id % 20 + 1;
        page.Condition.VariableValue = p * 100 + id;
        page.Condition.CompareOp = p == 3 ? 1 : 0;
      }
    }
    for (int32_t id = 1; id <= events; ++id) LcfgMap->Events.GetOrCreateItem(id);
  }
  ~TGame() { LcfMap = nullptr; }

  TLcfDataBase Db;
  TLcfgSaveData Save;
  TLcfMap File;
};

// Runs frames of the foreground interpreter on a script that never ends.
void RunFrames(benchmark::State& state, TSharedScript script) {
  LcfgScripter->PushFrame(script, 0);
  for (auto _ : state) {
    RunMapInterpreter(*LcfgScripter);
    if (!LcfgScripter->IsRunning()) LcfgScripter->PushFrame(script, 0);
  }
  state.counters["lines_per_frame"] = kLinesPerFrame;
}

void BM_VariablesAndConditions(benchmark::State& state) {
  TGame game(static_cast<int32_t>(state.range(0)));
  auto list = std::make_shared<TScriptList>();
  list->AddLine(Line(kCmdLoop, 0));
  list->AddLine(AddToVariable(1, 1, 7));
  list->AddLine(IfVariable(1, 1, 1, 1000));
  list->AddLine(Line(kCmdVariables, 2, {0, 1, 1, 0, 0, 0, 0}));
  list->AddLine(Line(kCmdElse, 1));
  list->AddLine(AddToVariable(2, 2, 1));
  list->AddLine(Line(22011, 1));
  list->AddLine(Line(kCmdLoopEnd, 0));
  list->AddLine(Line(kCmdEnd, 0));
  RunFrames(state, list);
}
BENCHMARK(BM_VariablesAndConditions)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_CallCommonEventInALoop(benchmark::State& state) {
  TGame game(0);
  TLcfCommonEventItem& common = LcfCommonEvent->GetItem(1);
  common.Script.Clear();
  for (int i = 0; i < 999; ++i) common.Script.AddLine(Line(kCmdComment, 0));
  common.Script.AddLine(Line(kCmdEnd, 0));
  LcfgCommonEvent->Reset();
  auto list = std::make_shared<TScriptList>();
  list->AddLine(Line(kCmdLoop, 0));
  list->AddLine(Line(kCmdCallCommonEvent, 1, {1}));
  list->AddLine(Line(kCmdLoopEnd, 0));
  list->AddLine(Line(kCmdEnd, 0));
  RunFrames(state, list);
}
BENCHMARK(BM_CallCommonEventInALoop)->Unit(benchmark::kMillisecond);

// A 5,000-line list whose loop jumps to a label at its far end and back to the start: every
// jump scans the list, every loop end scans back to its head.
void BM_LabelAndLoopScans(benchmark::State& state) {
  TGame game(0);
  auto list = std::make_shared<TScriptList>();
  list->AddLine(Line(kCmdLoop, 0));
  list->AddLine(Line(kCmdJumpToLabel, 1, {2}));
  for (int i = 0; i < 2496; ++i) list->AddLine(Line(kCmdComment, 1));
  list->AddLine(Line(kCmdLabel, 1, {1}));
  for (int i = 0; i < 2496; ++i) list->AddLine(Line(kCmdComment, 1));
  list->AddLine(Line(kCmdLabel, 1, {2}));
  list->AddLine(Line(kCmdLoopEnd, 0));
  list->AddLine(Line(kCmdEnd, 0));
  RunFrames(state, list);
}
BENCHMARK(BM_LabelAndLoopScans)->Unit(benchmark::kMillisecond);

}  // namespace
