#pragma once
// The whole-screen effects of a running game: the colour tone, the screen flash, the sideways
// shake, the weather layer (rain, snow, fog, sandstorm) and a battle animation shown on the map.
// Event commands set them, the battle flashes and shakes the screen, and every drawer of the map
// and of battles reads the current tone and the shake offset. Saved with the game.
#include <array>
#include <cstdint>
#include <memory>

#include "data/Catalog.h"
#include "game/BattlerAnimation.h"
#include "game/LGD_Character.h"
#include "media/CirrelBoard.h"
#include "media/CirrelSheet.h"
#include "media/Types.h"

class TLcfgCharacter;

class TLcfgScreen : public TCatalogBaseItem {
 public:
  enum : int32_t { kWeatherNone = 0, kRain = 1, kSnow = 2, kFog = 3, kSandstorm = 4 };
  enum : int32_t { kFlashOnce = 0, kFlashRepeat = 1, kFlashStopped = 2 };
  // The weather field that is repeated over the screen, in pixels, and the pan offsets' ranges
  // in 1/16 pixel.
  static constexpr int32_t kFieldWidth = 320;
  static constexpr int32_t kFieldHeight = 160;
  static constexpr int32_t kPanWidth = kFieldWidth * 16;
  static constexpr int32_t kPanHeight = kFieldHeight * 16;
  // The particles are numbered from 1 to 255 (kParticles - 1); number 0 is never used.
  static constexpr int32_t kParticles = 256;

  // Makes the weather's sheets and starts from the reset effects. It installs nothing: the party
  // and the actors flash the screen that the live-state set makes and names in LcfgScreen.
  TLcfgScreen();
  ~TLcfgScreen() override;
  KESTREL_RECORD_SCHEMA

  std::array<int32_t, 4> ToneTarget{100, 100, 100, 100};
  std::array<double, 4> Tone{100, 100, 100, 100};
  int32_t ToneFrames = 0;
  int32_t FlashMode = 0;
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  int32_t ShakeMode = 0;
  int32_t ShakeStrength = 0;
  int32_t ShakeSpeed = 0;
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;
  int32_t ShakeFrames = 0;
  int32_t PanX = 0;
  int32_t PanY = 0;
  int32_t AnimationID = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  uint8_t AnimationRunning = 0;
  uint8_t AnimationWholeScreen = 0;
  int32_t WeatherKind = 0;
  int32_t WeatherStrength = 0;

  // Not saved: what a repeating flash starts again with.
  double RepeatLevel = 0;
  int32_t RepeatFrames = 0;

  // One weather particle: its life, place and, in a sandstorm, brightness and motion.
  struct TParticle {
    int32_t Life = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Value = 0;
    double VelocityX = 0, VelocityY = 0;
    double AccelerationX = 0, AccelerationY = 0;
  };
  std::array<TParticle, kParticles> Particles{};
  // The fog and sand layers' drift counters, one step per drawn frame.
  int32_t DriftCounter1 = 0;
  int32_t DriftCounter2 = 0;

  void Reset() override;
  // The weather palette again, and a running map animation bound again.
  void AfterLoad() override;

  // Tone in percent (saturation 100 unchanged); over 0 frames it is taken at once.
  void SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  void Flash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames,
             int32_t mode);
  void StopFlash();
  void Shake(int32_t strength, int32_t speed, int32_t frames, int32_t mode);
  void StopShake() { ShakeFrames = 0; }
  // Kind 0..4 and strength 0..2; sets the weather palette.
  void SetWeather(int32_t kind, int32_t strength);

  // The battle animation on the map: a character code (10001 the party, 10002..10004 the
  // vehicles, another the live map event with that id) or, whole screen, none.
  void ShowMapAnimation(int32_t animationId, int32_t targetCode, bool wholeScreen);
  void StopMapAnimation() { AnimationRunning = 0; }
  // The player bound to the saved animation again (after a load).
  void RestoreMapAnimation();
  void SetAnimationPlayer(std::unique_ptr<TMapAnimationPlayer> player);
  TMapAnimationPlayer* AnimationPlayer() const { return Player.get(); }
  // The animation's frame count, 0 for a missing one.
  static int32_t AnimationFrameCount(int32_t animationId);
  // The character a code names now, or null.
  static TLcfgCharacter* FindTarget(int32_t code);

  // The view moved by an amount in 1/16 pixel: the weather layer moves with the map. Each gives
  // how many whole fields the offset passed.
  int32_t ScrollUp(int32_t amount);
  int32_t ScrollDown(int32_t amount);
  int32_t ScrollLeft(int32_t amount);
  int32_t ScrollRight(int32_t amount);

  // Current values, rounded halves to even.
  int32_t GetToneRed() const;
  int32_t GetToneGreen() const;
  int32_t GetToneBlue() const;
  int32_t GetToneSaturation() const;
  int32_t GetFlashLevel() const;
  TPoint GetShake() const { return TPoint{ShakeX, ShakeY}; }
  // The shake, tone and flash the map's characters are drawn with this frame.
  TScreenLook Look() const;
  // A sheet takes the screen's tone and flash (its screen colour control).
  void ApplyTone(TCirrelSheet& sheet) const { Look().ApplyTone(sheet); }

  // Once a frame, by the map scene and the battle scene.
  void Update();
  void UpdateWeather();
  void DrawWeather(TCirrelBoard& board);
  void DrawMapAnimation(TCirrelBoard& board);

  // The sheets the weather is drawn from, made with the screen effects (the noise takes its
  // colours from the random source then).
  TCirrelSheet& RainSheet() { return RainSheetCache; }
  TCirrelSheet& NoiseSheet() { return NoiseSheetCache; }
  // The palette of the fog's and the sandstorm's noise and their layers' opacities, for the
  // weather in force: set with the weather and after a save is read.
  void SetWeatherPalette();

 private:
  void MakeSheets();
  // Every reset scatters the particles anew: a life, an x and a y each, from the random source.
  void ScatterParticles();
  void UpdateMapAnimation();

  std::unique_ptr<TMapAnimationPlayer> Player;
  TCirrelSheet RainSheetCache;
  TCirrelSheet NoiseSheetCache;
  // The noise sheet's 16 x 16 block repeated side by side: a row of blocks is one draw. Its
  // colours are looked up once a frame into FogColours, from which both layers are mixed.
  TCirrelSheet FogStrip;
  TCirrelBoard FogColours;
  static constexpr int32_t kStripBlocks = 22;
  // The blocks first..last of a layer's row, block j at (j x 16 + shift, y), as far as they
  // reach the board, mixed at Opacity.
  void DrawBlockRow(TCirrelBoard& board, int32_t first, int32_t last, int32_t shift, int32_t y,
                    int32_t opacity);
  int32_t FogOpacity1 = 0;
  int32_t FogOpacity2 = 0;
};

// The screen effects; the save-data object creates them.
extern TLcfgScreen* LcfgScreen;
