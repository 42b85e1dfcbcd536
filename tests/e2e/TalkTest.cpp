// The demo talks: from the title into a new game, a talk with the guard, a choice answered by the
// play script, and the reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;

// The share of pixels of rows [Top, Bottom) that differ between two pictures of the same size.
double ChangedShare(const TBitmap& a, const TBitmap& b, int top, int bottom) {
  int changed = 0;
  for (int y = top; y < bottom; ++y)
    changed += !std::equal(a.ScanLine(y), a.ScanLine(y) + a.RowBytes(), b.ScanLine(y)) ? 1 : 0;
  return static_cast<double>(changed) / (bottom - top);
}

TEST(Talk, TheGuardAsksAndTheAnswerIsHeard) {
  TTempDir dir;
  std::string route = ReadFile(std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/talk.play");
  // A snapshot once the message and its choices are typed.
  const std::string typed = "press decision until msg open max 60\nwait 60\n";
  const size_t snap = route.find(typed);
  ASSERT_NE(snap, std::string::npos);
  route.insert(snap + typed.size(), "snap " + (dir / "choice.png") + "\n");
  // The same frame of the walk without the talk: the picture the message window covers.
  std::string walk = route.substr(0, route.find("press decision until msg open"));
  e2e::WriteFile(dir / "talk.play", route);
  e2e::WriteFile(dir / "walk.play", walk + "wait 70\nsnap " + (dir / "walk.png") + "\n");
  TCommandResult r =
      PlayDemo("--seed 1 --input " + (dir / "talk.play") + " --log " + (dir / "talk.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  // In this order.
  ASSERT_NO_FATAL_FAILURE(
      e2e::ExpectInOrder(ReadFile(dir / "talk.log"),
                         {"scene title->field", "msg open Halt! Shall I write your journey",
                          "choice 1", "msg close", "msg open As you wish.", "msg close"}));
  r = PlayDemo("--seed 1 --input " + (dir / "walk.play"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  TBitmap talk, plain;
  LoadPngFile(talk, dir / "choice.png");
  LoadPngFile(plain, dir / "walk.png");
  ASSERT_EQ(talk.Height(), 240);
  // The message window covers the bottom third; the map above it is the same picture.
  EXPECT_GT(ChangedShare(talk, plain, 160, 240), 0.9);
  EXPECT_LT(ChangedShare(talk, plain, 0, 150), 0.5);
}

}  // namespace
