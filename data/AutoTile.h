#pragma once
// The automatic tile setter's tables: which neighbours of an autotile variant are edges, and
// which variant shows a set of edges.
#include <array>
#include <cstdint>

// The neighbour mask of each autotile variant 0..49 (47..49 have none). Bits: 128 below,
// 64 right, 32 above, 16 left, 8 below-left, 4 below-right, 2 above-right, 1 above-left; a set
// bit is an edge towards a tile of another kind.
extern const std::array<uint8_t, 50> VariantMask;
// The autotile variant for each neighbour mask.
extern const std::array<uint8_t, 256> MaskVariant;

// Neighbour bits and offsets, in the order the setter reads them.
enum : int32_t {
  kBelow = 128,
  kRight = 64,
  kAbove = 32,
  kLeft = 16,
  kBelowLeft = 8,
  kBelowRight = 4,
  kAboveRight = 2,
  kAboveLeft = 1,
};
struct TNeighbour {
  int32_t Dx, Dy, Bit;
};
inline constexpr TNeighbour kNeighbours[8] = {
    {0, 1, kBelow},      {1, 0, kRight},      {0, -1, kAbove},      {-1, 0, kLeft},
    {-1, 1, kBelowLeft}, {1, 1, kBelowRight}, {1, -1, kAboveRight}, {-1, -1, kAboveLeft},
};
