// Movies made by the test with ffmpeg, played onto the board of a headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "platform/AudioOut.h"
#include "platform/Clock.h"
#include "platform/MovieDecoder.h"

namespace {

std::string TempPath(const std::string& Name) {
  return testing::TempDir() + "/" + Name;
}

// Encodes a one-second 64x48 movie: red for half a second, then blue; with a tone when Sound.
std::string MakeMovie(const std::string& Name, const std::string& Codecs, bool Sound = true,
                      int Rate = 10) {
  std::string Path = TempPath(Name);
  std::string Cmd =
      "ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:r=" + std::to_string(Rate) + ":d=1 ";
  if (Sound) Cmd += "-f lavfi -i sine=frequency=440:duration=1 ";
  Cmd += "-vf \"drawbox=c=blue:t=fill:enable='gte(t,0.5)'\" " + Codecs + " '" + Path + "'";
  EXPECT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
  return Path;
}

struct Headless {
  std::shared_ptr<TVirtualClock> Clock = std::make_shared<TVirtualClock>();
  TCirrelDraw Draw{true, Clock};
  Headless() {
    TAudioOut::UseNullSink();
    Draw.Initialize();
    for (int Y = 0; Y < 240; Y++)
      for (int X = 0; X < 320; X++) Draw.Board()->ScanLine(Y)[X] = 0x1234;
  }
  uint16_t At(int X, int Y) { return Draw.Board()->ScanLine(Y)[X]; }
};

bool IsBlue(uint16_t C) {
  return (C >> 11) < 4 && ((C >> 5) & 63) < 8 && (C & 31) > 26;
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
  for (auto C : kCases) {
    SCOPED_TRACE(C.Name);
    std::string Path = MakeMovie(C.Name, C.Codecs, true, C.Rate);
    Headless H;
    int64_t Before = H.Draw.Elapsed();
    uint64_t SoundBefore = TAudioOut::Shared().NowMs();
    H.Draw.PlayMovie(Path, 10, 20, 128, 96);
    int64_t Took = H.Draw.Elapsed() - Before;
    EXPECT_GE(Took, 900);
    EXPECT_LE(Took, 1300);
    // Without a sound card the output is stepped along with the movie.
    EXPECT_NEAR(double(TAudioOut::Shared().NowMs() - SoundBefore), double(Took), 20);
    EXPECT_FALSE(H.Draw.MoviePlaying());
    // The last picture, blue, stays on the board, scaled to the rectangle; the rest is untouched.
    for (auto [X, Y] : {std::pair{10, 20}, {74, 68}, {137, 115}})
      EXPECT_TRUE(IsBlue(H.At(X, Y))) << X << "," << Y << " " << std::hex << H.At(X, Y);
    for (auto [X, Y] : {std::pair{9, 20}, {10, 19}, {138, 115}, {137, 116}, {0, 0}})
      EXPECT_EQ(H.At(X, Y), 0x1234) << X << "," << Y;
  }
}

TEST(TMovieDecoder, SoundComesOutAtTheAskedRate) {
  std::string Path = MakeMovie("sound.avi", "-c:v mpeg4 -q:v 2 -c:a pcm_s16le");
  auto Movie = TMovieDecoder::Open(Path);
  ASSERT_TRUE(Movie->HasAudio());
  std::vector<int16_t> Samples;
  while (Movie->NextSound(48000, Samples)) {
  }
  // One second of a 440 Hz tone, in stereo.
  EXPECT_NEAR(double(Samples.size()) / 2, 48000, 2000);
  int Peak = 0, Crossings = 0;
  for (size_t I = 2; I < Samples.size(); I += 2) {
    Peak = std::max(Peak, std::abs(int(Samples[I])));
    if ((Samples[I - 2] < 0) != (Samples[I] < 0)) Crossings++;
  }
  EXPECT_GT(Peak, 1000);
  EXPECT_NEAR(Crossings, 880, 40);
  // The pictures are still all there after the sound was read first.
  std::vector<uint16_t> Pixels;
  double Time = -1;
  int Pictures = 0;
  while (Movie->NextPicture(16, 12, Pixels, Time)) Pictures++;
  EXPECT_EQ(Pictures, 10);
  EXPECT_NEAR(Time, 0.9, 0.01);
}

TEST(CirrelDrawMovie, RectangleOutsideTheBoardIsClipped) {
  std::string Path = MakeMovie("clip.avi", "-c:v mpeg4 -q:v 2", false);
  Headless H;
  H.Draw.PlayMovie(Path, -64, 200, 128, 96);
  EXPECT_TRUE(IsBlue(H.At(0, 200)));
  EXPECT_TRUE(IsBlue(H.At(63, 239)));
  EXPECT_EQ(H.At(64, 239), 0x1234);
  EXPECT_EQ(H.At(0, 199), 0x1234);
  H.Draw.PlayMovie(Path, 400, 0, 100000, 100000);  // wholly off the board: only time passes
  H.Draw.PlayMovie(Path, 0, 0, 0, 0);
  EXPECT_EQ(H.At(0, 0), 0x1234);
}

TEST(CirrelDrawMovie, MissingFileOrNotAMovieRaisesTheDisplayError) {
  std::string Text = TempPath("text.avi");
  std::ofstream(Text) << "This is not a movie at all.\n";
  for (const std::string& Path : {TempPath("no-such-movie.avi"), Text}) {
    Headless H;
    try {
      H.Draw.PlayMovie(Path, 0, 0, 320, 240);
      ADD_FAILURE() << Path << " played";
    } catch (const EDirectShowError& E) {
      EXPECT_EQ(std::string(E.what()).rfind("Erreur de DirectShow\r(", 0), 0u) << E.what();
      EXPECT_NE(E.Code, 0);
    }
    EXPECT_FALSE(H.Draw.MoviePlaying());
  }
}

// A real movie whose pictures are in a format no decoder here knows plays nothing, and the game
// goes on after it.
TEST(CirrelDrawMovie, UnknownCodecPlaysNothing) {
  std::string Path = MakeMovie("unknown.avi", "-c:v mpeg4 -q:v 2", false);
  std::string Bytes;
  {
    std::ifstream In(Path, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  int Patched = 0;
  for (size_t At = Bytes.find("FMP4"); At != std::string::npos; At = Bytes.find("FMP4", At)) {
    Bytes.replace(At, 4, "QZQZ");
    Patched++;
  }
  ASSERT_GT(Patched, 0);
  std::ofstream(Path, std::ios::binary) << Bytes;
  Headless H;
  EXPECT_NO_THROW(H.Draw.PlayMovie(Path, 0, 0, 320, 240));
  EXPECT_EQ(H.At(100, 100), 0x1234);
}

TEST(CirrelDrawMovie, MoviesSwitchedOffPlayNothing) {
  std::string Path = MakeMovie("off.avi", "-c:v mpeg4 -q:v 2", false);
  Headless H;
  H.Draw.SetUseMovie(false);
  int64_t Before = H.Draw.Elapsed();
  H.Draw.PlayMovie(Path, 0, 0, 320, 240);
  EXPECT_EQ(H.Draw.Elapsed(), Before);
  EXPECT_EQ(H.At(100, 100), 0x1234);
}

}  // namespace
