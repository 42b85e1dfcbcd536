// F10 ends the running event in a test play: the hut's door, waiting for a key after its message,
// leaves the interpreter's stack empty and the party free to walk; in a normal play F10 does
// nothing and the door goes on waiting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "E2eSupport.h"

namespace {

using TJson = nlohmann::ordered_json;
using e2e::ReadFile;
using e2e::TTempDir;

TEST(EventEndKey, F10EndsTheWaitingEventOnlyInATestPlay) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("eventend.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;
  TJson state = TJson::parse(ReadFile(dir / "state.json"));
  EXPECT_TRUE(state["LcfgScripter"]["Stack"].empty()) << state["LcfgScripter"].dump();
  EXPECT_EQ(state["LcfgScripter"]["WaitingForKey"], 0);

  // A normal play: the same keys leave the door waiting for its key, and the party stands.
  std::string route = ReadFile(dir / "eventend.play");
  route = route.substr(0, route.find("press left"));
  e2e::WriteFile(dir / "play.play", route);
  const e2e::TDemo& d = e2e::TDemo::Get();
  r = e2e::Kestrel("Play ShowTitle Window --headless --game-dir " + d.Game() + " --package-dir " +
                   d.Package() + " --seed 1 --input " + (dir / "play.play") + " --dump-state " +
                   (dir / "play.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  state = TJson::parse(ReadFile(dir / "play.json"));
  ASSERT_EQ(state["LcfgScripter"]["Stack"].size(), 1u) << state["LcfgScripter"].dump();
  EXPECT_EQ(state["LcfgScripter"]["WaitingForKey"], 1);
}

}  // namespace
