/*
 * Gold and names come from the live party and actors when those exist, otherwise gold is 0 and
 * names come from the database, whose absence raises an exception.
 */
#include "scenes/PartyView.h"

#include "data/DataBaseObj.h"
#include "data/LD_Player.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"

int32_t PartyGold() {
  return LcfgPartyInfo ? LcfgPartyInfo->Gold : 0;
}

std::string PartyActorName(int32_t id) {
  if (id == 0 && LcfgPartyInfo && LcfgPartyInfo->MemberCount() > 0)
    id = LcfgPartyInfo->GetMemberID(0);
  if (LcfgPlayer) return LcfgPlayer->GetItem(id).GetName();
  if (!LcfPlayer) throw Exception("no database");
  return LcfPlayer->GetItem(id).Name;
}
