#include "scenes/GameMain.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "game/SaveData.h"
#include "game/ScriptSeams.h"
#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/DateTime.h"
#include "media/ErrorReport.h"
#include "media/FileUtils.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/Random.h"
#include "media/RuntimeData.h"
#include "media/Tonewell.h"
#include "media/UserSettings.h"
#include "platform/AudioOut.h"
#include "platform/InputDevices.h"
#include "platform/Window.h"
#include "resources/ResourceStrings.h"
#include "scenes/FrameLoop.h"
#include "scenes/GR_Animation.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/HeadlessPlay.h"
#include "scenes/LS_Base.h"
#include "scenes/SceneCalls.h"
#include "scenes/SceneRequest.h"
#include "scenes/StateDump.h"

namespace {

// The devices whose keys IsKeyHeld reads: the window's, or a headless run's scripted ones.
TInputDevices* KeyDevices = nullptr;

// The program file has no write permission for anyone: the read-only attribute.
bool ProgramFileIsReadOnly() {
  struct stat st {};
  if (stat("/proc/self/exe", &st) != 0) return false;
  return (st.st_mode & 0222) == 0;
}

// The game folder's own name: its last component, without the trailing delimiter.
std::string FolderOwnName(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The message box shows the runtime's own text; the terminal gets the file and an English phrase.
void ReportError(const std::string& caption, const std::string& message,
                 const std::string& terminalLine, TWindow* parent) {
  std::fprintf(stderr, "kestrel: %s\n", terminalLine.c_str());
  TWindow::ShowErrorMessage(caption, message, parent);
}

// What the event interpreter asks of the program: in a test play, F10 held ends the running
// event (the key is read as the window system holds it, like F9 and F12).
class TKestrelProgramSeam : public TProgramSeam {
 public:
  bool IsTestPlay() const override { return ::IsTestPlay; }
  bool IsEventEndKeyHeld() const override { return IsKeyHeld(KeyCode::F1 + 9); }
};

TKestrelProgramSeam ProgramSeam;

}  // namespace

bool IsKeyHeld(int key) {
  return KeyDevices && KeyDevices->IsKeyDown(key);
}

TFormLcfGameMain::TFormLcfGameMain(TProgramOptions theOptions) : Options(std::move(theOptions)) {}

TFormLcfGameMain::~TFormLcfGameMain() {
  FormDestroy();
}

void TFormLcfGameMain::FormCreate() {
  if (Options.Headless) HeadlessDevices = std::make_unique<TInputDevices>();
  GameDrawObject = std::make_unique<TCirrelDraw>(Options.Headless);
  GameDraw = GameDrawObject.get();
  GameDraw->SetFrameRate(60);
  GameDraw->SetMaxLag(20);
  GameDraw->SetScreenZoom(true);
  GameDraw->SetUseMovie(true);

  TStartWords words = ReadStartWords(Options);
  IsBattleTest = words.IsBattleTest;
  IsTestPlay = words.IsTestPlay;
  ShowSplash = !IsTestPlay;
  ShowTitle = words.ShowTitle;
  GameDraw->SetScreenMode(words.Window ? smWindow : smFullScreen);

  IsProgramReadOnly = ProgramFileIsReadOnly();
  GameDraw->Initialize();
  GameFolderName = FolderOwnName(GameFolder);
  // The ini file named after the program, in its folder: the game folder.
  std::string title = ReadIniString(GameFolder + "Kestrel.ini", "Kestrel", "GameTitle", "Untitled");
  GameDraw->SetTitle(GameNameToFileName(title));
}

void TFormLcfGameMain::FormShow() {
  GameDraw->Flip();
  TonewellCreate();
  TonewellInitMidi();
  TonewellInitWave();
  if (Options.Headless) {
    // The date runs on the virtual clock from a fixed start.
    TCirrelDraw* draw = GameDraw;
    SetNowSource([draw] {
      return EncodeDateTime(2000, 1, 1, 12, 0, 0) +
             static_cast<double>(draw->Elapsed()) / 86400000.0;
    });
  }
  if (Options.Seed)
    RandomSeed(*Options.Seed);
  else if (Options.Headless)
    RandomSeed(0);
  else
    RandomizeFromClock();
  TInputDevices& devices = HeadlessDevices ? *HeadlessDevices : TInputDevices::System();
  KeyDevices = &devices;
  GameInputObject = std::make_unique<TMultiInput>(devices);
  GameInput = GameInputObject.get();
  // The poller reads the devices every 10 ms while a frame waits, as well as once a frame.
  GameDraw->OnInputPoll = [] {
    if (GameInput) GameInput->Poll();
  };
  MapTree = std::make_unique<TLcfMapTree>();
  Map = std::make_unique<TLcfMap>(0);
  LcfMapTree = MapTree.get();
  LcfMap = Map.get();
  MapTree->Load(GameFolder);
  DataBase = std::make_unique<TLcfDataBase>();
  DataBase->Load(GameFolder);
  SaveData = std::make_unique<TLcfgSaveData>();
  SaveData->GameFolderName = GameFolderName;
  SaveData->ProgramReadOnly = IsProgramReadOnly;
  LcfgSystem->SetScreen(std::make_unique<TLcfSystemGraphic>());
  LcfgScreen->SetAnimationPlayer(std::make_unique<TLcfAnimationGraphic>());
  SaveData->ResetAll();
  SaveDataFresh = true;
  MessagePool = std::make_unique<TLcfMessagePool>();
  MessageWindow = std::make_unique<TLcfMessageWindow>();
  LcfMessagePool = MessagePool.get();
  LcfMessageWindow = MessageWindow.get();
  MessageSeam = MakeMessageSeam(*MessageWindow, *MessagePool);
  GameSeams.Message = MessageSeam.get();
  GameInputSeam = std::make_unique<TMultiInputSeam>(*GameInput);
  GameSeams.Input = GameInputSeam.get();
  GameSeams.Program = &ProgramSeam;
  GameSeams.Scenes = &KestrelSceneCalls();
  for (const TSceneRow& row : SceneTable()) {
    Scenes[row.Id] = row.Create();
    SetSceneObject(row.Id, Scenes[row.Id].get());
  }
  // Every seam that the game calls up through is answered by the program from here on.
  const char* standIn = FirstStandInSeam();
  if (standIn)
    throw std::logic_error(std::string("internal error: the ") + standIn +
                           " seam has no implementation");
  if (THeadlessPlay::Wanted(Options)) {
    HeadlessPlayObject = std::make_unique<THeadlessPlay>(*GameDraw, devices, *GameInput, Options);
    TPlayProbe& probe = HeadlessPlayObject->Probe;
    probe.SceneId = [] { return RunningSceneId; };
    probe.MessageOpen = [] { return GameSeams.Message->IsVisible(); };
    probe.Switch = [](int32_t id) { return LcfgSystem->GetSwitch(id) != 0; };
    probe.Variable = [](int32_t id) { return LcfgSystem->GetVariable(id); };
    probe.MapId = [] { return LcfgParty->MapID; };
    probe.PartyAt = [](int32_t x, int32_t y) { return LcfgParty->X == x && LcfgParty->Y == y; };
  }
}

TInputDevices& TFormLcfGameMain::Devices() {
  return HeadlessDevices ? *HeadlessDevices : TInputDevices::System();
}

bool TFormLcfGameMain::FormCloseQuery() {
  for (int i = 0; i < 2; i++) {
    GameDraw->Board()->Clear();
    GameDraw->Flip();
  }
  TonewellFree();
  return true;
}

void TFormLcfGameMain::FormDestroy() {
  TonewellFree();
  SetNowSource({});
  HeadlessPlayObject.reset();
  KeyDevices = nullptr;
  if (GameDraw) GameDraw->OnInputPoll = nullptr;
  GameInput = nullptr;
  GameInputObject.reset();
  LcfMap = nullptr;
  LcfMapTree = nullptr;
  Map.reset();
  MapTree.reset();
  SaveData.reset();
  DataBase.reset();
  ResetGameSeams();
  GameInputSeam.reset();
  MessageSeam.reset();
  LcfMessageWindow = nullptr;
  LcfMessagePool = nullptr;
  MessageWindow.reset();
  MessagePool.reset();
  for (int i = 0; i < kSceneCount; i++) {
    SetSceneObject(i, nullptr);
    Scenes[i].reset();
  }
  GameDraw = nullptr;
  GameDrawObject.reset();
}

void TFormLcfGameMain::ResetGame() {
  TonewellStopMusic();
  TonewellStopSounds();
  TCirrelBoard& board = *GameDraw->Board();
  board.Clear();
  board.Brightness = 0;
  GameDraw->Flip();
  uint8_t before = LcfgSystem->SceneId;
  RunningSceneId = -1;
  // The first start finds the game as FormShow reset it; a reset more would read every file again.
  if (!SaveDataFresh) SaveData->ResetAll();
  SaveDataFresh = false;
  MessagePool->Clear();
  MessageWindow->Release();
  for (auto& scene : Scenes) scene->Reset();
  while (IsKeyHeld(KeyCode::F12)) GameDraw->WaitFrame();
  for (int i = 0; i < 20; i++) GameDraw->WaitFrame();
  if (IsBattleTest)
    StartBattleTest();
  else
    LcfgSystem->SceneId = lsTitle;
  // The first start has no scene to come from.
  if (PlayLogOpen() && GamesStarted++ > 0 && before != LcfgSystem->SceneId)
    PlayLog("scene " + SceneName(before) + "->" + SceneName(LcfgSystem->SceneId));
}

void TFormLcfGameMain::StartBattleTest() {
  LcfgSystem->SceneId = lsBattle;
  TBattleRequest battle;
  // Words 4 to 7 name the troop, layout, condition and terrain; what is wrong with them raises the
  // missing troop's message, and the terminal is told which word.
  auto refuse = [this](const std::string& why) {
    Exception error(LoadResString(65287));
    error.Reason = "BattleTest words 4 to 7 \"" + Options.Word(4) + " " + Options.Word(5) + " " +
                   Options.Word(6) + " " + Options.Word(7) + "\": " + why;
    throw error;
  };
  try {
    auto number = [this](size_t word) {
      const std::string& text = Options.Word(word);
      size_t used = 0;
      int value = std::stoi(text, &used, 10);
      if (used != text.size()) throw Exception(text);
      return static_cast<int32_t>(value);
    };
    battle.TroopID = number(4);
    int32_t layout = number(5);
    battle.Condition = number(6);
    battle.TerrainID = number(7);
    // The test's layout stands for the database's during the test; the battle scene keeps it,
    // the database is not written.
    if (layout >= 0 && layout <= 2) battle.Layout = layout;
    if (layout == 0 && LcfBattle->PlacementKind == 1 && battle.TerrainID >= 1)
      battle.BackdropName = LcfGround->GetItem(battle.TerrainID).BackgroundName;
    else
      battle.BackdropName = LcfSystem->TestBackdrop;
  } catch (const std::exception&) {
    refuse("each must be a whole number, and the terrain one of the database");
  }
  // The troop would be missed when the battle starts, with the same message.
  if (!LcfMonGroup || !LcfMonGroup->FindItem(battle.TroopID))
    refuse("the database has no troop " + std::to_string(battle.TroopID));
  AskScene(TBattleAsk{.Battle = battle});
  while (LcfgPartyInfo->MemberCount() > 0)
    LcfgPartyInfo->RemoveMember(LcfgPartyInfo->GetMemberID(0));
  for (int32_t i = 0; i < LcfSystem->TestParty.Count(); i++) {
    const TLcfTestPlayerItem& entry = *LcfSystem->TestParty.ItemAt(i);
    LcfgPartyInfo->AddMember(entry.ActorID);
    TLcfgPlayerItem* actor = LcfgPlayer->FindItem(entry.ActorID);
    if (!actor || !LcfgPartyInfo->IsMember(entry.ActorID)) continue;
    actor->LowerLevel(100);
    actor->RaiseLevel(entry.Level - 1, false);
    for (int32_t slot = 0; slot < TLcfgPlayerItem::kSlots; slot++) actor->SetEquipmentSlot(slot, 0);
    for (int32_t slot = 0; slot < TLcfgPlayerItem::kSlots; slot++)
      if (actor->CanEquip(slot, entry.GetEquipment(slot)))
        ChangeEquipment(*actor, slot, entry.GetEquipment(slot));
    actor->RecoverAll();
  }
  for (int32_t item = 1; item <= LcfItem->Count(); item++)
    if (IsItemUsableNow(item)) LcfgPartyInfo->AddItems(item, 99);
  LcfgSystem->PlayMusic(LcfgSystem->GetBattleMusic());
  LcfgSystem->PlaySound(LcfgSystem->GetBattleStartSound());
}

void TFormLcfGameMain::CirrelDrawMain(bool& done) {
  done = false;
  ResetGame();
  RunFrameLoop();
  // A battle test whose battle has handed over to another scene: the window closes.
  GameDraw->Terminate();
}

void TFormLcfGameMain::FrameWaitHook() {
  if (Options.Headless) {
    // No sound card keeps time: the audio is stepped along with the frames.
    AudioFrames++;
    TAudioOut& out = TAudioOut::Shared();
    int64_t ms = AudioFrames * 1000 / 60 - (AudioFrames - 1) * 1000 / 60;
    if (out.GetSink() == TAudioOut::Sink::Null) out.AdvanceMs(static_cast<uint64_t>(ms));
  }
  if (HeadlessPlayObject) HeadlessPlayObject->FrameEnded();
}

int TFormLcfGameMain::Run() {
  GameDraw->OnMain = [this](bool& done) { CirrelDrawMain(done); };
  GameDraw->OnCloseQuery = [this] { return FormCloseQuery(); };
  GameDraw->OnWaitFrame = [this] { FrameWaitHook(); };
  int status = GameDraw->Run();
  if (!Options.DumpState.empty()) {
    try {
      WriteLiveStateJson(Options.DumpState);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kestrel: %s\n", DescribeError(e, Options.DumpState).c_str());
      if (status == 0) status = 1;
    }
  }
  if (HeadlessPlayObject)
    for (const std::string& line : HeadlessPlayObject->SnapsNotTaken())
      std::fprintf(stderr, "kestrel: %s\n", line.c_str());
  if (HeadlessPlayObject && HeadlessPlayObject->ExitStatus() != 0) {
    std::fprintf(stderr, "kestrel: %s\n", HeadlessPlayObject->Failure().c_str());
    return HeadlessPlayObject->ExitStatus();
  }
  return status;
}

namespace {

// Raised by the start-up checks below with the line the terminal gets; the message box shows the
// runtime's own text where it has one.
class EStartUp : public Exception {
 public:
  EStartUp(const std::string& boxText, const std::string& terminalLine)
      : Exception(boxText), TerminalLine(terminalLine) {}
  std::string TerminalLine;
};

// The game folder as a full path with a trailing delimiter: every message names files by it.
std::string FullGameFolder(const TProgramOptions& options) {
  std::string folder = options.GameDir.empty() ? GetExeFolder() : options.GameDir;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(folder, ec);
  if (!ec) folder = full.lexically_normal().string();
  return AppendPathDelimiter(folder);
}

void CheckGameFolder(const std::string& folder) {
  // Without its trailing delimiter, so that a file is seen as a file.
  const std::string path = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  struct stat st {};
  std::string why;
  if (stat(path.c_str(), &st) != 0)
    why = WhyNotOpened(path, errno);
  else if (!S_ISDIR(st.st_mode))
    why = S_ISREG(st.st_mode) ? "it is a file, not a folder" : WhyNotAFile(st.st_mode);
  if (!why.empty()) throw EStartUp("", folder + ": the game folder cannot be used: " + why);
}

// The settings of the game's Kestrel.ini. One that is there but cannot be read reads as a missing
// one (its flags false, its title and code page the defaults); the terminal is told.
void ReadGameSettings() {
  const std::string ini = GameFolder + "Kestrel.ini";
  const std::string why = WhyIniFileIsNotRead(ini);
  if (!why.empty())
    std::fprintf(stderr, "kestrel: %s Its settings are read as missing.\n", why.c_str());
  if (!LoadGameCodePage())
    std::fprintf(stderr,
                 "kestrel: %s: CodePage \"%s\" is not a code page this system converts; "
                 "CP932 is used\n",
                 ini.c_str(), ReadIniString(ini, "Kestrel", "CodePage", "").c_str());
}

// A package folder named on the command line that is not there would leave every stock asset
// missing.
void CheckPackageFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return;
  const bool there = std::filesystem::exists(folder, ec);
  throw EStartUp("", "the runtime package folder \"" + folder + "\" " +
                         (there ? "is not a folder" : "does not exist"));
}

// Without a runtime package only a game that ships every asset may run.
void CheckRuntimePackage() {
  if (IsFullPackage() || !GetRuntimePackagePath().empty()) return;
  const std::string text = LoadResString(65263);
  throw EStartUp(text, DescribeText(text) + " (no \"RuntimePackagePath\" in " +
                           RuntimePackageSettingFile() + ", no folder " + GetExeFolder() +
                           "ZAR, and FullPackageFlag of " + GameFolder + "Kestrel.ini is not set)");
}

}  // namespace

int KestrelMain(int argc, char** argv) {
  // A write past the file-size limit fails (EFBIG) as a full disk does, and is met as any failed
  // write is (a save that fails, a log, a picture or a state dump that cannot be written); the
  // signal the system would send instead ends the program in the middle of the write.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  TProgramOptions options;
  try {
    options = ParseProgramOptions(args);
  } catch (const EProgramOptions& e) {
    std::fprintf(stderr, "kestrel: %s\n", e.what());
    return 1;
  }
  GameFolder = FullGameFolder(options);
  const bool headless = options.Headless;
  const std::string packageDir = options.PackageDir;
  TFormLcfGameMain form(std::move(options));
  // Every step of the start runs here: a failure is said on the terminal (and in a box where a
  // window can show one) and ends the program with status 1.
  try {
    CheckGameFolder(GameFolder);
    ReadGameSettings();
    if (!packageDir.empty()) {
      CheckPackageFolder(packageDir);
      OverrideRuntimePackagePath(packageDir);
    }
    if (headless) TAudioOut::UseNullSink();
    CheckRuntimePackage();
    form.FormCreate();
    form.FormShow();
  } catch (const EStartUp& e) {
    std::fprintf(stderr, "kestrel: %s\n", e.TerminalLine.c_str());
    if (*e.what()) TWindow::ShowErrorMessage(LoadResString(65262), e.what(), nullptr);
    return 1;
  } catch (const std::bad_alloc&) {
    ReportError(LoadResString(65262), kOutOfMemoryText, DescribeText(kOutOfMemoryText), nullptr);
    return 1;
  } catch (const std::exception& e) {
    ReportError(GameDraw ? GameDraw->Title() : LoadResString(65262), e.what(), DescribeError(e),
                GameDraw ? GameDraw->GetWindow() : nullptr);
    return 1;
  }
  return form.Run();
}
