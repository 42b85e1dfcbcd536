/*
 * Lays out a common event's chunks, placing the inherited command list under ids 21 and 22; a
 * newly reset event has the trigger that starts only by a call.
 */
#include "data/LD_CmnEvent.h"

const TRecordSchema& TLcfCommonEventItem::Schema() {
  using R = TLcfCommonEventItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::Raw<&R::Trigger>(11, "Trigger", kCommonEventCallOnly),
      chunk::Flag<&R::SwitchFlag>(12, "SwitchFlag", 0, 0),
      chunk::Int<&R::SwitchID>(13, "SwitchID", 1, 1),
      chunk::Derived(chunk::Int<&R::ScriptSize>(21, "ScriptSize", 0, 4)),
      chunk::Buffer<&R::ScriptData, &R::ScriptSize>(22, "ScriptData"),
  };
  return s;
}
