#pragma once
// The shop's own windows: the list of items on sale with their prices, the party's inventory to
// sell from, the quantity with its total, what the party holds of an item, and the preview of the
// party members, who walk when they can use the item and show whether equipping it would make
// them stronger.
#include <cstdint>
#include <string>
#include <vector>

#include "data/GR_CharSet.h"
#include "scenes/GameWindows.h"

class TLcfItemItem;
class TLcfgPlayerItem;

class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  // The list laid out afresh, cursor on the first item.
  void SetupList(const std::vector<int32_t>& itemIds);
  // The item under the cursor, 0 for none.
  int32_t GetItemId() const;
  void DrawItem(int x, int y, int index) override;

  std::vector<int32_t> Items;
};

class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  // The party's inventory in two columns, cursor on the first entry.
  void SetupList();
  // The entries again after a sale; the cursor stays where it was, within the list.
  void RefreshList();
  int32_t GetItemId() const;
  void DrawItem(int x, int y, int index) override;
};

class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  void Refresh() override;
  // Shows an item at a unit price and quantity; item 0 leaves the window empty.
  void ShowItem(int32_t itemId, int32_t unitPrice, int32_t quantity);

  int32_t ItemId = 0;
  int32_t UnitPrice = 0;
  int32_t Quantity = 1;
};

// How many of an item the party holds, and how many its members wear.
class TLcfShopPossessionWindow : public TLcfWindow {
 public:
  void Refresh() override;
  void ShowItem(int32_t itemId);

  int32_t ItemId = 0;
};

// The indicator drawn over a member for a piece of equipment.
enum : int32_t {
  kEquipStronger = 0,
  kEquipSame = 1,
  kEquipWeaker = 2,
  kEquipWorn = 3,
};

// Whether an actor may use or equip an item: by the actor's or the class's permission, as the
// database's option says; a shield never goes to an actor who fights with two weapons.
bool MemberMayTake(const TLcfgPlayerItem& actor, const TLcfItemItem& item);
// The indicator of a piece of equipment for an actor who may equip it: worn, or what equipping
// it in its slot (and, for a weapon of a two-weapon actor, in the second hand) would do to the sum
// of attack, defense, spirit and agility. The actor's equipment is the same afterwards.
int32_t EquipIndicator(TLcfgPlayerItem& actor, const TLcfItemItem& item);

class TLcfShopPartyWindow : public TLcfWindow {
 public:
  // Loads the walking sprites of the members.
  void LoadSprites();
  // The sprites and indicators onto the board for an item (0: everybody walks).
  void DrawParty(int32_t itemId, int frameCounter);

  TLcfCharSetGraphic CharSets;
};
