/*
 * Maps a variable's name to chunk 1, omitted when empty.
 */
#include "data/LD_Variable.h"

const TRecordSchema& TLcfVariableItem::Schema() {
  static const TRecordSchema s{
      chunk::String<&TLcfVariableItem::Name>(1, "Name", chunk::kOmitIfEmpty),
  };
  return s;
}
