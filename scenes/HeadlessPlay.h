#pragma once
// A scripted or recorded run. It sits at the one place where every frame ends, the frame wait:
// there it writes the snapshots due, feeds the play script's input for the next frame, checks
// its conditions and ends the run; every event reported to the play log is written with the
// frame it happened in. Frames count from 0; a run is the same run on every machine as long as
// the clock is the virtual one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenes/PlayScript.h"
#include "scenes/ProgramOptions.h"

class TCirrelDraw;
class TMultiInput;
class TInputDevices;

// What a play script's conditions read of the running game.
struct TPlayProbe {
  std::function<int()> SceneId;
  std::function<bool()> MessageOpen;
  std::function<bool(int32_t id)> Switch;
  std::function<int32_t(int32_t id)> Variable;
  std::function<int32_t()> MapId;
  std::function<bool(int32_t x, int32_t y)> PartyAt;
};

class THeadlessPlay {
 public:
  // Opens the log and reads the play script of the options; raises EPlayScript or EWriteError.
  THeadlessPlay(TCirrelDraw& draw, TInputDevices& devices, const TMultiInput& input,
                const TProgramOptions& options);
  ~THeadlessPlay();
  THeadlessPlay(const THeadlessPlay&) = delete;
  THeadlessPlay& operator=(const THeadlessPlay&) = delete;

  // Whether the options ask for anything of this kind.
  static bool Wanted(const TProgramOptions& options);

  // The frame wait's hook.
  void FrameEnded();
  // The frame now running.
  int64_t Frame() const { return CurrentFrame; }
  // 0 unless a check of the play script failed (2) or the log could not be written (1).
  int ExitStatus() const { return Status; }
  // The failure's message, for stderr.
  const std::string& Failure() const { return FailureText; }
  // A line for each snapshot asked for a frame the run did not reach.
  std::vector<std::string> SnapsNotTaken() const;

  TPlayProbe Probe;

 private:
  bool Holds(const TPlayCondition& condition) const;
  // Runs commands until one takes the coming frame; false when the script has ended.
  bool RunScript();
  void Fail(const TPlayCommand& command, const std::string& why);
  void Quit();
  void ApplyKeys();
  void PressButton(int32_t button);
  void WriteLog(const std::string& event);

  TCirrelDraw& Draw;
  TInputDevices& Devices;
  const TMultiInput& Input;
  std::vector<TSnapRequest> Snaps;
  std::vector<bool> SnapTaken;
  std::optional<int64_t> FrameLimit;
  std::vector<TPlayCommand> Script;
  bool HasScript = false;
  size_t Next = 0;
  // Frames the current command has taken so far.
  int32_t Taken = 0;
  std::vector<int32_t> HeldKeys;
  std::vector<int32_t> WantedKeys;
  std::string LogName;
  int LogFd = -1;
  bool LogFailed = false;
  int64_t CurrentFrame = 0;
  int Status = 0;
  std::string FailureText;
  bool Ending = false;
};
