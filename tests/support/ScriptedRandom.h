#pragma once
// Scripted draws for tests: while one of these lives, RandomInt gives the queued values in order.
// A draw with nothing queued, or a queued value outside the range asked for, fails the test (the
// draw then gives 0), and so does a script left with values unused at its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "media/Random.h"

class TScriptedRandom {
 public:
  explicit TScriptedRandom(std::initializer_list<int32_t> values = {}) : Queue(values) {
    SetRandomSource([this](int32_t n) { return Draw(n); });
  }
  ~TScriptedRandom() {
    SetRandomSource({});
    EXPECT_TRUE(Queue.empty()) << Queue.size() << " scripted draws were never made";
  }
  TScriptedRandom(const TScriptedRandom&) = delete;
  TScriptedRandom& operator=(const TScriptedRandom&) = delete;

  void Push(int32_t value) { Queue.push_back(value); }
  // The ranges asked for, in order.
  const std::vector<int32_t>& Ranges() const { return AskedRanges; }
  size_t Left() const { return Queue.size(); }

 private:
  int32_t Draw(int32_t n) {
    AskedRanges.push_back(n);
    if (Queue.empty()) {
      ADD_FAILURE() << "a draw below " << n << " was made with no scripted value left";
      return 0;
    }
    int32_t v = Queue.front();
    Queue.pop_front();
    if (v < 0 || v >= n) ADD_FAILURE() << "scripted value " << v << " is outside 0.." << n - 1;
    return v;
  }

  std::deque<int32_t> Queue;
  std::vector<int32_t> AskedRanges;
};
