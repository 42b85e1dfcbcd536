#pragma once
// The places that teleport skills and items can send the party to, one per map, and the one
// escape point that escape skills and items use. Event commands fill the list; the party goes to
// an entry by SendPartyTo (LGD_Party).
#include <cstdint>

#include "data/Catalog.h"

// One destination. Its ID is the destination's map id for a teleport target and 0 for the
// escape point.
class TLcfgTeleportItem : public TCatalogItem {
 public:
  explicit TLcfgTeleportItem(int32_t id);
  KESTREL_RECORD_SCHEMA

  int32_t MapID = 0;
  int32_t X = 0;
  int32_t Y = 0;
  // A switch turned on when the party arrives.
  uint8_t SwitchOn = 0;
  int32_t SwitchID = 0;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  TLcfgTeleport();
  // Empty but for the escape point, which is not set (map 0).
  void Reset();
  // The list, then the escape point when the file had none. A map id is never negative, so an
  // entry with a negative ID is dropped: the escape point stays the first entry.
  void LoadFromStream(TReader& r) override;

  TLcfgTeleportItem& GetEscapePoint();
  bool HasEscapePoint() const;
  // The teleport targets, the escape point not counted.
  int32_t TargetCount() const;
  // The target of a map, replaced when there is one.
  void AddTarget(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId);
  // Removes the target of a map; nothing when there is none.
  void RemoveTarget(int32_t mapId);
};

// The list; the save-data object creates it.
extern TLcfgTeleport* LcfgTeleport;
