#pragma once
// Ids read from a save file, checked against the database and the map. A game's database and maps
// change between releases while its players' saves stay, so a save is not refused for holding an
// id they no longer have: what they lack is dropped, and the game never runs with it. A damaged
// save is met the same way: map events of another map, flags other than 0 and 1, and tile
// substitutions to no tile.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a load dropped.
struct TDroppedIds {
  std::vector<int32_t> Members;
  std::vector<int32_t> ActorRecords;
  std::vector<int32_t> Items;
  // (actor, item), (actor, skill) and (actor, battle command).
  std::vector<std::pair<int32_t, int32_t>> Equipment;
  std::vector<std::pair<int32_t, int32_t>> Skills;
  std::vector<std::pair<int32_t, int32_t>> BattleCommands;
  // Live events of ids the party's map does not have, and (map, event) for those that say they
  // stand on another map.
  std::vector<int32_t> MapEvents;
  std::vector<std::pair<int32_t, int32_t>> OtherMapEvents;
  // "Active 35 (party)": a flag of a character's that held neither 0 nor 1.
  std::vector<std::string> Flags;
  // "lower 5 to 200": a tile substitution to a number past the chip set's tiles.
  std::vector<std::string> Substitutions;

  bool Empty() const;
  // One line: "party members 9; equipment 58884 (actor 1); ...".
  std::string Describe() const;
};

// Drops from the live state what the database lacks: party members, actor records beyond the
// database, equipment (the slot is emptied; the item does not go to the inventory, there being no
// such item), learned skills, battle commands (the slot is emptied) and inventory items; what
// the party's map lacks: live events of ids the map does not have; and what no save of the game
// holds: a live event that says it stands on another map is made anew from the map's event, as
// on entering the map, and a flag of the party's, a vehicle's or an event's other than 0 and 1
// is read as 1, and a tile substitution to a number past the chip set's tiles is undone (the
// substitution command never makes one). Nothing happens without a database, or without the
// party's map for the events.
TDroppedIds DropWhatTheGameLacks();
