// FFmpeg and FluidSynth are opened the first time a movie or a MIDI song plays, not at the start,
// and SDL when a window, a sound device or a message box is made: kestrel links none of them, a
// run that needs none loads none (a headless run never needs SDL), and on a machine without
// FFmpeg or FluidSynth the game goes on (the movie is skipped, the music is not heard), its log as
// with them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

// The libraries the loader reports it opened in a run with this output (LD_DEBUG=files):
// whether any of their file names contains `part`.
bool Loaded(const std::string& output, const std::string& part) {
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.find("file=") != std::string::npos && line.find(part) != std::string::npos)
      return true;
  return false;
}

TEST(LibrariesOnFirstUse, KestrelLinksNoneOfThem) {
  TCommandResult r = RunCommand(std::string("ldd ") + KESTREL_EXE);
  ASSERT_EQ(r.Status, 0) << r.Output;
  for (const char* library : {"libavformat", "libavcodec", "libavutil", "libswscale",
                              "libswresample", "libfluidsynth", "libSDL2"})
    EXPECT_EQ(r.Output.find(library), std::string::npos) << library << "\n" << r.Output;
}

TEST(LibrariesOnFirstUse, EachIsLoadedByTheFirstRunThatNeedsIt) {
  struct {
    const char* What;
    std::string Args;  // after the demo's game and package
    bool Synth;        // MIDI music is played
    bool Movie;        // a movie is played
  } const kCases[] = {
      // The title of a test play without its music: nothing to play.
      {"title", "--frames 60", false, false},
      // A talk on the village map, whose music is a MIDI song.
      {"talk",
       "--seed 1 --input " + std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/talk.play", true,
       false},
      // The harbour's lookout glass plays the movie.
      {"movie",
       "--seed 1 --input " + std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/movie.play", true,
       true},
  };
  const e2e::TDemo& d = e2e::TDemo::Get();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    TCommandResult r = RunCommand("LD_DEBUG=files " + std::string(KESTREL_EXE) +
                                  " TestPlay HideTitle Window --headless --game-dir " + d.Game() +
                                  " --package-dir " + d.Package() + " " + c.Args + " 2>&1");
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(Loaded(r.Output, "libfluidsynth"), c.Synth);
    EXPECT_EQ(Loaded(r.Output, "libKestrelSynth"), c.Synth);
    EXPECT_EQ(Loaded(r.Output, "libavformat"), c.Movie);
    EXPECT_EQ(Loaded(r.Output, "libKestrelMovie"), c.Movie);
    // No window and no sound card: SDL is not needed (FluidSynth and FFmpeg bring it along).
    if (!c.Synth && !c.Movie) {
      EXPECT_FALSE(Loaded(r.Output, "libSDL2"));
    }
  }
}

// A route played with the library at `library` hidden as a machine without it would have it: a
// mount namespace of the run's own where an empty file stands in its place. Skipped where no
// mount namespace can be made.
TCommandResult PlayWithout(const std::string& library, const std::string& route,
                           const TTempDir& dir) {
  const e2e::TDemo& d = e2e::TDemo::Get();
  const std::string play = std::string(KESTREL_EXE) +
                           " TestPlay HideTitle Window --headless --game-dir " + d.Game() +
                           " --package-dir " + d.Package() + " --seed 1 --input " +
                           e2e::RouteIn(route, dir) + " --log " + (dir / "run.log");
  return RunCommand("unshare --mount --map-root-user sh -c 'mount --bind /dev/null " + library +
                    " && " + play + "' 2>&1");
}

// Where the module's library `name` is found (ldd's view), or empty.
std::string LibraryOf(const std::string& module, const std::string& name) {
  TCommandResult r = RunCommand("ldd " + module);
  std::istringstream in(r.Output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string soname, arrow, path;
    if (words >> soname >> arrow >> path && soname.rfind(name, 0) == 0 && arrow == "=>")
      return path;
  }
  return {};
}

bool CanHideLibraries() {
  return RunCommand("unshare --mount --map-root-user true 2>/dev/null").Status == 0;
}

TEST(LibrariesOnFirstUse, WithoutFfmpegTheMovieIsSkippedAndTheGameGoesOn) {
  if (!CanHideLibraries()) GTEST_SKIP() << "no mount namespace can be made here";
  const std::string library = LibraryOf(KESTREL_MOVIE_MODULE, "libavformat");
  ASSERT_FALSE(library.empty());
  TTempDir dir;
  TCommandResult r = PlayWithout(library, "movie.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "run.log");
  e2e::ExpectInOrder(log, {"transfer map=3 x=1 y=4", "msg open A lookout glass on a post. You",
                           "msg open A kestrel rides the wind over"});
  EXPECT_EQ(log.find("movie Kestrel.avi"), std::string::npos) << log;
  EXPECT_NE(r.Output.find("movies cannot be played"), std::string::npos) << r.Output;
}

TEST(LibrariesOnFirstUse, WithoutFluidSynthTheMusicIsNotHeardAndTheLogStaysTheSame) {
  if (!CanHideLibraries()) GTEST_SKIP() << "no mount namespace can be made here";
  const std::string library = LibraryOf(KESTREL_SYNTH_MODULE, "libfluidsynth");
  ASSERT_FALSE(library.empty());
  TTempDir with, without;
  TCommandResult r = e2e::PlayRoute("talk.play", with);
  ASSERT_EQ(r.Status, 0) << r.Output;
  r = PlayWithout(library, "talk.play", without);
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(ReadFile(without / "run.log"), ReadFile(with / "run.log"));
  EXPECT_NE(r.Output.find("MIDI music is not heard"), std::string::npos) << r.Output;
}

}  // namespace
