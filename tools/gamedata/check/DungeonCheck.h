#pragma once
// Sample settings for the random dungeon generator, a check of what it built and the map as text,
// for the gamedata tool's gen-dungeon and for the tests.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/LD_Map.h"

// The tiles the gamedata tool and the tests give the generator: a ceiling autotile, two wall
// faces, three floors (the first an autotile), and the three upper objects.
std::array<uint16_t, 18> SampleDungeonTiles();
// Gives a map that size, its generator switched on in that mode, and the sample tiles.
void PrepareSampleDungeon(TLcfMap& map, int32_t width, int32_t height, int32_t mode);

// Checks a generated map and the points its generator joined: every tile id in range for its
// layer; with ClearBorder no floor on the outermost rows and columns; floor under every point,
// and every point reachable from every other through floor cells (up, down, left, right). Floor
// that holds no point may stand apart (a maze's corridors that met only the border). Floor cells
// are those whose kind is the kind of tile 3, 4 or 5 of `tiles`. Returns one line per fault
// found; empty when the map passes.
std::vector<std::string> CheckDungeon(const TLcfMap& map, const std::array<uint16_t, 18>& tiles,
                                      const std::vector<TDungeonPoint>& points);

// The map as text, one line per row: '#' tile 0, 'w' tile 1, 'W' tile 2, '.' tile 3, ',' tile 4,
// ':' tile 5 (by kind); an upper object of tiles 6-9, 10-13, 14-17 shows as 'A', 'B', 'C'.
std::string DungeonToText(const TLcfMap& map, const std::array<uint16_t, 18>& tiles);
