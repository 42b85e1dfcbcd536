// The demo's farm: a crate below the party's feet blocks the gate of the field until the farmer
// clears it; erased, it shows nothing and blocks nothing, and the party walks in through the
// gate. The farmer then makes the field of bare earth sprout by a tile substitution.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
