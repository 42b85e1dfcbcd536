/*
 * Reads the monotonic steady clock for the frame pacing, so a change to the system's date or time
 * neither turns its milliseconds back nor makes them jump.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {

class RealClock : public TClock {
 public:
  int64_t Milliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
  }
  void Sleep(int64_t ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

}  // namespace

std::shared_ptr<TClock> MakeRealClock() {
  return std::make_shared<RealClock>();
}
