#pragma once
// Attributes: the damage types, each with five rates by resistance grade A..E.
#include <string>

#include "data/Catalog.h"

class TLcfAttribItem : public TCatalogItem {
 public:
  explicit TLcfAttribItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  uint8_t AttribType{};
  int32_t RateA{};
  int32_t RateB{};
  int32_t RateC{};
  int32_t RateD{};
  int32_t RateE{};

  // The rate of grade 0..4 (A..E); 0 for another grade.
  int32_t GetRate(int32_t grade) const;
};

class TLcfAttrib : public TCatalogTable<TLcfAttribItem, 65310> {};
