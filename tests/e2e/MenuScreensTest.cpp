// The menu's party screens in a headless run of the demo: Bryn's status, Alex sent to the back
// row, the marching order changed so that Bryn leads, and the battles' wait mode turned on. The
// log names each step, the state dump holds the new row, order and mode, and the snapshots show
// the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

// The first column from `x0` on whose pixels in rows [y0, y1) include one redder than it is blue
// by a margin: the left edge of a face on the menu's blue window; -1 for none.
int FaceLeft(const TBitmap& b, int x0, int y0, int y1) {
  for (int x = x0; x < b.Width(); ++x)
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = b.ScanLine(y) + 3 * x;
      if (p[2] > p[0] + 40) return x;
    }
  return -1;
}

TEST(MenuScreens, StatusRowOrderAndWaitAreChosenFromTheMenu) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("menu.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;

  const std::string log = ReadFile(dir / "run.log");
  e2e::ExpectInOrder(log, {"scene field->menu", "menu status actor=2", "menu row actor=1 row=1",
                           "menu order 2 1", "menu wait on", "menu close", "scene menu->field"});

  // Bryn leads and Alex stands in the back row; the party walks with Bryn's sheet.
  const nlohmann::json state = nlohmann::json::parse(ReadFile(dir / "state.json"));
  EXPECT_EQ(state["LcfgPartyInfo"]["Members"], nlohmann::json::array({2, 1}));
  EXPECT_EQ(state["LcfgPlayer"][0]["ID"], 1);
  EXPECT_EQ(state["LcfgPlayer"][0]["Row"], 1);
  EXPECT_EQ(state["LcfgPlayer"][1]["Row"], 0);
  EXPECT_EQ(state["LcfgParty"]["CharIndex"], 1);
  EXPECT_EQ(state["LcfgSystem"]["BattleWait"], 1);

  // On the party window Alex's face moves right as he steps back; Bryn's stays.
  TBitmap open, row;
  LoadPngFile(open, dir / "menu-open.png");
  LoadPngFile(row, dir / "menu-row.png");
  ASSERT_GT(FaceLeft(open, 92, 16, 64), 0);
  EXPECT_GT(FaceLeft(row, 92, 16, 64), FaceLeft(open, 92, 16, 64));
  EXPECT_EQ(FaceLeft(row, 92, 74, 122), FaceLeft(open, 92, 74, 122));
  for (const char* name : {"status", "order", "wait", "after"}) {
    TBitmap shot;
    LoadPngFile(shot, dir / ("menu-" + std::string(name) + ".png"));
    EXPECT_EQ(shot.Width(), 320) << name;
    EXPECT_EQ(shot.Height(), 240) << name;
  }
}

}  // namespace
