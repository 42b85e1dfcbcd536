// The demo's route through the village: a new game from the title, a word with the sign, the
// party walks to the door of the inn, the transfer happens, and the log and the snapshots say so;
// the same run twice gives the same files.
#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TempDir;

std::string Route() {
  return std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/village.play";
}

TEST(VillageWalk, ThePartyWalksThroughTheInnDoor) {
  TempDir Dir;
  // The route with a snapshot of the inn once the party has arrived and the screen is shown.
  std::string Text = ReadFile(Route());
  size_t Arrival = Text.find("until at 9 12\nwait 40\n");
  ASSERT_NE(Arrival, std::string::npos);
  Text.insert(Arrival + 22, "snap " + (Dir / "inn.png") + "\n");
  e2e::WriteFile(Dir / "route.play", Text);
  std::string Files[2];
  for (int Run = 0; Run < 2; Run++) {
    std::string P = Dir / std::to_string(Run);
    CommandResult R = PlayDemo("--seed 1 --input " + (Dir / "route.play") + " --log " + P +
                               ".log --snap 200:" + P + "-village.png --dump-state " + P + ".json");
    ASSERT_EQ(R.Status, 0) << R.Output;
    Files[Run] = ReadFile(P + ".log") + ReadFile(P + "-village.png") + ReadFile(P + ".json") +
                 ReadFile(Dir / "inn.png");
    if (Run == 1) continue;
    std::vector<std::string> E = Events(ReadFile(P + ".log"));
    auto Has = [&](const std::string& Event) {
      return std::find(E.begin(), E.end(), Event) != E.end();
    };
    EXPECT_TRUE(Has("scene title->field")) << ReadFile(P + ".log");
    EXPECT_TRUE(Has("transfer map=1 x=11 y=8")) << ReadFile(P + ".log");
    EXPECT_TRUE(Has("bgm Village")) << ReadFile(P + ".log");
    EXPECT_TRUE(Has("msg open KESTREL VILLAGE")) << ReadFile(P + ".log");
    EXPECT_TRUE(Has("msg close")) << ReadFile(P + ".log");
    EXPECT_TRUE(Has("transfer map=2 x=9 y=12")) << ReadFile(P + ".log");
    // The village as the party sees it: drawn, not black.
    EXPECT_GT(ReadFile(P + "-village.png").size(), 2000u);
    EXPECT_GT(ReadFile(Dir / "inn.png").size(), 2000u);
    EXPECT_NE(ReadFile(Dir / "inn.png"), ReadFile(P + "-village.png"));
  }
  EXPECT_EQ(Files[0], Files[1]);
}

}  // namespace
