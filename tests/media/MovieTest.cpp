// Movies made by the test with ffmpeg, played onto the board of a headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "platform/AudioOut.h"
#include "platform/Clock.h"
#include "platform/MovieDecoder.h"

namespace {

// The movies of this program, in one folder removed when it ends.
std::string TempPath(const std::string& name) {
  static const test_support::TTempFolder folder("movie");
  return folder.File(name);
}

// Encodes a one-second 64x48 movie: red for half a second, then blue; with a tone when Sound.
std::string MakeMovie(const std::string& name, const std::string& codecs, bool sound = true,
                      int rate = 10) {
  std::string path = TempPath(name);
  std::string cmd =
      "ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:r=" + std::to_string(rate) + ":d=1 ";
  if (sound) cmd += "-f lavfi -i sine=frequency=440:duration=1 ";
  cmd += "-vf \"drawbox=c=blue:t=fill:enable='gte(t,0.5)'\" " + codecs + " '" + path + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return path;
}

struct THeadless {
  std::shared_ptr<TVirtualClock> Clock = std::make_shared<TVirtualClock>();
  TCirrelDraw Draw{true, Clock};
  THeadless() {
    TAudioOut::UseNullSink();
    Draw.Initialize();
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++) Draw.Board()->ScanLine(y)[x] = 0x1234;
  }
  uint16_t At(int x, int y) { return Draw.Board()->ScanLine(y)[x]; }
};

bool IsBlue(uint16_t c) {
  return (c >> 11) < 4 && ((c >> 5) & 63) < 8 && (c & 31) > 26;
}

TEST(CirrelDrawMovie, PlaysToItsEndIntoTheMovieRectangle) {
  struct {
    const char* Name;
    const char* Codecs;
    int Rate;
  } const kCases[] = {
      {"movie.avi", "-c:v mpeg4 -q:v 2 -c:a pcm_s16le", 10},
      {"movie.mpg", "-c:v mpeg1video -q:v 2 -c:a mp2 -f mpeg", 25},
  };
  for (auto c : kCases) {
    SCOPED_TRACE(c.Name);
    std::string path = MakeMovie(c.Name, c.Codecs, true, c.Rate);
    THeadless h;
    int64_t before = h.Draw.Elapsed();
    uint64_t soundBefore = TAudioOut::Shared().NowMs();
    h.Draw.PlayMovie(path, 10, 20, 128, 96);
    int64_t took = h.Draw.Elapsed() - before;
    EXPECT_GE(took, 900);
    EXPECT_LE(took, 1300);
    // Without a sound card the output is stepped along with the movie.
    EXPECT_NEAR(double(TAudioOut::Shared().NowMs() - soundBefore), double(took), 20);
    EXPECT_FALSE(h.Draw.MoviePlaying());
    // The last picture, blue, stays on the board, scaled to the rectangle; the rest is untouched.
    for (auto [X, Y] : {std::pair{10, 20}, {74, 68}, {137, 115}})
      EXPECT_TRUE(IsBlue(h.At(X, Y))) << X << "," << Y << " " << std::hex << h.At(X, Y);
    for (auto [X, Y] : {std::pair{9, 20}, {10, 19}, {138, 115}, {137, 116}, {0, 0}})
      EXPECT_EQ(h.At(X, Y), 0x1234) << X << "," << Y;
  }
}

TEST(TMovieDecoder, SoundComesOutAtTheAskedRate) {
  std::string path = MakeMovie("sound.avi", "-c:v mpeg4 -q:v 2 -c:a pcm_s16le");
  auto movie = TMovieDecoder::Open(path);
  ASSERT_TRUE(movie->HasAudio());
  std::vector<int16_t> samples;
  while (movie->NextSound(48000, samples)) {
  }
  // One second of a 440 Hz tone, in stereo.
  EXPECT_NEAR(double(samples.size()) / 2, 48000, 2000);
  int peak = 0, crossings = 0;
  for (size_t i = 2; i < samples.size(); i += 2) {
    peak = std::max(peak, std::abs(int(samples[i])));
    if ((samples[i - 2] < 0) != (samples[i] < 0)) crossings++;
  }
  EXPECT_GT(peak, 1000);
  EXPECT_NEAR(crossings, 880, 40);
  // The pictures are still all there after the sound was read first.
  std::vector<uint16_t> pixels;
  double time = -1;
  int pictures = 0;
  while (movie->NextPicture(16, 12, pixels, time)) pictures++;
  EXPECT_EQ(pictures, 10);
  EXPECT_NEAR(time, 0.9, 0.01);
}

TEST(CirrelDrawMovie, RectangleOutsideTheBoardIsClipped) {
  std::string path = MakeMovie("clip.avi", "-c:v mpeg4 -q:v 2", false);
  THeadless h;
  h.Draw.PlayMovie(path, -64, 200, 128, 96);
  EXPECT_TRUE(IsBlue(h.At(0, 200)));
  EXPECT_TRUE(IsBlue(h.At(63, 239)));
  EXPECT_EQ(h.At(64, 239), 0x1234);
  EXPECT_EQ(h.At(0, 199), 0x1234);
  h.Draw.PlayMovie(path, 400, 0, 100000, 100000);  // wholly off the board: only time passes
  h.Draw.PlayMovie(path, 0, 0, 0, 0);
  EXPECT_EQ(h.At(0, 0), 0x1234);
}

TEST(CirrelDrawMovie, MissingFileOrNotAMovieRaisesTheDisplayError) {
  std::string text = TempPath("text.avi");
  std::ofstream(text) << "This is not a movie at all.\n";
  for (const std::string& path : {TempPath("no-such-movie.avi"), text}) {
    THeadless h;
    try {
      h.Draw.PlayMovie(path, 0, 0, 320, 240);
      ADD_FAILURE() << path << " played";
    } catch (const EDirectShowError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Erreur de DirectShow\r(", 0), 0u) << e.what();
      EXPECT_NE(e.Code, 0);
    }
    EXPECT_FALSE(h.Draw.MoviePlaying());
  }
}

// A real movie whose pictures are in a format no decoder here knows plays nothing, and the game
// goes on after it.
TEST(CirrelDrawMovie, UnknownCodecPlaysNothing) {
  std::string path = MakeMovie("unknown.avi", "-c:v mpeg4 -q:v 2", false);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  int patched = 0;
  for (size_t at = bytes.find("FMP4"); at != std::string::npos; at = bytes.find("FMP4", at)) {
    bytes.replace(at, 4, "QZQZ");
    patched++;
  }
  ASSERT_GT(patched, 0);
  std::ofstream(path, std::ios::binary) << bytes;
  THeadless h;
  EXPECT_NO_THROW(h.Draw.PlayMovie(path, 0, 0, 320, 240));
  EXPECT_EQ(h.At(100, 100), 0x1234);
}

TEST(CirrelDrawMovie, MoviesSwitchedOffPlayNothing) {
  std::string path = MakeMovie("off.avi", "-c:v mpeg4 -q:v 2", false);
  THeadless h;
  h.Draw.SetUseMovie(false);
  int64_t before = h.Draw.Elapsed();
  h.Draw.PlayMovie(path, 0, 0, 320, 240);
  EXPECT_EQ(h.Draw.Elapsed(), before);
  EXPECT_EQ(h.At(100, 100), 0x1234);
}

}  // namespace
