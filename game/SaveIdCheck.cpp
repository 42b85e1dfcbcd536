/*
 * Repairs the live game state in place after a load and collects what it took out or changed in a
 * TDroppedIds, which then serves only as a report. DropWhatTheGameLacks runs the event, flag and
 * tile steps first, since they need no actor, item or skill table, then goes through the actor
 * records and last through the party's members and inventory. Each step notes the old value before
 * it erases or overwrites it. AfterLoad runs on an actor or the party once its lists are final,
 * and only if they changed in a way that counts derive from.
 */
#include "game/SaveIdCheck.h"

#include <algorithm>
#include <array>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Ship.h"

namespace {

// At most this many ids of one kind are named; a badly damaged save may hold thousands.
constexpr size_t kNamedIds = 12;

// A null table answers false for every id, just as an empty one would, so callers check that the
// table exists before they drop anything on this answer.
template <class TTable>
bool Has(const TTable* table, int32_t id) {
  return table && table->FindItem(id) != nullptr;
}

// Fifteen ids give the first twelve, separated by commas, and then " and 3 more"; exactly twelve
// give no tail. An empty list adds neither its label nor a separator.
void AddList(std::string& line, const char* what, const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  if (!line.empty()) line += "; ";
  line += what;
  for (size_t i = 0; i < ids.size() && i < kNamedIds; ++i) line += (i ? ", " : " ") + ids[i];
  if (ids.size() > kNamedIds) line += " and " + std::to_string(ids.size() - kNamedIds) + " more";
}

std::vector<std::string> Plain(const std::vector<int32_t>& ids) {
  std::vector<std::string> out;
  for (int32_t id : ids) out.push_back(std::to_string(id));
  return out;
}

// "id (owner id)" for each pair.
std::vector<std::string> Of(const char* owner,
                            const std::vector<std::pair<int32_t, int32_t>>& ids) {
  std::vector<std::string> out;
  for (const auto& [ownerId, id] : ids)
    out.push_back(std::to_string(id) + " (" + owner + " " + std::to_string(ownerId) + ")");
  return out;
}

// A battle command slot holds a command of the database, or none (-1), or the end of the list
// that removing commands leaves (0).
bool IsBattleCommandKept(int32_t command) {
  // LcfBattle is dereferenced here for any command but -1 and 0, so the caller must have checked
  // it.
  return command == -1 || command == 0 || LcfBattle->Commands.FindItem(command) != nullptr;
}

// The live events of ids the party's map lacks go; those that say they stand on another map are
// made anew from the map's event.
void DropEventsTheMapLacks(TDroppedIds& dropped) {
  // Event ids mean something only within one map, so the loaded map must be the one the party
  // stands on; compared with another map, valid events would be dropped.
  if (!LcfgMap || !LcfMap || !LcfgParty || LcfMap->ID != LcfgParty->MapID) return;
  TLcfgEventList& events = LcfgMap->Events;
  // Removal shifts only the entries behind the current one, so walking from the end skips none.
  // Inserting at the front of the report turns the reversed walk back into list order.
  for (int32_t i = events.Count() - 1; i >= 0; --i) {
    TLcfgCharacter& event = *events.ItemAt(i);
    const int32_t id = event.ID;
    if (!LcfMap->Events.FindItem(id)) {
      dropped.MapEvents.insert(dropped.MapEvents.begin(), id);
      events.RemoveItem(id);
    } else if (event.MapID != LcfMap->ID) {
      // The foreign map id is noted first, because Reset remakes the event.
      dropped.OtherMapEvents.insert(dropped.OtherMapEvents.begin(), {event.MapID, id});
      event.Reset();
    }
  }
}

// The flags of a character's record are yes or no: any other value reads as yes.
void ReadFlagsAsYesOrNo(TCatalogBaseItem& character, const std::string& who,
                        std::vector<std::string>& flags) {
  for (const TFieldDef& d : character.GetSchema().Fields()) {
    // Fields of other kinds may hold any number, and a field without an accessor has no storage to
    // reach from here.
    if (d.Kind != TFieldKind::Flag || !d.Access) continue;
    auto& flag = *static_cast<uint8_t*>(d.Access(character));
    if (flag <= 1) continue;
    flags.push_back(std::string(d.Name) + " " + std::to_string(flag) + " (" + who + ")");
    flag = 1;
  }
}

void ReadCharacterFlags(TDroppedIds& dropped) {
  if (LcfgParty) ReadFlagsAsYesOrNo(*LcfgParty, "party", dropped.Flags);
  const std::pair<TLcfgShip*, const char*> vehicles[] = {
      {LcfgShip1, "boat"}, {LcfgShip2, "ship"}, {LcfgShip3, "airship"}};
  for (const auto& [vehicle, name] : vehicles)
    if (vehicle) ReadFlagsAsYesOrNo(*vehicle, name, dropped.Flags);
  if (!LcfgMap) return;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i) {
    TLcfgCharacter& event = *LcfgMap->Events.ItemAt(i);
    ReadFlagsAsYesOrNo(event, "event " + std::to_string(event.ID), dropped.Flags);
  }
}

// A substitution table names for each tile the tile drawn in its place; a number past the tiles
// would draw past the chip set, so the tile stands for itself again.
void UndoSubstitutionsToNoTile(TDroppedIds& dropped) {
  if (!LcfgMap) return;
  const std::pair<std::array<uint8_t, TLcfgMap::kSubstitutions>*, const char*> tables[] = {
      {&LcfgMap->LowerSubstitution, "lower"}, {&LcfgMap->UpperSubstitution, "upper"}};
  for (const auto& [table, layer] : tables)
    for (size_t i = 0; i < table->size(); ++i) {
      // A reference, so that the assignment below changes the live table. Entry 5 holding 200, if
      // that is past the last tile, is reported as "lower 5 to 200" and becomes 5.
      uint8_t& tile = (*table)[i];
      if (tile < TLcfgMap::kSubstitutions) continue;
      dropped.Substitutions.push_back(std::string(layer) + " " + std::to_string(i) + " to " +
                                      std::to_string(tile));
      tile = static_cast<uint8_t>(i);
    }
}

}  // namespace

// A list added to TDroppedIds has to be added both here and in Describe; otherwise a load that
// dropped only such entries would count as clean or go unnamed.
bool TDroppedIds::Empty() const {
  return Members.empty() && ActorRecords.empty() && Items.empty() && Equipment.empty() &&
         Skills.empty() && BattleCommands.empty() && MapEvents.empty() && OtherMapEvents.empty() &&
         Flags.empty() && Substitutions.empty();
}

std::string TDroppedIds::Describe() const {
  std::string line;
  AddList(line, "party members", Plain(Members));
  AddList(line, "actor records", Plain(ActorRecords));
  AddList(line, "equipment", Of("actor", Equipment));
  AddList(line, "skills", Of("actor", Skills));
  AddList(line, "battle commands", Of("actor", BattleCommands));
  AddList(line, "items", Plain(Items));
  AddList(line, "map events", Plain(MapEvents));
  AddList(line, "events of another map", Of("map", OtherMapEvents));
  AddList(line, "flags other than 0 and 1, read as 1:", Flags);
  AddList(line, "tile substitutions to no tile, undone:", Substitutions);
  return line;
}

TDroppedIds DropWhatTheGameLacks() {
  TDroppedIds dropped;
  DropEventsTheMapLacks(dropped);
  ReadCharacterFlags(dropped);
  UndoSubstitutionsToNoTile(dropped);
  // Without this return a missing table would look like one that lacks every id, and all actors,
  // equipment or items would be dropped. What the three steps above found is still returned.
  if (!LcfPlayer || !LcfItem || !LcfSkill) return dropped;
  if (LcfgPlayer) {
    for (int32_t i = LcfgPlayer->Count() - 1; i >= 0; --i) {
      const int32_t id = LcfgPlayer->ItemAt(i)->ID;
      if (!Has(LcfPlayer, id)) {
        dropped.ActorRecords.insert(dropped.ActorRecords.begin(), id);
        LcfgPlayer->RemoveItem(id);
      }
    }
    // A second pass, so that only the surviving actors are examined; the equipment and skills of a
    // removed record are not listed separately.
    for (int32_t i = 0; i < LcfgPlayer->Count(); ++i) {
      TLcfgPlayerItem& actor = *LcfgPlayer->ItemAt(i);
      const int32_t id = actor.ID;
      bool changed = false;
      // Item 0 is an empty slot and is not looked up. The loop variable is a reference because the
      // slot itself is cleared.
      for (uint16_t& item : actor.Equipment)
        if (item != 0 && !Has(LcfItem, item)) {
          dropped.Equipment.emplace_back(id, item);
          item = 0;
          changed = true;
        }
      auto unknown = [&](uint16_t skill) { return !Has(LcfSkill, skill); };
      // The unknown skills are listed before erase_if, which removes them without saying which
      // they were.
      for (uint16_t skill : actor.Skills)
        if (unknown(skill)) dropped.Skills.emplace_back(id, skill);
      if (std::erase_if(actor.Skills, unknown) > 0) changed = true;
      // Without battle data the commands stay as they are. A dropped command becomes -1 rather
      // than 0, since 0 would mark the end of the list in front of commands that are still good.
      // This alone does not set changed, so AfterLoad is not run for it.
      for (int32_t& command : actor.BattleCommands)
        if (LcfBattle && !IsBattleCommandKept(command)) {
          dropped.BattleCommands.emplace_back(id, command);
          command = -1;
        }
      // Counts, HP and SP follow what is left.
      if (changed) actor.AfterLoad();
    }
  }
  if (LcfgPartyInfo) {
    TLcfgPartyInfo& party = *LcfgPartyInfo;
    bool changed = false;
    for (uint16_t member : party.Members)
      if (!Has(LcfPlayer, member)) dropped.Members.push_back(member);
    // The erase has to run even when changed is already true, which |= ensures where a
    // short-circuiting || would not.
    changed |= std::erase_if(party.Members, [](uint16_t m) { return !Has(LcfPlayer, m); }) > 0;
    // The index is unsigned, so it is tested before it is decremented: three items are visited as
    // 2, 1, 0, and an empty list ends at once.
    for (size_t i = party.ItemIDs.size(); i-- > 0;)
      if (!Has(LcfItem, party.ItemIDs[i])) {
        dropped.Items.insert(dropped.Items.begin(), party.ItemIDs[i]);
        party.ItemIDs.erase(party.ItemIDs.begin() + static_cast<long>(i));
        // Ids, counts and uses belong together by index. If the second of the ids 4, 7, 9 goes,
        // index 1 must go from all three lists, or item 9 would take over the count of item 7. The
        // size checks allow for lists shorter than the ids.
        if (i < party.ItemCounts.size())
          party.ItemCounts.erase(party.ItemCounts.begin() + static_cast<long>(i));
        if (i < party.ItemUses.size())
          party.ItemUses.erase(party.ItemUses.begin() + static_cast<long>(i));
        changed = true;
      }
    // Counts, faces and the party's graphic follow what is left.
    if (changed) {
      // The graphic is taken from the leader last, when unknown members are gone and another actor
      // may have moved to the front.
      party.AfterLoad();
      if (LcfgParty) LcfgParty->UpdateGraphicFromLeader();
    }
  }
  return dropped;
}
