#include "game/LGD_Teleport.h"

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "data/LD_Skill.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_System.h"

TLcfgTeleport* LcfgTeleport = nullptr;

std::optional<bool> MenuSkillOfTheField(const TLcfSkillItem& skill) {
  const bool aboard = LcfgParty && LcfgParty->Aboard != 0;
  switch (skill.SkillType) {
    case kSkillTeleport:
      return LcfgSystem && LcfgSystem->TeleportAllowed && LcfgTeleport &&
             LcfgTeleport->Count() > 1 && !aboard;
    case kSkillEscape:
      return LcfgSystem && LcfgSystem->EscapeAllowed && LcfgTeleport &&
             LcfgTeleport->HasEscapePoint() && !aboard;
    case kSkillSwitch:
      return skill.UsableOnField != 0;
    default:
      return std::nullopt;
  }
}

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

void TLcfgTeleportItem::TransferParty() {
  if (!LcfgParty) return;
  LcfgParty->LeaveVehicleAtOnce();
  int32_t mapId = MapID;
  if (LcfMapTree) {
    const TLcfMapTreeItem* entry = LcfMapTree->FindItem(mapId);
    if (entry && entry->IsArea()) mapId = entry->ParentID;
  }
  LcfgParty->SetPosition(mapId, X, Y);
  LcfgParty->SetDirection(kDirDown);
  LcfgParty->SetFacing(kDirDown);
  if (SwitchOn && LcfgSystem) LcfgSystem->SetSwitch(SwitchID, 1);
  RefreshPages();
}

TLcfgTeleport::TLcfgTeleport() {
  Reset();
}

void TLcfgTeleport::Reset() {
  Clear();
  GetOrCreateItem(0);
}

void TLcfgTeleport::LoadFromStream(TReader& r) {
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
