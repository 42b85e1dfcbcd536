// The demo's movie: the harbour's lookout glass plays it in a headless run, every picture of it,
// and the movie decoder reads the generated file as the runtime does: twelve pictures at eight a
// second, the kestrel flying from left to right, and a second and a half of sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "platform/MovieDecoder.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

TEST(Movie, TheLookoutGlassPlaysTheKestrelMovie) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("movie.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;
  e2e::ExpectInOrder(ReadFile(dir / "run.log"),
                     {"transfer map=3 x=1 y=4", "msg open A lookout glass on a post. You",
                      "movie Kestrel.avi pictures=12", "msg open A kestrel rides the wind over"});
}

// The leftmost column holding the kestrel's body colour (as RGB565 keeps it), -1 for none.
int KestrelLeft(const std::vector<uint16_t>& pixels, int width, int height) {
  const uint16_t body = ((0xa0 >> 3) << 11) | ((0x5a >> 2) << 5) | (0x2c >> 3);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (pixels[static_cast<size_t>(y * width + x)] == body) return x;
  return -1;
}

TEST(Movie, TheGeneratedMovieIsReadPictureByPicture) {
  auto movie = TMovieDecoder::Open(e2e::TDemo::Get().Game() + "/Movie/Kestrel.avi");
  ASSERT_TRUE(movie->HasVideo());
  ASSERT_TRUE(movie->HasAudio());
  std::vector<uint16_t> pixels;
  std::vector<double> times;
  std::vector<int> places;
  double time = 0;
  while (movie->NextPicture(96, 72, pixels, time)) {
    times.push_back(time);
    places.push_back(KestrelLeft(pixels, 96, 72));
  }
  ASSERT_EQ(times.size(), 12u);
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_NEAR(times[i], static_cast<double>(i) / 8.0, 1e-6) << i;
    ASSERT_GE(places[i], 0) << i;
    if (i > 0) {
      EXPECT_GT(places[i], places[i - 1]) << i;
    }
  }
  // The sound lasts as long as the pictures, and is no silence.
  std::vector<int16_t> sound;
  while (movie->NextSound(44100, sound)) {
  }
  EXPECT_NEAR(static_cast<double>(sound.size()) / 2 / 44100, 1.5, 0.02);
  int loudest = 0;
  for (int16_t s : sound) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GT(loudest, 3000);
}

}  // namespace
