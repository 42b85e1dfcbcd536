/*
 * Keeps the state of the screen's effects (tone, flash, shake, scrolling pan, weather and one map
 * animation), moves it on frame by frame and draws the weather and the animation. Commands such as
 * SetTone or Shake store targets and frame counts. Update then steps the values towards them, and
 * Look hands out the clamped tone and flash together with the shake offset. The map animation runs
 * after the flash fade within Update, because it writes into the same flash fields. The weather
 * keeps its particles in one array shared by rain, snow and sand, and draws them from small sheets
 * built once in the constructor. Pan and shake are shared by the weather and animation drawing, so
 * both move with the view.
 */
#include "game/LGD_Screen.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "game/EffectMath.h"
#include "game/LGD_Character.h"
#include "game/LGD_Map.h"
#include "media/CirrelBoard.h"
#include "media/Random.h"

TLcfgScreen* LcfgScreen = nullptr;

namespace {

// A pointer to member cannot name a single array element, so the schema reaches the elements of
// ToneTarget and Tone through these accessor functions.
template <size_t I>
int32_t& ToneTargetAt(TLcfgScreen& r) {
  return r.ToneTarget[I];
}
template <size_t I>
double& ToneAt(TLcfgScreen& r) {
  return r.Tone[I];
}

// Rounds towards minus infinity, where plain division rounds towards zero. Taking the floor
// remainder off first makes the division exact: for -17 and 16 the remainder is 15, and (-17 - 15)
// / 16 gives -2.
int64_t FloorDiv(int64_t v, int64_t n) {
  return (v - FloorMod(v, n)) / n;
}

// The fog and sand layers' opacities by strength 0..2.
constexpr int32_t kFirstLayerOpacity[] = {32, 64, 96};
constexpr int32_t kSecondLayerOpacity[] = {64, 80, 160};

// The weather field repeated over the screen: three across, four down.
constexpr int32_t kCopiesX[] = {-TLcfgScreen::kFieldWidth, 0, TLcfgScreen::kFieldWidth};
constexpr int32_t kCopiesY[] = {-TLcfgScreen::kFieldHeight, 0, TLcfgScreen::kFieldHeight,
                                2 * TLcfgScreen::kFieldHeight};

struct TRgb {
  uint8_t Red, Green, Blue;
};
constexpr TRgb kFogColors[] = {{255, 255, 255}, {240, 240, 240}, {230, 230, 230}};
constexpr TRgb kSandColors[] = {{240, 240, 180}, {230, 230, 170}, {220, 220, 160}, {255, 255, 240},
                                {255, 255, 32},  {255, 180, 32},  {255, 32, 32}};

// The character codes of the party and the first vehicle.
constexpr int32_t kPartyCode = 10001;
constexpr int32_t kFirstVehicleCode = 10002;

}  // namespace

// Built on the first call and shared afterwards. The repeat values of the flash, the drift
// counters, the fog opacities and the particles are not listed here, so Reset has to set them
// itself.
const TRecordSchema& TLcfgScreen::Schema() {
  using R = TLcfgScreen;
  static const TRecordSchema s{
      chunk::Int<&ToneTargetAt<0>>(1, "ToneTargetRed", 100, 100),
      chunk::Int<&ToneTargetAt<1>>(2, "ToneTargetGreen", 100, 100),
      chunk::Int<&ToneTargetAt<2>>(3, "ToneTargetBlue", 100, 100),
      chunk::Int<&ToneTargetAt<3>>(4, "ToneTargetSaturation", 100, 100),
      chunk::Double<&ToneAt<0>>(11, "ToneRed", 100.0, 100.0),
      chunk::Double<&ToneAt<1>>(12, "ToneGreen", 100.0, 100.0),
      chunk::Double<&ToneAt<2>>(13, "ToneBlue", 100.0, 100.0),
      chunk::Double<&ToneAt<3>>(14, "ToneSaturation", 100.0, 100.0),
      chunk::Int<&R::ToneFrames>(15, "ToneFrames", 0, 0),
      chunk::Int<&R::FlashMode>(20, "FlashMode", 0, 0),
      chunk::Int<&R::FlashRed>(21, "FlashRed", 0, 0),
      chunk::Int<&R::FlashGreen>(22, "FlashGreen", 0, 0),
      chunk::Int<&R::FlashBlue>(23, "FlashBlue", 0, 0),
      chunk::Double<&R::FlashLevel>(24, "FlashLevel", 0.0, 0.0),
      chunk::Int<&R::FlashFrames>(25, "FlashFrames", 0, 0),
      chunk::Int<&R::ShakeMode>(30, "ShakeMode", 0, 0),
      chunk::Int<&R::ShakeStrength>(31, "ShakeStrength", 0, 0),
      chunk::Int<&R::ShakeSpeed>(32, "ShakeSpeed", 0, 0),
      chunk::Int<&R::ShakeX>(33, "ShakeX", 0, 0),
      chunk::Int<&R::ShakeY>(34, "ShakeY", 0, 0),
      chunk::Int<&R::ShakeFrames>(35, "ShakeFrames", 0, 0),
      chunk::Int<&R::PanX>(41, "PanX", 0, 0),
      chunk::Int<&R::PanY>(42, "PanY", 0, 0),
      chunk::Int<&R::AnimationID>(43, "AnimationID", 0, 0),
      chunk::Int<&R::AnimationTarget>(44, "AnimationTarget", 0, 0),
      chunk::Int<&R::AnimationCounter>(45, "AnimationCounter", 0, 0),
      chunk::Flag<&R::AnimationRunning>(46, "AnimationRunning", 0, 0),
      chunk::Flag<&R::AnimationWholeScreen>(47, "AnimationWholeScreen", 0, 0),
      chunk::Int<&R::WeatherKind>(48, "WeatherKind", 0, 0),
      chunk::Int<&R::WeatherStrength>(49, "WeatherStrength", 0, 0),
  };
  return s;
}

TLcfgScreen::TLcfgScreen() {
  RainSheetCache.Transparent = true;
  NoiseSheetCache.Transparent = false;
  MakeSheets();
  Reset();
}

TLcfgScreen::~TLcfgScreen() = default;

// ResetFields is followed by the fields outside the schema. The fog opacities stay at 0 until
// SetWeatherPalette runs with fog or sandstorm selected.
void TLcfgScreen::Reset() {
  ResetFields();
  RepeatLevel = 0;
  RepeatFrames = 0;
  DriftCounter1 = DriftCounter2 = 0;
  FogOpacity1 = FogOpacity2 = 0;
  ScatterParticles();
}

void TLcfgScreen::AfterLoad() {
  // Values no command gives are brought back into their ranges, so that nothing indexes a
  // table outside it.
  PanX = static_cast<int32_t>(FloorMod(PanX, kPanWidth));
  PanY = static_cast<int32_t>(FloorMod(PanY, kPanHeight));
  // A NaN or infinite value would never recover by itself, since Update adds a difference computed
  // from the value itself and the result stays non-finite.
  for (double& c : Tone)
    if (!std::isfinite(c)) c = 100.0;
  if (!std::isfinite(FlashLevel)) FlashLevel = 0.0;
  // A negative counter would give a negative frame number once halved.
  AnimationCounter = std::max(AnimationCounter, 0);
}

// ---- Commands ---------------------------------------------------------------------------------

void TLcfgScreen::SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation,
                          int32_t frames) {
  ToneTarget = {red, green, blue, saturation};
  // Update divides by the remaining frames plus one, so a count of -1 would divide by zero. With 0
  // frames the tone is also set right here, without waiting for the next Update.
  ToneFrames = std::max(frames, 0);
  if (ToneFrames == 0)
    for (size_t i = 0; i < Tone.size(); ++i) Tone[i] = ToneTarget[i];
}

void TLcfgScreen::Flash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames,
                        int32_t mode) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = strength;
  FlashFrames = std::max(frames, 0);
  // Update counts the level and the frames down, so the starting values are kept apart for a
  // repeating flash to begin again from.
  RepeatLevel = FlashLevel;
  RepeatFrames = FlashFrames;
  FlashMode = mode;
}

// The level is left alone here. With no frames remaining, the next Update subtracts all of it.
void TLcfgScreen::StopFlash() {
  FlashMode = kFlashStopped;
  FlashFrames = 0;
}

void TLcfgScreen::Shake(int32_t strength, int32_t speed, int32_t frames, int32_t mode) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeFrames = std::max(frames, 0);
  ShakeMode = mode;
}

void TLcfgScreen::SetWeather(int32_t kind, int32_t strength) {
  WeatherKind = kind;
  WeatherStrength = strength;
  SetWeatherPalette();
}

// Recolours the noise sheet and the strip for the current weather. Entries 1 to 3 colour the noise
// and 4 to 7 the sand grains, so fog sets three entries and sandstorm all seven. Strength is
// clamped because it indexes the opacity tables: strength 1 gives 64 and 80. Other weather kinds
// leave colours and opacities as they are.
void TLcfgScreen::SetWeatherPalette() {
  const int32_t s = std::clamp(WeatherStrength, 0, 2);
  auto paint = [this, s](const TRgb* colors, size_t count) {
    for (size_t i = 0; i < count; ++i)
      NoiseSheetCache.SetPaletteColor(static_cast<int>(i) + 1, colors[i].Red, colors[i].Green,
                                      colors[i].Blue);
    NoiseSheetCache.UpdateColors();
    // The strip has its own palette and must get the same colours, because the fog layers are
    // drawn from it and not from the noise sheet.
    FogStrip.Palette = NoiseSheetCache.Palette;
    FogStrip.UpdateColors();
    FogOpacity1 = kFirstLayerOpacity[s];
    FogOpacity2 = kSecondLayerOpacity[s];
  };
  if (WeatherKind == kFog) paint(kFogColors, std::size(kFogColors));
  if (WeatherKind == kSandstorm) paint(kSandColors, std::size(kSandColors));
}

// ---- The map animation ------------------------------------------------------------------------

void TLcfgScreen::SetAnimationPlayer(std::unique_ptr<TMapAnimationPlayer> player) {
  Player = std::move(player);
  RestoreMapAnimation();
}

// Replaces an animation that is still running. It also works without a player: the counter then
// runs on and the animation ends at its usual time, only unseen and unheard.
void TLcfgScreen::ShowMapAnimation(int32_t animationId, int32_t targetCode, bool wholeScreen) {
  AnimationID = animationId;
  AnimationTarget = targetCode;
  AnimationWholeScreen = wholeScreen ? 1 : 0;
  AnimationCounter = 0;
  AnimationRunning = 1;
  if (Player) Player->SetAnimation(animationId, false, false);
}

// AnimationCounter is not touched, so the animation goes on from the frame it had reached.
void TLcfgScreen::RestoreMapAnimation() {
  if (AnimationRunning && Player) Player->SetAnimation(AnimationID, false, false);
}

// Returns 0 without a database, for an id of 0 or less and for an unknown id, which makes
// UpdateMapAnimation end such an animation on its first step.
int32_t TLcfgScreen::AnimationFrameCount(int32_t animationId) {
  const TLcfAnimationItem* animation =
      LcfAnimation && animationId > 0 ? LcfAnimation->FindItem(animationId) : nullptr;
  return animation ? animation->GetPatternCount() : 0;
}

// Codes 10002 to 10004 select vehicles 0 to 2, and a code that is neither party nor vehicle is
// looked up as an event. The result can be null, so callers check it.
TLcfgCharacter* TLcfgScreen::FindTarget(int32_t code) {
  if (!LcfgMap) return nullptr;
  const TLcfgMapLinks& links = LcfgMap->Links;
  if (code == kPartyCode) return links.Party;
  if (code >= kFirstVehicleCode && code < kFirstVehicleCode + 3)
    return links.Vehicles[static_cast<size_t>(code - kFirstVehicleCode)];
  return LcfgMap->Events.FindItem(code);
}

void TLcfgScreen::UpdateMapAnimation() {
  if (!AnimationRunning) return;
  ++AnimationCounter;
  // A pattern lasts two counter steps. With 5 patterns the counter shows frame 4 at 8 and 9, and
  // the animation ends on reaching 10. The 64-bit product cannot overflow for a large count.
  if (int64_t{AnimationCounter} >= 2 * int64_t{AnimationFrameCount(AnimationID)}) {
    AnimationRunning = 0;
    return;
  }
  if (!Player) return;
  const int32_t frame = AnimationCounter / 2;
  // The frame's screen flash shows for this frame only; a repeating flash keeps its mode.
  const TTroopAnimationPlayer::TFlash flash = Player->GetScreenFlash(frame);
  FlashRed = flash.Red;
  FlashGreen = flash.Green;
  FlashBlue = flash.Blue;
  FlashLevel = flash.Strength;
  // With no frames left, the next Update clears this level before the following animation frame
  // writes its own, or puts back the stored level if the flash repeats.
  FlashFrames = 0;
  if (TLcfgCharacter* target = FindTarget(AnimationTarget)) {
    const TTroopAnimationPlayer::TFlash t = Player->GetTargetFlash(frame);
    target->SetFlash(t.Red, t.Green, t.Blue, t.Strength, 0);
  }
  // Both counter values of a pattern lead to the same frame, so sounds start on the odd one alone
  // and play once per pattern. The first step sets the counter to 1 and so plays frame 0.
  if (AnimationCounter % 2 == 1) Player->PlayFrameSounds(frame);
}

// ---- The view -----------------------------------------------------------------------------------

namespace {
// Moves a pan value, wraps it into 0 .. range - 1 and returns which way it wrapped. One range is
// added beforehand, so the result is 1 without a wrap, 0 after one below zero and 2 after one past
// the end. With a range of 100, moving 10 by -30 gives pan 80 and returns 0, while moving 90 by 30
// gives pan 20 and returns 2.
int32_t MovePan(int32_t& pan, int64_t by, int32_t range) {
  const int64_t sum = int64_t{pan} + by + range;
  pan = static_cast<int32_t>(FloorMod(sum, range));
  return static_cast<int32_t>(FloorDiv(sum, range));
}
}  // namespace

int32_t TLcfgScreen::ScrollUp(int32_t amount) {
  // The amount is widened before it is negated, since the lowest int32_t has no positive
  // counterpart in 32 bits.
  return MovePan(PanY, -int64_t{amount}, kPanHeight);
}
int32_t TLcfgScreen::ScrollDown(int32_t amount) {
  return MovePan(PanY, amount, kPanHeight);
}
int32_t TLcfgScreen::ScrollLeft(int32_t amount) {
  return MovePan(PanX, -int64_t{amount}, kPanWidth);
}
int32_t TLcfgScreen::ScrollRight(int32_t amount) {
  return MovePan(PanX, amount, kPanWidth);
}

// ---- Current values ---------------------------------------------------------------------------

int32_t TLcfgScreen::GetToneRed() const {
  return RoundHalfEven(Tone[0]);
}
int32_t TLcfgScreen::GetToneGreen() const {
  return RoundHalfEven(Tone[1]);
}
int32_t TLcfgScreen::GetToneBlue() const {
  return RoundHalfEven(Tone[2]);
}
int32_t TLcfgScreen::GetToneSaturation() const {
  return RoundHalfEven(Tone[3]);
}
int32_t TLcfgScreen::GetFlashLevel() const {
  return RoundHalfEven(FlashLevel);
}

// Limits the values only in the returned copy. The fields keep what the commands gave, so a fade
// towards a tone above 200 still runs at its full rate.
TScreenLook TLcfgScreen::Look() const {
  TScreenLook look;
  look.Shake = GetShake();
  look.Toned = true;
  look.Red = std::clamp(GetToneRed(), 0, 200);
  look.Green = std::clamp(GetToneGreen(), 0, 200);
  look.Blue = std::clamp(GetToneBlue(), 0, 200);
  look.Saturation = std::clamp(GetToneSaturation(), 0, 200);
  look.FlashRed = std::clamp(FlashRed, 0, 31);
  look.FlashGreen = std::clamp(FlashGreen, 0, 31);
  look.FlashBlue = std::clamp(FlashBlue, 0, 31);
  look.FlashLevel = std::clamp(GetFlashLevel(), 0, 32);
  return look;
}

// ---- Once a frame -----------------------------------------------------------------------------

void TLcfgScreen::Update() {
  // The counters go down before they are used as divisors, which makes the last step divide by 1
  // and land on the target. From tone 100 to 200 in 4 frames the steps are 100/4, 75/3, 50/2 and
  // 25/1, which is 25 each time.
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;
  for (size_t i = 0; i < Tone.size(); ++i) Tone[i] += (ToneTarget[i] - Tone[i]) / (ToneFrames + 1);
  FlashLevel -= FlashLevel / (FlashFrames + 1);
  // The faded level is replaced within the same Update, so the zero at the end of a cycle is not
  // drawn. A repeat with 0 frames starts again on each Update and so holds its level.
  if (FlashFrames == 0 && FlashMode == kFlashRepeat) {
    FlashLevel = RepeatLevel;
    FlashFrames = RepeatFrames;
  }
  if (ShakeFrames > 0) {
    // The phase comes from the frames still left. FloorMod keeps it within 0 to 255 even for a
    // negative speed, as the table takes a uint8_t.
    const int64_t angle = FloorMod(int64_t{ShakeFrames} * (int64_t{ShakeSpeed} + 2) * 4, 256);
    const int32_t e = static_cast<int32_t>(
        std::trunc(TableSin(static_cast<uint8_t>(angle)) * (2.0 * ShakeStrength + 1)));
    // Limits how far the offset may move in one frame. Strength 4 and speed 4 swing up to 9 pixels
    // but move at most 5 per frame. The minimum of 1 also keeps the lower bound of the clamp below
    // the upper one.
    const int32_t step =
        static_cast<int32_t>(std::max<int64_t>(1, int64_t{ShakeStrength} * ShakeSpeed / 4 + 1));
    ShakeX = std::clamp(e, ShakeX - step, ShakeX + step);
    ShakeY = 0;
  } else {
    ShakeX = ShakeY = 0;
  }
  // This must follow the flash fade above: FlashFrames is 0 during an animation, so fading
  // afterwards would wipe out the level just written.
  UpdateMapAnimation();
  UpdateWeather();
}

// Random lives keep the particles from all running out on the same frame. Element 0 is cleared but
// not used, as the weather loops start at 1 or 3.
void TLcfgScreen::ScatterParticles() {
  Particles[0] = TParticle{};
  for (int32_t i = 1; i < kParticles; ++i) {
    TParticle& p = Particles[static_cast<size_t>(i)];
    p = TParticle{};
    p.Life = RandomInt(40);
    p.X = RandomInt(kFieldWidth);
    p.Y = RandomInt(kFieldHeight);
  }
}

// Moves living particles and gives dead ones a random chance to start again, which spreads out the
// restarts. Strength plays no part here: all 100 drops or flakes move, and DrawWeather decides how
// many are shown. Fog has no particles and returns at once.
void TLcfgScreen::UpdateWeather() {
  if (WeatherKind != kRain && WeatherKind != kSnow && WeatherKind != kSandstorm) return;
  auto reborn = [](TParticle& p, int32_t life) {
    p.Life = life;
    p.X = RandomInt(kFieldWidth);
    p.Y = RandomInt(kFieldHeight);
  };
  if (WeatherKind == kRain) {
    for (int32_t i = 1; i <= 100; ++i) {
      TParticle& p = Particles[static_cast<size_t>(i)];
      if (p.Life > 0) {
        --p.Life;
        // One pixel left for four down follows the slant of the streak drawn in MakeSheets.
        p.X -= 1;
        p.Y += 4;
      } else if (RandomInt(10) == 0) {
        reborn(p, 12);
      }
    }
  } else if (WeatherKind == kSnow) {
    for (int32_t i = 1; i <= 100; ++i) {
      TParticle& p = Particles[static_cast<size_t>(i)];
      if (p.Life > 0) {
        --p.Life;
        p.X -= RandomInt(2);
        p.Y += RandomInt(2) + 2;
      } else if (RandomInt(20) == 0) {
        reborn(p, 30);
      }
    }
  } else {
    for (int32_t i = 3; i < kParticles; ++i) {
      TParticle& p = Particles[static_cast<size_t>(i)];
      if (p.Life > 0) {
        --p.Life;
        p.VelocityX += p.AccelerationX;
        p.VelocityY += p.AccelerationY;
        p.X += static_cast<int32_t>(std::trunc(p.VelocityX));
        p.Y += static_cast<int32_t>(std::trunc(p.VelocityY));
        p.Value += 2;
      } else if (RandomInt(10) == 0) {
        // Grains start on a half ellipse around x = 160, y = 0, twice as wide as it is high, and
        // accelerate outwards in the direction they started in.
        const auto a = static_cast<uint8_t>(RandomInt(127) + 1);
        const int32_t r = RandomInt(80) + 16;
        p.Life = 80;
        p.X = static_cast<int32_t>(std::trunc(2.0 * r * TableCos(a))) + 160;
        p.Y = static_cast<int32_t>(std::trunc(r * TableSin(a)));
        // The value is the grain's opacity. It grows by 2 a frame from 180 and passes 255 after 38
        // frames, so DrawWeather clamps it.
        p.Value = 180;
        p.VelocityX = p.VelocityY = 0;
        p.AccelerationX = 2 * TableCos(a);
        p.AccelerationY = 2 * TableSin(a);
      }
    }
  }
}

// ---- Drawing ----------------------------------------------------------------------------------

void TLcfgScreen::MakeSheets() {
  // A streak leaning one pixel every four rows, and a 2 x 2 flake below it.
  RainSheetCache.SetSize(6, 26);
  RainSheetCache.SetPaletteColor(1, 255, 255, 255);
  for (int row = 0; row < 24; ++row) RainSheetCache.ScanLine(row)[5 - row / 4] = 1;
  RainSheetCache.FillRect(Rect(0, 24, 2, 26), 1);
  RainSheetCache.UpdateColors();
  // Noise of the three fog colours, and the four sand grains below it.
  NoiseSheetCache.SetSize(16, 18);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col)
      NoiseSheetCache.ScanLine(row)[col] = static_cast<uint8_t>(RandomInt(3) + 1);
  for (int row = 16; row < 18; ++row)
    for (int col = 0; col < 4; ++col)
      NoiseSheetCache.ScanLine(row)[col] = static_cast<uint8_t>(4 + col);
  // The strip repeats the noise block side by side, so the noise has to be filled in before it is
  // copied.
  FogStrip.SetSize(16 * kStripBlocks, 16);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16 * kStripBlocks; ++col)
      FogStrip.ScanLine(row)[col] = NoiseSheetCache.ScanLine(row)[col % 16];
  SetWeatherPalette();
}

void TLcfgScreen::DrawWeather(TCirrelBoard& board) {
  const int32_t s = std::clamp(WeatherStrength, 0, 2);
  if (WeatherKind == kRain || WeatherKind == kSnow) {
    const bool rain = WeatherKind == kRain;
    TCirrelSheet& sheet = RainSheet();
    ApplyTone(sheet);
    const TRect piece = rain ? Rect(0, 0, 6, 24) : Rect(0, 24, 2, 26);
    const int32_t maxLife = rain ? 12 : 30;
    // Gives 20, 60 or 100 particles. The maximum matches the 100 that UpdateWeather moves.
    const int32_t count = s * 40 + 20;
    // Pan counts sixteenths of a pixel while shake counts whole pixels, so a pan of 40 shifts the
    // field by 2.
    const int32_t panX = PanX / 16 + ShakeX, panY = PanY / 16 + ShakeY;
    for (int32_t i = 1; i <= count; ++i) {
      const TParticle& p = Particles[static_cast<size_t>(i)];
      // The particles are shared between the weather kinds, and a fresh or left-over one may have
      // more life than this kind gives. It stays hidden until its life has counted down into
      // range.
      if (p.Life < 1 || p.Life > maxLife) continue;
      // Opacity falls with the remaining life, so particles fade out. A raindrop at strength 0
      // goes from 60 down to 5.
      sheet.Opacity = p.Life * (s + (rain ? 5 : 7));
      for (int32_t dy : kCopiesY)
        for (int32_t dx : kCopiesX) board.Draw(p.X + panX + dx, p.Y + panY + dy, sheet, piece);
    }
    sheet.Opacity = 255;
    return;
  }
  if (WeatherKind != kFog && WeatherKind != kSandstorm) return;
  TCirrelSheet& sheet = NoiseSheet();
  ApplyTone(sheet);
  // The counters repeat with the longest period they are read with.
  DriftCounter1 = (DriftCounter1 + 1) % 8192;
  DriftCounter2 = (DriftCounter2 + 1) % 128;
  const int32_t c1 = DriftCounter1, c2 = DriftCounter2;
  const int32_t wobble =
      static_cast<int32_t>(std::trunc(8 * TableSin(static_cast<uint8_t>((c1 / 32) % 256))));
  // Each layer is the noise block drawn over a grid of rows and columns; a row of the grid is
  // drawn at once from the strip of blocks, which puts the same pixels on the board.
  // The strip's colours as the board gives them to it, looked up once for both layers.
  ApplyTone(FogStrip);
  FogStrip.Opacity = 255;
  FogColours.Brightness = board.Brightness;
  FogColours.SetSize(FogStrip.Width(), FogStrip.Height());
  FogColours.Draw(0, 0, FogStrip, FogStrip.GetBoundsRect());
  // The first layer drifts right by a pixel every four drawings and the second left by one every
  // eight. Jumping back after 16 pixels does not show, because the noise repeats with that width.
  for (int32_t i = 0; i <= 14; ++i)
    DrawBlockRow(board, -16, 19, ShakeX + (c1 / 4) % 16, i * 16 + ShakeY, FogOpacity1);
  for (int32_t i = -16; i <= 15; ++i)
    DrawBlockRow(board, 0, 20, ShakeX - (c2 / 8) % 16, i * 16 + ShakeY + wobble - 4, FogOpacity2);
  if (WeatherKind == kSandstorm) {
    // At strength 2 the last index is 255, so kParticles must be at least 256. The remainder of i
    // by 4 picks one of the four grain colours.
    for (int32_t i = 3; i <= 127 + 64 * s; ++i) {
      const TParticle& p = Particles[static_cast<size_t>(i)];
      sheet.Opacity = std::clamp(p.Value, 0, 255);
      board.Draw(p.X + ShakeX, p.Y + ShakeY, sheet, Rect(i % 4, 16, i % 4 + 1, 18));
    }
  }
  sheet.Opacity = 255;
}

// Draws blocks first to last of one grid row, leaving out those beside the board. With shift 5 and
// a width of 320, low is -1, whose block covers -11 to 4, and high is 19, which starts at 309.
// Nothing is drawn if the two ranges do not meet.
void TLcfgScreen::DrawBlockRow(TCirrelBoard& board, int32_t first, int32_t last, int32_t shift,
                               int32_t y, int32_t opacity) {
  if (y + 16 <= 0 || y >= board.Height()) return;
  // Block j covers x = j x 16 + shift .. + 15: those that reach 0 .. width - 1.
  const int64_t low = FloorDiv(-int64_t{shift} - 16, 16) + 1;
  const int64_t high = FloorDiv(int64_t{board.Width()} - 1 - shift, 16);
  const int64_t a = std::max<int64_t>(first, low), b = std::min<int64_t>(last, high);
  for (int64_t j = a; j <= b; j += kStripBlocks) {
    // The last piece is cut to the blocks that remain, so the row does not run past its last
    // block.
    const int64_t blocks = std::min<int64_t>(kStripBlocks, b - j + 1);
    board.BlendBoard(static_cast<int>(j * 16 + shift), y, FogColours,
                     Rect(0, 0, static_cast<int>(blocks * 16), 16), opacity);
  }
}

void TLcfgScreen::DrawMapAnimation(TCirrelBoard& board) {
  if (!AnimationRunning || !Player) return;
  const TLcfAnimationItem* animation =
      LcfAnimation && AnimationID > 0 ? LcfAnimation->FindItem(AnimationID) : nullptr;
  if (!animation) return;
  // The same halving as in UpdateMapAnimation, so the picture matches the flash and sounds of that
  // step.
  const int32_t frame = AnimationCounter / 2;
  const bool large = animation->AnimationFlag3 != 0;
  if (AnimationWholeScreen) {
    const int32_t x = kFieldWidth / 2 + PanX / 16 + ShakeX;
    const int32_t y = kFieldHeight / 2 + PanY / 16 + ShakeY;
    for (int32_t dy : kCopiesY)
      for (int32_t dx : kCopiesX) Player->DrawFrame(board, x + dx, y + dy, frame, large);
    return;
  }
  // The animation's scope byte set: it plays on the screen; otherwise its placement byte puts
  // it on the target's top, middle or bottom.
  if (animation->AnimationByte9 != 0) {
    Player->DrawFrame(board, 160, 120, frame, large);
    return;
  }
  // The target is looked up again for each drawing instead of being kept as a pointer, and an
  // animation whose target is not found is simply not drawn.
  const TLcfgCharacter* target = FindTarget(AnimationTarget);
  if (!target) return;
  const int32_t raise = animation->AnimationByte10 == 0   ? 24
                        : animation->AnimationByte10 == 1 ? 12
                                                          : 0;
  Player->DrawFrame(board, target->GetScreenX() + ShakeX, target->GetScreenY() - raise + ShakeY,
                    frame, large);
}
