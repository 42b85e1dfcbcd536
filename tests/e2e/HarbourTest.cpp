// The demo's harbour in a headless run: the party takes the road to the harbour, boards the ship
// at the pier, sails to the island, lands and talks to the keeper, who notes the harbour as a
// teleport target and as the escape point. The state dump and the snapshots show each step.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::Events;
using e2e::ReadFile;
using e2e::TTempDir;

// How many pixels of the box [x0, x1) x [y0, y1) have the ship's sail colour (as near as the
// board's colour depth keeps it).
int SailPixels(const TBitmap& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = b.ScanLine(y) + 3 * x;
      auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
      n += near(p[2], 0xf4) && near(p[1], 0xf0) && near(p[0], 0xe0) ? 1 : 0;
    }
  return n;
}

TEST(Harbour, ThePartyBoardsTheShipSailsToTheIslandAndLands) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("harbour.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;

  e2e::ExpectInOrder(ReadFile(dir / "run.log"),
                     {"transfer map=3 x=1 y=4", "msg open Few sail out this far! I will"});

  // The ship stays where the party left it, on the water by the island's shore; the party stands
  // on the island, on foot.
  const nlohmann::json state = nlohmann::json::parse(ReadFile(dir / "state.json"));
  const nlohmann::json& ship = state["LcfgShip2"];
  EXPECT_EQ(ship["MapID"], 3);
  EXPECT_EQ(ship["X"], 11);
  EXPECT_EQ(ship["Y"], 4);
  const nlohmann::json& party = state["LcfgParty"];
  EXPECT_EQ(party["MapID"], 3);
  EXPECT_EQ(party["X"], 13);
  EXPECT_EQ(party["Y"], 4);
  EXPECT_EQ(party["Aboard"], 0);
  EXPECT_EQ(party["VehicleKind"], 0);
  // The keeper noted the harbour's entry as the escape point and as a teleport target.
  const nlohmann::json& teleport = state["LcfgTeleport"];
  ASSERT_EQ(teleport.size(), 2u);
  EXPECT_EQ(teleport[0]["ID"], 0);
  EXPECT_EQ(teleport[0]["MapID"], 3);
  EXPECT_EQ(teleport[1]["ID"], 3);
  EXPECT_EQ(teleport[1]["X"], 1);
  EXPECT_EQ(teleport[1]["Y"], 4);

  // The ship's sail at the pier's end, then three tiles further north under sail.
  TBitmap pier, sailing;
  LoadPngFile(pier, dir / "harbour-pier.png");
  LoadPngFile(sailing, dir / "harbour-sailing.png");
  EXPECT_GT(SailPixels(pier, 156, 96, 180, 128), 20);
  EXPECT_EQ(SailPixels(pier, 156, 48, 180, 80), 0);
  EXPECT_GT(SailPixels(sailing, 156, 48, 180, 80), 20);
  EXPECT_EQ(SailPixels(sailing, 156, 96, 180, 128), 0);
}

}  // namespace
