#pragma once
// The demo game's pictures, drawn by code. Each function returns a finished picture of the size
// and layout that the runtime expects for its folder.
#include <string>

#include "DemoCanvas.h"

namespace demo {

// "ChipSet": the 480x256 tile sheet (see DemoChipSet.h for what stands where).
TCanvas DrawChipSet();

// "CharSet": 288x256 sheets of eight characters, 3 patterns x 4 directions of 24x32 each.
TCanvas DrawHeroCharSet();      // 0 Alex, 1 Bryn
TCanvas DrawVillagerCharSet();  // 0 elder, 1 girl, 2 guard, 3 shopkeeper, 4 innkeeper, 5 boy,
                                // then the two below
enum : int { kVillagerScholar = 6, kVillagerFarmer = 7 };
TCanvas DrawMonsterCharSet();  // 0 slime, 1 bat
TCanvas DrawVehicleCharSet();  // 0 boat, 1 ship, 2 airship

// "FaceSet": 192x192, sixteen 48x48 faces; the faces follow the order of kFace* below.
enum : int {
  kFaceAlex,
  kFaceBryn,
  kFaceElder,
  kFaceGirl,
  kFaceGuard,
  kFaceShopkeeper,
  kFaceInnkeeper,
  kFaceBoy
};
TCanvas DrawFaceSet();

// "BattleCharSet": 144 pixels wide, one row of three 48x48 frames per pose.
constexpr int kBattlerPoses = 12;
TCanvas DrawBattlerSheet(int character);  // 0 Alex, 1 Bryn

// "Monster": enemy pictures on the colour key.
TCanvas DrawSlime();
TCanvas DrawBat();
TCanvas DrawGoblin();

// "System": the 160x80 window skin. "System2": the 80x96 gauges, icons and digits.
TCanvas DrawWindowSkin();
TCanvas DrawSystem2();

// "Title", "GameOver", "Backdrop": 320x240 screens.
TCanvas DrawTitle();
TCanvas DrawGameOver();
TCanvas DrawFieldBackdrop();

// "Battle": animation sheets of 96x96 cells, five a row.
constexpr int kSlashCells = 5;
constexpr int kFireCells = 8;
constexpr int kHealCells = 6;
TCanvas DrawSlashAnimation();
TCanvas DrawFireAnimation();
TCanvas DrawHealAnimation();

// "Panorama": the sky behind the sky terrace and the observatory's dome, larger than the screen
// on both axes.
constexpr int kSkyWidth = 480;
constexpr int kSkyHeight = 360;
TCanvas DrawSky();

// "Picture": a 64x64 emblem on the colour key, shown and turned by an event.
TCanvas DrawEmblem();

// "Movie": a kestrel flying over the sea, twelve pictures of 96x72 at eight a second with the sound
// of the waves, as the bytes of an uncompressed AVI file. The kestrel's body has a colour of its
// own.
constexpr int kMovieWidth = 96;
constexpr int kMovieHeight = 72;
constexpr int kMovieFramesPerSecond = 8;
constexpr uint32_t kKestrelColor = 0xa05a2c;
std::string MakeKestrelMovie();

}  // namespace demo
