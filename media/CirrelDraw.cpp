#include "media/CirrelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "media/CirrelBoard.h"
#include "platform/AudioOut.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/MovieDecoder.h"
#include "platform/PlatformError.h"
#include "platform/Window.h"

namespace {

const char* const kOutOfMemory = "Mémoire insuffisante.";

// The longest a movie's last picture stays up when the movie says nothing of its length.
constexpr double kMaxLastPictureSeconds = 1.0;
// The longest wait between two pictures.
constexpr double kMaxPictureGapSeconds = 5.0;

}  // namespace

EDirectDrawError::EDirectDrawError(int TheCode, const std::string& Name)
    : Exception("Erreur de DirectDraw \r(" + Name + ")"), Code(TheCode) {}

TCirrelDraw::TCirrelDraw(bool Headless, std::shared_ptr<TClock> TheClock)
    : FHeadless(Headless), FClock(std::move(TheClock)) {
  if (!FClock) FClock = Headless ? std::make_shared<TVirtualClock>() : MakeRealClock();
  StartTime = FClock->Milliseconds();
  FBoard = std::make_unique<TCirrelBoard>();
  FBoard->SetSize(kBoardWidth, kBoardHeight);
  FWindowEvents = std::make_unique<TWindowEvents>(*this);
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
  if (FInitialized) return;
  if (!FHeadless) {
    try {
      FWindow = TWindow::Create(FTitle, TInputDevices::System());
    } catch (const EPlatformError& E) {
      throw EDirectDrawError(E.Code, E.Name);
    }
  }
  FInitialized = true;
  ApplyMode();
  ResyncFrames();
}

void TCirrelDraw::SetFrameRate(int Value) {
  if (Value <= 0) return;
  FFrameRate = Value;
  MsPerFrame = 1000.0 / Value;
}

void TCirrelDraw::SetMaxLag(int Value) {
  FMaxLag = Value < 2 ? 1 : Value;
}

void TCirrelDraw::SetTitle(const std::string& Value) {
  FTitle = Value;
  if (FWindow) FWindow->SetTitle(Value);
}

bool TCirrelDraw::IsActive() const {
  return !FWindow || FWindow->IsActive();
}

int64_t TCirrelDraw::Elapsed() {
  return FClock->Milliseconds() - StartTime;
}

// --- Screen modes -------------------------------------------------------------------------------

void TCirrelDraw::PictureSize(int& Width, int& Height) const {
  bool Large = FScreenMode == smFullScreen ? !FLowResolution : FScreenZoom;
  Width = Large ? 2 * kBoardWidth : kBoardWidth;
  Height = Large ? 2 * kBoardHeight : kBoardHeight;
}

TPictureRect TCirrelDraw::TargetRect() const {
  if (FScreenMode == smFullScreen && !FLowResolution && !FScreenZoom)
    return {kBoardWidth / 2, kBoardHeight / 2, kBoardWidth * 3 / 2, kBoardHeight * 3 / 2};
  int W, H;
  PictureSize(W, H);
  return {0, 0, W, H};
}

void TCirrelDraw::ApplyMode() {
  if (FWindow) {
    int W, H;
    PictureSize(W, H);
    try {
      FWindow->SetMode(FScreenMode == smFullScreen, W, H);
    } catch (const EPlatformError& E) {
      throw EDirectDrawError(E.Code, E.Name);
    }
  }
  if (OnModeChange) OnModeChange();
}

bool TCirrelDraw::MouseToBoard(int& X, int& Y) const {
  if (!FWindow || !FWindow->GetMouse(X, Y)) return false;
  TPictureRect T = TargetRect();
  X = (X - T.Left) * kBoardWidth / T.Width();
  Y = (Y - T.Top) * kBoardHeight / T.Height();
  return true;
}

void TCirrelDraw::MouseFromBoard(int X, int Y) {
  TPictureRect T = TargetRect();
  FWindow->SetMouse(T.Left + X * T.Width() / kBoardWidth, T.Top + Y * T.Height() / kBoardHeight);
}

void TCirrelDraw::SetScreenMode(TScreenMode Value) {
  if (Value == FScreenMode) return;
  if (!FInitialized) {
    FScreenMode = Value;
    return;
  }
  int MX, MY;
  bool HasMouse = MouseToBoard(MX, MY);
  FScreenMode = Value;
  ApplyMode();
  if (HasMouse) MouseFromBoard(MX, MY);
  ResyncFrames();
}

void TCirrelDraw::SetScreenZoom(bool Value) {
  FScreenZoom = Value;
  if (!FInitialized || !FWindow) return;
  // Full screen only moves the target; a window changes its size.
  if (FScreenMode == smWindow) {
    int W, H;
    PictureSize(W, H);
    try {
      FWindow->SetMode(false, W, H);
    } catch (const EPlatformError& E) {
      throw EDirectDrawError(E.Code, E.Name);
    }
  }
}

void TCirrelDraw::SetLowResolution(bool Value) {
  FLowResolution = Value;
  if (FInitialized && FScreenMode == smFullScreen) ApplyMode();
}

void TCirrelDraw::SetUseMovie(bool Value) {
  FUseMovie = Value;
}

// --- Frames -------------------------------------------------------------------------------------

void TCirrelDraw::Flip() {
  if (!FBoard) return;
  if (FWindow && FBoard->Height() > 0) {
    std::ptrdiff_t Pitch =
        FBoard->Pitch() != 0 ? FBoard->Pitch() : std::ptrdiff_t(FBoard->Width()) * 2;
    FWindow->Present(FBoard->ScanLine(0), Pitch, FBoard->Width(), FBoard->Height(), TargetRect());
  }
  int64_t Second = Elapsed() / 1000;
  if (Second != FLastSecond) {
    FFramesPerSecond = FFramesShown;
    FFramesShown = 0;
    FLastSecond = Second;
  }
  FFramesShown++;
}

int TCirrelDraw::GetFrameLag() {
  double Behind = double(Elapsed() - Base) - Count * MsPerFrame;
  return int(std::nearbyint(Behind / MsPerFrame));
}

void TCirrelDraw::ResyncFrames() {
  Base = Elapsed();
  Count = 0;
}

void TCirrelDraw::WaitFrame() {
  if (OnWaitFrame) OnWaitFrame();
  for (;;) {
    FClock->Sleep(1);
    if (GetFrameLag() > FMaxLag) ResyncFrames();
    int64_t T0 = Elapsed();
    for (;;) {
      ProcessMessages();
      if (double(Elapsed()) > double(Base) + Count * MsPerFrame) break;
      FClock->Sleep(1);
    }
    if (++Count >= FFrameRate) {
      // The clock re-anchors every second, so rounding never accumulates.
      Base += 1000;
      Count = 0;
    }
    // A stall while pumping (a dragged window, a blocking dialog) is not caught up.
    if (double(Elapsed() - T0) > 2 * MsPerFrame) ResyncFrames();
    if (IsActive()) return;
    // In the background the game stands still until something happens to the window.
    FWindow->WaitEvent(100);
    ResyncFrames();
  }
}

void TCirrelDraw::ProcessMessages() {
  if (FWindow) FWindow->Pump(*FWindowEvents);
  if (FTerminated) throw ECirrelDrawAbort();
}

void TCirrelDraw::Reset() {
  throw ECirrelDrawReset();
}

// --- The game loop ------------------------------------------------------------------------------

void TCirrelDraw::Idle() {
  if (FInMain) return;
  FInMain = true;
  try {
    if (OnMain) {
      bool Done = false;
      OnMain(Done);
    }
    WaitFrame();
  } catch (const ECirrelDrawReset&) {
    // Back to the title: the next idle call enters the game loop afresh.
  } catch (...) {
    FInMain = false;
    throw;
  }
  FInMain = false;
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
      ReportFatal(kOutOfMemory);
      return 1;
    } catch (const std::exception& E) {
      ReportFatal(E.what());
      return 1;
    }
  }
}

void TCirrelDraw::ReportFatal(const std::string& Message) {
  std::fprintf(stderr, "%s\n", Message.c_str());
  if (!FWindow) return;
  try {
    // A message box is not seen over a full-screen picture.
    SetScreenMode(smWindow);
  } catch (const std::exception&) {
  }
  TWindow::ShowErrorMessage(FTitle, Message, FWindow.get());
}

void TCirrelDraw::HandleKey(int Key, bool Alt) {
  // The keys belong to the running game loop only.
  if (!FInMain) return;
  if ((Key == KeyCode::F4 && !Alt) || (Key == KeyCode::Return && Alt))
    SetScreenMode(FScreenMode == smWindow ? smFullScreen : smWindow);
  else if (Key == KeyCode::F5)
    SetScreenZoom(!FScreenZoom);
  else if (Key == KeyCode::F12)
    Reset();
}

void TCirrelDraw::WindowCloseRequested() {
  if (!OnCloseQuery || OnCloseQuery()) Terminate();
}

void TCirrelDraw::WindowExposed() {
  Flip();
}

// --- Movies -------------------------------------------------------------------------------------

void TCirrelDraw::DrawMoviePicture(const uint16_t* Pixels, int X, int Y, int Width, int Height) {
  int X0 = std::max(X, 0), Y0 = std::max(Y, 0);
  int X1 = std::min<int64_t>(int64_t(X) + Width, FBoard->Width());
  int Y1 = std::min<int64_t>(int64_t(Y) + Height, FBoard->Height());
  for (int Row = Y0; Row < Y1; Row++)
    std::copy_n(Pixels + size_t(Row - Y) * size_t(Width) + size_t(X0 - X), X1 - X0,
                FBoard->ScanLine(Row) + X0);
}

namespace {

// The sound of a movie on its way to the audio output: decoded a little ahead of the picture and
// queued on a stream voice.
class MovieSound {
 public:
  explicit MovieSound(TMovieDecoder& TheMovie) : Movie(TheMovie) {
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
  void Feed(double Now) {
    while (!Ended && double(Frames) < (Now + kSoundAheadSeconds) * TAudioOut::kRate) {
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
  void Advance(double Now) {
    if (!Voice || Out->GetSink() != TAudioOut::Sink::Null) return;
    auto Target = uint64_t(Now * 1000.0);
    if (Target > Played) Out->AdvanceMs(Target - Played), Played = Target;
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

void TCirrelDraw::PlayMovie(const std::string& FileName, int X, int Y, int Width, int Height) {
  // Movies switched off: there is no player to play them.
  if (!FUseMovie) return;
  std::unique_ptr<TMovieDecoder> Movie;
  try {
    Movie = TMovieDecoder::Open(FileName);
  } catch (const EPlatformError& E) {
    throw EDirectShowError(E.Code, E.Name);
  }
  struct Finish {
    TCirrelDraw& D;
    ~Finish() {
      D.FMoviePlaying = false;
      D.ResyncFrames();
    }
  } Finally{*this};
  FMoviePlaying = true;
  MovieSound Sound(*Movie);

  // The pictures are decoded at the size of the rectangle; the part on the board is drawn.
  bool Visible = Width > 0 && Height > 0 && X < FBoard->Width() && Y < FBoard->Height() &&
                 int64_t(X) + Width > 0 && int64_t(Y) + Height > 0;
  std::vector<uint16_t> Pixels;
  double Due = 0, LastDue = 0, Interval = 0;
  bool HavePicture = Movie->HasVideo() && Movie->NextPicture(Width, Height, Pixels, Due);
  double PicturesEnd = HavePicture ? Due : 0;
  Sound.Feed(0);
  Sound.Start();
  int64_t Start = Elapsed();
  int64_t PausedAt = -1;
  for (;;) {
    ProcessMessages();
    if (!IsActive()) {
      // The movie waits in the background and goes on where it was.
      if (PausedAt < 0) {
        PausedAt = Elapsed();
        Sound.Pause();
      }
      FWindow->WaitEvent(100);
      continue;
    }
    if (PausedAt >= 0) {
      Start += Elapsed() - PausedAt;
      PausedAt = -1;
      Sound.Start();
    }
    double Now = double(Elapsed() - Start) / 1000.0;
    Sound.Feed(Now);
    Sound.Advance(Now);
    if (HavePicture && Due <= Now) {
      if (Visible) DrawMoviePicture(Pixels.data(), X, Y, Width, Height);
      Flip();
      LastDue = Due;
      HavePicture = Movie->NextPicture(Width, Height, Pixels, Due);
      if (HavePicture) {
        // Times out of order or far apart (a damaged file) neither rewind nor stall the movie.
        Due = std::clamp(Due, LastDue, LastDue + kMaxPictureGapSeconds);
        Interval = Due - LastDue;
      }
      PicturesEnd = HavePicture ? Due : LastDue + std::min(Interval, kMaxLastPictureSeconds);
      continue;
    }
    double EndTime = std::max(PicturesEnd, Sound.EndTime());
    if (!HavePicture && Sound.Done() && Now >= EndTime) break;
    double Next = HavePicture ? Due : EndTime;
    FClock->Sleep(std::clamp<int64_t>(int64_t(std::ceil((Next - Now) * 1000.0)), 1, 10));
  }
}
