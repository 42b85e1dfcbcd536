/*
 * Runs the program from its options: as each frame ends it saves the snapshots due, advances the
 * frame count, lets script commands ask for keys and passes the changes to the input devices. The
 * constructor loads the script, opens the log and becomes the play log's sink; the destructor
 * gives the sink up before it closes the file. WantedKeys is built anew for the coming frame and
 * compared with HeldKeys, so a key stays down while commands ask for it. A failed check or lost
 * log sets a status and message before Quit ends the run.
 */
#include "scenes/HeadlessPlay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/FileUtils.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "platform/InputDevices.h"
#include "scenes/SceneTable.h"

namespace {

std::string FullPath(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(fileName, ec);
  return ec ? fileName : full.lexically_normal().string();
}

// Opens the log for writing from its start. A named pipe that no program reads would keep the open
// waiting, so it is opened without waiting, and refused.
int OpenLog(const std::string& fileName) {
  const int fd = open(fileName.c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    EWriteError error("cannot write the log \"" + fileName + "\": " +
                      (errno == ENXIO ? "it is a named pipe that no program reads"
                                      : WhyNotOpened(fileName, errno)));
    error.FileName = fileName;
    throw error;
  }
  // Only the open had to return at once. Writes must wait for a slow reader of a pipe, because
  // WriteLog would take a refused write for a lost log and end the run.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

THeadlessPlay::THeadlessPlay(TCirrelDraw& theDraw, TInputDevices& theDevices,
                             const TMultiInput& theInput, const TProgramOptions& options)
    : Draw(theDraw),
      Devices(theDevices),
      Input(theInput),
      Snaps(options.Snaps),
      FrameLimit(options.Frames) {
  // The script is read before the log is opened, so a script that cannot be loaded leaves an
  // existing log uncut.
  if (!options.Input.empty()) {
    Script = LoadPlayScript(options.Input);
    HasScript = true;
  }
  if (!options.Log.empty()) {
    LogName = FullPath(options.Log);
    LogFd = OpenLog(LogName);
    SetPlayLogSink([this](const std::string& event) { WriteLog(event); });
  }
  // Snapshots of the same frame keep the order they were asked in. SnapTaken goes by index, so
  // Snaps must keep its order from here on.
  std::stable_sort(Snaps.begin(), Snaps.end(),
                   [](const TSnapRequest& a, const TSnapRequest& b) { return a.Frame < b.Frame; });
  SnapTaken.assign(Snaps.size(), false);
}

THeadlessPlay::~THeadlessPlay() {
  if (LogFd < 0) return;
  SetPlayLogSink({});
  close(LogFd);
}

bool THeadlessPlay::Wanted(const TProgramOptions& o) {
  return o.Headless || !o.Input.empty() || !o.Log.empty() || !o.Snaps.empty() || o.Frames;
}

void THeadlessPlay::WriteLog(const std::string& event) {
  if (LogFd < 0 || LogFailed) return;
  const std::string line = "F" + std::to_string(CurrentFrame) + " " + event + "\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    // One call may write just part of the line, so the loop goes on from where it stopped; a call
    // broken off by a signal is repeated.
    const ssize_t n = write(LogFd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A run whose log is lost is no recorded run: it ends at once, with status 1.
      LogFailed = true;
      FailureText = "cannot write the log \"" + LogName +
                    "\": " + (n < 0 ? std::string(std::strerror(errno)) : "nothing was written");
      Status = 1;
      Quit();
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::vector<std::string> THeadlessPlay::SnapsNotTaken() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < Snaps.size(); ++i)
    if (!SnapTaken[i])
      lines.push_back("--snap " + std::to_string(Snaps[i].Frame) + ":" + Snaps[i].File +
                      ": the run ended after frame " + std::to_string(CurrentFrame - 1) +
                      "; no picture was written");
  return lines;
}

bool THeadlessPlay::Holds(const TPlayCondition& c) const {
  // A probe that is not set answers 0 or false, so MsgClosed holds without a MessageOpen probe.
  auto call = [](const auto& f, auto... args) { return f ? f(args...) : decltype(f(args...))(); };
  switch (c.Kind) {
    case TPlayCondKind::Scene:
      return call(Probe.SceneId) == c.A;
    case TPlayCondKind::MsgOpen:
      return call(Probe.MessageOpen);
    case TPlayCondKind::MsgClosed:
      return !call(Probe.MessageOpen);
    case TPlayCondKind::Switch:
      return call(Probe.Switch, c.A) == (c.B != 0);
    case TPlayCondKind::Variable:
      return call(Probe.Variable, c.A) == c.B;
    case TPlayCondKind::Map:
      return call(Probe.MapId) == c.A;
    case TPlayCondKind::At:
      return call(Probe.PartyAt, c.A, c.B);
  }
  return false;
}

void THeadlessPlay::ApplyKeys() {
  // A key held on from the last frame stays down, so it is not pressed anew.
  for (int32_t key : HeldKeys)
    if (std::find(WantedKeys.begin(), WantedKeys.end(), key) == WantedKeys.end())
      Devices.KeyUp(key);
  for (int32_t key : WantedKeys)
    if (std::find(HeldKeys.begin(), HeldKeys.end(), key) == HeldKeys.end()) Devices.KeyDown(key);
  HeldKeys = WantedKeys;
}

void THeadlessPlay::PressButton(int32_t button) {
  WantedKeys.push_back(Input.Keys[button][0]);
}

void THeadlessPlay::Quit() {
  Ending = true;
  Draw.Terminate();
}

void THeadlessPlay::Fail(const TPlayCommand& command, const std::string& why) {
  FailureText = "play script line " + std::to_string(command.Line) + ": " + why + ": " +
                QuotePlayText(command.Text);
  // The status is set before the log line is written: if that write fails too, WriteLog puts its
  // own status 1 and message in place.
  Status = 2;
  WriteLog("fail line=" + std::to_string(command.Line));
  Quit();
}

bool THeadlessPlay::RunScript() {
  while (Next < Script.size()) {
    const TPlayCommand& c = Script[Next];
    auto done = [this] {
      Next++;
      Taken = 0;
    };
    switch (c.Kind) {
      case TPlayCommandKind::Wait:
        if (Taken < c.Frames) {
          Taken++;
          return true;
        }
        done();
        break;
      case TPlayCommandKind::Hold:
        if (Taken < c.Frames) {
          Taken++;
          PressButton(c.Button);
          return true;
        }
        done();
        break;
      case TPlayCommandKind::Press:
        // The button is down for one frame and up for the next, so two presses in a row reach the
        // game as two.
        if (Taken < 2) {
          if (Taken == 0) PressButton(c.Button);
          Taken++;
          return true;
        }
        done();
        break;
      case TPlayCommandKind::PressUntil:
      case TPlayCommandKind::Until:
        // The condition is tested before the limit: with 5 frames it is tested at Taken 0 to 5,
        // and the command fails when the sixth test does not hold.
        if (Holds(c.Condition)) {
          done();
          break;
        }
        if (Taken >= c.Frames) {
          Fail(c, "not reached in " + std::to_string(c.Frames) + " frames");
          return true;
        }
        if (c.Kind == TPlayCommandKind::PressUntil && Taken % 2 == 0) PressButton(c.Button);
        Taken++;
        return true;
      case TPlayCommandKind::Expect:
        if (!Holds(c.Condition)) {
          Fail(c, "does not hold");
          return true;
        }
        done();
        break;
      case TPlayCommandKind::Key:
        if (Taken == 0) {
          // Counted before HandleKey, which may not return here; the next pass then finds the key
          // done and goes on.
          Taken++;
          WantedKeys.push_back(c.Key);
          ApplyKeys();
          // The display's own keys act as the window hands them over; F12 leaves this call by
          // the reset, with the key held for the coming frame.
          Draw.HandleKey(c.Key, false);
          return true;
        }
        done();
        break;
      case TPlayCommandKind::Snap:
        Draw.Board()->SaveToPngFile(c.File);
        done();
        break;
      case TPlayCommandKind::Quit:
        done();
        Quit();
        return true;
    }
  }
  return false;
}

void THeadlessPlay::FrameEnded() {
  if (Ending) return;
  int64_t ended = CurrentFrame;
  for (size_t i = 0; i < Snaps.size(); ++i)
    if (Snaps[i].Frame == ended) {
      Draw.Board()->SaveToPngFile(Snaps[i].File);
      SnapTaken[i] = true;
    }
  CurrentFrame++;
  // The count has already moved on, so a limit of 3 runs frames 0, 1 and 2.
  if (FrameLimit && CurrentFrame >= *FrameLimit) {
    Quit();
    return;
  }
  WantedKeys.clear();
  // With a frame limit the run goes on without input after the script's end; otherwise the end of
  // the script ends it.
  if (HasScript && !RunScript() && !FrameLimit) Quit();
  ApplyKeys();
}
