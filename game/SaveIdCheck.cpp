#include "game/SaveIdCheck.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"

namespace {

// At most this many ids of one kind are named; a badly damaged save may hold thousands.
constexpr size_t kNamedIds = 12;

template <class TTable>
bool Has(const TTable* table, int32_t id) {
  return table && table->FindItem(id) != nullptr;
}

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

std::vector<std::string> OfActors(const std::vector<std::pair<int32_t, int32_t>>& ids) {
  std::vector<std::string> out;
  for (const auto& [actor, id] : ids)
    out.push_back(std::to_string(id) + " (actor " + std::to_string(actor) + ")");
  return out;
}

}  // namespace

bool TDroppedIds::Empty() const {
  return Members.empty() && ActorRecords.empty() && Items.empty() && Equipment.empty() &&
         Skills.empty();
}

std::string TDroppedIds::Describe() const {
  std::string line;
  AddList(line, "party members", Plain(Members));
  AddList(line, "actor records", Plain(ActorRecords));
  AddList(line, "equipment", OfActors(Equipment));
  AddList(line, "skills", OfActors(Skills));
  AddList(line, "items", Plain(Items));
  return line;
}

TDroppedIds DropIdsTheDatabaseLacks() {
  TDroppedIds dropped;
  if (!LcfPlayer || !LcfItem || !LcfSkill) return dropped;
  if (LcfgPlayer) {
    for (int32_t i = LcfgPlayer->Count() - 1; i >= 0; --i) {
      const int32_t id = LcfgPlayer->ItemAt(i)->ID;
      if (!Has(LcfPlayer, id)) {
        dropped.ActorRecords.insert(dropped.ActorRecords.begin(), id);
        LcfgPlayer->RemoveItem(id);
      }
    }
    for (int32_t i = 0; i < LcfgPlayer->Count(); ++i) {
      TLcfgPlayerItem& actor = *LcfgPlayer->ItemAt(i);
      const int32_t id = actor.ID;
      bool changed = false;
      for (uint16_t& item : actor.Equipment)
        if (item != 0 && !Has(LcfItem, item)) {
          dropped.Equipment.emplace_back(id, item);
          item = 0;
          changed = true;
        }
      auto unknown = [&](uint16_t skill) { return !Has(LcfSkill, skill); };
      for (uint16_t skill : actor.Skills)
        if (unknown(skill)) dropped.Skills.emplace_back(id, skill);
      if (std::erase_if(actor.Skills, unknown) > 0) changed = true;
      // Counts, HP and SP follow what is left.
      if (changed) actor.AfterLoad();
    }
  }
  if (LcfgPartyInfo) {
    TLcfgPartyInfo& party = *LcfgPartyInfo;
    bool changed = false;
    for (uint16_t member : party.Members)
      if (!Has(LcfPlayer, member)) dropped.Members.push_back(member);
    changed |= std::erase_if(party.Members, [](uint16_t m) { return !Has(LcfPlayer, m); }) > 0;
    for (size_t i = party.ItemIDs.size(); i-- > 0;)
      if (!Has(LcfItem, party.ItemIDs[i])) {
        dropped.Items.insert(dropped.Items.begin(), party.ItemIDs[i]);
        party.ItemIDs.erase(party.ItemIDs.begin() + static_cast<long>(i));
        if (i < party.ItemCounts.size())
          party.ItemCounts.erase(party.ItemCounts.begin() + static_cast<long>(i));
        if (i < party.ItemUses.size())
          party.ItemUses.erase(party.ItemUses.begin() + static_cast<long>(i));
        changed = true;
      }
    // Counts, faces and the party's graphic follow what is left.
    if (changed) {
      party.AfterLoad();
      if (LcfgParty) LcfgParty->UpdateGraphicFromLeader();
    }
  }
  return dropped;
}
