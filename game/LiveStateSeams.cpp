#include "game/LiveStateSeams.h"

namespace {

TPartyStateSeam standInParty;
TScreenSeam standInScreen;
TVehicleSeam standInVehicles;

}  // namespace

TLiveStateSeams LiveStateSeams{&standInParty, &standInScreen, &standInVehicles};

void ResetLiveStateSeams() {
  LiveStateSeams = {&standInParty, &standInScreen, &standInVehicles};
}
