#pragma once
// The random dungeon generator: passages, rooms, a maze or an open field drawn into a layer with
// the tiles of a request.
#include "data/LD_Map.h"

// Fills the layer (at least kMinDungeonWidth x kMinDungeonHeight, which the layer checks); the
// points it joined.
std::vector<TDungeonPoint> BuildDungeon(TLcfMapLayer& layer, const TDungeonRequest& request);
