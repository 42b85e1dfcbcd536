/*
 * Binds an attribute's name, type and five rates to chunks, and picks one of the rates by grade.
 */
#include "data/LD_Attrib.h"

const TRecordSchema& TLcfAttribItem::Schema() {
  using R = TLcfAttribItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::Raw<&R::AttribType>(2, "AttribType", 0),
      chunk::Int<&R::RateA>(11, "RateA", 300, 300),
      chunk::Int<&R::RateB>(12, "RateB", 200, 200),
      chunk::Int<&R::RateC>(13, "RateC", 100, 100),
      chunk::Int<&R::RateD>(14, "RateD", 50, 50),
      chunk::Int<&R::RateE>(15, "RateE", 0, 0),
  };
  return s;
}

int32_t TLcfAttribItem::GetRate(int32_t grade) const {
  switch (grade) {
    case 0:
      return RateA;
    case 1:
      return RateB;
    case 2:
      return RateC;
    case 3:
      return RateD;
    case 4:
      return RateE;
    // Negative grades end here too. This 0 is fixed, whereas grade 4 returns whatever RateE holds.
    default:
      return 0;
  }
}
