// The demo's farm: a crate below the party's feet blocks the gate of the field until the farmer
// clears it; erased, it shows nothing and blocks nothing, and the party walks in through the
// gate. The farmer then makes the field of bare earth sprout by a tile substitution; a game whose
// substitution names a tile number no layer has changes no tile, and the farmer's script goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "SnapshotPixels.h"

namespace {

using e2e::Differing;
using e2e::ReadFile;
using e2e::TTempDir;
using TJson = nlohmann::ordered_json;

// The field's three rows of bare earth while the party stands by the farmer, below them.
constexpr int kFieldX0 = 176, kFieldY0 = 48, kFieldX1 = 256, kFieldY1 = 96;
// The gate's cell, where the crate stood, but for the columns the farmer's sprite beside it
// reaches into.
constexpr int kGateX0 = 208, kGateY0 = 96, kGateX1 = 220, kGateY1 = 112;

TBitmap Snap(const TTempDir& dir, const std::string& name) {
  TBitmap b;
  LoadPngFile(b, dir / ("farm-" + name + ".png"));
  EXPECT_EQ(b.Width(), 320);
  return b;
}

TEST(Farm, TheErasedCrateLeavesTheGateFreeAndTheFieldSprouts) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("farm.play", dir);
  const std::string log = ReadFile(dir / "run.log");
  // The route ends standing in the field, which it reaches through the gate.
  ASSERT_EQ(r.Status, 0) << r.Output << log;
  const TJson state = TJson::parse(ReadFile(dir / "state.json"));
  EXPECT_EQ(state["LcfgParty"]["X"], 23);
  EXPECT_EQ(state["LcfgParty"]["Y"], 5);
  bool erased = false;
  for (const TJson& event : state["LcfgMap"]["Events"])
    if (event["X"] == 23 && event["Y"] == 7) erased = event["Active"] == 0;
  EXPECT_TRUE(erased) << state["LcfgMap"]["Events"].dump();
  const TBitmap before = Snap(dir, "before"), cleared = Snap(dir, "cleared");
  EXPECT_GT(Differing(before, cleared, kGateX0, kGateY0, kGateX1, kGateY1), 50);
  EXPECT_GT(Differing(before, cleared, kFieldX0, kFieldY0, kFieldX1, kFieldY1), 200);
}

// A number as the data files write it, by the data tool.
std::vector<int> Encoded(int32_t n) {
  TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " encode-int " + std::to_string(n));
  EXPECT_EQ(r.Status, 0) << r.Output;
  std::vector<int> bytes;
  for (size_t i = 0; i + 1 < r.Output.size() && std::isxdigit(r.Output[i]); i += 2)
    bytes.push_back(std::stoi(r.Output.substr(i, 2), nullptr, 16));
  return bytes;
}

// The bytes of a command line without text: code, indent 0, an empty text, the parameters.
std::vector<int> CommandBytes(int32_t code, const std::vector<int32_t>& params) {
  std::vector<int> bytes = Encoded(code);
  bytes.insert(bytes.end(), {0, 0});
  const std::vector<int> count = Encoded(static_cast<int32_t>(params.size()));
  bytes.insert(bytes.end(), count.begin(), count.end());
  for (int32_t p : params) {
    const std::vector<int> e = Encoded(p);
    bytes.insert(bytes.end(), e.begin(), e.end());
  }
  return bytes;
}

TEST(Farm, ASubstitutionOfANumberOutsideTheTilesChangesNothingAndTheScriptGoesOn) {
  constexpr int32_t kSubstitute = 11750, kDirt = 3, kTufts = 1;
  struct TCase {
    int32_t Old, New;
  } cases[] = {{kDirt, 300}, {kDirt, -1}, {kDirt, 144}, {300, kTufts}, {-1, kTufts}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "old " << c.Old << ", new " << c.New);
    TTempDir dir;
    const std::string game = dir / "Game";
    std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
    // The farmer's first page substitutes the numbers of the case for bare earth and tufts.
    const std::string file = game + "/Map0001.Imu";
    TCommandResult dump = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
    ASSERT_EQ(dump.Status, 0) << dump.Output;
    TJson map = TJson::parse(dump.Output);
    bool changed = false;
    for (TJson& event : map["Events"]) {
      if (event["Name"] != "Farmer") continue;
      TJson& page = event["Pages"][0];
      std::vector<int> data = page["ScriptData"].get<std::vector<int>>();
      const std::vector<int> was = CommandBytes(kSubstitute, {0, kDirt, kTufts});
      const std::vector<int> now = CommandBytes(kSubstitute, {0, c.Old, c.New});
      auto at = std::search(data.begin(), data.end(), was.begin(), was.end());
      ASSERT_NE(at, data.end());
      at = data.erase(at, at + static_cast<std::ptrdiff_t>(was.size()));
      data.insert(at, now.begin(), now.end());
      page["ScriptData"] = data;
      page["ScriptSize"] = data.size();
      changed = true;
    }
    ASSERT_TRUE(changed);
    e2e::WriteFile(file + ".json", map.dump(1));
    TCommandResult build =
        RunCommand(std::string(GAMEDATA_EXE) + " build " + file + ".json " + file + " 2>&1");
    ASSERT_EQ(build.Status, 0) << build.Output;

    TCommandResult r =
        e2e::PlayGame(game, "--seed 1 --input " + e2e::RouteIn("farm.play", dir) + " --log " +
                                (dir / "run.log") + " --dump-state " + (dir / "state.json"));
    const std::string log = ReadFile(dir / "run.log");
    // The script goes on to its last words, and the field is earth to walk on as it was.
    ASSERT_EQ(r.Status, 0) << r.Output << log;
    ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(
        log, {"msg open And my seeds! Sown at dawn, and", "msg open Walk in and see my sprouts!"}));
    EXPECT_EQ(Differing(Snap(dir, "before"), Snap(dir, "cleared"), kFieldX0, kFieldY0, kFieldX1,
                        kFieldY1),
              0);
    // Every lower tile still stands for itself.
    std::vector<int> identity(144);
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int>(i);
    const TJson state = TJson::parse(ReadFile(dir / "state.json"));
    EXPECT_EQ(state["LcfgMap"]["LowerSubstitution"].get<std::vector<int>>(), identity);
  }
}

}  // namespace
