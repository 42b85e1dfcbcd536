// The screen effects, the pictures and the parallax background: glides that land on their last
// frame, the commands that drive them, what they put on the board, and their save chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "ScriptFixture.h"
#include "ScriptedRandom.h"
#include "TempFolder.h"
#include "data/LD_Animation.h"
#include "data/LD_Map.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_ScriptTable.h"
#include "media/CirrelBoard.h"
#include "media/CirrelXyz.h"
#include "media/DateTime.h"
#include "media/FileUtils.h"
#include "media/RuntimeData.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kBlack = 0;

// A game folder of its own below $TMPDIR, with images the tests draw: "Box" is a 4 x 4 picture
// of red (index 1) over a top row of green (index 2) and "Stripe" a 32 x 16 background whose
// column x holds index x + 1.
class EffectsTest : public ScriptTest {
 protected:
  EffectsTest() {
    oldGameFolder = GameFolder;
    GameFolder = folder + "/";
    fs::create_directories(folder + "/Picture");
    fs::create_directories(folder + "/Panorama");
    TCirrelXyz box;
    box.SetFormat(TPixelFormat::pf8bit, 4, 4);
    box.Palette[1] = {255, 0, 0, 0};
    box.Palette[2] = {0, 255, 0, 0};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) box.ScanLine(y)[x] = y == 0 ? 2 : 1;
    box.SaveToFile(folder + "/Picture/Box.xyz");
    TCirrelXyz stripe;
    stripe.SetFormat(TPixelFormat::pf8bit, 32, 16);
    for (int i = 0; i < 33; ++i)
      stripe.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 7), 0, 0, 0};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) stripe.ScanLine(y)[x] = static_cast<uint8_t>(x + 1);
    stripe.SaveToFile(folder + "/Panorama/Stripe.xyz");
    board.SetSize(320, 240);
    // The save header stamps the time of writing; a still clock keeps two writes byte-equal.
    SetNowSource([] { return EncodeDateTime(2001, 2, 3, 4, 5, 6); });
  }
  ~EffectsTest() override {
    SetNowSource({});
    GameFolder = oldGameFolder;
  }

  uint16_t Pixel(int x, int y) const { return board.ScanLine(y)[x]; }
  // One command line run through its handler on a fresh foreground frame; the wait it left.
  int32_t Exec(const TLineRow& row) {
    LcfgScripter->Reset();
    TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({row}), 0);
    const TLcfEventScriptLine line{row.Code, row.Indent, row.Text, row.Params};
    FindEventCommand(row.Code)->Handler(*LcfgScripter, frame, line);
    return LcfgScripter->WaitCounter;
  }
  static uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  }

  TLcfgScreen& screen = *LcfgScreen;
  TLcfgPicture& pictures = *LcfgPicture;
  TLcfgPanorama& panorama = *LcfgPanorama;
  TCirrelBoard board;
  test_support::TTempFolder scratch{"effects"};
  std::string folder = scratch.Path();
  std::string oldGameFolder;
};

// ---- Screen -----------------------------------------------------------------------------------

TEST_F(EffectsTest, AToneGlideReachesItsTargetExactlyOnItsLastFrame) {
  screen.SetTone(40, 160, 100, 0, 60);
  for (int frame = 1; frame < 60; ++frame) screen.Update();
  EXPECT_NE(screen.Tone[0], 40.0);
  EXPECT_NE(screen.GetToneGreen(), 160);
  screen.Update();
  EXPECT_EQ(screen.Tone[0], 40.0);
  EXPECT_EQ(screen.Tone[1], 160.0);
  EXPECT_EQ(screen.Tone[3], 0.0);
  EXPECT_EQ(screen.ToneFrames, 0);
}

TEST_F(EffectsTest, AToneOverNoFramesIsTakenAtOnce) {
  screen.SetTone(0, 50, 200, 100, 0);
  EXPECT_EQ(screen.GetToneRed(), 0);
  EXPECT_EQ(screen.GetToneGreen(), 50);
  EXPECT_EQ(screen.GetToneBlue(), 200);
}

TEST_F(EffectsTest, ARepeatingFlashStartsAgainUntilItIsStopped) {
  screen.Flash(31, 0, 0, 30, 3, TLcfgScreen::kFlashRepeat);
  std::vector<int32_t> levels;
  for (int frame = 0; frame < 7; ++frame) {
    screen.Update();
    levels.push_back(screen.GetFlashLevel());
  }
  // 30 - 30/3 = 20, 20 - 20/2 = 10, then 0 and at once the repeat: 30 again.
  EXPECT_EQ(levels, (std::vector<int32_t>{20, 10, 30, 20, 10, 30, 20}));
  screen.StopFlash();
  screen.Update();
  EXPECT_EQ(screen.GetFlashLevel(), 0);
  screen.Update();
  EXPECT_EQ(screen.GetFlashLevel(), 0);
}

TEST_F(EffectsTest, ShakeCommandsOnceContinuousAndStopped) {
  EXPECT_EQ(Exec({kCmdShakeScreen, 0, {5, 5, 10, 1}}), 60);
  EXPECT_EQ(screen.ShakeFrames, 60);
  EXPECT_EQ(Exec({kCmdShakeScreen, 0, {5, 5, 10, 1, 1}}), 0);
  EXPECT_EQ(screen.ShakeFrames, 65535);
  EXPECT_EQ(screen.ShakeMode, 1);
  bool moved = false;
  for (int frame = 0; frame < 20; ++frame) {
    const int32_t before = screen.ShakeX;
    screen.Update();
    // At most strength x speed / 4 + 1 pixels a frame.
    EXPECT_LE(std::abs(screen.ShakeX - before), 5 * 5 / 4 + 1);
    moved = moved || screen.ShakeX != 0;
  }
  EXPECT_TRUE(moved);
  Exec({kCmdShakeScreen, 0, {0, 0, 0, 0, 2}});
  EXPECT_EQ(screen.ShakeFrames, 0);
  screen.Update();
  EXPECT_EQ(screen.GetShake().X, 0);
  EXPECT_EQ(screen.GetShake().Y, 0);
}

TEST_F(EffectsTest, TintAndFlashCommandsWaitOnlyWhenAskedAndARepeatingFlashNever) {
  struct Case {
    const char* Name;
    TLineRow Line;
    int32_t Wait;
  };
  const Case cases[] = {
      {"tint with wait", {kCmdTintScreen, 0, {50, 50, 50, 100, 5, 1}}, 30},
      {"tint without", {kCmdTintScreen, 0, {50, 50, 50, 100, 5, 0}}, 0},
      {"tint over no time waits a frame", {kCmdTintScreen, 0, {50, 50, 50, 100, 0, 1}}, 1},
      {"wait flag in the low byte only", {kCmdTintScreen, 0, {50, 50, 50, 100, 5, 256}}, 0},
      {"flash once, 6 parameters", {kCmdFlashScreen, 0, {31, 31, 31, 20, 2, 1}}, 12},
      {"flash repeating", {kCmdFlashScreen, 0, {31, 31, 31, 20, 2, 1, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Exec(c.Line), c.Wait);
  }
  EXPECT_EQ(screen.FlashMode, TLcfgScreen::kFlashRepeat);
  EXPECT_EQ(screen.FlashFrames, 12);
}

TEST_F(EffectsTest, ThePanOffsetsWrapAroundTheWeatherField) {
  EXPECT_EQ(screen.ScrollLeft(100), 0);
  EXPECT_EQ(screen.PanX, 5020);
  EXPECT_EQ(screen.ScrollRight(200), 2);
  EXPECT_EQ(screen.PanX, 100);
  EXPECT_EQ(screen.ScrollDown(2500), 1);
  EXPECT_EQ(screen.PanY, 2500);
  screen.ScrollUp(2600);
  EXPECT_EQ(screen.PanY, 2460);
}

TEST_F(EffectsTest, RainStreaksAreDrawnByLifeAndStrengthOverTheRepeatedField) {
  screen.SetWeather(TLcfgScreen::kRain, 0);
  // The first frame scatters the particles; they are then set by hand.
  screen.Update();
  for (TLcfgScreen::TParticle& p : screen.Particles) p = {};
  screen.Particles[1] = {12, 100, 50};
  screen.Particles[2] = {13, 200, 50};  // too young for a streak
  screen.Particles[21] = {12, 40, 50};  // beyond the 20 particles of strength 0
  screen.DrawWeather(board);
  // The streak's top row is at column 5, its bottom row at column 0, and it repeats 160 rows down.
  EXPECT_NE(Pixel(105, 50), kBlack);
  EXPECT_NE(Pixel(100, 73), kBlack);
  EXPECT_EQ(Pixel(104, 50), kBlack);
  EXPECT_NE(Pixel(105, 210), kBlack);
  EXPECT_EQ(Pixel(205, 50), kBlack);
  EXPECT_EQ(Pixel(45, 50), kBlack);
  // Opacity 12 x 5 of white over black.
  const uint16_t dim = Pixel(105, 50);
  board.Clear();
  screen.WeatherStrength = 2;
  screen.DrawWeather(board);
  EXPECT_GT(Pixel(105, 50) >> 11, dim >> 11);
  EXPECT_NE(Pixel(45, 50), kBlack);
  // The layer moves with the pan offset.
  board.Clear();
  screen.PanX = 16 * 10;
  screen.DrawWeather(board);
  EXPECT_EQ(Pixel(105, 50), kBlack);
  EXPECT_NE(Pixel(115, 50), kBlack);
}

TEST_F(EffectsTest, RainParticlesFallAndComeBackByChance) {
  screen.SetWeather(TLcfgScreen::kRain, 1);
  screen.Update();
  for (TLcfgScreen::TParticle& p : screen.Particles) p = {};
  screen.Particles[1] = {3, 10, 10};
  // Particles 2..100 are dead: each draws its chance, and particle 2 comes back.
  TScriptedRandom draws;
  draws.Push(0);
  draws.Push(77);
  draws.Push(33);
  for (int i = 3; i <= 100; ++i) draws.Push(1);
  screen.Update();
  EXPECT_EQ(screen.Particles[1].Life, 2);
  EXPECT_EQ(screen.Particles[1].X, 9);
  EXPECT_EQ(screen.Particles[1].Y, 14);
  EXPECT_EQ(screen.Particles[2].Life, 12);
  EXPECT_EQ(screen.Particles[2].X, 77);
  EXPECT_EQ(screen.Particles[2].Y, 33);
}

TEST_F(EffectsTest, ASandstormDrawsItsGrainsByStrength) {
  screen.SetWeather(TLcfgScreen::kSandstorm, 0);
  screen.Update();
  for (TLcfgScreen::TParticle& p : screen.Particles) p = {};
  screen.Particles[127] = {0, 50, 100, 255};
  screen.Particles[128] = {0, 60, 100, 255};
  TCirrelSheet& noise = screen.NoiseSheet();
  screen.DrawWeather(board);
  EXPECT_EQ(Pixel(50, 100), noise.Colors[4 + 127 % 4]);
  EXPECT_NE(Pixel(60, 100), noise.Colors[4 + 128 % 4]);
  screen.SetWeather(TLcfgScreen::kSandstorm, 1);
  board.Clear();
  screen.DrawWeather(board);
  EXPECT_EQ(Pixel(60, 100), noise.Colors[4 + 128 % 4]);
}

TEST_F(EffectsTest, FogLayersAreTheNoiseBlockOverEachLayersGridDriftingApart) {
  struct Case {
    int32_t C1, C2, ShakeX, Strength;
  };
  constexpr int32_t kFirst[] = {32, 64, 96}, kSecond[] = {64, 80, 160};
  TCirrelBoard expected(320, 240);
  for (Case c : {Case{1, 1, 0, 0}, Case{4, 8, 0, 0}, Case{63, 127, 0, 1}, Case{2000, 40, -7, 2},
                 Case{5000, 100, 19, 1}}) {
    SCOPED_TRACE(::testing::Message() << "c1 " << c.C1 << " c2 " << c.C2 << " shake " << c.ShakeX);
    screen.SetWeather(TLcfgScreen::kFog, c.Strength);
    screen.ShakeX = c.ShakeX;
    screen.DriftCounter1 = c.C1 - 1;
    screen.DriftCounter2 = c.C2 - 1;
    board.Clear();
    screen.DrawWeather(board);
    // The layers block by block: the first drifts right one pixel every four frames, the second
    // left every eight and bobs with the slow sine.
    TCirrelSheet& noise = screen.NoiseSheet();
    screen.ApplyTone(noise);
    const int32_t wobble =
        static_cast<int32_t>(std::trunc(8 * TableSin(static_cast<uint8_t>((c.C1 / 32) % 256))));
    expected.Clear();
    noise.Opacity = kFirst[c.Strength];
    for (int32_t i = 0; i <= 14; ++i)
      for (int32_t j = -16; j <= 19; ++j)
        expected.Draw(j * 16 + c.ShakeX + (c.C1 / 4) % 16, i * 16, noise, Rect(0, 0, 16, 16));
    noise.Opacity = kSecond[c.Strength];
    for (int32_t i = -16; i <= 15; ++i)
      for (int32_t j = 0; j <= 20; ++j)
        expected.Draw(j * 16 + c.ShakeX - (c.C2 / 8) % 16, i * 16 + wobble - 4, noise,
                      Rect(0, 0, 16, 16));
    EXPECT_TRUE(std::equal(board.GetBits(), board.GetBits() + 320 * 240, expected.GetBits()));
  }
}

class FakeAnimationPlayer : public TMapAnimationPlayer {
 public:
  std::vector<std::array<int32_t, 3>> Draws;
  std::vector<int32_t> Sounds;
  int32_t Bound = -1;
  void SetAnimation(int32_t id, bool, bool) override { Bound = id; }
  void Clear() override {}
  int32_t TimingFrameCount() const override { return 0; }
  TFlash GetTargetFlash(int32_t frame) const override { return {31, 0, 0, frame}; }
  TFlash GetScreenFlash(int32_t frame) const override { return {0, 0, 31, frame + 1}; }
  int32_t GetShakeKind(int32_t) const override { return 0; }
  void PlayFrameSounds(int32_t frame) override { Sounds.push_back(frame); }
  void DrawFrame(TCirrelBoard&, int32_t x, int32_t y, int32_t frame, bool) override {
    Draws.push_back({x, y, frame});
  }
};

TEST_F(EffectsTest, AMapAnimationRunsTwoTicksAFrameFlashesAndWaits) {
  TLcfAnimationItem& animation = LcfAnimation->GetOrCreateItem(3);
  animation.Patterns.SetCount(4);
  auto player = std::make_unique<FakeAnimationPlayer>();
  FakeAnimationPlayer& fake = *player;
  screen.SetAnimationPlayer(std::move(player));
  EXPECT_EQ(Exec({kCmdMapAnimation, 0, {3, 10001, 1, 0}}), 8);
  EXPECT_EQ(fake.Bound, 3);
  EXPECT_TRUE(screen.AnimationRunning);
  for (int tick = 1; tick < 8; ++tick) screen.Update();
  EXPECT_TRUE(screen.AnimationRunning);
  EXPECT_EQ(screen.FlashBlue, 31);
  EXPECT_EQ(screen.GetFlashLevel(), 7 / 2 + 1);
  EXPECT_EQ(LcfgParty->FlashLevel, 7 / 2);
  EXPECT_EQ(fake.Sounds, (std::vector<int32_t>{0, 1, 2, 3}));
  screen.DrawMapAnimation(board);
  ASSERT_EQ(fake.Draws.size(), 1u);
  EXPECT_EQ(fake.Draws[0][2], 3);
  screen.Update();
  EXPECT_FALSE(screen.AnimationRunning);
}

// ---- Pictures ---------------------------------------------------------------------------------

TLineRow ShowBox(int32_t number, std::vector<int32_t> tail) {
  std::vector<int32_t> params{number, 0, 160, 120, 0, 100, 30, 1, 100, 100, 100, 100, 0, 0};
  params.insert(params.end(), tail.begin(), tail.end());
  return {kCmdShowPicture, 0, params, "Box"};
}

TEST_F(EffectsTest, AFifteenParameterShowUsesTheUpperTransparencyForBothHalves) {
  RunForeground(MakeScript({ShowBox(1, {55}), ShowBox(2, {55, 80})}));
  const TLcfgPictureItem& old = *pictures.GetItem(1);
  EXPECT_EQ(old.Name, "Box");
  EXPECT_EQ(old.UpperTransparency, 30);
  EXPECT_EQ(old.LowerTransparency, 30);
  EXPECT_EQ(pictures.GetItem(2)->LowerTransparency, 55);
  EXPECT_EQ(pictures.GetItem(2)->TargetLowerTransparency, 55);
}

TEST_F(EffectsTest, APictureNumberOutsideOneToFiftyChangesNothing) {
  RunForeground(MakeScript({ShowBox(0, {}), ShowBox(51, {}), {kCmdErasePicture, 0, {-3}}}));
  for (int32_t id = 1; id <= 50; ++id) EXPECT_TRUE(pictures.GetItem(id)->Name.empty());
  EXPECT_EQ(pictures.GetItem(51), nullptr);
  EXPECT_EQ(pictures.Count(), 50);
}

TEST_F(EffectsTest, APlaceInVariablesIsRead) {
  LcfgSystem->SetVariable(4, 33);
  LcfgSystem->SetVariable(5, 44);
  RunForeground(MakeScript(
      {{kCmdShowPicture, 0, {7, 1, 4, 5, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Box"}}));
  EXPECT_EQ(pictures.GetItem(7)->X, 33);
  EXPECT_EQ(pictures.GetItem(7)->Y, 44);
}

TEST_F(EffectsTest, AMoveOverNoFramesSetsEveryValueOnTheNextUpdate) {
  TLcfgPictureItem& p = *pictures.GetItem(3);
  p.Show("Box", 10, 20, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 3);
  EXPECT_EQ(
      Exec({kCmdMovePicture, 0, {3, 0, 70, 80, 0, 150, 40, 0, 50, 60, 70, 0, 2, 9, 0, 1, 25}}), 1);
  pictures.UpdateAll();
  EXPECT_EQ(p.X, 70);
  EXPECT_EQ(p.Y, 80);
  EXPECT_EQ(p.Zoom, 150);
  EXPECT_EQ(p.UpperTransparency, 40);
  EXPECT_EQ(p.LowerTransparency, 25);
  EXPECT_EQ(p.Tone, (std::array<double, 4>{50, 60, 70, 0}));
  EXPECT_EQ(p.EffectStrength, 9);
}

TEST_F(EffectsTest, AMoveGlidesToItsTargetOnItsLastFrame) {
  TLcfgPictureItem& p = *pictures.GetItem(3);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  p.Move(90, 30, 100, 0, 0, 100, 100, 100, 100, 0, 0, 3);
  std::vector<double> xs;
  for (int frame = 0; frame < 3; ++frame) {
    p.Update();
    xs.push_back(p.X);
  }
  EXPECT_EQ(xs, (std::vector<double>{30, 60, 90}));
}

TEST_F(EffectsTest, AStoppedRotationFinishesItsTurnAndStaysUpright) {
  TLcfgPictureItem& p = *pictures.GetItem(4);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 30);
  for (int frame = 0; frame < 5; ++frame) p.Update();
  EXPECT_EQ(p.Angle, 150);
  // Stopped with many frames left: it keeps turning while a whole turn still fits.
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 60);
  EXPECT_EQ(p.Effect, TLcfgPictureItem::kNoEffect);
  std::vector<double> angles;
  for (int frame = 0; frame < 70; ++frame) {
    p.Update();
    angles.push_back(p.Angle);
  }
  // Never more than a turn and a step, never backwards, and upright at the end.
  for (double a : angles) {
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 256 + 30);
  }
  EXPECT_EQ(angles.back(), 0);
  const auto upright = std::find(angles.begin(), angles.end(), 0.0);
  ASSERT_NE(upright, angles.end());
  // Once upright with few frames left, it stays so.
  EXPECT_TRUE(std::all_of(upright, angles.end(), [](double a) { return a == 0; }));
  EXPECT_GE(upright - angles.begin(), 60 - 256 / 30);
}

TEST_F(EffectsTest, AStoppedRotationOverNoFramesTurnsUprightWithinATurn) {
  TLcfgPictureItem& p = *pictures.GetItem(4);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 100);
  p.Update();
  p.Update();
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  p.Update();  // 200 + 100 = 300: past the turn, upright
  EXPECT_EQ(p.Angle, 0);
  p.Update();
  EXPECT_EQ(p.Angle, 0);
}

TEST_F(EffectsTest, AWaveFadesOutAndAnotherEffectTakesOverAtOnce) {
  TLcfgPictureItem& p = *pictures.GetItem(5);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 8);
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2);
  EXPECT_EQ(p.Effect, TLcfgPictureItem::kWave);
  p.Update();
  p.Update();
  EXPECT_EQ(p.EffectStrength, 0);
  EXPECT_EQ(p.WavePhase, 16);
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 1, 6, 10);
  EXPECT_EQ(p.Effect, TLcfgPictureItem::kRotation);
  EXPECT_EQ(p.EffectStrength, 6);
}

TEST_F(EffectsTest, SplitHalvesAreDrawnEachWithItsOwnTransparency) {
  TLcfgPictureItem& p = *pictures.GetItem(1);
  // Upper half opaque, lower half invisible: the rows 0..1 of the image only.
  p.Show("Box", 100, 100, false, 100, 0, 100, true, 100, 100, 100, 100, 0, 0);
  pictures.DrawAll(board);
  EXPECT_EQ(Pixel(98, 98), Rgb565(0, 255, 0));
  EXPECT_EQ(Pixel(98, 99), Rgb565(255, 0, 0));
  EXPECT_EQ(Pixel(98, 100), kBlack);
  EXPECT_EQ(Pixel(98, 101), kBlack);
  // The other way round.
  board.Clear();
  p.Show("Box", 100, 100, false, 100, 100, 0, true, 100, 100, 100, 100, 0, 0);
  pictures.DrawAll(board);
  EXPECT_EQ(Pixel(98, 98), kBlack);
  EXPECT_EQ(Pixel(98, 101), Rgb565(255, 0, 0));
  // Without the flag the whole image takes the upper transparency.
  board.Clear();
  p.Show("Box", 100, 100, false, 100, 0, 100, false, 100, 100, 100, 100, 0, 0);
  pictures.DrawAll(board);
  EXPECT_EQ(Pixel(98, 98), Rgb565(0, 255, 0));
  EXPECT_EQ(Pixel(98, 101), Rgb565(255, 0, 0));
}

TEST_F(EffectsTest, SplitHalvesAtOneOpacityPutTheSamePixelsAsTwoDraws) {
  TLcfgPictureItem& p = *pictures.GetItem(1);
  p.Show("Box", 100, 100, false, 100, 0, 0, true, 100, 100, 100, 100, 1, 0);
  TCirrelBoard halves(320, 240);
  for (int32_t angle : {0, 13, 64, 100, 170, 201}) {
    for (int32_t zoom : {100, 250, 730}) {
      SCOPED_TRACE(::testing::Message() << "angle " << angle << " zoom " << zoom);
      p.Angle = angle;
      p.Zoom = zoom;
      board.Clear();
      pictures.DrawAll(board);
      halves.Clear();
      for (TCirrelSheet* sheet : {&p.UpperSheet, &p.LowerSheet})
        halves.RotateDraw(100, 100, *sheet, sheet->GetBoundsRect(), 2, 2,
                          static_cast<uint8_t>(angle), zoom / 100.0);
      EXPECT_TRUE(std::equal(board.GetBits(), board.GetBits() + 320 * 240, halves.GetBits()));
      EXPECT_TRUE(std::any_of(board.GetBits(), board.GetBits() + 320 * 240,
                              [](uint16_t c) { return c != kBlack; }));
    }
  }
}

TEST_F(EffectsTest, ErasingKeepsThePlaceAndToneThatALaterMoveStartsFrom) {
  TLcfgPictureItem& p = *pictures.GetItem(9);
  p.Show("Box", 40, 50, false, 100, 0, 0, false, 20, 100, 100, 100, 0, 0);
  pictures.DrawAll(board);
  EXPECT_NE(Pixel(40, 50), kBlack);
  RunForeground(MakeScript({{kCmdErasePicture, 0, {9}}}));
  EXPECT_TRUE(p.Name.empty());
  EXPECT_EQ(p.X, 40);
  EXPECT_EQ(p.Tone[0], 20);
  board.Clear();
  pictures.DrawAll(board);
  EXPECT_EQ(Pixel(40, 50), kBlack);
}

TEST_F(EffectsTest, PicturesThatScrollWithTheMapFollowTheView) {
  pictures.GetItem(1)->Show("Box", 100, 100, true, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  pictures.GetItem(2)->Show("Box", 100, 100, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  LcfgMap->Links.ViewScrolled(TMapScroll::Right, 160);
  LcfgMap->Links.ViewScrolled(TMapScroll::Down, 32);
  EXPECT_EQ(pictures.GetItem(1)->X, 90);
  EXPECT_EQ(pictures.GetItem(1)->TargetX, 90);
  EXPECT_EQ(pictures.GetItem(1)->StartY, 98);
  EXPECT_EQ(pictures.GetItem(2)->X, 100);
}

TEST_F(EffectsTest, APictureListThatDoesNotReadLeavesFiftyFreshPictures) {
  pictures.GetItem(1)->Show("Box", 1, 2, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  const std::vector<uint8_t> cut = {3, 1, 4, 9};  // three pictures, the first cut short
  TReader r(cut);
  EXPECT_ANY_THROW(pictures.LoadFromStream(r));
  EXPECT_EQ(pictures.Count(), 50);
  for (int32_t id = 1; id <= 50; ++id) EXPECT_TRUE(pictures.GetItem(id)->Name.empty());
}

// ---- Parallax ---------------------------------------------------------------------------------

void ConfigureStripe(TLcfgPanorama& panorama, bool scrollH, bool autoH, int32_t speedH,
                     int32_t mapWidth = 40) {
  panorama.Configure("Stripe", true, scrollH, false, autoH, false, false, false, false, true,
                     speedH, 0, mapWidth, 30);
  panorama.LoadImage();
}

TEST_F(EffectsTest, AutoScrollDriftsByTheSquareOfTheSpeedEitherWay) {
  ConfigureStripe(panorama, true, true, -2);
  EXPECT_EQ(panorama.ImageWidth, 32);
  panorama.UpdateScroll();
  EXPECT_EQ(panorama.OffsetX, 4);
  ConfigureStripe(panorama, true, true, 2);
  panorama.SetOffsetX(0);
  panorama.UpdateScroll();
  // Below 0 it wraps around the image: floor modulo, never negative.
  EXPECT_EQ(panorama.OffsetX, 32 * 32 - 4);
  for (int frame = 0; frame < 255; ++frame) panorama.UpdateScroll();
  EXPECT_EQ(panorama.OffsetX, 0);
  ConfigureStripe(panorama, true, true, 0);
  panorama.UpdateScroll();
  EXPECT_EQ(panorama.OffsetX, 0);
}

TEST_F(EffectsTest, ABackgroundThatScrollsWithTheMapMovesAtHalfItsSpeed) {
  ConfigureStripe(panorama, true, false, 0);
  LcfgMap->Links.ViewScrolled(TMapScroll::Right, 8 * 16);
  EXPECT_EQ(panorama.OffsetX / 32, 4);
  LcfgMap->Links.ViewScrolled(TMapScroll::Left, 16 * 16);
  EXPECT_EQ(panorama.OffsetX, 32 * 32 - 4 * 32);
}

TEST_F(EffectsTest, FollowingTheMapMovesThroughTheExtraWidthOnly) {
  // No wider than the screen: it stays.
  ConfigureStripe(panorama, false, false, 0);
  LcfgMap->ViewX = 1000;
  panorama.UpdatePosition();
  EXPECT_EQ(panorama.OffsetX, 0);
  // A map 20 tiles wide gives a range of 0.
  ConfigureStripe(panorama, false, false, 0, 20);
  panorama.UpdatePosition();
  EXPECT_EQ(panorama.OffsetX, 0);
}

TEST_F(EffectsTest, ACellNearTheRightEdgeContinuesWithTheLeftColumns) {
  ConfigureStripe(panorama, true, false, 0);
  panorama.SetOffsetX(24 * 32);
  panorama.DrawCell(board, 0, 0, 0, 0);
  TCirrelSheet& sheet = panorama.Sheet;
  // Board column x shows image column (24 + x) mod 32, index that + 1.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, 3), sheet.Colors[(24 + x) % 32 + 1]) << x;
  // A shake moves the piece with the tiles.
  board.Clear();
  panorama.DrawCell(board, 16, 0, 2, 0);
  EXPECT_EQ(Pixel(16, 0), sheet.Colors[(24 + 16 - 2) % 32 + 1]);
}

TEST_F(EffectsTest, TheParallaxCommandStoresTheSettingsAndLoadsTheImage) {
  RunForeground(MakeScript({{kCmdChangeParallax, 0, {1, 0, 1, -3, 0, 0}, "Stripe"}}));
  EXPECT_EQ(LcfgMap->ParallaxName, "Stripe");
  EXPECT_EQ(LcfgMap->ParallaxSpeedH, -3);
  EXPECT_TRUE(panorama.Enabled);
  EXPECT_TRUE(panorama.ScrollH && panorama.AutoH);
  EXPECT_EQ(panorama.ImageWidth, 32);
  panorama.UpdateScroll();
  EXPECT_EQ(panorama.OffsetX, 9);
}

// ---- Save chunks ------------------------------------------------------------------------------

TEST_F(EffectsTest, ScreenAndPicturesComeBackFromTheSaveFileAsTheyWere) {
  screen.SetTone(10, 20, 30, 40, 50);
  screen.Update();
  screen.Flash(31, 15, 3, 25, 12, TLcfgScreen::kFlashRepeat);
  screen.Shake(4, 6, 100, 0);
  screen.Update();
  screen.SetWeather(TLcfgScreen::kSandstorm, 2);
  screen.ScrollLeft(77);
  pictures.GetItem(1)->Show("Box", 10, 20, true, 150, 10, 70, true, 80, 90, 100, 110, 1, 12);
  pictures.GetItem(50)->Show("Box", 30, 40, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 5);
  pictures.GetItem(50)->Move(90, 80, 50, 20, 20, 100, 100, 100, 100, 2, 7, 30);
  pictures.UpdateAll();
  pictures.UpdateAll();
  const std::vector<uint8_t> bytes = save.WriteToBytes();
  const std::string path = folder + "/Save01.lsd";
  save.SaveToFile(path);
  const TJson before = SavedRecordToJson(&screen, nullptr);
  const TJson picturesBefore = SavedRecordToJson(nullptr, &pictures);
  save.ResetAll();
  EXPECT_EQ(screen.WeatherKind, 0);
  EXPECT_TRUE(pictures.GetItem(1)->Name.empty());
  save.LoadFromFile(path);
  EXPECT_EQ(SavedRecordToJson(&screen, nullptr), before);
  EXPECT_EQ(SavedRecordToJson(nullptr, &pictures), picturesBefore);
  EXPECT_EQ(save.WriteToBytes(), bytes);
  // The images are loaded again, and the two halves split again.
  EXPECT_EQ(pictures.GetItem(1)->UpperSheet.Width(), 4);
  EXPECT_TRUE(pictures.GetItem(1)->UpperSheet.IsAreaBlank(Rect(0, 2, 4, 4)));
}

}  // namespace
