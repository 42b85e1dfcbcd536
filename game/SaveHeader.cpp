/*
 * Fills the save summary from the current party, maps it to numbered record entries and gives
 * range-checked access to the faces. Refresh is the one place here that reads the party and its
 * actors; the getters return whatever was last refreshed or loaded. A new field has to be added to
 * both Refresh and Schema to be filled and stored.
 */
#include "game/SaveHeader.h"

#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Unit.h"
#include "media/DateTime.h"

TLcfgSaveHeader* LcfgSaveHeader = nullptr;

namespace {

// A pointer to member cannot name one array element, so each element gets its own accessor
// function for the schema.
template <size_t I>
std::string& FaceName(TLcfgSaveHeader& h) {
  return h.FaceNames[I];
}
template <size_t I>
int32_t& FaceIndex(TLcfgSaveHeader& h) {
  return h.FaceIndexes[I];
}

}  // namespace

const TRecordSchema& TLcfgSaveHeader::Schema() {
  using R = TLcfgSaveHeader;
  // Face i uses ids 21 + 2i and 22 + 2i, so FaceNames[2] is entry 25, keyed "FaceName3".
  static const TRecordSchema s{
      chunk::Double<&R::TimeStamp>(1, "TimeStamp", 0, 0),
      chunk::String<&R::LeaderName>(11, "LeaderName", chunk::kOmitIfEmpty),
      chunk::Int<&R::LeaderLevel>(12, "LeaderLevel", 0, 0),
      chunk::Int<&R::LeaderHP>(13, "LeaderHP", 0, 0),
      chunk::String<&FaceName<0>>(21, "FaceName1", chunk::kOmitIfEmpty),
      chunk::Int<&FaceIndex<0>>(22, "FaceIndex1", 0, 0),
      chunk::String<&FaceName<1>>(23, "FaceName2", chunk::kOmitIfEmpty),
      chunk::Int<&FaceIndex<1>>(24, "FaceIndex2", 0, 0),
      chunk::String<&FaceName<2>>(25, "FaceName3", chunk::kOmitIfEmpty),
      chunk::Int<&FaceIndex<2>>(26, "FaceIndex3", 0, 0),
      chunk::String<&FaceName<3>>(27, "FaceName4", chunk::kOmitIfEmpty),
      chunk::Int<&FaceIndex<3>>(28, "FaceIndex4", 0, 0),
  };
  return s;
}

TLcfgSaveHeader::TLcfgSaveHeader() {
  Reset();
}

void TLcfgSaveHeader::Refresh() {
  // Clears leftovers first: with two members, the loop never touches faces 2 and 3.
  Reset();
  TimeStamp = Now();
  // The time stamp is already set, so a header without a party still carries one.
  if (!LcfgPartyInfo) return;
  for (int32_t i = 0; i < kMemberCount && i < LcfgPartyInfo->MemberCount(); ++i) {
    // A member whose actor is missing shows level 1 and no face.
    const TLcfgPlayerItem* actor = FindActor(LcfgPartyInfo->GetMemberID(i));
    if (i == 0) {
      if (actor) {
        LeaderName = actor->GetName();
        LeaderHP = actor->HP;
      }
      LeaderLevel = actor ? actor->GetLevel() : 1;
    }
    FaceNames[static_cast<size_t>(i)] = actor ? actor->GetFaceName() : std::string();
    FaceIndexes[static_cast<size_t>(i)] = actor ? actor->GetFaceIndex() : 0;
  }
}

std::string TLcfgSaveHeader::GetFaceName(int32_t member) const {
  return member >= 0 && member < kMemberCount ? FaceNames[static_cast<size_t>(member)]
                                              : std::string();
}

int32_t TLcfgSaveHeader::GetFaceIndex(int32_t member) const {
  return member >= 0 && member < kMemberCount ? FaceIndexes[static_cast<size_t>(member)] : 0;
}
