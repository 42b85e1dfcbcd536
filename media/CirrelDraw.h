#pragma once
// The display component: owns the 320x240 drawing board and brings it to the screen, windowed or
// full screen; owns the game's heartbeat (the idle hook that runs the game loop, frame pacing,
// the reset back to the title, the report of a fatal error) and plays movies onto the board.
// Without a window (headless) it paces frames on its clock and shows nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/SysUtils.h"

class TClock;
class TWindow;
struct TPictureRect;
class TCirrelBoard;

// Raised to return to the title; the idle hook swallows it and enters the game loop afresh.
class ECirrelDrawReset : public Exception {
 public:
  ECirrelDrawReset() : Exception("") {}
};

// Raised by message processing once the program has been told to quit.
class ECirrelDrawAbort : public Exception {
 public:
  ECirrelDrawAbort() : Exception("") {}
};

// The window or its renderer failed; Name is the system's text for the failure.
class EDirectDrawError : public Exception {
 public:
  EDirectDrawError(int TheCode, const std::string& Name);
  int Code;
};

enum TScreenMode { smWindow = 0, smFullScreen = 1 };

// The board's size, which is also the picture's in low resolution.
constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;

class TCirrelDraw {
 public:
  // The game loop handler: runs the game until a reset; Done is always handed back false.
  using TMainEvent = std::function<void(bool& Done)>;

  // Headless: no window ever, the program always counts as active, and unless a clock is given,
  // a virtual clock that only moves while frames are waited for. Otherwise the real clock.
  explicit TCirrelDraw(bool Headless = false, std::shared_ptr<TClock> TheClock = nullptr);
  ~TCirrelDraw();
  TCirrelDraw(const TCirrelDraw&) = delete;
  TCirrelDraw& operator=(const TCirrelDraw&) = delete;

  // Opens the window (unless headless) in the screen mode set so far. Raises EDirectDrawError
  // when no window can be made.
  void Initialize();

  int FrameRate() const { return FFrameRate; }
  void SetFrameRate(int Value);
  int MaxLag() const { return FMaxLag; }
  void SetMaxLag(int Value);
  TScreenMode ScreenMode() const { return FScreenMode; }
  void SetScreenMode(TScreenMode Value);
  bool ScreenZoom() const { return FScreenZoom; }
  void SetScreenZoom(bool Value);
  bool LowResolution() const { return FLowResolution; }
  void SetLowResolution(bool Value);
  bool UseMovie() const { return FUseMovie; }
  void SetUseMovie(bool Value);
  // The application's title: the window's caption and the caption of error messages.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);

  TMainEvent OnMain;
  // After every change of the screen mode.
  std::function<void()> OnModeChange;
  // Asked when the user closes the window; false keeps it open. Unset: it may close.
  std::function<bool()> OnCloseQuery;
  // Called as each frame wait begins, with the board as the frame left it: a recorded or
  // scripted run reads the frame and feeds the next one's input here.
  std::function<void()> OnWaitFrame;

  TCirrelBoard* Board() const { return FBoard.get(); }

  // Shows the board.
  void Flip();
  // Waits until the next frame is due, keeping the game still while it is in the background.
  void WaitFrame();
  // How many whole frames the clock is behind.
  int GetFrameLag();
  // Restarts the frame clock from now: frames missed are not caught up.
  void ResyncFrames();
  // Handles pending window events; raises ECirrelDrawAbort once the program is terminating.
  void ProcessMessages();
  [[noreturn]] void Reset();
  // The display's own keys, while the game loop runs: F4 or Alt+Enter switch between window and
  // full screen, F5 switches the zoom, F12 returns to the title.
  void HandleKey(int Key, bool Alt);
  // Plays a movie to its end into the rectangle (X, Y, Width, Height) of the board.
  void PlayMovie(const std::string& FileName, int X, int Y, int Width, int Height);

  // The idle hook: runs the game loop once (unless it is already running), then waits a frame.
  void Idle();
  // The program's event loop: calls the idle hook until the program terminates. Returns the
  // exit status: 0 after a normal end, 1 after a fatal error, which has been reported on stderr
  // and, when a window exists, in a message box.
  int Run();
  // Tells the program to quit; the next message processing raises ECirrelDrawAbort.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }

  bool Headless() const { return FHeadless; }
  bool IsActive() const;
  bool MoviePlaying() const { return FMoviePlaying; }
  // Where the board goes in the picture.
  TPictureRect TargetRect() const;
  // Frames shown in the last whole second.
  int FramesPerSecond() const { return FFramesPerSecond; }
  // Milliseconds since the component was made, on its clock.
  int64_t Elapsed();
  TWindow* GetWindow() const { return FWindow.get(); }

 private:
  void ApplyMode();
  void PictureSize(int& Width, int& Height) const;
  bool MouseToBoard(int& X, int& Y) const;
  void MouseFromBoard(int X, int Y);
  void ReportFatal(const std::string& Message);
  void DrawMoviePicture(const uint16_t* Pixels, int X, int Y, int Width, int Height);

  // Window events, through a listener that forwards them here.
  struct TWindowEvents;
  void WindowCloseRequested();
  void WindowExposed();

  bool FHeadless;
  std::shared_ptr<TClock> FClock;
  std::unique_ptr<TCirrelBoard> FBoard;
  std::unique_ptr<TWindow> FWindow;
  std::unique_ptr<TWindowEvents> FWindowEvents;
  bool FInitialized = false;

  int FFrameRate = 20;
  int FMaxLag = 4;
  TScreenMode FScreenMode = smFullScreen;
  bool FScreenZoom = false;
  bool FLowResolution = true;
  bool FUseMovie = true;
  std::string FTitle;

  // The frame clock: frames fall due at Base + Count x MsPerFrame.
  int64_t StartTime = 0;
  double MsPerFrame = 50.0;
  int64_t Base = 0;
  int Count = 0;

  int FFramesShown = 0;
  int FFramesPerSecond = 0;
  int64_t FLastSecond = 0;

  bool FInMain = false;
  bool FTerminated = false;
  bool FMoviePlaying = false;
};
