#pragma once
// The automatic tile setter's tables and the chip kinds of tile ids, and a check of what the
// dungeon generator built (used by the gamedata tool and the tests).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/LD_Map.h"
#include "data/TileIds.h"

// The neighbour mask of each autotile variant 0..49 (47..49 have none). Bits: 128 below,
// 64 right, 32 above, 16 left, 8 below-left, 4 below-right, 2 above-right, 1 above-left; a set
// bit is an edge towards a tile of another kind.
extern const std::array<uint8_t, 50> VariantMask;
// The autotile variant for each neighbour mask.
extern const std::array<uint8_t, 256> MaskVariant;

// The tiles the gamedata tool and the tests give the generator: a ceiling autotile, two wall
// faces, three floors (the first an autotile), and the three upper objects.
std::array<uint16_t, 18> SampleDungeonTiles();
// Gives a map that size, its generator switched on in that mode, and the sample tiles.
void PrepareSampleDungeon(TLcfMap& map, int32_t width, int32_t height, int32_t mode);

// True for the ids a lower layer may hold (water 0..2999, animated tiles 3000..3149, autotiles
// 4000..4599, lower chips 5000..5143) and an upper layer may hold (10000..10143).
bool IsLowerTileId(int32_t tileId);
bool IsUpperTileId(int32_t tileId);

// Checks a generated map: every tile id in range for its layer; with ClearBorder no floor on the
// outermost rows and columns; every floor cell reachable from every other through floor cells
// (up, down, left, right). Floor cells are those whose kind is the kind of tile 3, 4 or 5 of
// `tiles`. Returns one line per fault found; empty when the map passes.
std::vector<std::string> CheckDungeon(const TLcfMap& map, const std::array<uint16_t, 18>& tiles);

// The map as text, one line per row: '#' tile 0, 'w' tile 1, 'W' tile 2, '.' tile 3, ',' tile 4,
// ':' tile 5 (by kind); an upper object of tiles 6-9, 10-13, 14-17 shows as 'A', 'B', 'C'.
std::string DungeonToText(const TLcfMap& map, const std::array<uint16_t, 18>& tiles);
