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
  EDirectDrawError(int theCode, const std::string& name);
  int Code;
};

enum TScreenMode { smWindow = 0, smFullScreen = 1 };

// The board's size, which is also the picture's in low resolution.
constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;

class TCirrelDraw {
 public:
  // The game loop handler: runs the game until a reset; Done is always handed back false.
  using TMainEvent = std::function<void(bool& done)>;

  // Headless: no window ever, the program always counts as active, and unless a clock is given,
  // a virtual clock that only moves while frames are waited for. Otherwise the real clock.
  explicit TCirrelDraw(bool headless = false, std::shared_ptr<TClock> theClock = nullptr);
  ~TCirrelDraw();
  TCirrelDraw(const TCirrelDraw&) = delete;
  TCirrelDraw& operator=(const TCirrelDraw&) = delete;

  // Opens the window (unless headless) in the screen mode set so far. Raises EDirectDrawError
  // when no window can be made.
  void Initialize();

  int FrameRate() const { return FrameRateSetting; }
  void SetFrameRate(int value);
  int MaxLag() const { return MaxLagSetting; }
  void SetMaxLag(int value);
  TScreenMode ScreenMode() const { return ScreenModeSetting; }
  void SetScreenMode(TScreenMode value);
  bool ScreenZoom() const { return ScreenZoomSetting; }
  void SetScreenZoom(bool value);
  bool LowResolution() const { return LowResolutionSetting; }
  void SetLowResolution(bool value);
  bool UseMovie() const { return UseMovieSetting; }
  void SetUseMovie(bool value);
  // The application's title: the window's caption and the caption of error messages.
  const std::string& Title() const { return TitleText; }
  void SetTitle(const std::string& value);

  TMainEvent OnMain;
  // Asked when the user closes the window; false keeps it open. Unset: it may close.
  std::function<bool()> OnCloseQuery;
  // Called as each frame wait begins, with the board as the frame left it: a recorded or
  // scripted run reads the frame and feeds the next one's input here.
  std::function<void()> OnWaitFrame;
  // The input poller's tick: called every kInputPollMs of the clock while a frame waits (the
  // window's events pumped first), so that what the devices go through between two frames, a
  // stick flicked out and back, is read.
  std::function<void()> OnInputPoll;
  static constexpr int64_t kInputPollMs = 10;

  TCirrelBoard* Board() const { return OwnedBoard.get(); }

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
  void HandleKey(int key, bool alt);
  // Plays a movie to its end into the rectangle (X, Y, Width, Height) of the board.
  void PlayMovie(const std::string& fileName, int x, int y, int width, int height);

  // The idle hook: runs the game loop once (unless it is already running), then waits a frame.
  void Idle();
  // The program's event loop: calls the idle hook until the program terminates. Returns the
  // exit status: 0 after a normal end, 1 after a fatal error, which has been reported on stderr
  // and, when a window exists, in a message box.
  int Run();
  // Tells the program to quit; the next message processing raises ECirrelDrawAbort.
  void Terminate() { TerminateRequested = true; }
  bool Terminated() const { return TerminateRequested; }

  bool Headless() const { return HeadlessRun; }
  bool IsActive() const;
  bool MoviePlaying() const { return MovieRunning; }
  // Where the board goes in the picture.
  TPictureRect TargetRect() const;
  // Frames shown in the last whole second.
  int FramesPerSecond() const { return MeasuredFramesPerSecond; }
  // Milliseconds since the component was made, on its clock.
  int64_t Elapsed();
  TWindow* GetWindow() const { return OwnedWindow.get(); }

 private:
  void ApplyMode();
  void PictureSize(int& width, int& height) const;
  bool MouseToBoard(int& x, int& y) const;
  void MouseFromBoard(int x, int y);
  // Shows the runtime's own text in a message box; the terminal gets TerminalLine.
  void ReportFatal(const std::string& message, const std::string& terminalLine);
  void DrawMoviePicture(const uint16_t* pixels, int x, int y, int width, int height);

  // Window events, through a listener that forwards them here.
  struct TWindowEvents;
  void WindowCloseRequested();
  void WindowExposed();

  bool HeadlessRun;
  std::shared_ptr<TClock> Clock;
  std::unique_ptr<TCirrelBoard> OwnedBoard;
  std::unique_ptr<TWindow> OwnedWindow;
  std::unique_ptr<TWindowEvents> WindowEvents;
  bool Initialized = false;

  int FrameRateSetting = 20;
  int MaxLagSetting = 4;
  TScreenMode ScreenModeSetting = smFullScreen;
  bool ScreenZoomSetting = false;
  bool LowResolutionSetting = true;
  bool UseMovieSetting = true;
  std::string TitleText;

  // The frame clock: frames fall due at Base + Count x MsPerFrame.
  int64_t StartTime = 0;
  double MsPerFrame = 50.0;
  int64_t Base = 0;
  int Count = 0;

  int FramesShown = 0;
  int MeasuredFramesPerSecond = 0;
  int64_t LastSecond = 0;
  int64_t LastInputPoll = 0;

  bool InMain = false;
  bool TerminateRequested = false;
  bool MovieRunning = false;
};
