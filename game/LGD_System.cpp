/*
 * Keeps the game-wide state that a save file carries: switches, variables, message settings, the
 * face, and the music, sounds, transitions and skin in force. Those last four are overrides on the
 * database: a setter given the database's own value stores "no override", and a getter then falls
 * back to the database, so later database changes show through. Graphics are resolved here and
 * handed to TargetScreen, which may be absent until SetScreen supplies it. Playback goes through
 * PlayMusic, which compares with CurrentMusic and MusicStopped to decide whether a track restarts.
 * The free functions at the end give access that also works without a system object.
 */
#include "game/LGD_System.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "media/AssetReport.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "media/Tonewell.h"

TLcfgSystem* LcfgSystem = nullptr;

namespace {

// The override slots that a setter index selects, with the database default each stands for.
struct TMusicSlot {
  // Pointers to members, so that one getter and one setter can serve all the slots through an
  // index.
  TLcfMusic TLcfgSystem::*Own;
  TLcfMusic TLcfSystem::*Default;
};
// The row number is the slot index that callers pass: index 3 pairs Vehicle1Music with the
// database's BoatMusic. Reordering the rows would redirect those calls. The title music is not a
// slot and has its own getter.
constexpr std::array<TMusicSlot, TLcfgSystem::kMusicSlots> kMusicSlotTable{{
    {&TLcfgSystem::BattleMusic, &TLcfSystem::BattleMusic},
    {&TLcfgSystem::VictoryMusic, &TLcfSystem::VictoryMusic},
    {&TLcfgSystem::InnMusic, &TLcfSystem::InnMusic},
    {&TLcfgSystem::Vehicle1Music, &TLcfSystem::BoatMusic},
    {&TLcfgSystem::Vehicle2Music, &TLcfSystem::ShipMusic},
    {&TLcfgSystem::Vehicle3Music, &TLcfSystem::AirshipMusic},
    {&TLcfgSystem::GameOverMusic, &TLcfSystem::GameOverMusic},
}};

// Has to keep the order of Sounds and of the chunk names in AddSoundChunks. The first four entries
// are the ones that kPinnedSounds covers.
constexpr std::array<TLcfSound TLcfSystem::*, TLcfgSystem::kSoundSlots> kSoundDefaults{
    &TLcfSystem::CursorSound,      &TLcfSystem::DecisionSound,    &TLcfSystem::CancelSound,
    &TLcfSystem::BuzzerSound,      &TLcfSystem::BattleStartSound, &TLcfSystem::EscapeSound,
    &TLcfSystem::EnemyAttackSound, &TLcfSystem::EnemyDamageSound, &TLcfSystem::ActorDamageSound,
    &TLcfSystem::EvasionSound,     &TLcfSystem::EnemyDeathSound,  &TLcfSystem::ItemUseSound,
};

// Erase and show alternate, so the battle start uses slots 2 and 3. The order must match the names
// in AddTransitionChunks.
constexpr std::array<uint8_t TLcfSystem::*, TLcfgSystem::kTransitionSlots> kTransitionDefaults{
    &TLcfSystem::TeleportEraseTransition,    &TLcfSystem::TeleportShowTransition,
    &TLcfSystem::BattleStartEraseTransition, &TLcfSystem::BattleStartShowTransition,
    &TLcfSystem::BattleEndEraseTransition,   &TLcfSystem::BattleEndShowTransition,
};

// The four sounds of every menu, which stay loaded for as long as they are in force.
constexpr int kPinnedSounds = 4;

// The chunk helpers take their accessor as a template argument, so an array element needs a
// function of its own, made here from its index.
template <size_t I>
TLcfSound& SoundSlot(TLcfgSystem& r) {
  return r.Sounds[I];
}
template <size_t I>
uint8_t& TransitionSlot(TLcfgSystem& r) {
  return r.Transitions[I];
}

// The fold adds one chunk per index, numbered from 91: index 0 gives chunk 91 and index 11 gives
// chunk 102. Moving a sound to another index would change the chunk it is saved under.
template <size_t... I>
void AddSoundChunks(std::vector<TFieldDef>& fields, std::index_sequence<I...>) {
  static const char* const kNames[] = {"CursorSound",      "DecisionSound",    "CancelSound",
                                       "BuzzerSound",      "BattleStartSound", "EscapeSound",
                                       "EnemyAttackSound", "EnemyDamageSound", "ActorDamageSound",
                                       "EvasionSound",     "EnemyDeathSound",  "ItemUseSound"};
  (fields.push_back(chunk::Record<&SoundSlot<I>>(91 + static_cast<int32_t>(I), kNames[I])), ...);
}

// Works like AddSoundChunks, from chunk 111 up to 116, with kDefaultTransition as the default
// value.
template <size_t... I>
void AddTransitionChunks(std::vector<TFieldDef>& fields, std::index_sequence<I...>) {
  static const char* const kNames[] = {"TeleportEraseTransition",    "TeleportShowTransition",
                                       "BattleStartEraseTransition", "BattleStartShowTransition",
                                       "BattleEndEraseTransition",   "BattleEndShowTransition"};
  (fields.push_back(chunk::Raw<&TransitionSlot<I>>(111 + static_cast<int32_t>(I), kNames[I],
                                                   TLcfgSystem::kDefaultTransition)),
   ...);
}

// Assign only reads its source; it takes a mutable reference as every record's Assign does.
template <class T>
void CopyInto(T& target, const T& source) {
  target.Assign(const_cast<T&>(source));
}

// The file of a sound; "(OFF)", the name of no sound, names no file either.
std::string SoundFile(const TLcfSound& sound) {
  if (sound.Name == "(OFF)") return {};
  return FindAssetFile(sound.Name, "Sound", SoundExtensions);
}

}  // namespace

// Stands in with a freshly constructed record while no database is loaded, so the getters need no
// null test. It is static because they return references into it. A reference taken while a
// database is loaded points into that database and must not outlive it.
const TLcfSystem& DataBaseSystem() {
  static const TLcfSystem kResetSystem;
  return LcfSystem ? *LcfSystem : kResetSystem;
}

const TRecordSchema& TLcfgSystem::Schema() {
  using R = TLcfgSystem;
  static const TRecordSchema s = [] {
    // Switches and variables are tied to the count field listed just before them, with 1 and 4
    // bytes per element.
    std::vector<TFieldDef> f{
        chunk::Raw<&R::SceneId>(1, "SceneId", lsField),
        chunk::Int<&R::FrameCount>(11, "FrameCount", 0, 0),
        chunk::String<&R::SkinName>(21, "SkinName", chunk::kOmitIfEmpty),
        chunk::Int<&R::SkinBackgroundMode>(22, "SkinBackgroundMode", 0, 0),
        chunk::Int<&R::SkinFontKind>(23, "SkinFontKind", 0, 0),
        chunk::Int<&R::SwitchCount>(31, "SwitchCount", 0, 0),
        chunk::Buffer<&R::Switches, &R::SwitchCount>(32, "Switches", 1),
        chunk::Int<&R::VariableCount>(33, "VariableCount", 0, 0),
        chunk::Buffer<&R::Variables, &R::VariableCount>(34, "Variables", 4),
        chunk::Int<&R::MessageStyle>(41, "MessageStyle", 0, 0),
        chunk::Int<&R::MessagePosition>(42, "MessagePosition", 2, 2),
        chunk::Flag<&R::MessageAvoidsHero>(43, "MessageAvoidsHero", 1, 1),
        chunk::Flag<&R::EventsRunDuringMessages>(44, "EventsRunDuringMessages", 0, 0),
        chunk::String<&R::FaceName>(51, "FaceName", chunk::kOmitIfEmpty),
        chunk::Int<&R::FaceIndex>(52, "FaceIndex", 0, 0),
        chunk::Int<&R::FaceRight>(53, "FaceRight", 0, 0),
        chunk::Flag<&R::FaceMirrored>(54, "FaceMirrored", 0, 0),
        chunk::Flag<&R::FaceShown>(55, "FaceShown", 0, 0),
        chunk::Flag<&R::MusicStopped>(61, "MusicStopped", 0, 0),
        chunk::Record<&R::TitleMusic>(71, "TitleMusic"),
        chunk::Record<&R::BattleMusic>(72, "BattleMusic"),
        chunk::Record<&R::VictoryMusic>(73, "VictoryMusic"),
        chunk::Record<&R::InnMusic>(74, "InnMusic"),
        chunk::Record<&R::CurrentMusic>(75, "CurrentMusic"),
        chunk::Record<&R::RideMapMusic>(76, "RideMapMusic"),
        chunk::Record<&R::BeforeBattleMusic>(77, "BeforeBattleMusic"),
        chunk::Record<&R::MemorisedMusic>(78, "MemorisedMusic"),
        chunk::Record<&R::Vehicle1Music>(79, "Vehicle1Music"),
        chunk::Record<&R::Vehicle2Music>(80, "Vehicle2Music"),
        chunk::Record<&R::Vehicle3Music>(81, "Vehicle3Music"),
        chunk::Record<&R::GameOverMusic>(82, "GameOverMusic"),
    };
    AddSoundChunks(f, std::make_index_sequence<kSoundSlots>());
    AddTransitionChunks(f, std::make_index_sequence<kTransitionSlots>());
    // Appended after the generated sound and transition chunks, which keeps the chunk ids in
    // rising order.
    for (TFieldDef d : {
             chunk::Flag<&R::TeleportAllowed>(121, "TeleportAllowed", 1, 1),
             chunk::Flag<&R::EscapeAllowed>(122, "EscapeAllowed", 1, 1),
             chunk::Flag<&R::SaveAllowed>(123, "SaveAllowed", 1, 1),
             chunk::Flag<&R::MenuAllowed>(124, "MenuAllowed", 1, 1),
             chunk::String<&R::AreaBackdrop>(125, "AreaBackdrop", chunk::kOmitIfEmpty),
             chunk::Int<&R::SaveCount>(131, "SaveCount", 0, 0),
             chunk::Int<&R::LastSaveSlot>(132, "LastSaveSlot", 1, 1),
             chunk::Flag<&R::BattleWait>(140, "BattleWait", 0, 0),
         })
      f.push_back(d);
    return TRecordSchema(std::move(f));
  }();
  return s;
}

// The face sheet gets its size before Reset, which already calls UpdateFaceSheet. No screen is
// attached yet, so the graphics reload inside Reset does nothing.
TLcfgSystem::TLcfgSystem() {
  FaceSheet.SetSize(kFaceSize, kFaceSize);
  FaceSheet.Transparent = true;
  Reset();
}

void TLcfgSystem::Reset() {
  ResetFields();
  // Has no chunk in the schema, so it is cleared by hand.
  AreaTerrainID = 0;
  // An empty name is what marks a music or sound as not overridden, so the names are emptied after
  // ResetFields, whatever it put there.
  TitleMusic.Name.clear();
  for (const TMusicSlot& slot : kMusicSlotTable) (this->*slot.Own).Name.clear();
  for (TLcfSound& sound : Sounds) sound.Name.clear();
  ReloadGraphics();
  // Comes after the names are emptied, because it loads whatever GetSystemSound answers at that
  // moment.
  PreloadSystemSounds();
  UpdateFaceSheet();
}

void TLcfgSystem::AfterLoad() {
  // A scene id beyond the known range falls back to the field.
  if (SceneId > kLastSceneId) SceneId = lsField;
  ReloadGraphics();
  UpdateFaceSheet();
}

// Takes ownership and drops the screen held before. The reload is needed because earlier calls to
// ReloadGraphics returned early or served the old screen.
void TLcfgSystem::SetScreen(std::unique_ptr<TLcfgSystemScreen> screen) {
  TargetScreen = std::move(screen);
  ReloadGraphics();
}

// Resolves override against database here, so the screen receives final values. Whatever changes
// the skin has to call this for the change to show.
void TLcfgSystem::ReloadGraphics() {
  if (!TargetScreen) return;
  const TLcfSystem& db = DataBaseSystem();
  TSystemGraphicsRequest request;
  request.SkinName = GetSkinName();
  request.System2Name = db.System2Graphic;
  // An empty name tells the screen that no frame is wanted, even when the database names a frame
  // graphic.
  request.FrameName = db.ShowFrame ? db.FrameGraphic : std::string();
  request.BackgroundMode = GetSkinBackgroundMode();
  request.FontKind = GetSkinFontKind();
  TargetScreen->LoadGraphics(request);
}

// Overrides -----------------------------------------------------------------------------------

const TLcfMusic& TLcfgSystem::GetTitleMusic() const {
  return TitleMusic.Name.empty() ? DataBaseSystem().TitleMusic : TitleMusic;
}

// Does not check the index; the caller must pass 0 to kMusicSlots - 1.
TLcfMusic& TLcfgSystem::MusicOverride(int index) {
  return this->*kMusicSlotTable[static_cast<size_t>(index)].Own;
}

const TLcfMusic& TLcfgSystem::GetSystemMusic(int index) const {
  // A bad index reads as slot 0, the battle music, so there is always a record to return. The
  // setter ignores such an index instead.
  if (index < 0 || index >= kMusicSlots) index = 0;
  const TMusicSlot& slot = kMusicSlotTable[static_cast<size_t>(index)];
  const TLcfMusic& own = this->*slot.Own;
  // The name decides for the whole record: with an empty name the volume, tempo and other values
  // of the override are ignored too.
  return own.Name.empty() ? DataBaseSystem().*slot.Default : own;
}

void TLcfgSystem::SetSystemMusic(int index, const TLcfMusic& music) {
  if (index < 0 || index >= kMusicSlots) return;
  TLcfMusic& own = MusicOverride(index);
  // Emptying the name is enough to drop the override, since GetSystemMusic looks at nothing else.
  // For the same reason a music passed in with an empty name also ends up meaning the database's.
  if (music.IsEqual(DataBaseSystem().*kMusicSlotTable[static_cast<size_t>(index)].Default))
    own.Name.clear();
  else
    CopyInto(own, music);
}

const TLcfSound& TLcfgSystem::GetSystemSound(int index) const {
  // Falls back to slot 0, the cursor sound, for a bad index.
  if (index < 0 || index >= kSoundSlots) index = 0;
  const TLcfSound& own = Sounds[static_cast<size_t>(index)];
  return own.Name.empty() ? DataBaseSystem().*kSoundDefaults[static_cast<size_t>(index)] : own;
}

void TLcfgSystem::SetSystemSound(int index, const TLcfSound& sound) {
  if (index < 0 || index >= kSoundSlots) return;
  bool pinned = index < kPinnedSounds;
  // The file to release is found through the slot, so this must run before the slot changes, and
  // the matching load must run after it. Setting index 2 (cancel) swaps the loaded file this way;
  // index 5 (escape) is just stored.
  if (pinned) TonewellReleaseSound(SoundFile(GetSystemSound(index)).c_str());
  TLcfSound& own = Sounds[static_cast<size_t>(index)];
  if (sound.IsEqual(DataBaseSystem().*kSoundDefaults[static_cast<size_t>(index)]))
    own.Name.clear();
  else
    CopyInto(own, sound);
  if (pinned) TonewellLoadSound(SoundFile(GetSystemSound(index)).c_str());
}

// Answers 0 for a bad index. A stored kDefaultTransition means that the database decides.
int32_t TLcfgSystem::GetTransition(int index) const {
  if (index < 0 || index >= kTransitionSlots) return 0;
  uint8_t own = Transitions[static_cast<size_t>(index)];
  return own != kDefaultTransition
             ? own
             : DataBaseSystem().*kTransitionDefaults[static_cast<size_t>(index)];
}

// A kind equal to kDefaultTransition cannot be kept as an override, because GetTransition takes
// that value as the sign for none.
void TLcfgSystem::SetTransition(int index, int32_t kind) {
  if (index < 0 || index >= kTransitionSlots) return;
  bool isDefault = kind == DataBaseSystem().*kTransitionDefaults[static_cast<size_t>(index)];
  Transitions[static_cast<size_t>(index)] =
      isDefault ? kDefaultTransition : static_cast<uint8_t>(kind);
}

// Switches and variables ----------------------------------------------------------------------

uint8_t TLcfgSystem::GetSwitch(int32_t id) const {
  // Ids start at 1, so switch 1 is element 0. Count and buffer are loaded from separate chunks and
  // may disagree: with a count of 50 and 40 bytes, switch 45 passes the first test, and the size
  // test makes it read 0. Reading never grows the array.
  if (id < 1 || id > SwitchCount || static_cast<size_t>(id) > Switches.size()) return 0;
  return Switches[static_cast<size_t>(id) - 1];
}

void TLcfgSystem::SetSwitch(int32_t id, uint8_t value) {
  if (id < 1 || id > kMaxSwitchId) return;
  // Grows to exactly this id: with 10 switches, setting number 15 makes 15 of them, and 11 to 14
  // start at 0.
  if (id > SwitchCount) SetSwitchCount(id);
  Switches[static_cast<size_t>(id) - 1] = value;
}

// A smaller count discards the switches beyond it, and raising the count again brings them back as
// 0. The count is written last, so it stays as it was if the resize throws.
void TLcfgSystem::SetSwitchCount(int32_t count) {
  count = std::clamp(count, 0, kMaxSwitchId);
  Switches.resize(static_cast<size_t>(count), 0);
  SwitchCount = count;
}

// Follows the same rules as GetSwitch: an id outside the count or the buffer reads 0.
int32_t TLcfgSystem::GetVariable(int32_t id) const {
  if (id < 1 || id > VariableCount || static_cast<size_t>(id) > Variables.size()) return 0;
  return Variables[static_cast<size_t>(id) - 1];
}

// The value is stored as given, with no limit on its range; just the id is checked. Like a switch,
// a variable beyond the count makes the array grow up to it.
void TLcfgSystem::SetVariable(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxVariableId) return;
  if (id > VariableCount) SetVariableCount(id);
  Variables[static_cast<size_t>(id) - 1] = value;
}

// Shrinking loses the values beyond the new count, as with the switches.
void TLcfgSystem::SetVariableCount(int32_t count) {
  count = std::clamp(count, 0, kMaxVariableId);
  Variables.resize(static_cast<size_t>(count), 0);
  VariableCount = count;
}

// Skin and face -------------------------------------------------------------------------------

std::string TLcfgSystem::GetSkinName() const {
  return SkinName.empty() ? DataBaseSystem().SystemGraphic : SkinName;
}

// Goes by SkinName, not by its own field, because name, background mode and font kind are
// overridden together. A stored mode of 0 is therefore a real choice whenever a name is set.
int32_t TLcfgSystem::GetSkinBackgroundMode() const {
  return SkinName.empty() ? DataBaseSystem().SkinBackgroundMode : SkinBackgroundMode;
}

int32_t TLcfgSystem::GetSkinFontKind() const {
  return SkinName.empty() ? DataBaseSystem().SkinFontKind : SkinFontKind;
}

void TLcfgSystem::SetSkin(const std::string& name, int32_t backgroundMode, int32_t fontKind) {
  const TLcfSystem& db = DataBaseSystem();
  // All three must match to drop the override. The database's graphic with a different font kind
  // is stored as a full override, name included.
  if (name == db.SystemGraphic && backgroundMode == db.SkinBackgroundMode &&
      fontKind == db.SkinFontKind) {
    SkinName.clear();
    SkinBackgroundMode = 0;
    SkinFontKind = 0;
  } else {
    SkinName = name;
    SkinBackgroundMode = backgroundMode;
    SkinFontKind = fontKind;
  }
  // Needed in both cases, as dropping an override changes the visible skin just as setting one
  // does.
  ReloadGraphics();
}

// Has to be called after a change to the face's name, index or mirroring, since nothing else
// redraws the sheet.
void TLcfgSystem::UpdateFaceSheet() {
  if (FaceName.empty()) {
    FaceSheet.Clear();
    return;
  }
  // The face image holds 4 columns and 4 rows of 48x48 cells.
  int32_t cell = std::clamp(FaceIndex, 0, 15);
  // Cell 6 is column 2 in row 1, so its origin is (96, 48). An index of 20 is held to 15, the last
  // cell, at (144, 144).
  TPoint origin{(cell % 4) * kFaceSize, (cell / 4) * kFaceSize};
  LoadPictureOrReport(FaceSheet, FindAssetFile(FaceName, "FaceSet", ImageExtensions), origin);
  // Mirrors the pixels in place, so it relies on the load just before it: flipping a sheet that
  // was already mirrored would turn it back.
  if (FaceMirrored) FaceSheet.FlipHorizontal();
}

// Music and sound -----------------------------------------------------------------------------

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
  // A track that is already playing under the same name goes on without a restart, and just its
  // volume, tempo and balance are set anew below. The comparison must come before CurrentMusic is
  // overwritten.
  if (force || MusicStopped || music.Name != CurrentMusic.Name) {
    if (PlayLogOpen()) PlayLog("bgm " + PlayLogText(music.Name));
    // Stops playback but still becomes the current music, so a second "(OFF)" in a row has nothing
    // left to stop.
    if (music.Name == "(OFF)") {
      TonewellStopMusic();
    } else {
      TonewellPlayMusic(FindAssetFile(music.Name, "Music", MusicExtensions).c_str());
      TonewellFadeInMusic(music.FadeIn);
    }
  }
  TonewellSetMusicVolume(music.Volume);
  TonewellSetMusicTempo(music.Tempo);
  TonewellSetMusicBalance(music.Balance);
  // Callers may pass CurrentMusic itself to start it again; the address test avoids assigning the
  // record to itself.
  if (&music != &CurrentMusic) CopyInto(CurrentMusic, music);
  // From here on the same name counts as playing, until a fade-out or a stop sets the flag again.
  MusicStopped = 0;
  if (TargetScreen) TargetScreen->ResyncFrames();
}

void TLcfgSystem::FadeOutMusic(int32_t milliseconds) {
  // A second fade-out is ignored while the first still runs. CurrentMusic is kept, but the flag
  // makes the next PlayMusic start the track again even under the same name.
  if (MusicStopped) return;
  TonewellFadeOutMusic(milliseconds);
  MusicStopped = 1;
}

// Unlike FadeOutMusic it does not test the flag, so it can cut short a fade that is still running.
void TLcfgSystem::StopMusic() {
  TonewellStopMusic();
  MusicStopped = 1;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) {
  // Returns before the log, so a silent sound leaves no entry there and never reaches the player.
  if (sound.Name == "(OFF)") return;
  if (PlayLogOpen()) PlayLog("se " + PlayLogText(sound.Name));
  TonewellPlaySound(SoundFile(sound).c_str(), sound.Volume, sound.Tempo, sound.Balance);
}

// Loads the sounds in force, overrides included. SetSystemSound keeps this set current when one of
// the four changes.
void TLcfgSystem::PreloadSystemSounds() {
  for (int i = 0; i < kPinnedSounds; ++i) TonewellLoadSound(SoundFile(GetSystemSound(i)).c_str());
}

// Reads 0 without a system object, the same answer as for an unknown id.
int32_t GetGameVariable(int32_t id) {
  return LcfgSystem ? LcfgSystem->GetVariable(id) : 0;
}

void SetGameVariable(int32_t id, int32_t value) {
  if (LcfgSystem) LcfgSystem->SetVariable(id, value);
}

// Any nonzero byte counts as on, though SetGameSwitch itself writes 1 or 0.
bool GetGameSwitch(int32_t id) {
  return LcfgSystem && LcfgSystem->GetSwitch(id) != 0;
}

void SetGameSwitch(int32_t id, bool on) {
  if (LcfgSystem) LcfgSystem->SetSwitch(id, on ? 1 : 0);
}

// Without a system object the answer is true, so the field is the assumed scene.
bool SceneIsField() {
  return !LcfgSystem || LcfgSystem->SceneId == lsField;
}

// Touches just the FaceShown flag; the face's name and picture stay.
void ClearEventMessageFlag() {
  if (LcfgSystem) LcfgSystem->FaceShown = 0;
}

// The name is emptied first, because UpdateFaceSheet clears the sheet when it finds no name. Index
// and mirroring keep their values.
void ClearMessageFace() {
  if (!LcfgSystem) return;
  LcfgSystem->FaceName.clear();
  LcfgSystem->UpdateFaceSheet();
}
