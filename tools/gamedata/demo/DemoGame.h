#pragma once
// The bundled demo game: a small village with an inn and a shop, a boat and an airship, and a
// harbour with a ship, written through the project's own writers together with its runtime
// package. Every picture, sound and song is made by code.
//
// Layout of the folder it writes:
//   DIR/Game      the game folder: Kestrel.ldb, Kestrel.lmt, Map0001.Imu to Map0004.Imu and
//                 Map0006.Imu to Map0008.Imu (5 is the arena's pit, an area of the tree),
//                 Kestrel.ini, and the game's own pictures (ChipSet, CharSet, FaceSet, Title,
//                 GameOver, Backdrop, Monster, BattleCharSet, BattleWeapon, Picture, Panorama)
//                 and movie (Movie)
//   DIR/Package   the runtime package folder of stock assets the game shares: System, System2,
//                 Battle, Sound, Music
// The runtime finds the package through the per-user setting or --package-dir DIR/Package.
#include <cstdint>
#include <string>

namespace demo {

// The names the database and the maps give the assets.
inline constexpr const char* kChipSetName = "Village";
inline constexpr const char* kEmblemName = "Emblem";
inline constexpr const char* kMovieName = "Kestrel";
inline constexpr const char* kHeroSheet = "Heroes";
inline constexpr const char* kVillagerSheet = "Villagers";
inline constexpr const char* kMonsterSheet = "Monsters";
inline constexpr const char* kVehicleSheet = "Vehicles";
inline constexpr const char* kFaceSheet = "Faces";
inline constexpr const char* kSkinName = "Blue";
inline constexpr const char* kSystem2Name = "Gauges";
inline constexpr const char* kTitleName = "Title";
inline constexpr const char* kGameOverName = "GameOver";
inline constexpr const char* kBackdropName = "Field";
inline constexpr const char* kSkyName = "Sky";

// Ids shared by the database and the map events.
enum : int32_t { kActorAlex = 1, kActorBryn = 2 };
namespace item {
enum : int32_t {
  Potion = 1,
  Ether,
  Antidote,
  Sword,
  Staff,
  Shield,
  Armor,
  Cap,
  Charm,
  FireScroll,
  // The pedlar's gifts at the harbour: Return, Escape and the ferry's switch, as items.
  Wayfeather,
  HomingStone,
  FerryWhistle,
  Count = FerryWhistle
};
}  // namespace item
namespace skill {
enum : int32_t { Heal = 1, Fire, Blaze, PowerStrike, Return, Escape, Light };
}  // namespace skill
enum : int32_t { kTroopSlimes = 1, kTroopBatGoblin = 2, kTroopGiantBat = 3 };
enum : int32_t {
  kSwitchChestOpened = 1,
  kSwitchSlimeDefeated = 2,
  kSwitchMetElder = 3,
  kSwitchInnChestOpened = 4,
  kSwitchLampsLit = 5,
  kSwitchPedlarsGifts = 6,
  kSwitchFerryCalled = 7,
  kSwitchFarmGateCleared = 8
};
enum : int32_t { kCommonEventRest = 1 };
// Called by the observatory's telescope: a battle animation and a flash on "this event", which a
// common event does not have. It follows the arena's common event.
enum : int32_t { kCommonEventStarlight = 3 };
enum : int32_t { kMapVillage = 1, kMapInn = 2, kMapHarbour = 3, kMapTrials = 4 };
// Through the mirror east of the village: the observatory, whose dome opens to the sky, the sky
// terrace above it, and a hall of mirrors two tiles wide and high that loops both ways.
enum : int32_t { kMapSkyTerrace = 6, kMapObservatory = 7, kMapMirrorHall = 8 };
// The hall of trials behind the hut's door: the race, the members' shop and the dark well.
enum : int32_t { kSwitchRaceRunning = 21 };
enum : int32_t {
  kVarLuckyNumber = 21,
  kVarGoldBefore = 22,
  kVarDiscount = 23,
  kVarSecretKey = 24,
  kVarSecondsLeft = 25
};

// Writes the database (Kestrel.ldb) into the game folder (a path ending with a separator).
void WriteDemoDatabase(const std::string& gameFolder);
// Writes the map tree and the maps with their events.
void WriteDemoMaps(const std::string& gameFolder);
// Writes every picture into the game folder or the package folder, as the layout above says.
void WriteDemoArt(const std::string& gameFolder, const std::string& packageFolder);
// Writes the sound effects and songs into the package folder.
void WriteDemoAudio(const std::string& packageFolder);

// The whole demo game under `dir` (created when missing).
void WriteDemoGame(const std::string& dir);

}  // namespace demo
