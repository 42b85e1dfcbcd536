/*
 * Gives switch records a schema whose only entry is Name.
 */
#include "data/LD_Switch.h"

const TRecordSchema& TLcfSwitchItem::Schema() {
  static const TRecordSchema s{
      chunk::String<&TLcfSwitchItem::Name>(1, "Name", chunk::kOmitIfEmpty),
  };
  return s;
}
