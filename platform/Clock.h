#pragma once
// The time source of the frame pacing: a millisecond clock and a sleep. The real clock follows the
// wall; the virtual clock of headless runs only moves when it is slept on (or advanced by hand),
// so a run of N frames is the same run on any machine.
#include <cstdint>
#include <memory>

class TClock {
 public:
  virtual ~TClock() = default;
  // Milliseconds since the clock was made; never goes backwards.
  virtual int64_t Milliseconds() = 0;
  // Lets at least Ms milliseconds pass (nothing for Ms <= 0).
  virtual void Sleep(int64_t ms) = 0;
};

// The monotonic clock of the system.
std::shared_ptr<TClock> MakeRealClock();

class TVirtualClock : public TClock {
 public:
  int64_t Milliseconds() override { return Now; }
  void Sleep(int64_t ms) override { Advance(ms); }
  // Moves time on, as a frame that took that long would.
  void Advance(int64_t ms) {
    if (ms > 0) Now += ms;
  }

 private:
  int64_t Now = 0;
};
