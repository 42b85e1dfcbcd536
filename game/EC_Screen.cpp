#include "game/EC_Screen.h"

#include <algorithm>

#include "game/LGD_Character.h"
#include "game/LGD_Effects.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"

namespace {

// How long a continuous shake lasts.
constexpr int32_t kContinuousShakeFrames = 65535;

// Times are given in tenths of a second: six frames each.
int32_t FramesOf(int32_t tenths) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tenths} * 6, INT32_MIN, INT32_MAX));
}

// A wait parameter whose low byte is set makes the script wait the effect's time, at least one
// frame.
void WaitIfAsked(TLcfgBaseScripter& s, int32_t waitParam, int32_t tenths) {
  if (waitParam & 0xFF) s.WaitCounter = std::max(1, FramesOf(tenths));
}

// A place given as constants (mode 0) or as the ids of the variables that hold it.
void ReadPlace(const TLcfEventScriptLine& line, int32_t modeIndex, int32_t& x, int32_t& y) {
  x = line.GetParam(modeIndex + 1);
  y = line.GetParam(modeIndex + 2);
  if (line.GetParam(modeIndex) != 0) {
    x = GetGameVariable(x);
    y = GetGameVariable(y);
  }
}

TLcfgPictureItem* Picture(int32_t number) {
  return LcfgPicture ? LcfgPicture->GetItem(number) : nullptr;
}

}  // namespace

void CmdTintScreen(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgScreen) return;
  LcfgScreen->SetTone(line.GetParam(0), line.GetParam(1), line.GetParam(2), line.GetParam(3),
                      FramesOf(line.GetParam(4)));
  WaitIfAsked(s, line.GetParam(5), line.GetParam(4));
}

void CmdFlashScreen(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgScreen) return;
  const int32_t mode = line.ParamCount() >= 7 ? line.GetParam(6) : 0;
  if (mode == 2) {
    LcfgScreen->StopFlash();
    return;
  }
  if (mode != 0 && mode != 1) return;
  LcfgScreen->Flash(line.GetParam(0), line.GetParam(1), line.GetParam(2), line.GetParam(3),
                    FramesOf(line.GetParam(4)), mode);
  // A repeating flash never makes the script wait.
  if (mode == 0) WaitIfAsked(s, line.GetParam(5), line.GetParam(4));
}

void CmdShakeScreen(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgScreen) return;
  const int32_t mode = line.ParamCount() >= 5 ? line.GetParam(4) : 0;
  if (mode == 0) {
    LcfgScreen->Shake(line.GetParam(0), line.GetParam(1), FramesOf(line.GetParam(2)), 0);
    WaitIfAsked(s, line.GetParam(3), line.GetParam(2));
  } else if (mode == 1) {
    LcfgScreen->Shake(line.GetParam(0), line.GetParam(1), kContinuousShakeFrames, 1);
  } else if (mode == 2) {
    LcfgScreen->StopShake();
  }
}

void CmdWeather(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgScreen) LcfgScreen->SetWeather(line.GetParam(0), line.GetParam(1));
}

void CmdShowPicture(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgPictureItem* picture = Picture(line.GetParam(0));
  if (!picture) return;
  int32_t x = 0, y = 0;
  ReadPlace(line, 1, x, y);
  // Older lines end before the lower half's transparency: the upper one serves both halves.
  const int32_t lower = line.ParamCount() > 15 ? line.GetParam(14) : line.GetParam(6);
  picture->Show(std::string(line.Text), x, y, line.GetParam(4) != 0, line.GetParam(5),
                line.GetParam(6), lower, line.GetParam(7) != 0, line.GetParam(8), line.GetParam(9),
                line.GetParam(10), line.GetParam(11), line.GetParam(12), line.GetParam(13));
}

void CmdMovePicture(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgPictureItem* picture = Picture(line.GetParam(0));
  if (!picture) return;
  int32_t x = 0, y = 0;
  ReadPlace(line, 1, x, y);
  const int32_t lower = line.ParamCount() > 16 ? line.GetParam(16) : line.GetParam(6);
  picture->Move(x, y, line.GetParam(5), line.GetParam(6), lower, line.GetParam(8), line.GetParam(9),
                line.GetParam(10), line.GetParam(11), line.GetParam(12), line.GetParam(13),
                FramesOf(line.GetParam(14)));
  WaitIfAsked(s, line.GetParam(15), line.GetParam(14));
}

void CmdErasePicture(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (TLcfgPictureItem* picture = Picture(line.GetParam(0))) picture->Erase();
}

void CmdMapAnimation(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                     const TLcfEventScriptLine& line) {
  if (!LcfgScreen) return;
  const int32_t animationId = line.GetParam(0);
  // "This event" in a script that runs for no map event names none: the animation plays, its
  // sounds and screen flash with it, on no character.
  const int32_t target = TLcfgBaseScripter::EventIdOf(line.GetParam(1), frame);
  LcfgScreen->ShowMapAnimation(animationId, target, line.GetParam(3) != 0);
  if (line.GetParam(2) != 0)
    s.WaitCounter = static_cast<int32_t>(
        std::min<int64_t>(2 * int64_t{TLcfgScreen::AnimationFrameCount(animationId)}, INT32_MAX));
}

void CmdFlashCharacter(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line) {
  // A character that is not on the map is not flashed, but the script keeps its time.
  if (TLcfgCharacter* character = CommandCharacter(line.GetParam(0), frame))
    character->SetFlash(line.GetParam(1), line.GetParam(2), line.GetParam(3), line.GetParam(4),
                        FramesOf(line.GetParam(5)));
  WaitIfAsked(s, line.GetParam(6), line.GetParam(5));
}

void CmdChangeParallax(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgMap) return;
  LcfgMap->ParallaxScrollH = line.GetParam(0) != 0;
  LcfgMap->ParallaxScrollV = line.GetParam(1) != 0;
  LcfgMap->ParallaxAutoH = line.GetParam(2) != 0;
  LcfgMap->ParallaxSpeedH = line.GetParam(3);
  LcfgMap->ParallaxAutoV = line.GetParam(4) != 0;
  LcfgMap->ParallaxSpeedV = line.GetParam(5);
  SetParallaxImage(std::string(line.Text));
}
