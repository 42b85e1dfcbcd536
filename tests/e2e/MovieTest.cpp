// The demo's movie: the harbour's lookout glass plays it in a headless run, every picture of it,
// and the movie decoder reads the generated file as the runtime does: twelve pictures at eight a
// second, the kestrel flying from left to right, and a second and a half of sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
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

TEST(Movie, AMovieNamedInTheGamesCodePageIsFoundAndLoggedByItsFileName) {
  TTempDir dir;
  const std::string game = dir / "Game";
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
  // "ハヤブサ", the file system's UTF-8 for the game's Shift-JIS name.
  const std::string name = "\u30cf\u30e4\u30d6\u30b5";
  std::filesystem::rename(game + "/Movie/Kestrel.avi", game + "/Movie/" + name + ".avi");
  // The lookout glass's movie command names the movie in Shift-JIS, where it named "Kestrel".
  e2e::EditDataFile(game + "/Map0003.Imu", [](nlohmann::ordered_json& map) {
    const std::vector<int> from = {7, 'K', 'e', 's', 't', 'r', 'e', 'l'};
    const std::vector<int> to = {8, 0x83, 0x6E, 0x83, 0x84, 0x83, 0x75, 0x83, 0x54};
    int replaced = 0;
    for (auto& event : map["Events"])
      for (auto& page : event["Pages"]) {
        std::vector<int> script = page["ScriptData"];
        auto at = std::search(script.begin(), script.end(), from.begin(), from.end());
        if (at == script.end()) continue;
        at = script.erase(at, at + static_cast<long>(from.size()));
        script.insert(at, to.begin(), to.end());
        page["ScriptData"] = script;
        page["ScriptSize"] = script.size();
        ++replaced;
      }
    EXPECT_EQ(replaced, 1);
  });
  TCommandResult r = e2e::PlayGame(
      game, "--seed 1 --input " + e2e::RouteIn("movie.play", dir) + " --log " + (dir / "run.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  e2e::ExpectInOrder(ReadFile(dir / "run.log"), {"movie " + name + ".avi pictures=12"});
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
