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
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/PartyView.h"

namespace {

std::string Number(const char* Format, int32_t Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

int32_t Held(int32_t ItemId) {
  return LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(ItemId) : 0;
}

TLcfgPlayerItem* Member(int32_t Index) {
  if (!LcfgPartyInfo || !LcfgPlayer) return nullptr;
  return LcfgPlayer->FindItem(LcfgPartyInfo->GetMemberID(Index));
}

int32_t ParameterSum(const TLcfgPlayerItem& Actor) {
  return Actor.GetBaseAttack() + Actor.GetBaseDefense() + Actor.GetBaseSpirit() +
         Actor.GetBaseAgility();
}

// The sum with an item put into a slot, the equipment put back at once.
int32_t SumWith(TLcfgPlayerItem& Actor, int32_t Slot, int32_t ItemId) {
  const auto Worn = Actor.Equipment;
  Actor.Equipment[static_cast<size_t>(Slot)] = static_cast<uint16_t>(ItemId);
  const int32_t Sum = ParameterSum(Actor);
  Actor.Equipment = Worn;
  return Sum;
}

}  // namespace

const TLcfItemItem* ShopItem(int32_t ItemId) {
  return ItemId > 0 && LcfItem ? LcfItem->FindItem(ItemId) : nullptr;
}

// ---- Buy list ----

void TLcfShopBuyItemWindow::SetupList(const std::vector<int32_t>& ItemIds) {
  Items = ItemIds;
  Setup(0, 32, 184, 128, false);
  ItemCount = static_cast<int>(Items.size());
  Refresh();
}

int32_t TLcfShopBuyItemWindow::GetItemId() const {
  return Cursor >= 0 && Cursor < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(Cursor)]
                                                                : 0;
}

void TLcfShopBuyItemWindow::DrawItem(int X, int Y, int Index) {
  if (Index < 0 || Index >= static_cast<int>(Items.size())) return;
  const int32_t Id = Items[static_cast<size_t>(Index)];
  const TLcfItemItem* Item = ShopItem(Id);
  const int32_t Price = Item ? Item->Price : 0;
  const bool Affordable = Item && Price <= PartyGold() && Held(Id) <= 98;
  const int Color = Affordable ? 0 : 3;
  DrawText(X, Y, Item ? Item->Name : std::string(), Color, false);
  DrawText(X + 132, Y, Number("%6d", Price), Color, false);
}

// ---- Sell list ----

void TLcfShopSellItemWindow::SetupList() {
  Columns = 2;
  Setup(0, 32, 320, 128, false);
  ItemCount = LcfgPartyInfo ? LcfgPartyInfo->ItemEntryCount() : 0;
  Refresh();
}

void TLcfShopSellItemWindow::RefreshList() {
  const int Old = Cursor;
  ItemCount = LcfgPartyInfo ? LcfgPartyInfo->ItemEntryCount() : 0;
  Refresh();
  SetCursor(Old);
}

int32_t TLcfShopSellItemWindow::GetItemId() const {
  return LcfgPartyInfo && Cursor < ItemCount ? LcfgPartyInfo->GetItemIdAt(Cursor) : 0;
}

void TLcfShopSellItemWindow::DrawItem(int X, int Y, int Index) {
  if (!LcfgPartyInfo || Index >= ItemCount) return;
  const TLcfItemItem* Item = ShopItem(LcfgPartyInfo->GetItemIdAt(Index));
  const int Color = Item && Item->Price > 0 ? 0 : 3;
  DrawText(X, Y, Item ? Item->Name : std::string(), Color, false);
  DrawText(X + 120, Y, Number(": %2d", LcfgPartyInfo->GetItemCountAt(Index)), Color, false);
}

// ---- Quantity ----

void TLcfShopItemNumberWindow::ShowItem(int32_t TheItemId, int32_t ThePrice, int32_t TheQuantity) {
  ItemId = TheItemId;
  UnitPrice = ThePrice;
  Quantity = TheQuantity;
  Refresh();
}

void TLcfShopItemNumberWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfItemItem* Item = ShopItem(ItemId);
  if (!IsVisible() || !Item) return;
  const std::string& Currency = VocabularyTerm(&TLcfVocabulary::Currency);
  const int Unit = 176 - 6 * static_cast<int>(Currency.size());
  DrawText(8, 40, Item->Name, 0, true);
  DrawText(140, 40, "x ", 0, true);
  DrawText(158, 40, Number("%2d", Quantity), 0, true);
  DrawText(Unit - 48, 72, Number("%8d", UnitPrice * Quantity), 0, true);
  DrawText(Unit, 72, Currency, 1, true);
}

// ---- Possession ----

void TLcfShopPossessionWindow::ShowItem(int32_t TheItemId) {
  ItemId = TheItemId;
  Refresh();
}

void TLcfShopPossessionWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible() || !ShopItem(ItemId)) return;
  const int32_t Worn = LcfgPartyInfo ? LcfgPartyInfo->GetEquippedCount(ItemId) : 0;
  DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::Possessed), 1, true);
  DrawText(Width - 28, 8, Number("%2d", Held(ItemId)), 0, true);
  DrawText(8, 24, VocabularyTerm(&TLcfVocabulary::Equipped), 1, true);
  DrawText(Width - 28, 24, Number("%2d", Worn), 0, true);
}

// ---- Party preview ----

bool MemberMayTake(const TLcfgPlayerItem& Actor, const TLcfItemItem& Item) {
  if (Item.ItemType == kItemShield && Actor.TwoWeapons) return false;
  const bool ByClass = LcfSystem && LcfSystem->EquipRestrictByClass != 0;
  return (ByClass ? Item.CanClassUse(Actor.GetJobID()) : Item.CanActorUse(Actor.ID)) != 0;
}

int32_t EquipIndicator(TLcfgPlayerItem& Actor, const TLcfItemItem& Item) {
  int32_t Indicator = Actor.IsEquipped(Item.ID) ? kEquipWorn : kEquipSame;
  const int32_t Slot = Item.GetEquipSlot();
  if (Slot < 0) return Indicator;
  const int32_t Now = ParameterSum(Actor);
  const int32_t Tried = SumWith(Actor, Slot, Item.ID);
  if (Tried > Now)
    Indicator = kEquipStronger;
  else if (Tried < Now)
    Indicator = kEquipWeaker;
  if (Item.IsWeapon() && Actor.TwoWeapons && SumWith(Actor, 1, Item.ID) > Now)
    Indicator = kEquipStronger;
  return Indicator;
}

void TLcfShopPartyWindow::LoadSprites() {
  CharSets.Clear();
  CharSets.ColorKey = true;
  for (int32_t I = 0; I < TLcfgPartyInfo::kMaxMembers; ++I) {
    const TLcfgPlayerItem* Actor = Member(I);
    if (!Actor || Actor->GetCharSetName().empty()) continue;
    // A sheet that cannot be read stays cleared in the cache: that member is not seen.
    try {
      CharSets.AcquireSheet(Actor->GetCharSetName());
    } catch (const std::exception&) {
    }
  }
}

void TLcfShopPartyWindow::DrawParty(int32_t ItemId, int FrameCounter) {
  if (!IsVisible() || !GameDraw) return;
  TCirrelBoard& Board = *GameDraw->Board();
  const TLcfItemItem* Item = ShopItem(ItemId);
  // Walking: the patterns 0, 1, 2, 1 in turn; standing: the middle one.
  const int Step = FrameCounter / 8 % 4;
  for (int32_t I = 0; I < TLcfgPartyInfo::kMaxMembers; ++I) {
    TLcfgPlayerItem* Actor = Member(I);
    if (!Actor) continue;
    const bool Takes = !Item || MemberMayTake(*Actor, *Item);
    const int Sheet = CharSets.IndexOfSheet(Actor->GetCharSetName());
    const int CentreX = 208 + 32 * I;
    if (Sheet >= 0) {
      CharSets.Grey = !Takes;
      CharSets.TransparencyLevel = 0;
      CharSets.DrawCharacter(Board, CentreX, Y + 40, Sheet, Actor->GetCharSetIndex(),
                             Takes ? Step : 1, 2, 0);
      CharSets.Grey = false;
    }
    if (Item && Takes && Item->GetEquipSlot() >= 0)
      SystemGraphic().DrawSkinCell(Board, CentreX, Y + 8, Step, EquipIndicator(*Actor, *Item));
  }
}
