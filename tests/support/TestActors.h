#pragma once
// Database actors and items for the tests of actors and their commands: "Actor1" ... "ActorN",
// starting at level 1 with a maximum of 50, 10 EXP a level, and each parameter 10 x level + its
// kind (max HP 0, max SP 1, attack 2, defense 3, spirit 4, agility 5).
#include <cstdint>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"

inline void AddTestActors(int32_t count) {
  for (int32_t id = 1; id <= count; ++id) {
    TLcfPlayerItem& a = LcfPlayer->GetOrCreateItem(id);
    a.Name = "Actor" + std::to_string(id);
    a.InitialLevel = 1;
    a.MaxLevel = 50;
    a.ExpCurve1 = 10;
    a.ExpCurve2 = 0;
    a.ExpCurve3 = 0;
    for (int32_t level = 1; level <= 99; ++level)
      for (int32_t p = 0; p < 6; ++p) a.SetParameter(p, level, 10 * level + p);
  }
}

// Database item `id` of a type, with every lower id made too (items are looked up by id).
inline TLcfItemItem& AddTestItem(int32_t id, uint8_t type) {
  for (int32_t i = 1; i <= id; ++i) LcfItem->GetOrCreateItem(i);
  TLcfItemItem& item = LcfItem->GetOrCreateItem(id);
  item.ItemType = type;
  return item;
}
