#pragma once
// The saved game-system state: the scene in use, the frame counter, switches and variables,
// message options and face, the window skin, the music, sound and screen-transition overrides of
// the database's defaults, the permissions and the save bookkeeping. It also plays music and sound
// effects for the whole game through the audio facade.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"
#include "media/CirrelSheet.h"

// The one-byte index of the current scene.
enum TLcfSceneId : uint8_t {
  lsField = 0,
  lsMenu = 1,
  lsBattle = 2,
  lsShop = 3,
  lsName = 4,
  lsSaveFile = 5,
  lsTitle = 6,
  lsGameOver = 7,
  lsDebug = 8,
};
inline constexpr uint8_t kLastSceneId = lsDebug;
inline constexpr int kSceneCount = kLastSceneId + 1;

// What the system graphics load: the window skin, the second system image and the frame image
// ("" when the frame overlay is off), with the skin's background mode and message font kind.
struct TSystemGraphicsRequest {
  std::string SkinName;
  std::string System2Name;
  std::string FrameName;
  int32_t BackgroundMode = 0;
  int32_t FontKind = 0;
};

// What the system state needs from the display side of the program: the system graphics to load
// and the frame clock to resynchronise after a piece of music starts (a music start stalls the
// loop). The program's system graphics implement it; without one the system state draws nothing
// and keeps its settings only.
class TLcfgSystemScreen {
 public:
  virtual ~TLcfgSystemScreen() = default;
  virtual void LoadGraphics(const TSystemGraphicsRequest& request) = 0;
  virtual void ResyncFrames() = 0;
};

class TLcfgSystem : public TCatalogBaseItem {
 public:
  // Setter indexes of the music overrides, as the change-system-music command numbers them.
  static constexpr int kMusicSlots = 7;
  static constexpr int kSoundSlots = 12;
  static constexpr int kTransitionSlots = 6;
  // Switches and variables grow on write up to these ids; a write above is dropped, so that an
  // event id taken from data cannot make the state allocate without bound.
  static constexpr int32_t kMaxSwitchId = 1000000;
  static constexpr int32_t kMaxVariableId = 1000000;
  static constexpr uint8_t kDefaultTransition = 255;
  static constexpr int kFaceSize = 48;

  TLcfgSystem();
  KESTREL_RECORD_SCHEMA

  uint8_t SceneId = lsField;
  int32_t FrameCount = 0;
  std::string SkinName;
  int32_t SkinBackgroundMode = 0;
  int32_t SkinFontKind = 0;
  int32_t SwitchCount = 0;
  std::vector<uint8_t> Switches;
  int32_t VariableCount = 0;
  std::vector<int32_t> Variables;
  int32_t MessageStyle = 0;
  int32_t MessagePosition = 2;
  uint8_t MessageAvoidsHero = 1;
  uint8_t EventsRunDuringMessages = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  uint8_t FaceMirrored = 0;
  uint8_t FaceShown = 0;
  uint8_t MusicStopped = 0;
  TLcfMusic TitleMusic;
  TLcfMusic BattleMusic;
  TLcfMusic VictoryMusic;
  TLcfMusic InnMusic;
  TLcfMusic CurrentMusic;
  TLcfMusic RideMapMusic;
  TLcfMusic BeforeBattleMusic;
  TLcfMusic MemorisedMusic;
  TLcfMusic Vehicle1Music;
  TLcfMusic Vehicle2Music;
  TLcfMusic Vehicle3Music;
  TLcfMusic GameOverMusic;
  // Cursor, decision, cancel, buzzer, battle start, escape, enemy attack, enemy damage, actor
  // damage, evasion, enemy death, item use: the setter indexes 0..11.
  std::array<TLcfSound, kSoundSlots> Sounds;
  // Teleport erase and show, battle start erase and show, battle end erase and show.
  std::array<uint8_t, kTransitionSlots> Transitions{};
  uint8_t TeleportAllowed = 1;
  uint8_t EscapeAllowed = 1;
  uint8_t SaveAllowed = 1;
  uint8_t MenuAllowed = 1;
  std::string AreaBackdrop;
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;
  uint8_t BattleWait = 0;

  // Not saved: the terrain that goes with the area backdrop.
  int32_t AreaTerrainID = 0;
  // The 48x48 face of the message window.
  TCirrelSheet FaceSheet;

  // Every field to its reset, the override names emptied (the state slots keep "(OFF)"), then
  // the graphics reloaded, the four menu sounds pinned and the face sheet rebuilt.
  void Reset() override;
  // After a load: the graphics reloaded and the face sheet rebuilt (the menu sounds stay pinned
  // as they were). A scene id outside the table becomes the map scene.
  void AfterLoad() override;

  // The display side; the graphics are loaded into it at once.
  void SetScreen(std::unique_ptr<TLcfgSystemScreen> screen);
  TLcfgSystemScreen* Screen() const { return TargetScreen.get(); }

  // Overrides: the getters give the override, or the database's default when its name is empty
  // (the object itself, not a copy).
  const TLcfMusic& GetTitleMusic() const;
  const TLcfMusic& GetBattleMusic() const { return GetSystemMusic(0); }
  const TLcfMusic& GetVictoryMusic() const { return GetSystemMusic(1); }
  const TLcfMusic& GetInnMusic() const { return GetSystemMusic(2); }
  const TLcfMusic& GetVehicle1Music() const { return GetSystemMusic(3); }
  const TLcfMusic& GetVehicle2Music() const { return GetSystemMusic(4); }
  const TLcfMusic& GetVehicle3Music() const { return GetSystemMusic(5); }
  const TLcfMusic& GetGameOverMusic() const { return GetSystemMusic(6); }
  // By setter index 0..6; the battle music for another index.
  const TLcfMusic& GetSystemMusic(int index) const;
  // Stores a copy, or empties the override when the music equals the database default. Nothing
  // for an index outside 0..6.
  void SetSystemMusic(int index, const TLcfMusic& music);

  const TLcfSound& GetCursorSound() const { return GetSystemSound(0); }
  const TLcfSound& GetDecisionSound() const { return GetSystemSound(1); }
  const TLcfSound& GetCancelSound() const { return GetSystemSound(2); }
  const TLcfSound& GetBuzzerSound() const { return GetSystemSound(3); }
  const TLcfSound& GetBattleStartSound() const { return GetSystemSound(4); }
  const TLcfSound& GetEscapeSound() const { return GetSystemSound(5); }
  const TLcfSound& GetEnemyAttackSound() const { return GetSystemSound(6); }
  const TLcfSound& GetEnemyDamageSound() const { return GetSystemSound(7); }
  const TLcfSound& GetActorDamageSound() const { return GetSystemSound(8); }
  const TLcfSound& GetEvasionSound() const { return GetSystemSound(9); }
  const TLcfSound& GetEnemyDeathSound() const { return GetSystemSound(10); }
  const TLcfSound& GetItemUseSound() const { return GetSystemSound(11); }
  // By setter index 0..11; the cursor sound for another index.
  const TLcfSound& GetSystemSound(int index) const;
  // As SetSystemMusic. The four menu sounds (0..3) stay pinned: the old effective file is
  // released first and the new one pinned after.
  void SetSystemSound(int index, const TLcfSound& sound);

  int32_t GetTeleportEraseTransition() const { return GetTransition(0); }
  int32_t GetTeleportShowTransition() const { return GetTransition(1); }
  int32_t GetBattleStartEraseTransition() const { return GetTransition(2); }
  int32_t GetBattleStartShowTransition() const { return GetTransition(3); }
  int32_t GetBattleEndEraseTransition() const { return GetTransition(4); }
  int32_t GetBattleEndShowTransition() const { return GetTransition(5); }
  // By setter index 0..5: the stored kind, or the database's when it is 255; 0 for another index.
  int32_t GetTransition(int index) const;
  // Stores 255 when the kind equals the database default, else the kind. Nothing for an index
  // outside 0..5.
  void SetTransition(int index, int32_t kind);

  // Switches and variables, ids from 1. Reads outside 1..count give 0; writes below 1 (or above
  // the caps) do nothing, writes above the count grow the buffer first.
  uint8_t GetSwitch(int32_t id) const;
  void SetSwitch(int32_t id, uint8_t value);
  void SetSwitchCount(int32_t count);
  int32_t GetVariable(int32_t id) const;
  void SetVariable(int32_t id, int32_t value);
  void SetVariableCount(int32_t count);

  // The skin in use and its two settings: this record's while a skin name is set, else the
  // database's.
  std::string GetSkinName() const;
  int32_t GetSkinBackgroundMode() const;
  int32_t GetSkinFontKind() const;
  // Stores the three (or clears them when they equal the database's), then reloads the graphics.
  void SetSkin(const std::string& name, int32_t backgroundMode, int32_t fontKind);
  void ReloadGraphics();

  bool IsFaceShown() const { return !FaceName.empty() && FaceShown != 0; }
  // Loads the face cell into the face sheet (mirrored when asked), or clears it without a name.
  void UpdateFaceSheet();

  // Plays a piece of music unless it already plays; volume, tempo and balance always apply.
  void PlayMusic(const TLcfMusic& music, bool force = false);
  void FadeOutMusic(int32_t milliseconds);
  void StopMusic();
  void PlaySound(const TLcfSound& sound);
  // Pins the effective cursor, decision, cancel and buzzer sounds.
  void PreloadSystemSounds();

 private:
  TLcfMusic& MusicOverride(int index);
  std::unique_ptr<TLcfgSystemScreen> TargetScreen;
};

// The live system state; the save-data object creates it.
extern TLcfgSystem* LcfgSystem;

// The switches and variables as the event commands read and change them: off and 0 without a
// system state.
int32_t GetGameVariable(int32_t id);
void SetGameVariable(int32_t id, int32_t value);
bool GetGameSwitch(int32_t id);
void SetGameSwitch(int32_t id, bool on);
// The scene id is still the map's (or there is no system state).
bool SceneIsField();
// Clears the face-shown flag (a text from the message queue shows no face).
void ClearEventMessageFlag();
// Empties the message face's name and clears its sheet (a script starts or ends).
void ClearMessageFace();

// The scene id is the battle's.
inline bool InBattle() {
  return LcfgSystem && LcfgSystem->SceneId == lsBattle;
}

// The database's system record, or a record at its reset values while no database exists.
const TLcfSystem& DataBaseSystem();
