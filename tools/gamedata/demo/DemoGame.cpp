// Writes the whole demo game: folders, pictures, sounds and songs, database, map tree and maps,
// and the settings file.
#include "DemoGame.h"

#include <filesystem>

#include "DemoArena.h"
#include "DemoArt.h"
#include "DemoAudio.h"
#include "media/FileUtils.h"

namespace demo {
namespace {

// Returns the path with its closing slash, so callers append a file name directly. `parent` is
// joined as it stands and must be empty or end with a separator: "out/Game/" and "ChipSet" give
// "out/Game/ChipSet/".
std::string Folder(const std::string& parent, const std::string& name) {
  std::string path = parent + name + "/";
  // Creates missing parents too and accepts a folder that already exists, so the demo can be
  // written again over an earlier run. A failure throws and stops the writing there.
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

// Both arguments must already end with a separator, because Folder joins names to them unchanged.
// Sheets named by the constants of DemoGame.h stay in step with the maps, which refer to them by
// the same constants.
void WriteDemoArt(const std::string& game, const std::string& package) {
  DrawChipSet().Save(Folder(game, "ChipSet") + kChipSetName + ".png");
  std::string charSet = Folder(game, "CharSet");
  DrawHeroCharSet().Save(charSet + kHeroSheet + ".png");
  DrawVillagerCharSet().Save(charSet + kVillagerSheet + ".png");
  DrawMonsterCharSet().Save(charSet + kMonsterSheet + ".png");
  DrawVehicleCharSet().Save(charSet + kVehicleSheet + ".png");
  DrawFaceSet().Save(Folder(game, "FaceSet") + kFaceSheet + ".png");
  std::string battlers = Folder(game, "BattleCharSet");
  DrawBattlerSheet(0).Save(battlers + "Alex.png");
  DrawBattlerSheet(1).Save(battlers + "Bryn.png");
  // Enemies as XYZ1 pictures: the game uses all three picture kinds the runtime reads but BMP.
  std::string monsters = Folder(game, "Monster");
  DrawSlime().Save(monsters + "Slime.xyz");
  DrawBat().Save(monsters + "Bat.xyz");
  DrawGoblin().Save(monsters + "Goblin.xyz");
  DrawTitle().Save(Folder(game, "Title") + kTitleName + ".png");
  DrawGameOver().Save(Folder(game, "GameOver") + kGameOverName + ".png");
  DrawFieldBackdrop().Save(Folder(game, "Backdrop") + kBackdropName + ".png");
  DrawEmblem().Save(Folder(game, "Picture") + kEmblemName + ".png");
  DrawSky().Save(Folder(game, "Panorama") + kSkyName + ".png");
  WriteStringToFile(Folder(game, "Movie") + kMovieName + ".avi", MakeKestrelMovie());

  DrawWindowSkin().Save(Folder(package, "System") + kSkinName + ".png");
  DrawSystem2().Save(Folder(package, "System2") + kSystem2Name + ".png");
  std::string battle = Folder(package, "Battle");
  DrawSlashAnimation().Save(battle + "Slash.png");
  DrawFireAnimation().Save(battle + "Fire.png");
  DrawHealAnimation().Save(battle + "Heal.png");
  DrawSparkleAnimation().Save(battle + "Sparkle.png");
  // Unlike the battle animations above, this sheet goes into the game folder.
  DrawWeaponSheet().Save(Folder(game, "BattleWeapon") + kWeaponSheet + ".png");
}

void WriteDemoAudio(const std::string& package) {
  std::string sound = Folder(package, "Sound");
  for (const TAudioFile& f : MakeSoundEffects())
    WriteStringToFile(sound + f.Name + ".wav", f.Bytes);
  std::string music = Folder(package, "Music");
  for (const TAudioFile& f : MakeSongs()) WriteStringToFile(music + f.Name + ".mid", f.Bytes);
}

void WriteDemoGame(const std::string& dir) {
  // "out" becomes "out/", while "out/" stays as it is. An empty `dir` stays empty, so Game and
  // Package land in the current directory instead of at the filesystem root.
  std::string root = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::string game = Folder(root, "Game");
  std::string package = Folder(root, "Package");
  WriteDemoArt(game, package);
  WriteDemoAudio(package);
  WriteDemoDatabase(game);
  WriteDemoMaps(game);
  // The game needs the runtime package for its stock assets, so it is not a full package.
  WriteStringToFile(game + "Kestrel.ini",
                    "[Kestrel]\r\nGameTitle=Kestrel Demo\r\nFullPackageFlag=0\r\n");
}

}  // namespace demo
