#pragma once
// Switch names: the database names the game's on/off flags for the debug scene; the number of
// records is the number of switches.
#include <string>

#include "data/Catalog.h"

class TLcfSwitchItem : public TCatalogItem {
 public:
  explicit TLcfSwitchItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
};

class TLcfSwitch : public TCatalogTable<TLcfSwitchItem, 65292> {};
