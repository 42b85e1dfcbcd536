#pragma once
// A battle animation shown on battlers (the troop's, the party's, the map's on a character): what
// it asks of the animation player and of the screen, how long it runs and one frame of it.
#include <cstdint>
#include <functional>

class TCirrelBoard;

// What the troop's battle animation asks of the battle animation player.
class TTroopAnimationPlayer {
 public:
  struct TFlash {
    int32_t Red = 0, Green = 0, Blue = 0, Strength = 0;
  };
  virtual ~TTroopAnimationPlayer() = default;
  // Binds an animation (0 for none); noTimings leaves the flash and shake tables empty.
  virtual void SetAnimation(int32_t animationId, bool mirrored, bool noTimings) = 0;
  virtual void Clear() = 0;
  virtual int32_t TimingFrameCount() const = 0;
  virtual TFlash GetTargetFlash(int32_t frame) const = 0;
  virtual TFlash GetScreenFlash(int32_t frame) const = 0;
  virtual int32_t GetShakeKind(int32_t frame) const = 0;
  virtual void PlayFrameSounds(int32_t frame) = 0;
};

// A battle animation player that can also draw a frame: what the map's battle animation needs.
// The scenes give the screen one and the actors theirs; without one an animation runs its time
// and shows nothing.
class TMapAnimationPlayer : public TTroopAnimationPlayer {
 public:
  virtual void DrawFrame(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame,
                         bool largeCells) = 0;
  // The same with a colour tint of a strength (0..31) on every cell: an actor's own animations
  // take the actor's flash.
  virtual void DrawFrameTinted(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame,
                               int32_t red, int32_t green, int32_t blue, int32_t strength,
                               bool largeCells) = 0;
};

// How many ticks a battle animation shown on battlers runs: two a frame, and for one over the
// whole screen no longer than its timings.
int64_t AnimationTickLimit(int32_t animationId, bool wholeScreen,
                           const TTroopAnimationPlayer* player);

// What the troop's animation does to the screen; the battle scene implements it.
class TTroopScreen {
 public:
  virtual ~TTroopScreen() = default;
  virtual void PlayEnemyAttackSound() = 0;
  virtual void ApplyScreenFlash(const TTroopAnimationPlayer::TFlash& flash) = 0;
  virtual void ShakeScreen(int32_t strength, int32_t speed, int32_t frames) = 0;
};

// One battle frame of an animation shown on battlers, the same for the troop and the party:
// advances the tick counter, and while the animation runs flashes the screen, gives each target
// its flash and shake through flashTarget(flash, shake), shakes the screen and plays the frame's
// sounds. Returns false once the animation has run its ticks.
bool StepBattlerAnimation(
    int32_t animationId, bool wholeScreen, int32_t& counter, TTroopAnimationPlayer* player,
    TTroopScreen* screen,
    const std::function<void(const TTroopAnimationPlayer::TFlash&, bool)>& flashTarget);
