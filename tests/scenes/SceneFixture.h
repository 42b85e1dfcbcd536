#pragma once
// A database, a live state, a display and an input poller of their own for the scene tests: the
// display headless, on a clock the test controls, with every frame wait counted.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "data/DataBaseObj.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"

namespace scenes_test {

// A clock on which every sleep takes a frame longer than asked, so that once the game has
// fallen behind (Jump) it stays about as far behind, as on a machine too slow for it.
class TSlowClock : public TClock {
 public:
  int64_t Milliseconds() override { return Now; }
  void Sleep(int64_t ms) override { Now += ms > 0 ? ms + 16 : 0; }
  void Jump(int64_t ms) { Now += ms; }

 private:
  int64_t Now = 0;
};

struct TSceneFixture {
  explicit TSceneFixture(std::shared_ptr<TClock> theClock = std::make_shared<TVirtualClock>())
      : Draw(true, std::move(theClock)), Input(Devices) {
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    Draw.Initialize();
    Draw.OnWaitFrame = [this] { Waits++; };
    GameDraw = &Draw;
    GameInput = &Input;
  }
  ~TSceneFixture() {
    GameDraw = nullptr;
    GameInput = nullptr;
  }
  TCirrelBoard& Board() { return *Draw.Board(); }
  // A key pressed for the frame in which the scene updates, released before the next.
  void Press(TLcfScene& scene, int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Devices.KeyDown(key);
      Input.Update();
      scene.Update();
      Devices.KeyUp(key);
      Input.Update();
    }
  }
  // Frames of the scene without input.
  void Frames(TLcfScene& scene, int count) {
    for (int i = 0; i < count; ++i) {
      Input.Update();
      scene.Update();
    }
  }

  TLcfDataBase DataBase;
  TLcfgSaveData SaveData;
  TInputDevices Devices;
  TCirrelDraw Draw;
  TMultiInput Input;
  int Waits = 0;
};

// A scene that fills the board with one colour (moved by the brightness, as sheets are).
class TFlatScene : public TLcfScene {
 public:
  explicit TFlatScene(uint32_t theColor) : Color(theColor) {}
  void Update() override { Updates++; }
  void Draw() override {
    Draws++;
    GameDraw->Board()->FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight), Color);
  }
  uint32_t Color;
  int Updates = 0;
  int Draws = 0;
};

}  // namespace scenes_test
