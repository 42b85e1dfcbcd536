#include "game/LiveStateSeams.h"

namespace {

TPartyStateStandIn standInParty;
TScreenStandIn standInScreen;

}  // namespace

const TLiveStateSeams& LiveStateStandIns() {
  // Built on the first call, so the table below can copy it during start-up.
  static const TLiveStateSeams standIns{&standInParty, &standInScreen};
  return standIns;
}

TLiveStateSeams LiveStateSeams = LiveStateStandIns();

void ResetLiveStateSeams() {
  LiveStateSeams = LiveStateStandIns();
}

const char* FirstStandInLiveStateSeam() {
  if (LiveStateSeams.Party == LiveStateStandIns().Party) return "party state";
  if (LiveStateSeams.Screen == LiveStateStandIns().Screen) return "screen";
  return nullptr;
}
