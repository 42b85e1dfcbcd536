// The game's input seam over the program's poller: what is held, what was newly pressed, the
// direction, a new latch, and a flush that drops a press made during an effect.
#include <gtest/gtest.h>

#include "game/ScriptSeams.h"
#include "media/MultiInput.h"
#include "platform/InputDevices.h"

namespace {

TEST(InputSeam, ReadsLatchesAndFlushesThePoller) {
  TInputDevices devices;
  TMultiInput poller(devices);
  TMultiInputSeam seam(poller);
  const uint32_t decision = ButtonBit(ibDecision);
  devices.KeyDown(KeyCode::Return);
  devices.KeyDown(KeyCode::Down);
  seam.Update();
  EXPECT_EQ(seam.State() & decision, decision);
  EXPECT_EQ(seam.Trigger() & decision, decision);
  EXPECT_EQ(seam.Direction(), 2);
  // Held on, the key is no longer newly pressed.
  seam.Update();
  EXPECT_EQ(seam.State() & decision, decision);
  EXPECT_EQ(seam.Trigger() & decision, 0u);
  // A press during an effect is dropped by the flush at its end.
  devices.KeyUp(KeyCode::Return);
  seam.Update();
  devices.KeyDown(KeyCode::Return);
  seam.Flush();
  EXPECT_EQ(seam.Trigger() & decision, 0u);
  devices.KeyUp(KeyCode::Return);
  devices.KeyUp(KeyCode::Down);
  seam.Update();
  EXPECT_EQ(seam.State(), 0u);
  EXPECT_EQ(seam.Direction(), 0);
}

}  // namespace
