#pragma once
// The demo's arena: what its battles show. The heroes' weapons as pictures (a bow whose arrows
// fly to the enemy, a blade that burns as a battle animation), the mage's sparkle while she
// casts, a cloak that wards its wearer only in battle, and the troops that play them: dummies to
// practise on (their events hand the hero the bow, then the blade), a golem fought against the
// clock, a thief who smokes the party out at once, and the pit's champion, who cannot be beaten;
// a lost fight there ends in the arena's care instead of the game-over screen.
#include <cstdint>

#include "DemoArt.h"
#include "DemoGame.h"

namespace demo {

// "BattleWeapon": rows of three 64 x 64 frames, one row a weapon graphic.
constexpr int kWeaponCell = 64;
enum : int { kWeaponSword, kWeaponBow, kWeaponArrow, kWeaponStaff, kWeaponRows };
inline constexpr const char* kWeaponSheet = "Weapons";
TCanvas DrawWeaponSheet();

// "Battle": the sparkle, 96 x 96 cells.
constexpr int kSparkleCells = 6;
TCanvas DrawSparkleAnimation();

// Ids the arena adds after the demo's own.
namespace arena {
enum : int32_t { kStateWard = 3 };
enum : int32_t { kAnimationSparkle = 4 };
enum : int32_t { kItemBow = item::Count + 1, kItemFlameBlade, kItemWardCloak };
enum : int32_t { kTroopDummies = 4, kTroopGolem, kTroopThief, kTroopChampion };
enum : int32_t { kCommonEventPatchedUp = 2 };
// The pit of the hall of trials: an area of the map tree with the champion as its encounter.
enum : int32_t { kMapPit = 5 };
constexpr int32_t kPitLeft = 16, kPitTop = 7, kPitRight = 18, kPitBottom = 10;
// The arena master, and where the arena's healer lays a beaten party down.
constexpr int32_t kMasterX = 13, kMasterY = 8;
constexpr int32_t kCareX = 13, kCareY = 9;
// How long the golem may be fought.
constexpr int32_t kGolemSeconds = 5;
}  // namespace arena

// The arena's records, added to the database being written: states, animations, items,
// enemies, troops with their events, the common event and the defeat settings, the weapon
// graphics and the sparkle pose of the battle sets.
void AddArenaDatabase();

}  // namespace demo
