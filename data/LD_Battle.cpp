/*
 * Binds the battle settings to chunks and computes where battlers stand. Each position method
 * turns count and slot into table indexes with Place, takes spread, base height and angle from
 * Formation, and combines them with a table factor through Gap for X or Rise for Y. The condition
 * then picks the side of a 320-wide field or the table of heights. The position methods keep no
 * state, but need LcfGround loaded when a terrain is given.
 */
#include "data/LD_Battle.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"

namespace {

// Layout tables, by number of battlers (row 0 for one battler) and slot.
constexpr double kSpreadTable[8][8] = {
    {0.5},
    {0, 1},
    {0, 0.5, 1},
    {0, 0.33, 0.66, 1},
    {0, 0.25, 0.5, 0.75, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
};

// Height factors of enemies; slots with equal factors, such as 3 and 6 of seven, are kept apart by
// kEnemyShiftTable.
constexpr double kEnemyRowTable[8][8] = {
    {0.5},
    {0, 1},
    {0, 1, 0.5},
    {0, 0.75, 0.25, 1},
    {0, 0.5, 1, 0.25, 0.75},
    {0, 0.4, 0.8, 0.2, 0.6, 1},
    {0, 0.33, 0.66, 1, 0.25, 0.5, 1},
    {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98},
};

// With an even count, slots 0 and 1, 2 and 3 and so on share a height, while the side tables put
// them on opposite sides.
constexpr double kPairTable[8][8] = {
    {0.5},
    {0.5, 0.5},
    {0, 0.5, 1},
    {0, 0, 1, 1},
    {0, 0.33, 0.5, 0.66, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
};

// Pixels added to an enemy's X, forming columns: of five enemies, slots 0 to 2 get 56 and slots 3
// and 4 get 8.
constexpr int32_t kEnemyShiftTable[8][8] = {
    {0},
    {24, 0},
    {48, 48, 0},
    {48, 48, 0, 0},
    {56, 56, 56, 8, 8},
    {56, 56, 56, 8, 8, 0},
    {64, 64, 64, 64, 16, 16, 16},
    {64, 64, 64, 64, 16, 16, 16, 16},
};

constexpr int32_t kSideA[8] = {-1, 1, -1, 1, -1, 1, -1, 1};
constexpr int32_t kSideB[8] = {1, -1, 1, -1, 1, -1, 1, -1};

// The battler count and slot as indexes of the tables.
struct TSlot {
  size_t Row;
  size_t Col;
};

// Clamping the count first keeps the slot's upper bound at 0 or more, and the slot never reaches a
// row's zero-filled tail. Count 10, slot 9 gives row 7, column 7; count 0 gives row 0, column 0.
TSlot Place(int32_t count, int32_t slot) {
  int32_t n = std::clamp(count, 1, 8);
  return {static_cast<size_t>(n - 1), static_cast<size_t>(std::clamp(slot, 0, n - 1))};
}

// The formation terms: from the terrain, or from the layout when there is none.
struct TFormation {
  // In thousandths of a pixel; Gap divides by 1000.
  double Spread;
  int32_t BaseY;
  // In thousandths of a radian, as Rise passes it to sin after dividing by 1000.
  double Angle;
};

TFormation Formation(int32_t layout, int32_t terrainId) {
  // With a terrain the layout is ignored.
  if (terrainId > 0) {
    if (!LcfGround) RaiseMissing(65283);
    const TLcfGroundItem& g = LcfGround->GetItem(terrainId);
    return {static_cast<double>(g.BattlerSpreadX), g.BattlerBaseY,
            static_cast<double>(g.BattlerAngle)};
  }
  bool wide = layout == 2;
  return {wide ? 24000.0 : 16000.0, wide ? 132 : 112, wide ? 196.0 : 392.0};
}

// Layout 0 with two battlers: slot 0 gets 16 * (1 - 0) = 16, slot 1 gets 0.
int32_t Gap(const TFormation& f, TSlot s) {
  return static_cast<int32_t>(std::trunc(f.Spread / 1000 * (1 - kSpreadTable[s.Row][s.Col])));
}

// Angle 392 with factor 0.5 gives sin(0.392) * 120 * 0.5 = 22.9, cut to 22.
int32_t Rise(const TFormation& f, double factor) {
  return static_cast<int32_t>(std::trunc(std::sin(f.Angle / 1000) * 120 * factor));
}

}  // namespace

const TRecordSchema& TLcfBattleCMDItem::Schema() {
  using R = TLcfBattleCMDItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kKeepIfEmpty),
      chunk::Int<&R::CommandKind>(2, "CommandKind", 0, 0),
  };
  return s;
}

const TRecordSchema& TLcfBattle::Schema() {
  using R = TLcfBattle;
  // DefeatContinue has two rows, and RecordKeys leaves the second one's key empty, so the JSON
  // holds it once.
  static const TRecordSchema s{
      chunk::Int<&R::PlacementKind>(2, "PlacementKind", 0, 0),
      chunk::Int<&R::DefeatContinue>(4, "DefeatContinue", 0, 0),
      chunk::Int<&R::BattleValue6>(6, "BattleValue6", 0, 0),
      chunk::Int<&R::BattleLayout>(7, "BattleLayout", 0, 0),
      chunk::Flag<&R::BattleValue9>(9, "BattleValue9", 1, 1),
      chunk::List<&R::Commands>(10, "Commands", 1),
      chunk::Int<&R::DefeatContinue>(15, "DefeatContinue", 0, 0),
      chunk::Int<&R::DefeatCommonEvent>(16, "DefeatCommonEvent", 1, 1),
      chunk::Int<&R::SmallWindows>(20, "SmallWindows", 0, 0),
      chunk::Flag<&R::TranslucentWindows>(24, "TranslucentWindows", 0, 0),
      chunk::Flag<&R::DefeatTeleport>(25, "DefeatTeleport", 0, 0),
      chunk::Int<&R::DefeatMapID>(26, "DefeatMapID", 1, 1),
      chunk::Int<&R::DefeatX>(27, "DefeatX", 0, 0),
      chunk::Int<&R::DefeatY>(28, "DefeatY", 0, 0),
      chunk::Int<&R::DefeatDirection>(29, "DefeatDirection", 0, 0),
  };
  return s;
}

int32_t TLcfBattle::GetActorBattlerX(int32_t condition, int32_t layout, int32_t terrainId,
                                     int32_t count, int32_t slot, int32_t offset) {
  TSlot s = Place(count, slot);
  int32_t g = Gap(Formation(layout, terrainId), s);
  switch (condition) {
    case 2:
      return g + 48 - offset;
    case 3:
      // Odd slots are measured from the left edge, even ones from the right.
      return kSideB[s.Col] < 0 ? g + 24 + offset : 320 - (g + 24 + offset);
    case 4:
      return 172 - offset;
    default:
      return 320 - (g + 24 + offset);
  }
}

int32_t TLcfBattle::GetActorBattlerY(int32_t condition, int32_t layout, int32_t terrainId,
                                     int32_t count, int32_t slot) {
  TSlot s = Place(count, slot);
  TFormation f = Formation(layout, terrainId);
  double factor = condition == 3 ? kPairTable[s.Row][s.Col] : kSpreadTable[s.Row][s.Col];
  return f.BaseY + Rise(f, factor);
}

int32_t TLcfBattle::GetEnemyBattlerX(int32_t condition, int32_t layout, int32_t terrainId,
                                     int32_t count, int32_t slot, int32_t offset) {
  TSlot s = Place(count, slot);
  int32_t g = Gap(Formation(layout, terrainId), s);
  int32_t t = kEnemyShiftTable[s.Row][s.Col];
  switch (condition) {
    case 2:
      return 320 - (g + t + offset);
    case 3:
      return kSideA[s.Col] * 16 + 160;
    case 4:
      return kSideB[s.Col] < 0 ? g + 16 + offset : 320 - (g + 16 + offset);
    default:
      return g + t + offset;
  }
}

int32_t TLcfBattle::GetEnemyBattlerY(int32_t condition, int32_t layout, int32_t terrainId,
                                     int32_t count, int32_t slot) {
  TSlot s = Place(count, slot);
  TFormation f = Formation(layout, terrainId);
  // Unlike the actors' pairing, this one also needs a terrain; without it condition 4 uses the
  // ordinary enemy heights.
  double factor =
      terrainId > 0 && condition == 4 ? kPairTable[s.Row][s.Col] : kEnemyRowTable[s.Row][s.Col];
  return f.BaseY + Rise(f, factor);
}

int32_t TLcfBattle::GetEnemyFacing(int32_t condition, int32_t slot) {
  if (condition >= 1 && condition <= 3) return 1;
  // The slot is not clamped here: 64 bits keep slot + 1 from overflowing, and the second remainder
  // keeps negative slots at 0 or 1. Slot 0 gives 1, slot 1 gives 0, slot -2 gives 1.
  if (condition == 4) return static_cast<int32_t>(((int64_t{slot} + 1) % 2 + 2) % 2);
  return 0;
}
