// Arbitrary command lists through the event interpreter for a few frames: as a foreground script,
// as a parallel common event that the list itself may call, and as the saved state of the
// interpreter read back from the same bytes. A script may raise the system's errors (a call to a
// missing event, a stack too deep); it must never crash, read outside its list or hang.
#include <cstdint>
#include <memory>
#include <vector>

#include <algorithm>
#include <string>
#include "EventSeeds.h"
#include "SaveSeeds.h"
#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Scripter.h"
#include "game/MapInterpreter.h"
#include "game/SaveData.h"
#include "media/SysUtils.h"

namespace {

constexpr int kFrames = 4;
constexpr size_t kMaxLines = 160;
constexpr size_t kMaxParams = 8;

// Reads the input a byte at a time; 0 once it is used up.
class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : Data(data), Size(size) {}
  bool AtEnd() const { return Pos >= Size; }
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
  int32_t Small() { return static_cast<int8_t>(Byte()); }
  int32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
};

// A line per few bytes: mostly codes the interpreter dispatches, small indents and parameters,
// now and then anything at all.
TLcfEventScriptList MakeList(TBytes& in) {
  TLcfEventScriptList list;
  while (!in.AtEnd() && static_cast<size_t>(list.Count()) < kMaxLines) {
    TEventLineValue line;
    uint8_t pick = in.Byte();
    if (pick < 240)
      line.Code = kDispatchedEventCommands[pick % std::size(kDispatchedEventCommands)];
    else
      line.Code = in.Word();
    uint8_t indent = in.Byte();
    line.Indent = indent < 250 ? indent % 4 : in.Word();
    size_t params = in.Byte() % (kMaxParams + 1);
    for (size_t i = 0; i < params; ++i) {
      uint8_t kind = in.Byte();
      line.Params.push_back(kind < 200 ? kind % 12 : kind < 250 ? in.Small() : in.Word());
    }
    list.AddLine(std::move(line));
  }
  return list;
}

template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (const Exception&) {
    // The system's own errors end a script; anything else would escape and fail the run.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfDataBase db;
  TLcfgSaveData save;
  TBytes in(data, size);
  TLcfEventScriptList list = MakeList(in);
  auto shared = std::make_shared<const TScriptList>(list);

  TLcfCommonEventItem& common = LcfCommonEvent->GetItem(1);
  common.Trigger = kCommonEventParallel;
  common.Script = list;
  LcfgCommonEvent->Reset();

  Guarded([&] { LcfgScripter->PushFrame(shared, 0); });
  for (int frame = 0; frame < kFrames; ++frame) {
    Guarded([] { RunMapInterpreter(*LcfgScripter); });
    Guarded([] { LcfgCommonEvent->RunParallel(); });
  }

  // The same bytes as a saved interpreter: frames whose index lies anywhere, lists without their
  // end line, branch arrays of any length.
  TLcfgScripter loaded;
  bool read = true;
  try {
    TReader r(data, size);
    loaded.LoadFromStream(r);
  } catch (const EReadError&) {
    read = false;
  }
  if (read) {
    for (int frame = 0; frame < kFrames && loaded.IsRunning(); ++frame)
      Guarded([&] { RunMapInterpreter(loaded); });
  }
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  // A loop with a branch and a break, a call of the common event, a label and its jump.
  seeds->push_back({55, 0, 0, 11, 1, 7, 0, 1, 1, 1, 0,  5, 0, 55, 1,  5, 1, 1, 0, 3, 1,
                    58, 2, 0, 60, 0, 0, 1, 0, 1, 1, 56, 0, 1, 1,  57, 0, 1, 1, 0, 0, 0});
  // The saved form of an interpreter with one frame.
  TLcfgScripter s;
  auto script = std::make_shared<TScriptList>();
  script->AddLine(TEventLineValue{kCmdVariables, 0, "", {0, 1, 1, 1, 0, 1, 0}});
  script->AddLine(TEventLineValue{kCmdLoopEnd, 0, "", {}});
  script->AddLine(TLcfEventScriptLine{});
  s.PushFrame(script, 0).LineIndex = 1;
  seeds->push_back(s.SaveToBytes());
}

namespace {

// A command list in this target's input form (see MakeList).
std::vector<uint8_t> Encoded(const TLcfEventScriptList& list) {
  std::vector<uint8_t> out;
  auto word = [&](int32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  };
  const auto* first = std::begin(kDispatchedEventCommands);
  const auto* last = std::end(kDispatchedEventCommands);
  for (const TLcfEventScriptLine& line : list.Lines()) {
    const auto* at = std::find(first, last, line.Code);
    if (at != last && at - first < 240) {
      out.push_back(static_cast<uint8_t>(at - first));
    } else {
      out.push_back(240);
      word(line.Code);
    }
    if (line.Indent >= 0 && line.Indent < 4) {
      out.push_back(static_cast<uint8_t>(line.Indent));
    } else {
      out.push_back(250);
      word(line.Indent);
    }
    const size_t params = std::min(line.Params.size(), kMaxParams);
    out.push_back(static_cast<uint8_t>(params));
    for (size_t i = 0; i < params; ++i) {
      const int32_t value = line.Params[i];
      if (value >= 0 && value < 12) {
        out.push_back(static_cast<uint8_t>(value));
      } else if (value >= -128 && value < 128) {
        out.push_back(200);
        out.push_back(static_cast<uint8_t>(value));
      } else {
        out.push_back(250);
        word(value);
      }
    }
  }
  return out;
}

}  // namespace

// The demo's command lists (map pages and common events), and the saved interpreters of the
// saves its routes wrote.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  ForEachEventPage(path, bytes, [&](TLcfBaseEventPageItem& page) {
    if (page.Script.Count() > 1) seeds->push_back(Encoded(page.Script));
  });
  AddSaveChunks(SaveChunks(path, bytes), {113}, seeds);
}
