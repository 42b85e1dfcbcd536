/*
 * Turns a map tile id into rectangles of one 480x256 tile-set sheet, and either draws them on a
 * board or writes their indices into another sheet. The constructor fixes where each chip stands;
 * LoadSheet then reads a picture and ProbeChips scans it, so the chip flags and partners have to
 * be refreshed whenever the pixels change. DrawTile and ComposeTile both go through VisitTile,
 * which picks source pieces from the quarter tables, the chip places and the tick, so the two
 * share one geometry. IsTileOpaque and the partner getters answer from the probed values without
 * touching pixels.
 */
#include "data/GR_ChipSet.h"

#include <algorithm>
#include <cstring>

#include "data/TileIds.h"
#include "media/RuntimeData.h"

// clang-format off
const std::array<TChipQuarters, 50> WaterAQuarters{{
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{0, 6}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 6}, {0, 9}, {1, 9}}}, {{{0, 6}, {1, 6}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 9}, {1, 7}}}, {{{0, 6}, {1, 8}, {0, 9}, {1, 7}}},
    {{{0, 8}, {1, 6}, {0, 9}, {1, 7}}}, {{{0, 6}, {1, 6}, {0, 9}, {1, 7}}},
    {{{0, 8}, {1, 8}, {0, 7}, {1, 9}}}, {{{0, 6}, {1, 8}, {0, 7}, {1, 9}}},
    {{{0, 8}, {1, 6}, {0, 7}, {1, 9}}}, {{{0, 6}, {1, 6}, {0, 7}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 7}, {1, 7}}}, {{{0, 6}, {1, 8}, {0, 7}, {1, 7}}},
    {{{0, 8}, {1, 6}, {0, 7}, {1, 7}}}, {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}},
    {{{0, 2}, {1, 8}, {0, 3}, {1, 9}}}, {{{0, 2}, {1, 6}, {0, 3}, {1, 9}}},
    {{{0, 2}, {1, 8}, {0, 3}, {1, 7}}}, {{{0, 2}, {1, 6}, {0, 3}, {1, 7}}},
    {{{0, 4}, {1, 4}, {0, 9}, {1, 9}}}, {{{0, 4}, {1, 4}, {0, 9}, {1, 7}}},
    {{{0, 4}, {1, 4}, {0, 7}, {1, 9}}}, {{{0, 4}, {1, 4}, {0, 7}, {1, 7}}},
    {{{0, 8}, {1, 2}, {0, 9}, {1, 3}}}, {{{0, 8}, {1, 2}, {0, 7}, {1, 3}}},
    {{{0, 6}, {1, 2}, {0, 9}, {1, 3}}}, {{{0, 6}, {1, 2}, {0, 7}, {1, 3}}},
    {{{0, 8}, {1, 8}, {0, 5}, {1, 5}}}, {{{0, 6}, {1, 8}, {0, 5}, {1, 5}}},
    {{{0, 8}, {1, 6}, {0, 5}, {1, 5}}}, {{{0, 6}, {1, 6}, {0, 5}, {1, 5}}},
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}, {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}},
    {{{0, 0}, {1, 4}, {0, 3}, {1, 9}}}, {{{0, 0}, {1, 4}, {0, 3}, {1, 7}}},
    {{{0, 4}, {1, 0}, {0, 9}, {1, 3}}}, {{{0, 4}, {1, 0}, {0, 7}, {1, 3}}},
    {{{0, 8}, {1, 2}, {0, 5}, {1, 1}}}, {{{0, 6}, {1, 2}, {0, 5}, {1, 1}}},
    {{{0, 2}, {1, 8}, {0, 1}, {1, 5}}}, {{{0, 2}, {1, 6}, {0, 1}, {1, 5}}},
    {{{0, 0}, {1, 0}, {0, 3}, {1, 3}}}, {{{0, 0}, {1, 4}, {0, 1}, {1, 5}}},
    {{{0, 2}, {1, 2}, {0, 1}, {1, 1}}}, {{{0, 4}, {1, 0}, {0, 5}, {1, 1}}},
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
}};

// Shapes 0 to 15 are a set of bits for inner corners, counted clockwise: 1 top-left, 2 top-right,
// 4 bottom-right, 8 bottom-left. Shape 5 therefore replaces the top-left and bottom-right
// quarters. Water B takes its plain quarters from the same place as water A (columns 0 and 1, rows
// 8 and 9), but its shore quarters stand six columns, 48 pixels, further right. Shapes 47 and 48
// repeat shape 0.
const std::array<TChipQuarters, 50> WaterBQuarters{{
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{6, 6}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 8}, {7, 6}, {0, 9}, {1, 9}}}, {{{6, 6}, {7, 6}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 9}, {7, 7}}}, {{{6, 6}, {1, 8}, {0, 9}, {7, 7}}},
    {{{0, 8}, {7, 6}, {0, 9}, {7, 7}}}, {{{6, 6}, {7, 6}, {0, 9}, {7, 7}}},
    {{{0, 8}, {1, 8}, {6, 7}, {1, 9}}}, {{{6, 6}, {1, 8}, {6, 7}, {1, 9}}},
    {{{0, 8}, {7, 6}, {6, 7}, {1, 9}}}, {{{6, 6}, {7, 6}, {6, 7}, {1, 9}}},
    {{{0, 8}, {1, 8}, {6, 7}, {7, 7}}}, {{{6, 6}, {1, 8}, {6, 7}, {7, 7}}},
    {{{0, 8}, {7, 6}, {6, 7}, {7, 7}}}, {{{6, 6}, {7, 6}, {6, 7}, {7, 7}}},
    {{{6, 2}, {1, 8}, {6, 3}, {1, 9}}}, {{{6, 2}, {7, 6}, {6, 3}, {1, 9}}},
    {{{6, 2}, {1, 8}, {6, 3}, {7, 7}}}, {{{6, 2}, {7, 6}, {6, 3}, {7, 7}}},
    {{{6, 4}, {7, 4}, {0, 9}, {1, 9}}}, {{{6, 4}, {7, 4}, {0, 9}, {7, 7}}},
    {{{6, 4}, {7, 4}, {6, 7}, {1, 9}}}, {{{6, 4}, {7, 4}, {6, 7}, {7, 7}}},
    {{{0, 8}, {7, 2}, {0, 9}, {7, 3}}}, {{{0, 8}, {7, 2}, {6, 7}, {7, 3}}},
    {{{6, 6}, {7, 2}, {0, 9}, {7, 3}}}, {{{6, 6}, {7, 2}, {6, 7}, {7, 3}}},
    {{{0, 8}, {1, 8}, {6, 5}, {7, 5}}}, {{{6, 6}, {1, 8}, {6, 5}, {7, 5}}},
    {{{0, 8}, {7, 6}, {6, 5}, {7, 5}}}, {{{6, 6}, {7, 6}, {6, 5}, {7, 5}}},
    {{{6, 2}, {7, 2}, {6, 3}, {7, 3}}}, {{{6, 4}, {7, 4}, {6, 5}, {7, 5}}},
    {{{6, 0}, {7, 4}, {6, 3}, {1, 9}}}, {{{6, 0}, {7, 4}, {6, 3}, {7, 7}}},
    {{{6, 4}, {7, 0}, {0, 9}, {7, 3}}}, {{{6, 4}, {7, 0}, {6, 7}, {7, 3}}},
    {{{0, 8}, {7, 2}, {6, 5}, {7, 1}}}, {{{6, 6}, {7, 2}, {6, 5}, {7, 1}}},
    {{{6, 2}, {1, 8}, {6, 1}, {7, 5}}}, {{{6, 2}, {7, 6}, {6, 1}, {7, 5}}},
    {{{6, 0}, {7, 0}, {6, 3}, {7, 3}}}, {{{6, 0}, {7, 4}, {6, 1}, {7, 5}}},
    {{{6, 2}, {7, 2}, {6, 1}, {7, 1}}}, {{{6, 4}, {7, 0}, {6, 5}, {7, 1}}},
    {{{6, 0}, {7, 0}, {6, 1}, {7, 1}}}, {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{6, 0}, {7, 0}, {6, 1}, {7, 1}}},
}};

// Water C shares the shore quarters of water A and differs in its plain quarters, which come from
// rows 14 and 15 instead of 8 and 9. The last shape, 49, is the same square as DeepWaterCQuarters.
const std::array<TChipQuarters, 50> WaterCQuarters{{
    {{{0, 14}, {1, 14}, {0, 15}, {1, 15}}}, {{{0, 6}, {1, 14}, {0, 15}, {1, 15}}},
    {{{0, 14}, {1, 6}, {0, 15}, {1, 15}}}, {{{0, 6}, {1, 6}, {0, 15}, {1, 15}}},
    {{{0, 14}, {1, 14}, {0, 15}, {1, 7}}}, {{{0, 6}, {1, 14}, {0, 15}, {1, 7}}},
    {{{0, 14}, {1, 6}, {0, 15}, {1, 7}}}, {{{0, 6}, {1, 6}, {0, 15}, {1, 7}}},
    {{{0, 14}, {1, 14}, {0, 7}, {1, 15}}}, {{{0, 6}, {1, 14}, {0, 7}, {1, 15}}},
    {{{0, 14}, {1, 6}, {0, 7}, {1, 15}}}, {{{0, 6}, {1, 6}, {0, 7}, {1, 15}}},
    {{{0, 14}, {1, 14}, {0, 7}, {1, 7}}}, {{{0, 6}, {1, 14}, {0, 7}, {1, 7}}},
    {{{0, 14}, {1, 6}, {0, 7}, {1, 7}}}, {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}},
    {{{0, 2}, {1, 14}, {0, 3}, {1, 15}}}, {{{0, 2}, {1, 6}, {0, 3}, {1, 15}}},
    {{{0, 2}, {1, 14}, {0, 3}, {1, 7}}}, {{{0, 2}, {1, 6}, {0, 3}, {1, 7}}},
    {{{0, 4}, {1, 4}, {0, 15}, {1, 15}}}, {{{0, 4}, {1, 4}, {0, 15}, {1, 7}}},
    {{{0, 4}, {1, 4}, {0, 7}, {1, 15}}}, {{{0, 4}, {1, 4}, {0, 7}, {1, 7}}},
    {{{0, 14}, {1, 2}, {0, 15}, {1, 3}}}, {{{0, 14}, {1, 2}, {0, 7}, {1, 3}}},
    {{{0, 6}, {1, 2}, {0, 15}, {1, 3}}}, {{{0, 6}, {1, 2}, {0, 7}, {1, 3}}},
    {{{0, 14}, {1, 14}, {0, 5}, {1, 5}}}, {{{0, 6}, {1, 14}, {0, 5}, {1, 5}}},
    {{{0, 14}, {1, 6}, {0, 5}, {1, 5}}}, {{{0, 6}, {1, 6}, {0, 5}, {1, 5}}},
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}, {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}},
    {{{0, 0}, {1, 4}, {0, 3}, {1, 15}}}, {{{0, 0}, {1, 4}, {0, 3}, {1, 7}}},
    {{{0, 4}, {1, 0}, {0, 15}, {1, 3}}}, {{{0, 4}, {1, 0}, {0, 7}, {1, 3}}},
    {{{0, 14}, {1, 2}, {0, 5}, {1, 1}}}, {{{0, 6}, {1, 2}, {0, 5}, {1, 1}}},
    {{{0, 2}, {1, 14}, {0, 1}, {1, 5}}}, {{{0, 2}, {1, 6}, {0, 1}, {1, 5}}},
    {{{0, 0}, {1, 0}, {0, 3}, {1, 3}}}, {{{0, 0}, {1, 4}, {0, 1}, {1, 5}}},
    {{{0, 2}, {1, 2}, {0, 1}, {1, 1}}}, {{{0, 4}, {1, 0}, {0, 5}, {1, 1}}},
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {{{0, 14}, {1, 14}, {0, 15}, {1, 15}}},
    {{{0, 14}, {1, 14}, {0, 15}, {1, 15}}}, {{{0, 12}, {1, 12}, {0, 13}, {1, 13}}},
}};

// These places count from the corner of the kind's own block, so VisitTile adds the chip's place
// to them. Columns stay within 0 to 5 and rows within 0 to 7, which keeps each quarter inside
// 48x64 pixels. No shape uses columns 2 and 3 of rows 0 and 1: that tile is the mark ProbeChips
// reads to find the blending partner.
const std::array<TChipQuarters, 50> AutoTileQuarters{{
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}, {{{4, 0}, {3, 4}, {2, 5}, {3, 5}}},
    {{{2, 4}, {5, 0}, {2, 5}, {3, 5}}}, {{{4, 0}, {5, 0}, {2, 5}, {3, 5}}},
    {{{2, 4}, {3, 4}, {2, 5}, {5, 1}}}, {{{4, 0}, {3, 4}, {2, 5}, {5, 1}}},
    {{{2, 4}, {5, 0}, {2, 5}, {5, 1}}}, {{{4, 0}, {5, 0}, {2, 5}, {5, 1}}},
    {{{2, 4}, {3, 4}, {4, 1}, {3, 5}}}, {{{4, 0}, {3, 4}, {4, 1}, {3, 5}}},
    {{{2, 4}, {5, 0}, {4, 1}, {3, 5}}}, {{{4, 0}, {5, 0}, {4, 1}, {3, 5}}},
    {{{2, 4}, {3, 4}, {4, 1}, {5, 1}}}, {{{4, 0}, {3, 4}, {4, 1}, {5, 1}}},
    {{{2, 4}, {5, 0}, {4, 1}, {5, 1}}}, {{{4, 0}, {5, 0}, {4, 1}, {5, 1}}},
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}}, {{{0, 4}, {5, 0}, {0, 5}, {1, 5}}},
    {{{0, 4}, {1, 4}, {0, 5}, {5, 1}}}, {{{0, 4}, {5, 0}, {0, 5}, {5, 1}}},
    {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}}, {{{2, 2}, {3, 2}, {2, 3}, {5, 1}}},
    {{{2, 2}, {3, 2}, {4, 1}, {3, 3}}}, {{{2, 2}, {3, 2}, {4, 1}, {5, 1}}},
    {{{4, 4}, {5, 4}, {4, 5}, {5, 5}}}, {{{4, 4}, {5, 4}, {4, 1}, {5, 5}}},
    {{{4, 0}, {5, 4}, {4, 5}, {5, 5}}}, {{{4, 0}, {5, 4}, {4, 1}, {5, 5}}},
    {{{2, 6}, {3, 6}, {2, 7}, {3, 7}}}, {{{4, 0}, {3, 6}, {2, 7}, {3, 7}}},
    {{{2, 6}, {5, 0}, {2, 7}, {3, 7}}}, {{{4, 0}, {5, 0}, {2, 7}, {3, 7}}},
    {{{0, 4}, {5, 4}, {0, 5}, {5, 5}}}, {{{2, 2}, {3, 2}, {2, 7}, {3, 7}}},
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}, {{{0, 2}, {1, 2}, {0, 3}, {5, 1}}},
    {{{4, 2}, {5, 2}, {4, 3}, {5, 3}}}, {{{4, 2}, {5, 2}, {4, 1}, {5, 3}}},
    {{{4, 6}, {5, 6}, {4, 7}, {5, 7}}}, {{{4, 0}, {5, 6}, {4, 7}, {5, 7}}},
    {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}}, {{{0, 6}, {5, 0}, {0, 7}, {1, 7}}},
    {{{0, 2}, {5, 2}, {0, 3}, {5, 3}}}, {{{0, 2}, {1, 2}, {0, 7}, {1, 7}}},
    {{{0, 6}, {5, 6}, {0, 7}, {5, 7}}}, {{{4, 2}, {5, 2}, {4, 7}, {5, 7}}},
    {{{0, 2}, {5, 2}, {0, 7}, {5, 7}}}, {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
}};
// clang-format on

const TChipQuarters DeepWaterABQuarters{{{0, 10}, {1, 10}, {0, 11}, {1, 11}}};
// Like the water tables, this is the place at animation frame 0; the frame's offset is added after
// the corners have been replaced, so deep and shallow quarters move together.
const TChipQuarters DeepWaterCQuarters{{{0, 12}, {1, 12}, {0, 13}, {1, 13}}};

// The table is a local static, so it is ready whenever a constructor asks for it, and the returned
// reference stays valid for the life of the program.
const TAutoTilePartners& DefaultAutoTilePartners() {
  static const TAutoTilePartners table{0,  0,  0,  0,  0,  0,  -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1};
  return table;
}

namespace {

// The 48x64 blocks of autotile kinds 6..17, in pixels.
constexpr std::array<TPoint, 12> kAutoTileBlocks{{{0, 128},
                                                  {48, 128},
                                                  {0, 192},
                                                  {48, 192},
                                                  {96, 0},
                                                  {144, 0},
                                                  {96, 64},
                                                  {144, 64},
                                                  {96, 128},
                                                  {144, 128},
                                                  {96, 192},
                                                  {144, 192}}};

// Rounds towards minus infinity, where the / of C++ rounds towards zero; b must be positive.
// FloorDiv(-1, 6) is -1, not 0, so an animation step lasts equally long on both sides of tick 0.
int32_t FloorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The result lies in 0 to b - 1 for a positive b, also when a is negative: FloorMod(-1, 4) is 3.
// WaterFrame uses it as an array index, where a negative remainder would read outside the table.
int32_t FloorMod(int32_t a, int32_t b) {
  int32_t m = a % b;
  return m < 0 ? m + b : m;
}

// Eight indices over eight others: each index 0 keeps the one beneath.
inline uint64_t KeyedOver(uint64_t over, uint64_t under) {
  // Adding 0x7F to the low seven bits carries into the top bit unless they are all 0: 0x05 gives
  // 0x84, 0x00 gives 0x7F. A byte of 0x80 has empty low bits and is caught by OR-ing in the byte
  // itself. The largest sum is 0xFE, so neighbours are not disturbed.
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL;
  // The top bit of each byte is set where the byte is not 0; no carry crosses a byte.
  const uint64_t set = (over | ((over & kLow7) + kLow7)) & kHigh;
  // Each byte is now 0 or 1, and the multiplication widens it to 0x00 or 0xFF without spilling
  // into the next byte.
  const uint64_t mask = (set >> 7) * 0xFF;
  return (over & mask) | (under & ~mask);
}

// N rows of N indices (N a multiple of 8) from the sheet into a target: copied, or with index 0
// leaving the target's.
template <int N>
void ComposeRows(uint8_t* dest, int destPitch, const uint8_t* src, int srcPitch, bool copy) {
  // Nothing is clipped here: the caller must make sure that the whole N x N square lies inside
  // both sheets.
  for (int row = 0; row < N; ++row, dest += destPitch, src += srcPitch) {
    if (copy) {
      std::memcpy(dest, src, N);
      continue;
    }
    // The eight bytes go through memcpy because a tile may start at any x, so the pointers need
    // not be aligned for a 64-bit access. Byte order does not matter, since each byte is chosen on
    // its own.
    for (int i = 0; i < N; i += 8) {
      uint64_t over, under;
      std::memcpy(&over, src + i, 8);
      std::memcpy(&under, dest + i, 8);
      under = KeyedOver(over, under);
      std::memcpy(dest + i, &under, 8);
    }
  }
}

// True when the quarters follow one another as in an ordinary tile. Shape 0 of water A, (0,8)
// (1,8) (0,9) (1,9), passes; shape 1 starts at (0,6) and fails because its second quarter is not
// in the same row.
bool IsWholeSquare(const TChipQuarters& q) {
  return q[1].X == q[0].X + 1 && q[1].Y == q[0].Y && q[2].X == q[0].X && q[2].Y == q[0].Y + 1 &&
         q[3].X == q[0].X + 1 && q[3].Y == q[0].Y + 1;
}

}  // namespace

// Columns of six tiles, 96 pixels apart: the lower tiles fill the first column and the top half
// of the second, the upper tiles the bottom half of the second and the third.
TPoint TLcfChipSetGraphic::LowerTilePlace(int32_t n) {
  // A column holds 96 tiles in 16 rows of six. Tile 100 is number 4 of the second column: x = 192
  // + 96 + 4 * 16 = 352, y = 0.
  return {192 + (n / 96) * 96 + (n % 6) * 16, ((n % 96) / 6) * 16};
}
TPoint TLcfChipSetGraphic::UpperTilePlace(int32_t u) {
  // The shift by 48 skips the eight rows that lower tiles take in the column at x = 288. Tile 0
  // lands at (288, 128) and tile 48 at (384, 0). The place within a row needs no shift, because 48
  // is a multiple of 6.
  return {288 + ((u + 48) / 96) * 96 + (u % 6) * 16, (((u + 48) % 96) / 6) * 16};
}
// The kind must be 6 to 17; it is not checked, and any other value would index outside the block
// table.
TPoint TLcfChipSetGraphic::AutoTileBlockPlace(int32_t kind) {
  return kAutoTileBlocks[static_cast<size_t>(kind - 6)];
}

// Places are stored once in units of 8 pixels. They are all multiples of 8, and the largest x,
// 464, becomes 58, so nothing is lost in a byte. ProbeChips relies on these places and does not
// change them.
TLcfChipSetGraphic::TLcfChipSetGraphic() {
  Sheet.SetSize(kSheetWidth, kSheetHeight);
  const TAutoTilePartners& partners = DefaultAutoTilePartners();
  for (int32_t c = 0; c < kLowerChips; ++c) {
    // The three water chips keep (0, 0), since the water tables already hold places on the whole
    // sheet.
    TPoint place{0, 0};
    if (c >= 3 && c < 6) place = {48 + (c - 3) * 16, 64};
    if (c >= 6 && c < 18) place = AutoTileBlockPlace(c);
    if (c >= 18) place = LowerTilePlace(c - 18);
    TLowerChip& chip = LowerChips[static_cast<size_t>(c)];
    chip.X = static_cast<uint8_t>(place.X / 8);
    chip.Y = static_cast<uint8_t>(place.Y / 8);
    chip.Partner = c < 18 ? partners[static_cast<size_t>(c)] : 0;
  }
  for (int32_t u = 0; u < kUpperChips; ++u) {
    TPoint place = UpperTilePlace(u);
    UpperChips[static_cast<size_t>(u)].X = static_cast<uint8_t>(place.X / 8);
    UpperChips[static_cast<size_t>(u)].Y = static_cast<uint8_t>(place.Y / 8);
  }
}

// The pointer is kept, not the item, so the tile set must outlive its binding: VisitTile and
// WaterFrame read it on later calls. It is bound before the picture is loaded and therefore stays
// bound when the load throws.
void TLcfChipSetGraphic::SetChipSet(TLcfChipSetItem* chipSet) {
  ChipSet = chipSet;
  LoadSheet(chipSet ? chipSet->GraphicName : std::string());
}

void TLcfChipSetGraphic::LoadSheet(const std::string& name) {
  if (name == SheetName) return;
  // The name is stored before the file is read, so a name that failed is not tried again by the
  // next call; another name has to be loaded in between.
  SheetName = name;
  Sheet.Clear();
  try {
    Sheet.LoadFromFile(FindAssetFile(name, "ChipSet", ImageExtensions), true);
  } catch (...) {
    // The flags follow the cleared sheet, so that a failed load draws and answers as an empty
    // picture would.
    ProbeChips();
    throw;
  }
  ProbeChips();
}

// Must run after each change of the sheet's pixels. It rewrites every flag and the partners of
// kinds 6 to 17; the partners of the other chips keep their value from the constructor.
void TLcfChipSetGraphic::ProbeChips() {
  // The two areas together hold the shore, plain and deep quarters of all water kinds in all three
  // frames. They share a single answer, so one pixel of index 0 anywhere in them makes no water
  // tile count as solid.
  const bool waterSolid =
      Sheet.IsAreaSolid(Bounds(0, 0, 96, 64)) && Sheet.IsAreaSolid(Bounds(0, 64, 48, 64));
  for (int32_t c = 0; c < kLowerChips; ++c) {
    TLowerChip& chip = LowerChips[static_cast<size_t>(c)];
    const int x = chip.X * 8, y = chip.Y * 8;
    // Blank is worked out for plain tiles alone; water, animated tiles and autotiles are drawn
    // even if their pixels are all index 0.
    chip.Blank = false;
    if (c < 3) {
      chip.Solid = waterSolid;
    } else if (c < 6) {
      // Covers the four frames standing below each other, so the flag holds at any tick.
      chip.Solid = Sheet.IsAreaSolid(Bounds(x, y, 16, 64));
    } else if (c < 18) {
      // The block's second tile shows the first tile of the kind it blends with.
      chip.Partner = -1;
      // The first match wins, so when two kinds begin with the same tile the lower kind becomes
      // the partner. The kind's own block is compared too, and without a match the partner stays
      // -1.
      for (int32_t j = 0; j < 12; ++j) {
        const TPoint other = kAutoTileBlocks[static_cast<size_t>(j)];
        if (Sheet.CompareRects(Bounds(other.X, other.Y, 16, 16), Bounds(x + 16, y, 16, 16))) {
          chip.Partner = j + 6;
          break;
        }
      }
      // The whole block is tested, including the mark tile, so the flag is true for every shape or
      // for none.
      chip.Solid = Sheet.IsAreaSolid(Bounds(x, y, 48, 64));
    } else {
      chip.Blank = Sheet.IsAreaBlank(Bounds(x, y, 16, 16));
      chip.Solid = Sheet.IsAreaSolid(Bounds(x, y, 16, 16));
    }
  }
  for (TUpperChip& chip : UpperChips)
    chip.Blank = Sheet.IsAreaBlank(Bounds(chip.X * 8, chip.Y * 8, 16, 16));
}

int32_t TLcfChipSetGraphic::GetAutoTilePartner(int32_t kind) const {
  return kind >= 0 && kind < 18 ? LowerChips[static_cast<size_t>(kind)].Partner : -1;
}

// Returns a copy, which does not follow a later LoadSheet; ask again after the picture changes.
TAutoTilePartners TLcfChipSetGraphic::AutoTilePartners() const {
  TAutoTilePartners partners{};
  for (int32_t k = 0; k < 18; ++k) partners[static_cast<size_t>(k)] = GetAutoTilePartner(k);
  return partners;
}

bool TLcfChipSetGraphic::IsTileOpaque(int32_t tileId) const {
  // The chip of every id below 5000 by its block of 1000 or 50, so that ids between the kinds
  // (3150-3999, 4600-4999) answer for the chip their block falls on.
  const TTileClass c = ClassifyTileId(tileId);
  // For id 3150 the block index is 3, which leads past the three animated chips to chip 6, the
  // first autotile. VisitTile treats the same id differently and draws nothing.
  int32_t chip;
  switch (c.Range) {
    case TTileRange::Water:
      chip = c.Index;
      break;
    case TTileRange::Animated:
      chip = kFirstAnimatedChip + c.Index;
      break;
    case TTileRange::AutoTile:
      chip = kFirstAutoTileChip + c.Index;
      break;
    case TTileRange::Lower:
      // Keeps the index inside LowerChips: plain ids end at 5143, though the range goes on beyond
      // them.
      if (c.Index >= kLowerChips - kFirstLowerChip) return false;
      chip = kFirstLowerChip + c.Index;
      break;
    default:
      return false;
  }
  return LowerChips[static_cast<size_t>(chip)].Solid;
}

// With the slow speed, tick 75 gives step 3, which is frame 1 going back and forth or frame 0 in
// the cycle. With the fast one it gives step 6: frame 2 or frame 0. Without a tile set the water
// is slow and goes back and forth.
int32_t TLcfChipSetGraphic::WaterFrame(int32_t tick) const {
  const bool fast = ChipSet && ChipSet->WaterAnimSpeed != 0;
  const bool cycle = ChipSet && ChipSet->WaterAnimType != 0;
  const int32_t t = FloorDiv(tick, fast ? 12 : 24);
  if (cycle) return FloorMod(t, 3);
  static constexpr int32_t kPingPong[4] = {0, 1, 2, 1};
  return kPingPong[FloorMod(t, 4)];
}

// Hands every piece of a tile to Piece (source x, y and side on the sheet; offset x, y and side
// within the drawn tile; whether the chip has no index 0): one 16x16 piece, or four quarters when
// the shape is not one whole square of the sheet. A tile that draws nothing has no pieces.
template <class F>
void TLcfChipSetGraphic::VisitTile(int32_t tileId, int32_t tick, int size, F&& piece) const {
  // Negative ids must stop here, because the remainders below would be negative and serve as table
  // indices.
  if (!ChipSet || tileId < 0) return;
  auto quartersOf = [&](const TChipQuarters& quarters, int baseX, int baseY, bool solid) {
    // A shape whose quarters lie side by side on the sheet is one 16x16 tile: one blit.
    if (IsWholeSquare(quarters)) {
      piece(baseX + quarters[0].X * 8, baseY + quarters[0].Y * 8, 16, 0, 0, size, solid);
      return;
    }
    // The size should be even: each quarter is drawn at half of it, rounded down, and the four
    // have to fill the tile.
    const int h = size / 2;
    // Quarters run top-left, top-right, bottom-left, bottom-right: bit 0 of i moves right, bit 1
    // moves down.
    for (size_t i = 0; i < 4; ++i)
      piece(baseX + quarters[i].X * 8, baseY + quarters[i].Y * 8, 8, i % 2 ? h : 0, i / 2 ? h : 0,
            h, solid);
  };
  const TTileClass c = ClassifyTileId(tileId);
  switch (c.Range) {
    case TTileRange::Water: {
      const int32_t w = c.Index;
      // A copy, since the deep corners are written into it and the shape tables are shared.
      TChipQuarters quarters =
          (w == 0   ? WaterAQuarters
           : w == 1 ? WaterBQuarters
                    : WaterCQuarters)[static_cast<size_t>(tileId % kTileShapes)];
      const TChipQuarters& deep = w == 2 ? DeepWaterCQuarters : DeepWaterABQuarters;
      // Id 2155 is water C with shape 5 and flags 155 / 50 = 3, so its top-left and top-right
      // quarters become deep: (0,12) (1,12) (0,15) (1,7). The flags follow the order of the
      // quarters, not the clockwise order of the shape bits. Only four bits are tested, so values
      // 16 to 19 act as 0 to 3.
      const int32_t edges = (tileId % kWaterBlock) / kTileShapes;
      for (size_t i = 0; i < 4; ++i)
        if (edges & (1 << i)) quarters[i] = deep[i];
      // The frames stand side by side 16 pixels apart, so one offset serves every quarter, shore
      // and deep alike.
      quartersOf(quarters, 16 * WaterFrame(tick), 0, LowerChips[static_cast<size_t>(w)].Solid);
      break;
    }
    case TTileRange::Animated: {
      // Without this, ids from 3150 on would draw pieces of the autotile chips that follow in the
      // list.
      if (c.Index >= kAnimatedTileKinds) return;
      const TLowerChip& chip = LowerChips[static_cast<size_t>(kFirstAnimatedChip + c.Index)];
      // The frame changes every 6 ticks and wraps after 24: tick 20 shows frame 3, taken 48 pixels
      // below the first.
      piece(chip.X * 8, chip.Y * 8 + 16 * FloorMod(FloorDiv(tick, 6), 4), 16, 0, 0, size,
            chip.Solid);
      break;
    }
    case TTileRange::AutoTile: {
      if (c.Index >= kAutoTileKinds) return;
      const TLowerChip& chip = LowerChips[static_cast<size_t>(kFirstAutoTileChip + c.Index)];
      quartersOf(AutoTileQuarters[static_cast<size_t>(tileId % kTileShapes)], chip.X * 8,
                 chip.Y * 8, chip.Solid);
      break;
    }
    case TTileRange::Lower: {
      const int32_t index = kFirstLowerChip + c.Index;
      if (index >= kLowerChips) return;
      const TLowerChip& chip = LowerChips[static_cast<size_t>(index)];
      // A blank tile may be skipped only while the colour key is set; without it index 0 is
      // painted like any other and covers what is beneath.
      if (chip.Blank && Sheet.Transparent) return;
      piece(chip.X * 8, chip.Y * 8, 16, 0, 0, size, chip.Solid);
      break;
    }
    case TTileRange::Upper: {
      // Ids past the last upper tile read the last upper chip, up to 19999; ids from 20000 on
      // draw nothing.
      if (c.Index >= 10000) return;
      const TUpperChip& chip =
          UpperChips[static_cast<size_t>(std::clamp(c.Index, 0, kUpperChips - 1))];
      if (chip.Blank && Sheet.Transparent) return;
      // Upper chips are not probed for solid pixels, so false is passed and ComposeTile tests each
      // of their pixels while the key is set.
      piece(chip.X * 8, chip.Y * 8, 16, 0, 0, size, false);
      break;
    }
    case TTileRange::None:
      break;
  }
}

void TLcfChipSetGraphic::DrawTile(TCirrelBoard& board, int x, int y, int32_t tileId, int32_t tick,
                                  int size) {
  // Offsets and destination sides are already scaled by VisitTile: at size 32 a quarter of 8
  // pixels is stretched to 16 and the right-hand ones start at x + 16.
  VisitTile(tileId, tick, size,
            [&](int srcX, int srcY, int srcSize, int offX, int offY, int destSize, bool) {
              board.StretchDraw(Bounds(x + offX, y + offY, destSize, destSize), Sheet,
                                Bounds(srcX, srcY, srcSize, srcSize));
            });
}

// The target must not be this object's own sheet, since rows are copied with memcpy, which does
// not allow overlapping memory.
void TLcfChipSetGraphic::ComposeTile(TCirrelSheet& target, int x, int y, int32_t tileId,
                                     int32_t tick) const {
  const bool keyed = Sheet.Transparent;
  // The width serves as the distance between rows, so ComposeRows depends on the rows of both
  // sheets lying directly one after another.
  const int sheetPitch = Sheet.Width(), targetPitch = target.Width();
  VisitTile(
      tileId, tick, 16, [&](int srcX, int srcY, int side, int offX, int offY, int, bool solid) {
        const uint8_t* src = Sheet.ScanLine(srcY) + srcX;
        const int dx = x + offX, dy = y + offY;
        // A solid chip has no index 0 to leave out, so a plain copy gives the same result as the
        // keyed one and costs less.
        const bool copy = !keyed || solid;
        // Whole pieces inside the target, the usual case, go by rows of a fixed width.
        if (dx >= 0 && dy >= 0 && dx + side <= target.Width() && dy + side <= target.Height()) {
          uint8_t* dest = target.ScanLine(dy) + dx;
          if (side == 16)
            ComposeRows<16>(dest, targetPitch, src, sheetPitch, copy);
          else
            ComposeRows<8>(dest, targetPitch, src, sheetPitch, copy);
          return;
        }
        // The clip works on copies of the place and the side, and the rows below start from the
        // values it leaves. This path serves tiles that cross the target's edge, where the
        // remaining width need not be a multiple of 8, so it goes pixel by pixel.
        int cx = dx, cy = dy, sx = srcX, sy = srcY, w = side, h = side;
        if (!ClipBlitRect(cx, cy, sx, sy, w, h, Sheet.Width(), Sheet.Height(), target.Width(),
                          target.Height()))
          return;
        for (int row = 0; row < h; ++row) {
          const uint8_t* from = Sheet.ScanLine(sy + row) + sx;
          uint8_t* to = target.ScanLine(cy + row) + cx;
          for (int i = 0; i < w; ++i) to[i] = copy || from[i] != 0 ? from[i] : to[i];
        }
      });
}
