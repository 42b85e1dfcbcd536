// The demo talks: from the title into a new game, a talk with the guard, a choice answered by the
// play script, and the reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::Events;
using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TempDir;

// The share of pixels of rows [Top, Bottom) that differ between two pictures of the same size.
double ChangedShare(const TBitmap& A, const TBitmap& B, int Top, int Bottom) {
  int changed = 0;
  for (int y = Top; y < Bottom; ++y)
    changed += !std::equal(A.ScanLine(y), A.ScanLine(y) + A.RowBytes(), B.ScanLine(y)) ? 1 : 0;
  return static_cast<double>(changed) / (Bottom - Top);
}

TEST(Talk, TheGuardAsksAndTheAnswerIsHeard) {
  TempDir Dir;
  std::string Route = ReadFile(std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/talk.play");
  // A snapshot once the message and its choices are typed.
  const std::string Typed = "press decision until msg open max 60\nwait 60\n";
  const size_t Snap = Route.find(Typed);
  ASSERT_NE(Snap, std::string::npos);
  Route.insert(Snap + Typed.size(), "snap " + (Dir / "choice.png") + "\n");
  // The same frame of the walk without the talk: the picture the message window covers.
  std::string Walk = Route.substr(0, Route.find("press decision until msg open"));
  e2e::WriteFile(Dir / "talk.play", Route);
  e2e::WriteFile(Dir / "walk.play", Walk + "wait 70\nsnap " + (Dir / "walk.png") + "\n");
  CommandResult R =
      PlayDemo("--seed 1 --input " + (Dir / "talk.play") + " --log " + (Dir / "talk.log"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::vector<std::string> E = Events(ReadFile(Dir / "talk.log"));
  const std::vector<std::string> Wanted = {"scene title->field",
                                           "msg open Halt! Shall I write your journey",
                                           "choice 1",
                                           "msg close",
                                           "msg open As you wish.",
                                           "msg close"};
  // In this order.
  auto At = E.begin();
  for (const std::string& W : Wanted) {
    At = std::find(At, E.end(), W);
    ASSERT_NE(At, E.end()) << W << "\n" << ReadFile(Dir / "talk.log");
  }
  R = PlayDemo("--seed 1 --input " + (Dir / "walk.play"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  TBitmap Talk, Plain;
  LoadPngFile(Talk, Dir / "choice.png");
  LoadPngFile(Plain, Dir / "walk.png");
  ASSERT_EQ(Talk.Height(), 240);
  // The message window covers the bottom third; the map above it is the same picture.
  EXPECT_GT(ChangedShare(Talk, Plain, 160, 240), 0.9);
  EXPECT_LT(ChangedShare(Talk, Plain, 0, 150), 0.5);
}

}  // namespace
