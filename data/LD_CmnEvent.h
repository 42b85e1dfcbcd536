#pragma once
// Common events: scripts that belong to no map, called by event commands or started by
// themselves on every map, automatically or as a parallel process, while an optional switch is on.
#include <string>

#include "data/Catalog.h"
#include "data/LD_Event.h"

// Triggers of a common event; any other value starts it only by a call.
enum : uint8_t {
  kCommonEventAutoStart = 3,
  kCommonEventParallel = 4,
  kCommonEventCallOnly = 5,
};

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfCommonEventItem(int32_t id) : TLcfBaseEventPageItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  uint8_t Trigger{};
  uint8_t SwitchFlag{};
  int32_t SwitchID{};
};

class TLcfCommonEvent : public TCatalogTable<TLcfCommonEventItem, 65280> {};
