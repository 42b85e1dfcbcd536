#include "game/LiveStateSeams.h"

namespace {

TPartyStateSeam standInParty;
TScreenSeam standInScreen;

}  // namespace

TLiveStateSeams LiveStateSeams{&standInParty, &standInScreen};

void ResetLiveStateSeams() {
  LiveStateSeams = {&standInParty, &standInScreen};
}
