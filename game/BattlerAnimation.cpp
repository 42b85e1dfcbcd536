/*
 * Turns an animation's frames into ticks and steps through them. The limit is worked out afresh on
 * every step, and the caller keeps the counter from which both the frame and the end are read.
 */
#include "game/BattlerAnimation.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"

int64_t AnimationTickLimit(int32_t animationId, bool wholeScreen,
                           const TTroopAnimationPlayer* player) {
  const TLcfAnimationItem* animation =
      LcfAnimation && animationId > 0 ? LcfAnimation->FindItem(animationId) : nullptr;
  int64_t limit = 2 * int64_t{animation ? animation->GetPatternCount() : 0};
  // Without a player a whole-screen animation has limit 0 and ends on its first step.
  if (wholeScreen)
    limit = std::min<int64_t>(limit, 2 * int64_t{player ? player->TimingFrameCount() : 0});
  return limit;
}

bool StepBattlerAnimation(
    int32_t animationId, bool wholeScreen, int32_t& counter, TTroopAnimationPlayer* player,
    TTroopScreen* screen,
    const std::function<void(const TTroopAnimationPlayer::TFlash&, bool)>& flashTarget) {
  ++counter;
  if (counter >= AnimationTickLimit(animationId, wholeScreen, player)) return false;
  if (!player) return true;
  int32_t frame = counter / 2;
  if (screen) screen->ApplyScreenFlash(player->GetScreenFlash(frame));
  int32_t shake = player->GetShakeKind(frame);
  flashTarget(player->GetTargetFlash(frame), shake == 1);
  if (shake == 2 && screen) screen->ShakeScreen(3, 4, 30);
  // Two ticks share a frame, so its sounds start on the odd one alone: counters 2 and 3 both show
  // frame 1, and 3 plays its sounds.
  if (counter % 2 == 1) player->PlayFrameSounds(frame);
  return true;
}
