#include "scenes/PartyView.h"

#include "data/DataBaseObj.h"
#include "data/LD_Player.h"

int32_t PartyGold() {
  return 0;
}

std::string PartyActorName(int32_t Id) {
  if (!LcfPlayer) throw Exception("no database");
  return LcfPlayer->GetItem(Id).Name;
}
