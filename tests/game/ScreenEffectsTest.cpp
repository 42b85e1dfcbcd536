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
#include "game/EventCommand.h"
#include "game/LGD_Effects.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "media/CirrelBoard.h"
#include "media/CirrelXyz.h"
#include "media/DateTime.h"
#include "media/FileUtils.h"
#include "media/RuntimeData.h"

namespace {

namespace fs = std::filesystem;

// Where nothing was drawn the tests expect this value, so a colour that rounds down to 0 in RGB565
// would count as undrawn.
constexpr uint16_t kBlack = 0;

// A game folder of its own below $TMPDIR, with images the tests draw: "Box" is a 4 x 4 picture
// of red (index 1) over a top row of green (index 2) and "Stripe" a 32 x 16 background whose
// column x holds index x + 1.
class EffectsTest : public ScriptTest {
 protected:
  // GameFolder is a global, so its old value is put aside before it is pointed at the scratch
  // folder and restored in the destructor. The trailing slash is added here because Folder itself
  // has none, and the tests append their own separators to Folder.
  EffectsTest() {
    OldGameFolder = GameFolder;
    GameFolder = Folder + "/";
    fs::create_directories(Folder + "/Picture");
    fs::create_directories(Folder + "/Panorama");
    TCirrelXyz box;
    box.SetFormat(TPixelFormat::pf8bit, 4, 4);
    box.Palette[1] = {255, 0, 0, 0};
    box.Palette[2] = {0, 255, 0, 0};
    // The green row marks the top of the image: with the split at row 2, the upper half holds one
    // green and one red row and the lower half red alone, so a test can tell the halves and their
    // order apart.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) box.ScanLine(y)[x] = y == 0 ? 2 : 1;
    box.SaveToFile(Folder + "/Picture/Box.xyz");
    TCirrelXyz stripe;
    stripe.SetFormat(TPixelFormat::pf8bit, 32, 16);
    // The pixels use the indices 1 to 32, so 33 entries are filled. Red rises by 7 an index and
    // ends at 32 x 7 = 224, which still fits the byte.
    for (int i = 0; i < 33; ++i)
      stripe.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 7), 0, 0, 0};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) stripe.ScanLine(y)[x] = static_cast<uint8_t>(x + 1);
    stripe.SaveToFile(Folder + "/Panorama/Stripe.xyz");
    Board.SetSize(320, 240);
    // The save header stamps the time of writing; a still clock keeps two writes byte-equal.
    SetNowSource([] { return EncodeDateTime(2001, 2, 3, 4, 5, 6); });
  }
  // The clock source and the game folder outlive the fixture, so both are put back here, or later
  // tests would run with a frozen time and a folder that belongs to this one.
  ~EffectsTest() override {
    SetNowSource({});
    GameFolder = OldGameFolder;
  }

  // The coordinates go straight into the scan line, so x has to stay within 0..319 and y within
  // 0..239 for Board.
  uint16_t Pixel(int x, int y) const { return Board.ScanLine(y)[x]; }
  // One command line run through its handler on a fresh foreground frame of that owner event;
  // the wait it left.
  int32_t Exec(const TLineRow& row, int32_t ownerEventId = 0) {
    // The reset comes first so that the wait read at the end is the one this command left. The
    // handler is called directly, without a run of the interpreter, so the counter is returned
    // before a frame can count it down.
    LcfgScripter->Reset();
    TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({row}), ownerEventId);
    // The order differs from TLineRow's constructor: here the text comes before the parameters.
    const TLcfEventScriptLine line{row.Code, row.Indent, row.Text, row.Params};
    FindEventCommand(row.Code)->Handler(*LcfgScripter, frame, line);
    return LcfgScripter->WaitCounter;
  }
  // Keeps the top 5, 6 and 5 bits of the channels: (255, 0, 0) becomes 31 << 11 = 63488 and (0,
  // 255, 0) becomes 63 << 5 = 2016.
  static uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  }

  // These references are bound once, after the base class has made the database and the save data.
  // A test that resets or loads the save goes on using them, so the live objects have to be
  // refilled in place and not replaced.
  TLcfgScreen& Screen = *LcfgScreen;
  TLcfgPicture& Pictures = *LcfgPicture;
  TLcfgPanorama& Panorama = *LcfgPanorama;
  TCirrelBoard Board;
  // Must stay declared above Folder, which is initialised from its path; members are built in the
  // order of their declaration.
  test_support::TTempFolder Scratch{"effects"};
  std::string Folder = Scratch.Path();
  std::string OldGameFolder;
};

// The live map over a map file of 40 x 30 tiles with its view at the top left, for the view to
// scroll (and what follows it with it).
struct TWideMap {
  TWideMap() {
    File.Resize(40, 30);
    // The global points into this object, so the map has to stay alive and in place while the view
    // scrolls. Copying is deleted for that reason: the copy's destructor would also clear a
    // pointer that still belongs to the original.
    LcfMap = &File;
    LcfgMap->ViewX = LcfgMap->ViewY = 0;
  }
  ~TWideMap() { LcfMap = nullptr; }
  TWideMap(const TWideMap&) = delete;
  TWideMap& operator=(const TWideMap&) = delete;
  TLcfMap File{1};
};

// ---- Screen -----------------------------------------------------------------------------------

TEST_F(EffectsTest, AToneGlideReachesItsTargetExactlyOnItsLastFrame) {
  Screen.SetTone(40, 160, 100, 0, 60);
  // Stops one frame short of the 60, so the checks below see a glide that is still under way; the
  // single Update after them is the one that must land.
  for (int frame = 1; frame < 60; ++frame) Screen.Update();
  EXPECT_NE(Screen.Tone[0], 40.0);
  EXPECT_NE(Screen.GetToneGreen(), 160);
  Screen.Update();
  // The tone is held as a double and compared exactly, so the last step has to end on the target
  // itself and not on a sum of rounded steps close to it.
  EXPECT_EQ(Screen.Tone[0], 40.0);
  EXPECT_EQ(Screen.Tone[1], 160.0);
  EXPECT_EQ(Screen.Tone[3], 0.0);
  EXPECT_EQ(Screen.ToneFrames, 0);
}

TEST_F(EffectsTest, AToneOverNoFramesIsTakenAtOnce) {
  // No Update follows: the tone is in place when SetTone returns. A picture's move over 0 frames
  // differs, as it takes effect on the next update.
  Screen.SetTone(0, 50, 200, 100, 0);
  EXPECT_EQ(Screen.GetToneRed(), 0);
  EXPECT_EQ(Screen.GetToneGreen(), 50);
  EXPECT_EQ(Screen.GetToneBlue(), 200);
}

TEST_F(EffectsTest, ARepeatingFlashStartsAgainUntilItIsStopped) {
  Screen.Flash(31, 0, 0, 30, 3, TLcfgScreen::kFlashRepeat);
  std::vector<int32_t> levels;
  for (int frame = 0; frame < 7; ++frame) {
    Screen.Update();
    levels.push_back(Screen.GetFlashLevel());
  }
  // 30 - 30/3 = 20, 20 - 20/2 = 10, then 0 and at once the repeat: 30 again.
  EXPECT_EQ(levels, (std::vector<int32_t>{20, 10, 30, 20, 10, 30, 20}));
  // The repeat is what could bring the level back, so two updates are run after the stop to show
  // that the flash does not start again.
  Screen.StopFlash();
  Screen.Update();
  EXPECT_EQ(Screen.GetFlashLevel(), 0);
  Screen.Update();
  EXPECT_EQ(Screen.GetFlashLevel(), 0);
}

TEST_F(EffectsTest, ShakeCommandsOnceContinuousAndStopped) {
  // The third parameter counts tenths of a second at 6 frames each: 10 x 6 = 60, and the fourth
  // asks for the wait. A fifth parameter of 1 shakes without end, so the wait flag is ignored and
  // the wait is 0; a 2 stops the shake.
  EXPECT_EQ(Exec({kCmdShakeScreen, 0, {5, 5, 10, 1}}), 60);
  EXPECT_EQ(Screen.ShakeFrames, 60);
  EXPECT_EQ(Exec({kCmdShakeScreen, 0, {5, 5, 10, 1, 1}}), 0);
  EXPECT_EQ(Screen.ShakeFrames, 65535);
  EXPECT_EQ(Screen.ShakeMode, 1);
  bool moved = false;
  for (int frame = 0; frame < 20; ++frame) {
    const int32_t before = Screen.ShakeX;
    Screen.Update();
    // At most strength x speed / 4 + 1 pixels a frame.
    EXPECT_LE(std::abs(Screen.ShakeX - before), 5 * 5 / 4 + 1);
    // Without this a shake that never leaves 0 would pass the limit above.
    moved = moved || Screen.ShakeX != 0;
  }
  EXPECT_TRUE(moved);
  Exec({kCmdShakeScreen, 0, {0, 0, 0, 0, 2}});
  EXPECT_EQ(Screen.ShakeFrames, 0);
  Screen.Update();
  EXPECT_EQ(Screen.GetShake().X, 0);
  EXPECT_EQ(Screen.GetShake().Y, 0);
}

TEST_F(EffectsTest, TintAndFlashCommandsWaitOnlyWhenAskedAndARepeatingFlashNever) {
  struct TCase {
    const char* Name;
    TLineRow Line;
    int32_t Wait;
  };
  // The fifth parameter is the time in tenths: 5 gives 30 frames and 2 gives 12. The sixth is the
  // wait flag, of which the low byte counts, so 256 reads as 0. A seventh of 1 makes the flash
  // repeat, and since that has no end it gives no wait even with the flag set.
  const TCase cases[] = {
      {"tint with wait", {kCmdTintScreen, 0, {50, 50, 50, 100, 5, 1}}, 30},
      {"tint without", {kCmdTintScreen, 0, {50, 50, 50, 100, 5, 0}}, 0},
      {"tint over no time waits a frame", {kCmdTintScreen, 0, {50, 50, 50, 100, 0, 1}}, 1},
      {"wait flag in the low byte only", {kCmdTintScreen, 0, {50, 50, 50, 100, 5, 256}}, 0},
      {"flash once, 6 parameters", {kCmdFlashScreen, 0, {31, 31, 31, 20, 2, 1}}, 12},
      {"flash repeating", {kCmdFlashScreen, 0, {31, 31, 31, 20, 2, 1, 1}}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Exec(c.Line), c.Wait);
  }
  // Both checks read what the last row of the table left behind, so a row added after it changes
  // what they see. The 12 frames are 2 tenths x 6.
  EXPECT_EQ(Screen.FlashMode, TLcfgScreen::kFlashRepeat);
  EXPECT_EQ(Screen.FlashFrames, 12);
}

TEST_F(EffectsTest, ThePanOffsetsWrapAroundTheWeatherField) {
  // The offsets count sixteenths of a pixel over a field of 320 x 160 pixels, that is 5120 x 2560.
  // Going left from 0 gives -100 + 5120 = 5020, and going right from there 5220 - 5120 = 100. The
  // returned number tells the direction: 0 left, 2 right, 1 down.
  EXPECT_EQ(Screen.ScrollLeft(100), 0);
  EXPECT_EQ(Screen.PanX, 5020);
  EXPECT_EQ(Screen.ScrollRight(200), 2);
  EXPECT_EQ(Screen.PanX, 100);
  EXPECT_EQ(Screen.ScrollDown(2500), 1);
  EXPECT_EQ(Screen.PanY, 2500);
  Screen.ScrollUp(2600);
  // 2500 - 2600 = -100, which wraps to 2560 - 100 = 2460.
  EXPECT_EQ(Screen.PanY, 2460);
}

TEST_F(EffectsTest, RainStreaksAreDrawnByLifeAndStrengthOverTheRepeatedField) {
  Screen.SetWeather(TLcfgScreen::kRain, 0);
  // The first frame scatters the particles; they are then set by hand.
  Screen.Update();
  for (TLcfgScreen::TParticle& p : Screen.Particles) p = {};
  // The values are life, x and y. The streak starts at the particle's place, so its top pixel is
  // at 100 + 5 = 105 in row 50 and its bottom pixel at 100 in row 73.
  Screen.Particles[1] = {12, 100, 50};
  Screen.Particles[2] = {13, 200, 50};  // too young for a streak
  Screen.Particles[21] = {12, 40, 50};  // beyond the 20 particles of strength 0
  Screen.DrawWeather(Board);
  // The streak's top row is at column 5, its bottom row at column 0, and it repeats 160 rows down.
  EXPECT_NE(Pixel(105, 50), kBlack);
  EXPECT_NE(Pixel(100, 73), kBlack);
  EXPECT_EQ(Pixel(104, 50), kBlack);
  // Row 210 is 50 + 160, the same streak in the next repeat of the field.
  EXPECT_NE(Pixel(105, 210), kBlack);
  EXPECT_EQ(Pixel(205, 50), kBlack);
  EXPECT_EQ(Pixel(45, 50), kBlack);
  // Opacity 12 x 5 of white over black.
  const uint16_t dim = Pixel(105, 50);
  Board.Clear();
  Screen.WeatherStrength = 2;
  Screen.DrawWeather(Board);
  // The shift leaves the red channel alone, so the comparison is of brightness in one channel and
  // not of packed pixel values.
  EXPECT_GT(Pixel(105, 50) >> 11, dim >> 11);
  EXPECT_NE(Pixel(45, 50), kBlack);
  // The layer moves with the pan offset.
  Board.Clear();
  // 160 sixteenths are 10 pixels, so the streak's top moves from column 105 to 115.
  Screen.PanX = 16 * 10;
  Screen.DrawWeather(Board);
  EXPECT_EQ(Pixel(105, 50), kBlack);
  EXPECT_NE(Pixel(115, 50), kBlack);
}

TEST_F(EffectsTest, RainParticlesFallAndComeBackByChance) {
  Screen.SetWeather(TLcfgScreen::kRain, 1);
  Screen.Update();
  for (TLcfgScreen::TParticle& p : Screen.Particles) p = {};
  Screen.Particles[1] = {3, 10, 10};
  // Particles 2..100 are dead: each draws its chance, and particle 2 comes back.
  TScriptedRandom draws;
  draws.Push(0);
  draws.Push(77);
  draws.Push(33);
  for (int i = 3; i <= 100; ++i) draws.Push(1);
  Screen.Update();
  // A living drop loses one life and moves one pixel left and four down: (10, 10) becomes (9, 14).
  // The drop that has just come back keeps its full life and drawn place, as it does not move in
  // the same frame.
  EXPECT_EQ(Screen.Particles[1].Life, 2);
  EXPECT_EQ(Screen.Particles[1].X, 9);
  EXPECT_EQ(Screen.Particles[1].Y, 14);
  EXPECT_EQ(Screen.Particles[2].Life, 12);
  EXPECT_EQ(Screen.Particles[2].X, 77);
  EXPECT_EQ(Screen.Particles[2].Y, 33);
}

TEST_F(EffectsTest, ASandstormDrawsItsGrainsByStrength) {
  Screen.SetWeather(TLcfgScreen::kSandstorm, 0);
  Screen.Update();
  for (TLcfgScreen::TParticle& p : Screen.Particles) p = {};
  // The two grains sit on either side of the limit for strength 0: 127 is drawn and 128 is not,
  // until the strength rises to 1. A grain's colour follows from its number: 127 takes 4 + 3 = 7
  // and 128 takes 4 + 0 = 4.
  Screen.Particles[127] = {0, 50, 100, 255};
  Screen.Particles[128] = {0, 60, 100, 255};
  TCirrelSheet& noise = Screen.NoiseSheet();
  Screen.DrawWeather(Board);
  EXPECT_EQ(Pixel(50, 100), noise.Colors[4 + 127 % 4]);
  EXPECT_NE(Pixel(60, 100), noise.Colors[4 + 128 % 4]);
  // No Update runs after this call, so the grains set by hand are still the ones drawn.
  Screen.SetWeather(TLcfgScreen::kSandstorm, 1);
  Board.Clear();
  Screen.DrawWeather(Board);
  EXPECT_EQ(Pixel(60, 100), noise.Colors[4 + 128 % 4]);
}

// One RGB565 pixel of a sheet colour laid over the board's at an opacity, channel by channel.
uint16_t LaidOver(uint16_t colour, uint16_t below, int32_t opacity) {
  // The weights add up to 257, not 256, and the division drops the fraction, so equal colours stay
  // as they are: 63 x 257 / 256 is 63, still within the mask. At opacity 64, a channel of 31 over
  // 0 gives 31 x 65 / 256 = 7. The fog test allows no mismatch, so this rounding has to agree with
  // the board's to the last bit.
  auto channel = [&](int shift, int mask) {
    const int c = (colour >> shift) & mask, d = (below >> shift) & mask;
    return ((c * (opacity + 1) + d * (256 - opacity)) / 256) << shift;
  };
  return static_cast<uint16_t>(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

int32_t FloorDiv(int32_t a, int32_t b) {
  // C++ division rounds towards zero, which would put pixels just left of or above a grid's origin
  // into block 0. Here -1 over 16 gives 0 - 1 = -1, while -16 over 16 divides evenly and stays -1.
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

TEST_F(EffectsTest, FogLayersAreTheNoiseBlockOverEachLayersGridDriftingApart) {
  struct TCase {
    int32_t C1, C2, ShakeX, Strength;
  };
  constexpr int32_t kFirst[] = {32, 64, 96}, kSecond[] = {64, 80, 160};
  // The counters are chosen around the steps of the drift. 4 and 8 are the first at which each
  // layer moves, 63 and 127 give the last offset of 15 before the wrap, and 2000 and 5000 put the
  // sine at steps 62 and 156. The shakes go both ways, one of them by more than a block.
  for (TCase c : {TCase{1, 1, 0, 0}, TCase{4, 8, 0, 0}, TCase{63, 127, 0, 1},
                  TCase{2000, 40, -7, 2}, TCase{5000, 100, 19, 1}}) {
    SCOPED_TRACE(::testing::Message() << "c1 " << c.C1 << " c2 " << c.C2 << " shake " << c.ShakeX);
    Screen.SetWeather(TLcfgScreen::kFog, c.Strength);
    Screen.ShakeX = c.ShakeX;
    // Drawing advances each counter before using it, so both are set one short of the value the
    // expected picture is worked out from.
    Screen.DriftCounter1 = c.C1 - 1;
    Screen.DriftCounter2 = c.C2 - 1;
    Board.Clear();
    Screen.DrawWeather(Board);
    TCirrelSheet& noise = Screen.NoiseSheet();
    // The expected pixels are read from the sheet's colours, so these must carry the current
    // screen tone first.
    Screen.ApplyTone(noise);
    // Worked out pixel by pixel: the first layer's grid (rows 0..14, columns -16..19) drifts right
    // one pixel every four frames; the second's (rows -16..15, columns 0..20) left every eight,
    // bobbing with the slow sine. Each block is the noise sheet's top-left 16x16.
    const int32_t wobble =
        static_cast<int32_t>(std::trunc(8 * TableSin(static_cast<uint8_t>((c.C1 / 32) % 256))));
    // With c1 2000 and shake -7 the first layer starts at -7 + 4 = -3, so its last column ends at
    // pixel 316 and the three pixels to its right get no first layer. The column limits below have
    // to reproduce such gaps, so they must not be widened to cover the screen.
    const int32_t left1 = c.ShakeX + (c.C1 / 4) % 16, left2 = c.ShakeX - (c.C2 / 8) % 16;
    const int32_t top2 = wobble - 4;
    int mismatches = 0;
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x) {
        uint16_t want = 0;
        const int32_t column1 = FloorDiv(x - left1, 16), row1 = FloorDiv(y, 16);
        // The second layer is laid over the result of the first, so these two steps cannot be
        // swapped.
        if (column1 >= -16 && column1 <= 19 && row1 <= 14)
          want = LaidOver(noise.Colors[noise.ScanLine(y - row1 * 16)[x - left1 - column1 * 16]],
                          want, kFirst[c.Strength]);
        const int32_t column2 = FloorDiv(x - left2, 16), row2 = FloorDiv(y - top2, 16);
        if (column2 >= 0 && column2 <= 20 && row2 >= -16 && row2 <= 15)
          want =
              LaidOver(noise.Colors[noise.ScanLine(y - top2 - row2 * 16)[x - left2 - column2 * 16]],
                       want, kSecond[c.Strength]);
        // The count goes up for each wrong pixel, but just the first three are written out, or one
        // wrong offset would flood the log with thousands of lines.
        if (Pixel(x, y) != want && ++mismatches <= 3)
          ADD_FAILURE() << "at " << x << "," << y << ": " << Pixel(x, y) << " for " << want;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

// Records the calls it gets and answers with values that depend on the frame. The target flash is
// red with the frame as its level and the screen flash blue with the frame + 1, so a test can tell
// which was asked for and at which frame.
class TFakeAnimationPlayer : public TMapAnimationPlayer {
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
  void DrawFrameTinted(TCirrelBoard&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       bool) override {}
};

TEST_F(EffectsTest, AMapAnimationRunsTwoTicksAFrameFlashesAndWaits) {
  TLcfAnimationItem& animation = LcfAnimation->GetOrCreateItem(3);
  animation.Patterns.SetCount(4);
  auto player = std::make_unique<TFakeAnimationPlayer>();
  // The reference is taken before the pointer is moved into Screen, which owns the player from
  // then on; the local pointer is empty after that.
  TFakeAnimationPlayer& fake = *player;
  Screen.SetAnimationPlayer(std::move(player));
  // Four patterns at two ticks each make the wait of 8, although the player reports no timing
  // frames.
  EXPECT_EQ(Exec({kCmdMapAnimation, 0, {3, 10001, 1, 0}}), 8);
  EXPECT_EQ(fake.Bound, 3);
  EXPECT_TRUE(Screen.AnimationRunning);
  // After seven ticks the animation is on frame 7 / 2 = 3, so the screen flash has level 4 and the
  // party's level 3. Sounds are played once a frame, not once a tick, and the eighth Update ends
  // the run.
  for (int tick = 1; tick < 8; ++tick) Screen.Update();
  EXPECT_TRUE(Screen.AnimationRunning);
  EXPECT_EQ(Screen.FlashBlue, 31);
  EXPECT_EQ(Screen.GetFlashLevel(), 7 / 2 + 1);
  EXPECT_EQ(LcfgParty->FlashLevel, 7 / 2);
  EXPECT_EQ(fake.Sounds, (std::vector<int32_t>{0, 1, 2, 3}));
  Screen.DrawMapAnimation(Board);
  ASSERT_EQ(fake.Draws.size(), 1u);
  EXPECT_EQ(fake.Draws[0][2], 3);
  Screen.Update();
  EXPECT_FALSE(Screen.AnimationRunning);
}

// "This event" is the event whose page runs the script; a common event runs for none, and its
// animation on "this event" plays all the same (sounds, screen flash, the wait) on no character.
TEST_F(EffectsTest, AMapAnimationOnThisEventTakesTheOwnerOrNoneInACommonEvent) {
  TLcfAnimationItem& animation = LcfAnimation->GetOrCreateItem(3);
  animation.Patterns.SetCount(4);
  auto player = std::make_unique<TFakeAnimationPlayer>();
  TFakeAnimationPlayer& fake = *player;
  Screen.SetAnimationPlayer(std::move(player));
  // The target 10005 means "this event". With owner 4 it resolves to event 4; with owner 0 it
  // stays 0, and the command still leaves the full wait.
  EXPECT_EQ(Exec({kCmdMapAnimation, 0, {3, 10005, 1, 0}}, 4), 8);
  EXPECT_EQ(Screen.AnimationTarget, 4);
  EXPECT_EQ(Exec({kCmdMapAnimation, 0, {3, 10005, 1, 0}}, 0), 8);
  EXPECT_EQ(Screen.AnimationTarget, 0);
  EXPECT_TRUE(Screen.AnimationRunning);
  Screen.Update();
  EXPECT_EQ(fake.Sounds, (std::vector<int32_t>{0}));
  EXPECT_EQ(Screen.FlashBlue, 31);
  Screen.DrawMapAnimation(Board);
  EXPECT_TRUE(fake.Draws.empty());
}

// ---- Pictures ---------------------------------------------------------------------------------

TLineRow ShowBox(int32_t number, std::vector<int32_t> tail) {
  // These are the first 14 parameters of the command; the tail starts at the fifteenth, where the
  // transparency of the lower half may stand.
  std::vector<int32_t> params{number, 0, 160, 120, 0, 100, 30, 1, 100, 100, 100, 100, 0, 0};
  params.insert(params.end(), tail.begin(), tail.end());
  return {kCmdShowPicture, 0, params, "Box"};
}

TEST_F(EffectsTest, AFifteenParameterShowUsesTheUpperTransparencyForBothHalves) {
  // With 15 parameters the 55 is ignored and both halves take 30. With 16 the fifteenth counts, so
  // the lower half gets 55.
  RunForeground(MakeScript({ShowBox(1, {55}), ShowBox(2, {55, 80})}));
  const TLcfgPictureItem& old = *Pictures.GetItem(1);
  EXPECT_EQ(old.Name, "Box");
  EXPECT_EQ(old.UpperTransparency, 30);
  EXPECT_EQ(old.LowerTransparency, 30);
  EXPECT_EQ(Pictures.GetItem(2)->LowerTransparency, 55);
  EXPECT_EQ(Pictures.GetItem(2)->TargetLowerTransparency, 55);
}

TEST_F(EffectsTest, APictureNumberOutsideOneToFiftyChangesNothing) {
  RunForeground(MakeScript({ShowBox(0, {}), ShowBox(51, {}), {kCmdErasePicture, 0, {-3}}}));
  for (int32_t id = 1; id <= 50; ++id) EXPECT_TRUE(Pictures.GetItem(id)->Name.empty());
  EXPECT_EQ(Pictures.GetItem(51), nullptr);
  EXPECT_EQ(Pictures.Count(), 50);
}

TEST_F(EffectsTest, APlaceInVariablesIsRead) {
  LcfgSystem->SetVariable(4, 33);
  LcfgSystem->SetVariable(5, 44);
  // The 1 after the picture number makes the next two values variable numbers, so 4 and 5 are
  // looked up and give 33 and 44.
  RunForeground(MakeScript(
      {{kCmdShowPicture, 0, {7, 1, 4, 5, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Box"}}));
  EXPECT_EQ(Pictures.GetItem(7)->X, 33);
  EXPECT_EQ(Pictures.GetItem(7)->Y, 44);
}

TEST_F(EffectsTest, AMoveOverNoFramesSetsEveryValueOnTheNextUpdate) {
  TLcfgPictureItem& p = *Pictures.GetItem(3);
  p.Show("Box", 10, 20, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 3);
  EXPECT_EQ(
      Exec({kCmdMovePicture, 0, {3, 0, 70, 80, 0, 150, 40, 0, 50, 60, 70, 0, 2, 9, 0, 1, 25}}), 1);
  Pictures.UpdateAll();
  EXPECT_EQ(p.X, 70);
  EXPECT_EQ(p.Y, 80);
  EXPECT_EQ(p.Zoom, 150);
  EXPECT_EQ(p.UpperTransparency, 40);
  EXPECT_EQ(p.LowerTransparency, 25);
  EXPECT_EQ(p.Tone, (std::array<double, 4>{50, 60, 70, 0}));
  EXPECT_EQ(p.EffectStrength, 9);
}

TEST_F(EffectsTest, AMoveGlidesToItsTargetOnItsLastFrame) {
  TLcfgPictureItem& p = *Pictures.GetItem(3);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  // 90 over three frames gives steps of 30, and the third has to hit 90 exactly.
  p.Move(90, 30, 100, 0, 0, 100, 100, 100, 100, 0, 0, 3);
  std::vector<double> xs;
  for (int frame = 0; frame < 3; ++frame) {
    p.Update();
    xs.push_back(p.X);
  }
  EXPECT_EQ(xs, (std::vector<double>{30, 60, 90}));
}

TEST_F(EffectsTest, AStoppedRotationFinishesItsTurnAndStaysUpright) {
  TLcfgPictureItem& p = *Pictures.GetItem(4);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 30);
  for (int frame = 0; frame < 5; ++frame) p.Update();
  EXPECT_EQ(p.Angle, 150);
  // Stopped with many frames left: it keeps turning while a whole turn still fits.
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 60);
  EXPECT_EQ(p.Effect, TLcfgPictureItem::kNoEffect);
  std::vector<double> angles;
  // Ten frames more than the move lasts, to see that the angle stays at 0 afterwards.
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
  // At 30 a frame a whole turn of 256 takes 256 / 30 = 8 frames in integers, so the picture may
  // not come to rest before index 60 - 8 = 52.
  EXPECT_GE(upright - angles.begin(), 60 - 256 / 30);
}

TEST_F(EffectsTest, AStoppedRotationOverNoFramesTurnsUprightWithinATurn) {
  TLcfgPictureItem& p = *Pictures.GetItem(4);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 100);
  p.Update();
  p.Update();
  // A move over no frames does not snap the angle from 200 to 0; the turn is finished by the
  // following Update.
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  p.Update();  // 200 + 100 = 300: past the turn, upright
  EXPECT_EQ(p.Angle, 0);
  p.Update();
  EXPECT_EQ(p.Angle, 0);
}

TEST_F(EffectsTest, AWaveFadesOutAndAnotherEffectTakesOverAtOnce) {
  TLcfgPictureItem& p = *Pictures.GetItem(5);
  p.Show("Box", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 8);
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2);
  // Unlike a rotation, a stopped wave keeps its effect while the strength glides from 8 to 0,
  // since the fading wave still has to be drawn.
  EXPECT_EQ(p.Effect, TLcfgPictureItem::kWave);
  p.Update();
  p.Update();
  EXPECT_EQ(p.EffectStrength, 0);
  EXPECT_EQ(p.WavePhase, 16);
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, 1, 6, 10);
  EXPECT_EQ(p.Effect, TLcfgPictureItem::kRotation);
  // A switch to a different effect does not glide: the new strength holds at once, even with 10
  // frames to go.
  EXPECT_EQ(p.EffectStrength, 6);
}

TEST_F(EffectsTest, SplitHalvesAreDrawnEachWithItsOwnTransparency) {
  TLcfgPictureItem& p = *Pictures.GetItem(1);
  // Upper half opaque, lower half invisible: the rows 0..1 of the image only.
  p.Show("Box", 100, 100, false, 100, 0, 100, true, 100, 100, 100, 100, 0, 0);
  Pictures.DrawAll(Board);
  EXPECT_EQ(Pixel(98, 98), Rgb565(0, 255, 0));
  EXPECT_EQ(Pixel(98, 99), Rgb565(255, 0, 0));
  EXPECT_EQ(Pixel(98, 100), kBlack);
  EXPECT_EQ(Pixel(98, 101), kBlack);
  // The other way round.
  Board.Clear();
  p.Show("Box", 100, 100, false, 100, 100, 0, true, 100, 100, 100, 100, 0, 0);
  Pictures.DrawAll(Board);
  EXPECT_EQ(Pixel(98, 98), kBlack);
  EXPECT_EQ(Pixel(98, 101), Rgb565(255, 0, 0));
  // Without the flag the whole image takes the upper transparency.
  Board.Clear();
  p.Show("Box", 100, 100, false, 100, 0, 100, false, 100, 100, 100, 100, 0, 0);
  Pictures.DrawAll(Board);
  EXPECT_EQ(Pixel(98, 98), Rgb565(0, 255, 0));
  EXPECT_EQ(Pixel(98, 101), Rgb565(255, 0, 0));
}

TEST_F(EffectsTest, SplitHalvesAtOneOpacityPutTheSamePixelsAsTwoDraws) {
  TLcfgPictureItem& p = *Pictures.GetItem(1);
  p.Show("Box", 100, 100, false, 100, 0, 0, true, 100, 100, 100, 100, 1, 0);
  // Has to be the size of Board, since the two buffers are compared over their whole length.
  TCirrelBoard halves(320, 240);
  for (int32_t angle : {0, 13, 64, 100, 170, 201}) {
    for (int32_t zoom : {100, 250, 730}) {
      SCOPED_TRACE(::testing::Message() << "angle " << angle << " zoom " << zoom);
      p.Angle = angle;
      p.Zoom = zoom;
      Board.Clear();
      Pictures.DrawAll(Board);
      halves.Clear();
      for (TCirrelSheet* sheet : {&p.UpperSheet, &p.LowerSheet})
        halves.RotateDraw(100, 100, *sheet, sheet->GetBoundsRect(), 2, 2,
                          static_cast<uint8_t>(angle), zoom / 100.0);
      EXPECT_TRUE(std::equal(Board.GetBits(), Board.GetBits() + 320 * 240, halves.GetBits()));
      // Two empty boards would be equal as well, so something must have been drawn.
      EXPECT_TRUE(std::any_of(Board.GetBits(), Board.GetBits() + 320 * 240,
                              [](uint16_t c) { return c != kBlack; }));
    }
  }
}

TEST_F(EffectsTest, ErasingKeepsThePlaceAndToneThatALaterMoveStartsFrom) {
  TLcfgPictureItem& p = *Pictures.GetItem(9);
  p.Show("Box", 40, 50, false, 100, 0, 0, false, 20, 100, 100, 100, 0, 0);
  Pictures.DrawAll(Board);
  EXPECT_NE(Pixel(40, 50), kBlack);
  RunForeground(MakeScript({{kCmdErasePicture, 0, {9}}}));
  // Erasing clears the name, which is enough to keep the picture off the board, and leaves the
  // other values for the next move to start from.
  EXPECT_TRUE(p.Name.empty());
  EXPECT_EQ(p.X, 40);
  EXPECT_EQ(p.Tone[0], 20);
  Board.Clear();
  Pictures.DrawAll(Board);
  EXPECT_EQ(Pixel(40, 50), kBlack);
}

TEST_F(EffectsTest, PicturesThatScrollWithTheMapFollowTheView) {
  Pictures.GetItem(1)->Show("Box", 100, 100, true, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  Pictures.GetItem(2)->Show("Box", 100, 100, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  const TWideMap map;
  // The view moves in sixteenths of a pixel: 160 to the right takes 10 pixels off x, and 32 down
  // takes 2 off y. The start and target shift along with the current place, or a glide under way
  // would drift off the map.
  ScrollMapView(TMapScroll::Right, 160);
  ScrollMapView(TMapScroll::Down, 32);
  EXPECT_EQ(Pictures.GetItem(1)->X, 90);
  EXPECT_EQ(Pictures.GetItem(1)->TargetX, 90);
  EXPECT_EQ(Pictures.GetItem(1)->StartY, 98);
  EXPECT_EQ(Pictures.GetItem(2)->X, 100);
}

TEST_F(EffectsTest, APictureListThatDoesNotReadLeavesFiftyFreshPictures) {
  Pictures.GetItem(1)->Show("Box", 1, 2, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  const std::vector<uint8_t> cut = {3, 1, 4, 9};  // three pictures, the first cut short
  TReader r(cut);
  EXPECT_ANY_THROW(Pictures.LoadFromStream(r));
  EXPECT_EQ(Pictures.Count(), 50);
  for (int32_t id = 1; id <= 50; ++id) EXPECT_TRUE(Pictures.GetItem(id)->Name.empty());
}

// ---- Parallax ---------------------------------------------------------------------------------

void ConfigureStripe(TLcfgPanorama& panorama, bool scrollH, bool autoH, int32_t speedH,
                     int32_t mapWidth = 40) {
  // The image is loaded after Configure because that call supplies its name; the offsets wrap by
  // the size of the loaded image.
  panorama.Configure("Stripe", true, scrollH, false, autoH, false, false, false, false, true,
                     speedH, 0, mapWidth, 30);
  panorama.LoadImage();
}

TEST_F(EffectsTest, AutoScrollDriftsByTheSquareOfTheSpeedEitherWay) {
  ConfigureStripe(Panorama, true, true, -2);
  EXPECT_EQ(Panorama.ImageWidth, 32);
  Panorama.UpdateScroll();
  // The offset counts 1/32 of a pixel. A speed of -2 moves it forward by 2 x 2 = 4, and a positive
  // speed moves it back.
  EXPECT_EQ(Panorama.OffsetX, 4);
  ConfigureStripe(Panorama, true, true, 2);
  Panorama.SetOffsetX(0);
  Panorama.UpdateScroll();
  // Below 0 it wraps around the image: floor modulo, never negative.
  EXPECT_EQ(Panorama.OffsetX, 32 * 32 - 4);
  // The first step left 1020, and 255 more steps of 4 bring it back to 0 exactly.
  for (int frame = 0; frame < 255; ++frame) Panorama.UpdateScroll();
  EXPECT_EQ(Panorama.OffsetX, 0);
  ConfigureStripe(Panorama, true, true, 0);
  Panorama.UpdateScroll();
  EXPECT_EQ(Panorama.OffsetX, 0);
}

TEST_F(EffectsTest, ABackgroundThatScrollsWithTheMapMovesAtHalfItsSpeed) {
  ConfigureStripe(Panorama, true, false, 0);
  const TWideMap map;
  ScrollMapView(TMapScroll::Right, 8 * 16);
  // The view moves 8 pixels and the background 4, which are 128 units. The 16 pixels back take 8
  // off again, and -4 pixels wrap to 1024 - 128.
  EXPECT_EQ(Panorama.OffsetX / 32, 4);
  ScrollMapView(TMapScroll::Left, 16 * 16);
  EXPECT_EQ(Panorama.OffsetX, 32 * 32 - 4 * 32);
}

TEST_F(EffectsTest, FollowingTheMapMovesThroughTheExtraWidthOnly) {
  // No wider than the screen: it stays.
  ConfigureStripe(Panorama, false, false, 0);
  LcfgMap->ViewX = 1000;
  Panorama.UpdatePosition();
  EXPECT_EQ(Panorama.OffsetX, 0);
  // A map 20 tiles wide gives a range of 0.
  ConfigureStripe(Panorama, false, false, 0, 20);
  Panorama.UpdatePosition();
  EXPECT_EQ(Panorama.OffsetX, 0);
}

TEST_F(EffectsTest, ACellNearTheRightEdgeContinuesWithTheLeftColumns) {
  ConfigureStripe(Panorama, true, false, 0);
  // Column 24 leaves 8 columns before the image's right edge, so the 16 pixel cell has to be put
  // together from two pieces: board columns 0..7 show image columns 24..31, and 8..15 show 0..7.
  Panorama.SetOffsetX(24 * 32);
  Panorama.DrawCell(Board, 0, 0, 0, 0);
  TCirrelSheet& sheet = Panorama.Sheet;
  // Board column x shows image column (24 + x) mod 32, index that + 1.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, 3), sheet.Colors[(24 + x) % 32 + 1]) << x;
  // A shake moves the piece with the tiles.
  Board.Clear();
  Panorama.DrawCell(Board, 16, 0, 2, 0);
  // The shake of 2 moves the content right, so column 16 shows what belongs two pixels further
  // left: (24 + 16 - 2) mod 32 = 6, index 7.
  EXPECT_EQ(Pixel(16, 0), sheet.Colors[(24 + 16 - 2) % 32 + 1]);
}

TEST_F(EffectsTest, TheParallaxCommandStoresTheSettingsAndLoadsTheImage) {
  RunForeground(MakeScript({{kCmdChangeParallax, 0, {1, 0, 1, -3, 0, 0}, "Stripe"}}));
  EXPECT_EQ(LcfgMap->ParallaxName, "Stripe");
  EXPECT_EQ(LcfgMap->ParallaxSpeedH, -3);
  EXPECT_TRUE(Panorama.Enabled);
  EXPECT_TRUE(Panorama.ScrollH && Panorama.AutoH);
  EXPECT_EQ(Panorama.ImageWidth, 32);
  Panorama.UpdateScroll();
  // The speed of -3 gives 3 x 3 = 9, which a mere doubling of the speed would not.
  EXPECT_EQ(Panorama.OffsetX, 9);
}

// ---- Save chunks ------------------------------------------------------------------------------

TEST_F(EffectsTest, ScreenAndPicturesComeBackFromTheSaveFileAsTheyWere) {
  // The effects are saved halfway through, with frames left to run, so that a counter or target
  // missing from the save shows up as a difference.
  Screen.SetTone(10, 20, 30, 40, 50);
  Screen.Update();
  Screen.Flash(31, 15, 3, 25, 12, TLcfgScreen::kFlashRepeat);
  Screen.Shake(4, 6, 100, 0);
  Screen.Update();
  Screen.SetWeather(TLcfgScreen::kSandstorm, 2);
  Screen.ScrollLeft(77);
  Pictures.GetItem(1)->Show("Box", 10, 20, true, 150, 10, 70, true, 80, 90, 100, 110, 1, 12);
  Pictures.GetItem(50)->Show("Box", 30, 40, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 5);
  Pictures.GetItem(50)->Move(90, 80, 50, 20, 20, 100, 100, 100, 100, 2, 7, 30);
  Pictures.UpdateAll();
  Pictures.UpdateAll();
  const std::vector<uint8_t> bytes = Save.WriteToBytes();
  const std::string path = Folder + "/Save01.lsd";
  Save.SaveToFile(path);
  const TJson before = SavedRecordToJson(&Screen, nullptr);
  const TJson picturesBefore = SavedRecordToJson(nullptr, &Pictures);
  // The live state is emptied and checked before loading, or values left from before could pass
  // for loaded ones.
  Save.ResetAll();
  EXPECT_EQ(Screen.WeatherKind, 0);
  EXPECT_TRUE(Pictures.GetItem(1)->Name.empty());
  Save.LoadFromFile(path);
  EXPECT_EQ(SavedRecordToJson(&Screen, nullptr), before);
  EXPECT_EQ(SavedRecordToJson(nullptr, &Pictures), picturesBefore);
  // Writing again compares the whole save, beyond the two records above. It works because the
  // clock stands still.
  EXPECT_EQ(Save.WriteToBytes(), bytes);
  // The images are loaded again, and the two halves split again.
  EXPECT_EQ(Pictures.GetItem(1)->UpperSheet.Width(), 4);
  // The upper sheet keeps the full 4 x 4 size with rows 2 and 3 blank, which lets both halves be
  // drawn around one centre.
  EXPECT_TRUE(Pictures.GetItem(1)->UpperSheet.IsAreaBlank(Rect(0, 2, 4, 4)));
}

}  // namespace
