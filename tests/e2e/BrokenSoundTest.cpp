// The demo with a broken sound effect, broken music and a missing sound: the game plays on without
// them; stderr names each file and says what is wrong with it, once, and so does the play log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::TTempDir;

TEST(BrokenSound, TheGamePlaysOnAndTheLogNamesEachFileAndWhy) {
  TTempDir dir;
  const e2e::TDemo& demo = e2e::TDemo::Get();
  fs::copy(demo.Game(), dir / "Game", fs::copy_options::recursive);
  fs::copy(demo.Package(), dir / "Package", fs::copy_options::recursive);
  // The decision sound cut short in its data, the village's music with a wrong header.
  const std::string decision = dir / "Package/Sound/Decision.wav";
  const std::string bytes = ReadFile(decision);
  ASSERT_GT(bytes.size(), 100u);
  e2e::WriteFile(decision, bytes.substr(0, 100));
  const std::string music = dir / "Package/Music/Village.mid";
  e2e::WriteFile(music, "MTrk, not a header");
  ASSERT_TRUE(fs::remove(dir / "Package/Sound/Cursor.wav"));

  TCommandResult r =
      e2e::Kestrel("TestPlay HideTitle Window --headless --game-dir " + (dir / "Game") +
                   " --package-dir " + (dir / "Package") + " --seed 1 --input " +
                   e2e::RouteIn("talk.play", dir) + " --log " + (dir / "run.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "run.log");
  // The talk went on as with the sounds.
  e2e::ExpectInOrder(log, {"se Decision", "bgm Village", "scene title->field",
                           "msg open Halt! Shall I write your journey", "se Decision", "choice 1",
                           "msg open As you wish."});

  const std::string soundLine = decision +
                                ": not a valid WAVE sound (the \"data\" chunk is cut short): "
                                "Fichier Wave non valide";
  const std::string musicLine =
      music + ": Not a music file (it starts with neither MThd nor RIFF and is not named .mp3)";
  const std::vector<std::string> events = e2e::Events(log);
  for (const std::string& line : {soundLine, musicLine}) {
    SCOPED_TRACE(line);
    // Once in the log, though the decision sound was asked for at every step of the talk, and
    // on stderr.
    EXPECT_EQ(std::count(events.begin(), events.end(), "sound failed " + line), 1) << log;
    EXPECT_NE(r.Output.find("kestrel: " + line + "\n"), std::string::npos) << r.Output;
  }
  EXPECT_GT(std::count(events.begin(), events.end(), "se Decision"), 1) << log;
  // The missing cursor sound is named where the game folder would hold it, once on stderr and
  // once in the log.
  const std::string missing = dir / "Game/Sound/Cursor: it does not exist";
  EXPECT_EQ(std::count(events.begin(), events.end(), "sound failed " + missing), 1) << log;
  EXPECT_NE(r.Output.find("kestrel: " + missing + "\n"), std::string::npos) << r.Output;
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("sound failed "); }),
            3)
      << log;
  e2e::ExpectInOrder(log, {"se Cursor", "choice 1"});
}

}  // namespace
