/*
 * Draws the shop's windows from what the party owns and the item records in the database. The list
 * windows hand out the item under their cursor, and the quantity and possession windows keep the
 * item id given to ShowItem and redraw themselves from it. The party preview works differently:
 * its sprites are loaded once by LoadSprites, and DrawParty then paints them straight onto the
 * board for an item and a frame count. Item ids without a record are accepted throughout and give
 * blank names or empty windows.
 */
#include "scenes/LS_ShopWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/PartyView.h"

namespace {

int32_t Held(int32_t itemId) {
  return LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(itemId) : 0;
}

int32_t ParameterSum(const TLcfgPlayerItem& actor) {
  return actor.GetBaseAttack() + actor.GetBaseDefense() + actor.GetBaseSpirit() +
         actor.GetBaseAgility();
}

// The sum with an item put into a slot, the equipment put back at once.
int32_t SumWith(TLcfgPlayerItem& actor, int32_t slot, int32_t itemId) {
  // The parameters are read from the actor itself, so the item has to be worn for a moment. The
  // whole equipment is copied and restored, which keeps the caller's actor unchanged whichever
  // slot was tried.
  const auto worn = actor.Equipment;
  actor.Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
  const int32_t sum = ParameterSum(actor);
  actor.Equipment = worn;
  return sum;
}

}  // namespace

// ---- Buy list ----

void TLcfShopBuyItemWindow::SetupList(const std::vector<int32_t>& itemIds) {
  Items = itemIds;
  Setup(0, 32, 184, 128, false);
  ItemCount = static_cast<int>(Items.size());
  Refresh();
}

int32_t TLcfShopBuyItemWindow::GetItemId() const {
  // An empty stock or a cursor outside the list gives 0, which the other windows treat as no item.
  return Cursor >= 0 && Cursor < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(Cursor)]
                                                                : 0;
}

void TLcfShopBuyItemWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(Items.size())) return;
  const int32_t id = Items[static_cast<size_t>(index)];
  const TLcfItemItem* item = ItemRecord(id);
  const int32_t price = item ? item->Price : 0;
  // A price equal to the party's gold still counts as affordable. Holding 98 leaves room for one
  // more, while 99 greys the line however much gold there is.
  const bool affordable = item && price <= PartyGold() && Held(id) <= 98;
  const int color = affordable ? 0 : 3;
  DrawText(x, y, item ? item->Name : std::string(), color, false);
  DrawText(x + 132, y, FormatNumber("%6d", price), color, false);
}

// ---- Sell list ----

void TLcfShopSellItemWindow::SetupList() {
  Columns = 2;
  Setup(0, 32, 320, 128, false);
  ItemCount = LcfgPartyInfo ? LcfgPartyInfo->ItemEntryCount() : 0;
  Refresh();
}

void TLcfShopSellItemWindow::RefreshList() {
  // The cursor is saved before the refresh and set again only once ItemCount is up to date,
  // because a sale may have shortened the list.
  const int old = Cursor;
  ItemCount = LcfgPartyInfo ? LcfgPartyInfo->ItemEntryCount() : 0;
  Refresh();
  SetCursor(old);
}

int32_t TLcfShopSellItemWindow::GetItemId() const {
  // With an empty inventory ItemCount is 0, so even a cursor at 0 yields no item.
  return LcfgPartyInfo && Cursor < ItemCount ? LcfgPartyInfo->GetItemIdAt(Cursor) : 0;
}

void TLcfShopSellItemWindow::DrawItem(int x, int y, int index) {
  if (!LcfgPartyInfo || index >= ItemCount) return;
  const TLcfItemItem* item = ItemRecord(LcfgPartyInfo->GetItemIdAt(index));
  // Items with a price of 0 are listed, but in the grey colour 3.
  const int color = item && item->Price > 0 ? 0 : 3;
  DrawText(x, y, item ? item->Name : std::string(), color, false);
  DrawText(x + 120, y, FormatNumber(": %2d", LcfgPartyInfo->GetItemCountAt(index)), color, false);
}

// ---- Quantity ----

void TLcfShopItemNumberWindow::ShowItem(int32_t theItemId, int32_t thePrice, int32_t theQuantity) {
  ItemId = theItemId;
  UnitPrice = thePrice;
  Quantity = theQuantity;
  Refresh();
}

void TLcfShopItemNumberWindow::Refresh() {
  // The base window is refreshed first, so an unknown item or a hidden window ends here without
  // any text.
  TLcfWindow::Refresh();
  const TLcfItemItem* item = ItemRecord(ItemId);
  if (!IsVisible() || !item) return;
  const std::string& currency = VocabularyTerm(&TLcfVocabulary::Currency);
  // Characters are 6 pixels wide, and the currency ends at x 176. A one-letter currency starts at
  // 170, and the eight-character total starts at 122 and ends right where the currency begins.
  const int unit = 176 - 6 * static_cast<int>(currency.size());
  DrawText(8, 40, item->Name, 0, true);
  DrawText(140, 40, "x ", 0, true);
  DrawText(158, 40, FormatNumber("%2d", Quantity), 0, true);
  DrawText(unit - 48, 72, FormatNumber("%8d", UnitPrice * Quantity), 0, true);
  DrawText(unit, 72, currency, 1, true);
}

// ---- Possession ----

void TLcfShopPossessionWindow::ShowItem(int32_t theItemId) {
  ItemId = theItemId;
  Refresh();
}

void TLcfShopPossessionWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible() || !ItemRecord(ItemId)) return;
  // Worn pieces are counted apart from those in the inventory, so the two lines are not added
  // together.
  const int32_t worn = LcfgPartyInfo ? LcfgPartyInfo->GetEquippedCount(ItemId) : 0;
  DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::Possessed), 1, true);
  DrawText(Width - 28, 8, FormatNumber("%2d", Held(ItemId)), 0, true);
  DrawText(8, 24, VocabularyTerm(&TLcfVocabulary::Equipped), 1, true);
  DrawText(Width - 28, 24, FormatNumber("%2d", worn), 0, true);
}

// ---- Party preview ----

bool MemberMayTake(const TLcfgPlayerItem& actor, const TLcfItemItem& item) {
  if (item.ItemType == kItemShield && actor.TwoWeapons) return false;
  // Without a loaded system record the actor's own permission decides.
  const bool byClass = LcfSystem && LcfSystem->EquipRestrictByClass != 0;
  return (byClass ? item.CanClassUse(actor.GetJobID()) : item.CanActorUse(actor.ID)) != 0;
}

int32_t EquipIndicator(TLcfgPlayerItem& actor, const TLcfItemItem& item) {
  // This start value survives when the sums below are equal. A worn item tried in its own slot
  // changes nothing and so stays marked as worn.
  int32_t indicator = actor.IsEquipped(item.ID) ? kEquipWorn : kEquipSame;
  const int32_t slot = item.GetEquipSlot();
  // Items that go into no slot have nothing to compare.
  if (slot < 0) return indicator;
  const int32_t now = ParameterSum(actor);
  const int32_t tried = SumWith(actor, slot, item.ID);
  // Only the total counts. With a sum of 100 now, 104 gives stronger and 96 weaker, while 10 more
  // attack against 10 less defense leaves the indicator as it was.
  if (tried > now)
    indicator = kEquipStronger;
  else if (tried < now)
    indicator = kEquipWeaker;
  // The second hand can only improve the verdict. If the first slot gives 96 against 100 but slot
  // 1 gives 103, the weapon is shown as stronger.
  if (item.IsWeapon() && actor.TwoWeapons && SumWith(actor, 1, item.ID) > now)
    indicator = kEquipStronger;
  return indicator;
}

void TLcfShopPartyWindow::LoadSprites() {
  CharSets.Clear();
  CharSets.ColorKey = true;
  for (int32_t i = 0; i < TLcfgPartyInfo::kMaxMembers; ++i) {
    const TLcfgPlayerItem* actor = PartyActor(i);
    // Empty places and actors without a sprite sheet are passed over, and DrawParty copes with
    // both.
    if (!actor || actor->GetCharSetName().empty()) continue;
    // A sheet that cannot be read raises, naming its file, as it does on the map.
    CharSets.AcquireSheet(actor->GetCharSetName());
  }
}

void TLcfShopPartyWindow::DrawParty(int32_t itemId, int frameCounter) {
  if (!IsVisible() || !GameDraw) return;
  TCirrelBoard& board = *GameDraw->Board();
  const TLcfItemItem* item = ItemRecord(itemId);
  // Walking: the patterns 0, 1, 2, 1 in turn; standing: the middle one.
  const int step = frameCounter / 8 % 4;
  // Each place keeps its own column even when another is empty: member 0 stands at x 208, member 2
  // at 272.
  for (int32_t i = 0; i < TLcfgPartyInfo::kMaxMembers; ++i) {
    TLcfgPlayerItem* actor = PartyActor(i);
    if (!actor) continue;
    // With no item, or one without a record, nobody is greyed and all walk.
    const bool takes = !item || MemberMayTake(*actor, *item);
    const int sheet = CharSets.IndexOfSheet(actor->GetCharSetName());
    const int centreX = 208 + 32 * i;
    // A member whose sheet is not loaded is left undrawn, but the indicator below still appears.
    if (sheet >= 0) {
      // Grey belongs to the sprite set shared by all members, so it is set for each one and
      // cleared after drawing.
      CharSets.Grey = !takes;
      CharSets.TransparencyLevel = 0;
      CharSets.DrawCharacter(board, centreX, Y + 40, sheet, actor->GetCharSetIndex(),
                             takes ? step : 1, 2, 0);
      CharSets.Grey = false;
    }
    // The indicator sits at the top of this window, over the member it is about (y 88). At
    // y 60 it would land in the possession window above, on its "equipped" line.
    if (item && takes && item->GetEquipSlot() >= 0)
      SystemGraphic().DrawSkinCell(board, centreX, Y + 8, step, EquipIndicator(*actor, *item));
  }
}
