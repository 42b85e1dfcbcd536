// The demo's route through the village: a new game from the title, a word with the sign, the
// party walks to the door of the inn, the transfer happens, and the log and the snapshots say so;
// the same run twice gives the same files.
#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;

std::string Route() {
  return std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/village.play";
}

TEST(VillageWalk, ThePartyWalksThroughTheInnDoor) {
  TTempDir dir;
  // The route with a snapshot of the inn once the party has arrived and the screen is shown.
  std::string text = ReadFile(Route());
  size_t arrival = text.find("until at 9 12\nwait 40\n");
  ASSERT_NE(arrival, std::string::npos);
  text.insert(arrival + 22, "snap " + (dir / "inn.png") + "\n");
  e2e::WriteFile(dir / "route.play", text);
  std::string files[2];
  for (int run = 0; run < 2; run++) {
    std::string p = dir / std::to_string(run);
    TCommandResult r =
        PlayDemo("--seed 1 --input " + (dir / "route.play") + " --log " + p +
                 ".log --snap 200:" + p + "-village.png --dump-state " + p + ".json");
    ASSERT_EQ(r.Status, 0) << r.Output;
    files[run] = ReadFile(p + ".log") + ReadFile(p + "-village.png") + ReadFile(p + ".json") +
                 ReadFile(dir / "inn.png");
    if (run == 1) continue;
    std::vector<std::string> e = Events(ReadFile(p + ".log"));
    auto has = [&](const std::string& event) {
      return std::find(e.begin(), e.end(), event) != e.end();
    };
    EXPECT_TRUE(has("scene title->field")) << ReadFile(p + ".log");
    EXPECT_TRUE(has("transfer map=1 x=11 y=8")) << ReadFile(p + ".log");
    EXPECT_TRUE(has("bgm Village")) << ReadFile(p + ".log");
    EXPECT_TRUE(has("msg open KESTREL VILLAGE")) << ReadFile(p + ".log");
    EXPECT_TRUE(has("msg close")) << ReadFile(p + ".log");
    EXPECT_TRUE(has("transfer map=2 x=9 y=12")) << ReadFile(p + ".log");
    // The village as the party sees it: drawn, not black.
    EXPECT_GT(ReadFile(p + "-village.png").size(), 2000u);
    EXPECT_GT(ReadFile(dir / "inn.png").size(), 2000u);
    EXPECT_NE(ReadFile(dir / "inn.png"), ReadFile(p + "-village.png"));
  }
  EXPECT_EQ(files[0], files[1]);
}

}  // namespace
