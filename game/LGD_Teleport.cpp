/*
 * Keeps one record per target map under the map's id, with the escape point sharing the list as
 * entry 0. Reset and LoadFromStream both make sure that entry 0 exists, and the target methods
 * leave it alone because they accept only positive ids.
 */
#include "game/LGD_Teleport.h"

TLcfgTeleport* LcfgTeleport = nullptr;

const TRecordSchema& TLcfgTeleportItem::Schema() {
  using R = TLcfgTeleportItem;
  static const TRecordSchema s{
      chunk::Int<&R::MapID>(1, "MapID", 0, 0),
      chunk::Int<&R::X>(2, "X", 0, 0),
      chunk::Int<&R::Y>(3, "Y", 0, 0),
      chunk::Flag<&R::SwitchOn>(4, "SwitchOn", 0, 0),
      chunk::Int<&R::SwitchID>(5, "SwitchID", 0, 0),
  };
  return s;
}

TLcfgTeleportItem::TLcfgTeleportItem(int32_t id) : TCatalogItem(id) {
  Reset();
}

TLcfgTeleport::TLcfgTeleport() {
  Reset();
}

void TLcfgTeleport::Reset() {
  Clear();
  GetOrCreateItem(0);
}

void TLcfgTeleport::LoadFromStream(TReader& r) {
  // The loop below tests only the first entry, which relies on the catalog keeping its ids in
  // ascending order.
  TCatalog::LoadFromStream(r);
  while (Count() > 0 && ItemAt(0)->ID < 0) RemoveItem(ItemAt(0)->ID);
  GetOrCreateItem(0);
}

TLcfgTeleportItem& TLcfgTeleport::GetEscapePoint() {
  return GetOrCreateItem(0);
}

bool TLcfgTeleport::HasEscapePoint() const {
  const TLcfgTeleportItem* escape = FindItem(0);
  return escape && escape->MapID != 0;
}

int32_t TLcfgTeleport::TargetCount() const {
  // With the escape point and three maps stored, Count() is 4 and this gives 3.
  return FindItem(0) ? Count() - 1 : Count();
}

void TLcfgTeleport::AddTarget(int32_t mapId, int32_t x, int32_t y, bool switchOn,
                              int32_t switchId) {
  // Id 0 is the escape point's, and no map has a negative id.
  if (mapId <= 0) return;
  TLcfgTeleportItem& item = GetOrCreateItem(mapId);
  item.MapID = mapId;
  item.X = x;
  item.Y = y;
  item.SwitchOn = switchOn ? 1 : 0;
  item.SwitchID = switchId;
}

void TLcfgTeleport::RemoveTarget(int32_t mapId) {
  if (mapId > 0) RemoveItem(mapId);
}
