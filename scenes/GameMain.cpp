#include "scenes/GameMain.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_System.h"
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
#include "scenes/LS_Field.h"
#include "scenes/SceneCalls.h"
#include "scenes/StateDump.h"

namespace {

// The devices whose keys IsKeyHeld reads: the window's, or a headless run's scripted ones.
TInputDevices* KeyDevices = nullptr;

// The program file has no write permission for anyone: the read-only attribute.
bool ProgramFileIsReadOnly() {
  struct stat St {};
  if (stat("/proc/self/exe", &St) != 0) return false;
  return (St.st_mode & 0222) == 0;
}

// The game folder's own name: its last component, without the trailing delimiter.
std::string FolderOwnName(const std::string& Folder) {
  std::string Path = Folder;
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

void ReportError(const std::string& Caption, const std::string& Message, TWindow* Parent) {
  std::fprintf(stderr, "kestrel: %s\n", Message.c_str());
  TWindow::ShowErrorMessage(Caption, Message, Parent);
}

// What the event interpreter asks of the program.
class TKestrelProgramSeam : public TProgramSeam {
 public:
  bool IsTestPlay() const override { return ::IsTestPlay; }
};

TKestrelProgramSeam ProgramSeam;

}  // namespace

bool IsKeyHeld(int Key) {
  return KeyDevices && KeyDevices->IsKeyDown(Key);
}

TFormLcfGameMain::TFormLcfGameMain(TProgramOptions TheOptions) : Options(std::move(TheOptions)) {}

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

  TStartWords Words = ReadStartWords(Options);
  IsBattleTest = Words.IsBattleTest;
  IsTestPlay = Words.IsTestPlay;
  ShowSplash = !IsTestPlay;
  ShowTitle = Words.ShowTitle;
  GameDraw->SetScreenMode(Words.Window ? smWindow : smFullScreen);

  IsProgramReadOnly = ProgramFileIsReadOnly();
  GameDraw->Initialize();
  GameFolderName = FolderOwnName(GameFolder);
  // The ini file named after the program, in its folder: the game folder.
  std::string Title = ReadIniString(GameFolder + "Kestrel.ini", "Kestrel", "GameTitle", "Untitled");
  GameDraw->SetTitle(GameNameToFileName(Title));
}

void TFormLcfGameMain::FormShow() {
  GameDraw->Flip();
  TonewellCreate();
  TonewellInitMidi();
  TonewellInitWave();
  if (Options.Headless) {
    // The date runs on the virtual clock from a fixed start.
    TCirrelDraw* Draw = GameDraw;
    SetNowSource([Draw] {
      return EncodeDateTime(2000, 1, 1, 12, 0, 0) +
             static_cast<double>(Draw->Elapsed()) / 86400000.0;
    });
  }
  if (Options.Seed)
    RandomSeed(*Options.Seed);
  else if (Options.Headless)
    RandomSeed(0);
  else
    RandomizeFromClock();
  TInputDevices& Devices = HeadlessDevices ? *HeadlessDevices : TInputDevices::System();
  KeyDevices = &Devices;
  GameInputObject = std::make_unique<TMultiInput>(Devices);
  GameInput = GameInputObject.get();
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
  for (const TSceneRow& Row : SceneTable()) {
    Scenes[Row.Id] = CreateScene(Row);
    SetSceneObject(Row.Id, Scenes[Row.Id].get());
  }
  if (THeadlessPlay::Wanted(Options)) {
    HeadlessPlayObject = std::make_unique<THeadlessPlay>(*GameDraw, Devices, *GameInput, Options);
    TPlayProbe& Probe = HeadlessPlayObject->Probe;
    Probe.SceneId = [] { return RunningSceneId; };
    Probe.MessageOpen = [] { return GameSeams.Message->IsVisible(); };
    Probe.Switch = [](int32_t Id) { return LcfgSystem->GetSwitch(Id) != 0; };
    Probe.Variable = [](int32_t Id) { return LcfgSystem->GetVariable(Id); };
    Probe.MapId = [] { return LcfgParty->MapID; };
    Probe.PartyAt = [](int32_t X, int32_t Y) { return LcfgParty->X == X && LcfgParty->Y == Y; };
  }
}

TInputDevices& TFormLcfGameMain::Devices() {
  return HeadlessDevices ? *HeadlessDevices : TInputDevices::System();
}

bool TFormLcfGameMain::FormCloseQuery() {
  for (int I = 0; I < 2; I++) {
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
  for (int I = 0; I < kSceneCount; I++) {
    SetSceneObject(I, nullptr);
    Scenes[I].reset();
  }
  GameDraw = nullptr;
  GameDrawObject.reset();
}

void TFormLcfGameMain::ResetGame() {
  TonewellStopMusic();
  TonewellStopSounds();
  TCirrelBoard& Board = *GameDraw->Board();
  Board.Clear();
  Board.Brightness = 0;
  GameDraw->Flip();
  uint8_t Before = LcfgSystem->SceneId;
  RunningSceneId = -1;
  SaveData->ResetAll();
  MessagePool->Clear();
  MessageWindow->Release();
  for (auto& Scene : Scenes) Scene->Reset();
  while (IsKeyHeld(KeyCode::F12)) GameDraw->WaitFrame();
  for (int I = 0; I < 20; I++) GameDraw->WaitFrame();
  if (IsBattleTest)
    StartBattleTest();
  else
    LcfgSystem->SceneId = lsTitle;
  // The first start has no scene to come from.
  if (PlayLogOpen() && GamesStarted++ > 0 && Before != LcfgSystem->SceneId)
    PlayLog("scene " + SceneName(Before) + "->" + SceneName(LcfgSystem->SceneId));
}

void TFormLcfGameMain::StartBattleTest() {
  LcfgSystem->SceneId = lsBattle;
  TBattleRequest Battle;
  try {
    auto Number = [this](size_t Word) {
      const std::string& Text = Options.Word(Word);
      size_t Used = 0;
      int Value = std::stoi(Text, &Used, 10);
      if (Used != Text.size()) throw Exception(Text);
      return static_cast<int32_t>(Value);
    };
    Battle.TroopID = Number(4);
    int32_t Layout = Number(5);
    Battle.Condition = Number(6);
    Battle.TerrainID = Number(7);
    // The test's layout stands for the database's during the test.
    if (Layout >= 0 && Layout <= 2) LcfBattle->BattleLayout = Layout;
    if (Layout == 0 && LcfBattle->PlacementKind == 1 && Battle.TerrainID >= 1)
      Battle.BackdropName = LcfGround->GetItem(Battle.TerrainID).BackgroundName;
    else
      Battle.BackdropName = LcfSystem->TestBackdrop;
  } catch (const std::exception&) {
    throw Exception(LoadResString(65287));
  }
  if (LcfFieldScene) LcfFieldScene->Battle = Battle;
  while (LcfgPartyInfo->MemberCount() > 0)
    LcfgPartyInfo->RemoveMember(LcfgPartyInfo->GetMemberID(0));
  for (int32_t I = 0; I < LcfSystem->TestParty.Count(); I++) {
    const TLcfTestPlayerItem& Entry = *LcfSystem->TestParty.ItemAt(I);
    LcfgPartyInfo->AddMember(Entry.ActorID);
    TLcfgPlayerItem* Actor = LcfgPlayer->FindItem(Entry.ActorID);
    if (!Actor || !LcfgPartyInfo->IsMember(Entry.ActorID)) continue;
    Actor->LowerLevel(100);
    Actor->RaiseLevel(Entry.Level - 1, false);
    for (int32_t Slot = 0; Slot < TLcfgPlayerItem::kSlots; Slot++) Actor->SetEquipmentSlot(Slot, 0);
    for (int32_t Slot = 0; Slot < TLcfgPlayerItem::kSlots; Slot++)
      if (Actor->CanEquip(Slot, Entry.GetEquipment(Slot)))
        Actor->ChangeEquipment(Slot, Entry.GetEquipment(Slot));
    Actor->RecoverAll();
  }
  for (int32_t Item = 1; Item <= LcfItem->Count(); Item++)
    if (LcfgPartyInfo->IsItemUsable(Item)) LcfgPartyInfo->AddItems(Item, 99);
  LcfgSystem->PlayMusic(LcfgSystem->GetBattleMusic());
  LcfgSystem->PlaySound(LcfgSystem->GetBattleStartSound());
}

void TFormLcfGameMain::CirrelDrawMain(bool& Done) {
  Done = false;
  ResetGame();
  RunFrameLoop();
  // A battle test whose battle has handed over to another scene: the window closes.
  GameDraw->Terminate();
}

void TFormLcfGameMain::FrameWaitHook() {
  if (Options.Headless) {
    // No sound card keeps time: the audio is stepped along with the frames.
    AudioFrames++;
    TAudioOut& Out = TAudioOut::Shared();
    int64_t Ms = AudioFrames * 1000 / 60 - (AudioFrames - 1) * 1000 / 60;
    if (Out.GetSink() == TAudioOut::Sink::Null) Out.AdvanceMs(static_cast<uint64_t>(Ms));
  }
  if (HeadlessPlayObject) HeadlessPlayObject->FrameEnded();
}

int TFormLcfGameMain::Run() {
  GameDraw->OnMain = [this](bool& Done) { CirrelDrawMain(Done); };
  GameDraw->OnCloseQuery = [this] { return FormCloseQuery(); };
  GameDraw->OnWaitFrame = [this] { FrameWaitHook(); };
  int Status = GameDraw->Run();
  if (!Options.DumpState.empty()) {
    try {
      WriteLiveStateJson(Options.DumpState);
    } catch (const std::exception& E) {
      std::fprintf(stderr, "kestrel: %s\n", E.what());
      if (Status == 0) Status = 1;
    }
  }
  if (HeadlessPlayObject && HeadlessPlayObject->ExitStatus() != 0) {
    std::fprintf(stderr, "kestrel: %s\n", HeadlessPlayObject->Failure().c_str());
    return HeadlessPlayObject->ExitStatus();
  }
  return Status;
}

int KestrelMain(int Argc, char** Argv) {
  std::vector<std::string> Args(Argv + (Argc > 0 ? 1 : 0), Argv + Argc);
  TProgramOptions Options;
  try {
    Options = ParseProgramOptions(Args);
  } catch (const EProgramOptions& E) {
    std::fprintf(stderr, "kestrel: %s\n", E.what());
    return 1;
  }
  GameFolder = AppendPathDelimiter(Options.GameDir.empty() ? GetExeFolder() : Options.GameDir);
  std::error_code Ec;
  if (!std::filesystem::is_directory(GameFolder, Ec)) {
    std::fprintf(stderr, "kestrel: the game folder \"%s\" does not exist\n", GameFolder.c_str());
    return 1;
  }
  if (!LoadGameCodePage())
    std::fprintf(stderr, "kestrel: the code page of Kestrel.ini is not known; using CP932\n");
  if (!Options.PackageDir.empty()) OverrideRuntimePackagePath(Options.PackageDir);
  if (Options.Headless) TAudioOut::UseNullSink();
  if (!IsFullPackage() && GetRuntimePackagePath().empty()) {
    ReportError(LoadResString(65262), LoadResString(65263), nullptr);
    return 1;
  }
  TFormLcfGameMain Form(std::move(Options));
  try {
    Form.FormCreate();
    Form.FormShow();
  } catch (const std::exception& E) {
    ReportError(GameDraw ? GameDraw->Title() : LoadResString(65262), E.what(),
                GameDraw ? GameDraw->GetWindow() : nullptr);
    return 1;
  }
  return Form.Run();
}
