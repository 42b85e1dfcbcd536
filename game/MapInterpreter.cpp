/*
 * Runs one frame of the foreground interpreter as at most kLinesPerFrame rounds. Each round passes
 * the same checks in order before one command runs, and a check that holds ends the frame.
 */
#include "game/MapInterpreter.h"

#include "game/LGD_CmnEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Party.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

namespace {

// Starts an auto-start common event and a requested map event; false when nothing runs.
bool StartWaitingEvents(TLcfgScripter& scripter) {
  StartAutoStartCommonEvent(scripter);
  StartRequestedMapEvent(scripter);
  return scripter.IsRunning();
}

}  // namespace

void RunMapInterpreter(TLcfgScripter& s) {
  if (!GameSeams.Battle->EventsMayRun()) return;
  TMessageSeam& window = *GameSeams.Message;
  for (int32_t n = 0; n < kLinesPerFrame; ++n) {
    // A counter of 2 uses up two calls; the third gets past here.
    if (s.WaitCounter > 0) {
      --s.WaitCounter;
      return;
    }
    if (GameSeams.Program->IsTestPlay() && GameSeams.Program->IsEventEndKeyHeld()) {
      if (s.IsRunning()) {
        window.Close();
        EndPartyMoveRoute();
        s.EndFrame();
      }
      return;
    }
    // Comes before the running check, so queued texts are fed even when no event runs.
    if (window.QueuedCount() > 0) {
      if (window.IsVisible() && !window.IsAtFirstCloseStep()) return;
      s.FeedQueuedMessages(false);
      return;
    }
    if (!s.IsRunning() && !StartWaitingEvents(s)) return;
    if (window.IsVisible() && !window.IsClosing()) return;
    if (PartyBusyWithVehicle()) return;
    if (s.TimingOn) ++s.FrameCounter;
    // The scene is checked after each command, before another round may start.
    if (!s.ExecuteCommand() || !SceneIsField()) return;
  }
}
