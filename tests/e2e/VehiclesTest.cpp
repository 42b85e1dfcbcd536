// The village's airship and boat in a headless run of the demo: the airship flies over the
// village and the pond, comes down over the deep water and rises again, and lands on the grass;
// the boat rows round the shallows, will not enter the deep water, and is left on the south
// bank. The state dump and the snapshots show each step.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

// The topmost row of the box [x0, x1) x [y0, y1) holding a pixel of the airship's envelope (as
// near as the board's colour depth keeps it); -1 for none.
int EnvelopeTop(const TBitmap& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = b.ScanLine(y) + 3 * x;
      auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
      if (near(p[2], 0xc8) && near(p[1], 0x48) && near(p[0], 0x30)) return y;
    }
  return -1;
}

TEST(BoatAndAirship, TheAirshipLandsOnlyOnGrassAndTheBoatKeepsToTheShallows) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("vehicles.play", dir);
  // Every "expect" of the route held: the refused landing left the party aloft over the pond,
  // the boat was boarded from the shore and did not move east into the deep water.
  ASSERT_EQ(r.Status, 0) << r.Output;

  const nlohmann::json state = nlohmann::json::parse(ReadFile(dir / "state.json"));
  // The airship stands on the grass by the pond, the boat on the water by the south bank, and
  // the party on the bank, on foot.
  const nlohmann::json& airship = state["LcfgShip3"];
  EXPECT_EQ(airship["MapID"], 1);
  EXPECT_EQ(airship["X"], 6);
  EXPECT_EQ(airship["Y"], 12);
  EXPECT_EQ(airship["Aloft"], 0);
  const nlohmann::json& boat = state["LcfgShip1"];
  EXPECT_EQ(boat["MapID"], 1);
  EXPECT_EQ(boat["X"], 1);
  EXPECT_EQ(boat["Y"], 16);
  const nlohmann::json& party = state["LcfgParty"];
  EXPECT_EQ(party["X"], 1);
  EXPECT_EQ(party["Y"], 17);
  EXPECT_EQ(party["Aboard"], 0);
  EXPECT_EQ(party["VehicleKind"], 0);

  // Over the pond the airship comes down toward the water, then rises to where it flew before.
  TBitmap aloft, descending, refused;
  LoadPngFile(aloft, dir / "vehicles-aloft.png");
  LoadPngFile(descending, dir / "vehicles-descending.png");
  LoadPngFile(refused, dir / "vehicles-refused.png");
  const int flying = EnvelopeTop(aloft, 32, 48, 96, 144);
  ASSERT_GT(flying, 0);
  EXPECT_GT(EnvelopeTop(descending, 32, 48, 96, 144), flying);
  EXPECT_EQ(EnvelopeTop(refused, 32, 48, 96, 144), flying);
  for (const char* name : {"landed", "boat"}) {
    TBitmap shot;
    LoadPngFile(shot, dir / ("vehicles-" + std::string(name) + ".png"));
    EXPECT_EQ(shot.Height(), 240) << name;
  }
}

}  // namespace
