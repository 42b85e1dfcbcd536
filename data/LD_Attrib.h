#pragma once
// Attributes: the damage types, each with five rates by resistance grade A..E.
#include <string>

#include "data/Catalog.h"

class TLcfAttribItem : public TCatalogItem {
 public:
  explicit TLcfAttribItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  uint8_t AttribType = 0;
  int32_t RateA = 300;
  int32_t RateB = 200;
  int32_t RateC = 100;
  int32_t RateD = 50;
  int32_t RateE = 0;

  // The rate of grade 0..4 (A..E); 0 for another grade.
  int32_t GetRate(int32_t grade) const;
};

class TLcfAttrib : public TCatalogTable<TLcfAttribItem, 65310> {};
