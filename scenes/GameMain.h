#pragma once
// The program's one main window: it creates, in a fixed order, every global object of the game
// (display, input, map tree, current map, database, live state, the nine scenes), resets the
// game, runs the frame loop through the display's idle hook, and frees everything at the end.
#include <array>
#include <memory>

#include "scenes/ProgramOptions.h"
#include "scenes/SceneTable.h"

class TCirrelDraw;
class TMultiInput;
class TMultiInputSeam;
class TInputDevices;
class TLcfScene;
class TLcfMapTree;
class TLcfMap;
class TLcfDataBase;
class TLcfgSaveData;
class THeadlessPlay;
class TLcfMessagePool;
class TLcfMessageWindow;
class TMessageSeam;

class TFormLcfGameMain {
 public:
  explicit TFormLcfGameMain(TProgramOptions options);
  ~TFormLcfGameMain();
  TFormLcfGameMain(const TFormLcfGameMain&) = delete;
  TFormLcfGameMain& operator=(const TFormLcfGameMain&) = delete;

  // The display (frame rate 60, maximum lag 20, zoom on, movies on), the command-line words, the
  // window's title.
  void FormCreate();
  // The audio, the random source, the input, the data files, the live state and the scenes;
  // raises what a load raises.
  void FormShow();
  // Black on both buffers, the audio freed. The window may always close.
  bool FormCloseQuery();
  // Frees everything FormShow made, in its order.
  void FormDestroy();

  // The game loop, entered afresh after every reset.
  void CirrelDrawMain(bool& done);
  // Everything back to a new game, and the title (or a battle test's battle).
  void ResetGame();
  void StartBattleTest();

  // Runs the program until it ends: its exit status (0 normal, 1 error, 2 a failed play check).
  int Run();

  TCirrelDraw& Draw() { return *GameDrawObject; }
  // The devices the input poller reads: the window's, or a headless run's own.
  TInputDevices& Devices();
  THeadlessPlay* Play() { return HeadlessPlayObject.get(); }

 private:
  void FrameWaitHook();

  TProgramOptions Options;
  std::unique_ptr<TInputDevices> HeadlessDevices;
  std::unique_ptr<TCirrelDraw> GameDrawObject;
  std::unique_ptr<TMultiInput> GameInputObject;
  std::unique_ptr<TMultiInputSeam> GameInputSeam;
  std::unique_ptr<TLcfMapTree> MapTree;
  std::unique_ptr<TLcfMap> Map;
  std::unique_ptr<TLcfDataBase> DataBase;
  std::unique_ptr<TLcfgSaveData> SaveData;
  std::unique_ptr<TLcfMessagePool> MessagePool;
  std::unique_ptr<TLcfMessageWindow> MessageWindow;
  std::unique_ptr<TMessageSeam> MessageSeam;
  std::array<std::unique_ptr<TLcfScene>, kSceneCount> Scenes;
  std::unique_ptr<THeadlessPlay> HeadlessPlayObject;
  int64_t AudioFrames = 0;
  int GamesStarted = 0;
  bool SaveDataFresh = false;  // reset by FormShow and not played since
};

// The whole program: the options, the game folder, the runtime package check, the main window.
// Returns the exit status.
int KestrelMain(int argc, char** argv);
