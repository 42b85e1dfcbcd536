#pragma once
// What stands where on the demo's chip set: the water, animated and autotile kinds, and the plain
// lower and upper tiles by their number. The picture (DemoArtTiles.cpp), the tile set's terrain
// and passability tables (DemoDatabase.cpp) and the maps (DemoMaps.cpp) all read this one list.
#include <cstdint>

namespace demo {

// Water and animated kinds (chip index = kind).
enum : int32_t {
  kWaterShallow = 0,  // water A: a pond with a grassy shore
  kWaterWalled = 1,   // water B: water against a stone embankment
  kWaterDeep = 2,     // water C: deep water
  kAnimFlowers = 3,   // flowers swaying in the wind
  kAnimFountain = 4,  // a bubbling spring
  kAnimFire = 5,      // a fire pit
};

// Autotile kinds 6..17, in the order of their blocks on the sheet.
enum : int32_t {
  kAutoPath = 6,
  kAutoTallGrass = 7,
  kAutoSand = 8,
  kAutoCobble = 9,
  kAutoCarpet = 10,
  kAutoHedge = 11,
  kAutoSnow = 12,
  kAutoCaveFloor = 13,
  kAutoCliff = 14,
  kAutoSoil = 15,
  kAutoSwamp = 16,
  kAutoTiles = 17,
};

// Plain lower tiles, numbered from 0 (tile id 5000 + n, chip index 18 + n).
enum : int32_t {
  kLowGrass = 0,
  kLowGrassTufts = 1,
  kLowGrassDots = 2,
  kLowDirt = 3,
  kLowSand = 4,
  kLowStone = 5,
  kLowWoodFloor = 6,
  kLowTileFloor = 7,
  kLowVoid = 8,
  kLowWallHighLeft = 9,  // wall rows above the lowest: no stone footing
  kLowWallHigh = 10,
  kLowWallHighRight = 11,
  kLowRoofTopLeft = 12,
  kLowRoofTop = 13,
  kLowRoofTopRight = 14,
  kLowRoofLeft = 15,
  kLowRoof = 16,
  kLowRoofRight = 17,
  kLowWallLeft = 18,
  kLowWall = 19,
  kLowWallRight = 20,
  kLowWallWindow = 21,  // a window in a high wall row
  kLowDoor = 22,
  kLowInnerWallTop = 24,
  kLowInnerWall = 25,
  kLowInnerWallWindow = 26,
  kLowDoorMat = 27,
  kLowStoneWall = 28,
  kLowerTilesDrawn = 30,
  // Left blank: a floor of clear glass through which the parallax background shows.
  kLowSky = 30,
};

// Upper tiles (tile id 10000 + u); 0 is the empty upper tile.
enum : int32_t {
  kUpEmpty = 0,
  kUpTreeTop = 1,
  kUpTreeTrunk = 2,
  kUpBush = 3,
  kUpRock = 4,
  kUpFlowers = 5,
  kUpFence = 6,
  kUpSign = 7,
  kUpChestClosed = 8,
  kUpChestOpen = 9,
  kUpBarrel = 10,
  kUpCrate = 11,
  kUpPot = 12,
  kUpWell = 13,
  kUpTable = 14,
  kUpCounter = 15,
  kUpBedTop = 16,
  kUpBedBottom = 17,
  kUpShelfTop = 18,
  kUpShelfBottom = 19,
  kUpStool = 20,
  kUpLampTop = 21,
  kUpLampPost = 22,
  kUpShopSign = 23,
  kUpInnSign = 24,
  kUpPineTop = 25,
  kUpPineTrunk = 26,
  kUpMushroom = 27,
  kUpStump = 28,
  kUpPlant = 29,
  kUpMirror = 30,       // a standing mirror
  kUpMirrorFrame = 31,  // a mirror's frame along the left and top edges: only the other sides open
  kUpperTilesDrawn = 32,
};

constexpr int32_t LowerTileId(int32_t n) {
  return 5000 + n;
}
constexpr int32_t UpperTileId(int32_t u) {
  return 10000 + u;
}
constexpr int32_t LowerChip(int32_t n) {
  return 18 + n;
}
// The first tile id of a water, animated or autotile kind.
constexpr int32_t KindTileId(int32_t kind) {
  return kind < 3 ? kind * 1000 : kind < 6 ? 3000 + (kind - 3) * 50 : 4000 + (kind - 6) * 50;
}

}  // namespace demo
