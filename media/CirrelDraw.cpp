#include "media/CirrelDraw.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

#include "media/CirrelBoard.h"
#include "media/ErrorReport.h"
#include "media/FileUtils.h"
#include "media/PlayLog.h"
#include "platform/AudioOut.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/MovieDecoder.h"
#include "platform/PlatformError.h"
#include "platform/Window.h"

namespace {

// The longest a movie's last picture stays up when the movie says nothing of its length.
constexpr double kMaxLastPictureSeconds = 1.0;
// The longest wait between two pictures.
constexpr double kMaxPictureGapSeconds = 5.0;

}  // namespace

EDirectDrawError::EDirectDrawError(int theCode, const std::string& name)
    : Exception("Erreur de DirectDraw \r(" + name + ")"), Code(theCode) {}

TCirrelDraw::TCirrelDraw(bool headless, std::shared_ptr<TClock> theClock)
    : HeadlessRun(headless), Clock(std::move(theClock)) {
  if (!Clock) Clock = headless ? std::make_shared<TVirtualClock>() : MakeRealClock();
  StartTime = Clock->Milliseconds();
  OwnedBoard = std::make_unique<TCirrelBoard>();
  OwnedBoard->SetSize(kBoardWidth, kBoardHeight);
  WindowEvents = std::make_unique<TWindowEvents>(*this);
}

struct TCirrelDraw::TWindowEvents : TWindowListener {
  explicit TWindowEvents(TCirrelDraw& draw) : Draw(draw) {}
  void WindowKeyDown(int key, bool alt) override { Draw.HandleKey(key, alt); }
  void WindowCloseRequested() override { Draw.WindowCloseRequested(); }
  void WindowExposed() override { Draw.WindowExposed(); }
  TCirrelDraw& Draw;
};

TCirrelDraw::~TCirrelDraw() = default;

void TCirrelDraw::Initialize() {
  if (Initialized) return;
  if (!HeadlessRun) {
    try {
      OwnedWindow = TWindow::Create(TitleText, TInputDevices::System());
    } catch (const EPlatformError& e) {
      throw EDirectDrawError(e.Code, e.Name);
    }
  }
  Initialized = true;
  ApplyMode();
  ResyncFrames();
}

void TCirrelDraw::SetFrameRate(int value) {
  if (value <= 0) return;
  FrameRateSetting = value;
  MsPerFrame = 1000.0 / value;
}

void TCirrelDraw::SetMaxLag(int value) {
  MaxLagSetting = value < 2 ? 1 : value;
}

void TCirrelDraw::SetTitle(const std::string& value) {
  TitleText = value;
  if (OwnedWindow) OwnedWindow->SetTitle(value);
}

bool TCirrelDraw::IsActive() const {
  return !OwnedWindow || OwnedWindow->IsActive();
}

int64_t TCirrelDraw::Elapsed() {
  return Clock->Milliseconds() - StartTime;
}

// --- Screen modes -------------------------------------------------------------------------------

void TCirrelDraw::PictureSize(int& width, int& height) const {
  bool large = ScreenModeSetting == smFullScreen ? !LowResolutionSetting : ScreenZoomSetting;
  width = large ? 2 * kBoardWidth : kBoardWidth;
  height = large ? 2 * kBoardHeight : kBoardHeight;
}

TPictureRect TCirrelDraw::TargetRect() const {
  if (ScreenModeSetting == smFullScreen && !LowResolutionSetting && !ScreenZoomSetting)
    return {kBoardWidth / 2, kBoardHeight / 2, kBoardWidth * 3 / 2, kBoardHeight * 3 / 2};
  int w, h;
  PictureSize(w, h);
  return {0, 0, w, h};
}

void TCirrelDraw::ApplyMode() {
  if (OwnedWindow) {
    int w, h;
    PictureSize(w, h);
    try {
      OwnedWindow->SetMode(ScreenModeSetting == smFullScreen, w, h);
    } catch (const EPlatformError& e) {
      throw EDirectDrawError(e.Code, e.Name);
    }
  }
}

bool TCirrelDraw::MouseToBoard(int& x, int& y) const {
  if (!OwnedWindow || !OwnedWindow->GetMouse(x, y)) return false;
  TPictureRect t = TargetRect();
  x = (x - t.Left) * kBoardWidth / t.Width();
  y = (y - t.Top) * kBoardHeight / t.Height();
  return true;
}

void TCirrelDraw::MouseFromBoard(int x, int y) {
  TPictureRect t = TargetRect();
  OwnedWindow->SetMouse(t.Left + x * t.Width() / kBoardWidth,
                        t.Top + y * t.Height() / kBoardHeight);
}

void TCirrelDraw::SetScreenMode(TScreenMode value) {
  if (value == ScreenModeSetting) return;
  if (!Initialized) {
    ScreenModeSetting = value;
    return;
  }
  int mx, my;
  bool hasMouse = MouseToBoard(mx, my);
  ScreenModeSetting = value;
  ApplyMode();
  if (hasMouse) MouseFromBoard(mx, my);
  ResyncFrames();
}

void TCirrelDraw::SetScreenZoom(bool value) {
  ScreenZoomSetting = value;
  if (!Initialized || !OwnedWindow) return;
  // Full screen only moves the target; a window changes its size.
  if (ScreenModeSetting == smWindow) {
    int w, h;
    PictureSize(w, h);
    try {
      OwnedWindow->SetMode(false, w, h);
    } catch (const EPlatformError& e) {
      throw EDirectDrawError(e.Code, e.Name);
    }
  }
}

void TCirrelDraw::SetLowResolution(bool value) {
  LowResolutionSetting = value;
  if (Initialized && ScreenModeSetting == smFullScreen) ApplyMode();
}

void TCirrelDraw::SetUseMovie(bool value) {
  UseMovieSetting = value;
}

// --- Frames -------------------------------------------------------------------------------------

void TCirrelDraw::Flip() {
  if (!OwnedBoard) return;
  if (OwnedWindow && OwnedBoard->Height() > 0) {
    std::ptrdiff_t pitch =
        OwnedBoard->Pitch() != 0 ? OwnedBoard->Pitch() : std::ptrdiff_t(OwnedBoard->Width()) * 2;
    OwnedWindow->Present(OwnedBoard->ScanLine(0), pitch, OwnedBoard->Width(), OwnedBoard->Height(),
                         TargetRect());
  }
  // The frame counts in the second it ends: the first frame shown in a new second completes the
  // count of the one before.
  FramesShown++;
  int64_t second = Elapsed() / 1000;
  if (second != LastSecond) {
    MeasuredFramesPerSecond = FramesShown;
    FramesShown = 0;
    LastSecond = second;
  }
}

int TCirrelDraw::GetFrameLag() {
  double behind = double(Elapsed() - Base) - Count * MsPerFrame;
  return int(std::nearbyint(behind / MsPerFrame));
}

void TCirrelDraw::ResyncFrames() {
  Base = Elapsed();
  Count = 0;
}

void TCirrelDraw::WaitFrame() {
  if (OnWaitFrame) OnWaitFrame();
  for (;;) {
    Clock->Sleep(1);
    if (GetFrameLag() > MaxLagSetting) ResyncFrames();
    int64_t t0 = Elapsed();
    for (;;) {
      ProcessMessages();
      if (OnInputPoll && Elapsed() - LastInputPoll >= kInputPollMs) {
        LastInputPoll = Elapsed();
        OnInputPoll();
      }
      if (double(Elapsed()) > double(Base) + Count * MsPerFrame) break;
      Clock->Sleep(1);
    }
    if (++Count >= FrameRateSetting) {
      // The clock re-anchors every second, so rounding never accumulates.
      Base += 1000;
      Count = 0;
    }
    // A stall while pumping (a dragged window, a blocking dialog) is not caught up.
    if (double(Elapsed() - t0) > 2 * MsPerFrame) ResyncFrames();
    if (IsActive()) return;
    // In the background the game stands still until something happens to the window.
    OwnedWindow->WaitEvent(100);
    ResyncFrames();
  }
}

void TCirrelDraw::ProcessMessages() {
  if (OwnedWindow) OwnedWindow->Pump(*WindowEvents);
  if (TerminateRequested) throw ECirrelDrawAbort();
}

void TCirrelDraw::Reset() {
  throw ECirrelDrawReset();
}

// --- The game loop ------------------------------------------------------------------------------

void TCirrelDraw::Idle() {
  if (InMain) return;
  InMain = true;
  try {
    if (OnMain) {
      bool done = false;
      OnMain(done);
    }
    WaitFrame();
  } catch (const ECirrelDrawReset&) {
    // Back to the title: the next idle call enters the game loop afresh.
  } catch (...) {
    InMain = false;
    throw;
  }
  InMain = false;
}

int TCirrelDraw::Run() {
  for (;;) {
    try {
      ProcessMessages();
      Idle();
    } catch (const ECirrelDrawAbort&) {
      return 0;
    } catch (const ECirrelDrawReset&) {
      // A reset outside the game loop has nothing to restart.
    } catch (const std::bad_alloc&) {
      ReportFatal(kOutOfMemoryText, DescribeText(kOutOfMemoryText));
      return 1;
    } catch (const std::exception& e) {
      ReportFatal(e.what(), DescribeError(e));
      return 1;
    }
  }
}

void TCirrelDraw::ReportFatal(const std::string& message, const std::string& terminalLine) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, terminalLine.c_str());
  if (!OwnedWindow) return;
  try {
    // A message box is not seen over a full-screen picture.
    SetScreenMode(smWindow);
  } catch (const std::exception&) {
  }
  TWindow::ShowErrorMessage(TitleText, message, OwnedWindow.get());
}

void TCirrelDraw::HandleKey(int key, bool alt) {
  // The keys belong to the running game loop only.
  if (!InMain) return;
  if ((key == KeyCode::F4 && !alt) || (key == KeyCode::Return && alt))
    SetScreenMode(ScreenModeSetting == smWindow ? smFullScreen : smWindow);
  else if (key == KeyCode::F5)
    SetScreenZoom(!ScreenZoomSetting);
  else if (key == KeyCode::F12)
    Reset();
}

void TCirrelDraw::WindowCloseRequested() {
  if (!OnCloseQuery || OnCloseQuery()) Terminate();
}

void TCirrelDraw::WindowExposed() {
  Flip();
}

// --- Movies -------------------------------------------------------------------------------------

void TCirrelDraw::DrawMoviePicture(const uint16_t* pixels, int x, int y, int width, int height) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min<int64_t>(int64_t(x) + width, OwnedBoard->Width());
  int y1 = std::min<int64_t>(int64_t(y) + height, OwnedBoard->Height());
  for (int row = y0; row < y1; row++)
    std::copy_n(pixels + size_t(row - y) * size_t(width) + size_t(x0 - x), x1 - x0,
                OwnedBoard->ScanLine(row) + x0);
}

namespace {

// The sound of a movie on its way to the audio output: decoded a little ahead of the picture and
// queued on a stream voice.
class MovieSound {
 public:
  explicit MovieSound(TMovieDecoder& theMovie) : Movie(theMovie) {
    if (!Movie.HasAudio()) return;
    Out = &TAudioOut::Shared();
    Queue = std::make_shared<TAudioQueue>(TAudioOut::kRate, 2);
    Voice = Out->CreateStreamVoice(Queue);
    Ended = Voice == 0;
  }
  ~MovieSound() {
    if (Voice) Out->DestroyVoice(Voice);
  }
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  void Start() {
    if (Voice) Out->Play(Voice, false);
  }
  void Pause() {
    if (Voice) Out->Stop(Voice);
  }

  // Decodes until the queue reaches half a second past Now (in seconds of the movie).
  void Feed(double now) {
    while (!Ended && double(Frames) < (now + kSoundAheadSeconds) * TAudioOut::kRate) {
      Samples.clear();
      if (!Movie.NextSound(TAudioOut::kRate, Samples)) {
        Ended = true;
        break;
      }
      Queue->Push(Samples.data(), Samples.size() / 2);
      Frames += int64_t(Samples.size() / 2);
    }
  }

  // A headless run has no sound card to keep time: the output is stepped along with the movie.
  void Advance(double now) {
    if (!Voice || Out->GetSink() != TAudioOut::Sink::Null) return;
    auto target = uint64_t(now * 1000.0);
    if (target > Played) Out->AdvanceMs(target - Played), Played = target;
  }

  bool Done() const { return Ended; }
  double EndTime() const { return double(Frames) / TAudioOut::kRate; }

 private:
  static constexpr double kSoundAheadSeconds = 0.5;
  TMovieDecoder& Movie;
  TAudioOut* Out = nullptr;
  std::shared_ptr<TAudioQueue> Queue;
  TAudioOut::VoiceId Voice = 0;
  std::vector<int16_t> Samples;
  int64_t Frames = 0;
  uint64_t Played = 0;
  bool Ended = true;
};

}  // namespace

void TCirrelDraw::PlayMovie(const std::string& fileName, int x, int y, int width, int height) {
  // Movies switched off: there is no player to play them.
  if (!UseMovieSetting) return;
  std::unique_ptr<TMovieDecoder> movie;
  // The decoder opens the file itself: a pipe or a device would keep it waiting. A file that
  // cannot be played fails as the decoder's failures do, with the reader's words.
  try {
    CheckInputFile(fileName, kStreamedFileLimit);
  } catch (const EFOpenError& e) {
    EDirectShowError error(-1, e.what());
    error.FileName = fileName;
    throw error;
  }
  try {
    movie = TMovieDecoder::Open(fileName);
  } catch (const EPlatformError& e) {
    throw EDirectShowError(e.Code, e.Name);
  }
  struct Finish {
    TCirrelDraw& D;
    ~Finish() {
      D.MovieRunning = false;
      D.ResyncFrames();
    }
  } finally{*this};
  MovieRunning = true;
  MovieSound sound(*movie);

  // The pictures are decoded at the size of the rectangle; the part on the board is drawn.
  bool visible = width > 0 && height > 0 && x < OwnedBoard->Width() && y < OwnedBoard->Height() &&
                 int64_t(x) + width > 0 && int64_t(y) + height > 0;
  std::vector<uint16_t> pixels;
  double due = 0, lastDue = 0, interval = 0;
  bool havePicture = movie->HasVideo() && movie->NextPicture(width, height, pixels, due);
  double picturesEnd = havePicture ? due : 0;
  sound.Feed(0);
  sound.Start();
  int64_t start = Elapsed();
  int64_t pausedAt = -1;
  int64_t shown = 0;
  for (;;) {
    ProcessMessages();
    if (!IsActive()) {
      // The movie waits in the background and goes on where it was.
      if (pausedAt < 0) {
        pausedAt = Elapsed();
        sound.Pause();
      }
      OwnedWindow->WaitEvent(100);
      continue;
    }
    if (pausedAt >= 0) {
      start += Elapsed() - pausedAt;
      pausedAt = -1;
      sound.Start();
    }
    double now = double(Elapsed() - start) / 1000.0;
    sound.Feed(now);
    sound.Advance(now);
    if (havePicture && due <= now) {
      if (visible) DrawMoviePicture(pixels.data(), x, y, width, height);
      Flip();
      ++shown;
      lastDue = due;
      havePicture = movie->NextPicture(width, height, pixels, due);
      if (havePicture) {
        // Times out of order or far apart (a damaged file) neither rewind nor stall the movie.
        due = std::clamp(due, lastDue, lastDue + kMaxPictureGapSeconds);
        interval = due - lastDue;
      }
      picturesEnd = havePicture ? due : lastDue + std::min(interval, kMaxLastPictureSeconds);
      continue;
    }
    double endTime = std::max(picturesEnd, sound.EndTime());
    if (!havePicture && sound.Done() && now >= endTime) break;
    double next = havePicture ? due : endTime;
    Clock->Sleep(std::clamp<int64_t>(int64_t(std::ceil((next - now) * 1000.0)), 1, 10));
  }
  if (PlayLogOpen())
    // The file's own name, which is already the file system's text (not the game's).
    PlayLog("movie " + std::filesystem::path(fileName).filename().string() +
            " pictures=" + std::to_string(shown));
}
