#pragma once
// Variable names: the database names the game's integer variables for the debug scene; the number
// of records is the number of variables.
#include <string>

#include "data/Catalog.h"

class TLcfVariableItem : public TCatalogItem {
 public:
  explicit TLcfVariableItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
};

class TLcfVariable : public TCatalogTable<TLcfVariableItem, 65293> {};
