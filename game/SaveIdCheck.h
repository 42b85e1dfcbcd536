#pragma once
// Ids read from a save file, checked against the database. A game's database changes between
// releases while its players' saves stay, so a save is not refused for holding an id the database
// no longer has: what the database lacks is dropped, and the game never runs with it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a load dropped.
struct TDroppedIds {
  std::vector<int32_t> Members;
  std::vector<int32_t> ActorRecords;
  std::vector<int32_t> Items;
  // (actor, item) and (actor, skill).
  std::vector<std::pair<int32_t, int32_t>> Equipment;
  std::vector<std::pair<int32_t, int32_t>> Skills;

  bool Empty() const;
  // One line: "party members 9; equipment 58884 (actor 1); ...".
  std::string Describe() const;
};

// Drops from the live state what the database lacks: party members, actor records beyond the
// database, equipment (the slot is emptied; the item does not go to the inventory, there being no
// such item), learned skills and inventory items. Nothing happens without a database.
TDroppedIds DropIdsTheDatabaseLacks();
