// The battle scene's core: set-up and start, the battle frame, the command states, the turn
// gauges with the ready and action queues, the troop's battle events, the end of the battle in
// victory, defeat, escape or abort, and the picture.
#include "scenes/LS_Battle.h"

#include <algorithm>
#include <iterator>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_BattleActions.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/AssetReport.h"
#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/Random.h"
#include "media/RuntimeData.h"
#include "platform/InputDevices.h"
#include "scenes/GR_Animation.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/SceneRequest.h"

TLcfBattleScene* LcfBattleScene = nullptr;

namespace {

// A battler's damage popup: the number or word in a skin colour, in the skin's palette.
void RenderPopup(TCirrelSheet& sheet, const std::string& text, int32_t color) {
  TLcfSystemGraphic& graphic = SystemGraphic();
  sheet.Palette = graphic.Skin.Palette;
  graphic.DrawText(sheet, 0, 0, text, color);
  sheet.UpdateColors();
}

// The system sound each battle sound of the rules plays, in the order of TBattleSound.
constexpr const TLcfSound& (TLcfgSystem::*kBattleSounds[])() const = {
    &TLcfgSystem::GetEnemyAttackSound,  // EnemyAttack
    &TLcfgSystem::GetEnemyDamageSound,  // EnemyDamage
    &TLcfgSystem::GetActorDamageSound,  // ActorDamage
    &TLcfgSystem::GetEvasionSound,      // Evasion
    &TLcfgSystem::GetEnemyDeathSound,   // EnemyDeath
};
// PlayBattleSound uses the sound's value as the index, so the build stops when the rows do not
// reach exactly to EnemyDeath.
static_assert(std::size(kBattleSounds) == static_cast<size_t>(TBattleSound::EnemyDeath) + 1);

bool Held(TMultiInputButton button) {
  return GameInput && HasButton(GameInput->State(), button);
}

}  // namespace

// Puts the scene in four shared places: the global pointer, the layout in force, the popup
// renderer and the battle seam. The layout is passed by address, so later changes of BattleLayout
// are seen through it, and the destructor must take the pointer back. The seam found here is kept
// to be restored.
TLcfBattleScene::TLcfBattleScene() : Rules(*this) {
  LcfBattleScene = this;
  SetBattleLayoutInForce(&BattleLayout);
  BattleLayout = DataBaseBattleLayout();
  SetUnitPopupRenderer(&RenderPopup);
  ReplacedSeam = GameSeams.Battle;
  GameSeams.Battle = this;
  ReadySlots.fill(-1);
}

TLcfBattleScene::~TLcfBattleScene() {
  // A shared place is given back only if it still holds this scene, so a newer battle scene keeps
  // its own entry. The troop and the party lose their pointer to the screen in any case.
  if (GameSeams.Battle == this) GameSeams.Battle = ReplacedSeam;
  if (LcfBattleScene == this) {
    LcfBattleScene = nullptr;
    SetBattleLayoutInForce(nullptr);
    SetUnitPopupRenderer(nullptr);
  }
  if (LcfgMonster) LcfgMonster->SetScreen(nullptr);
  if (LcfgPlayer) LcfgPlayer->SetScreen(nullptr);
}

// Takes a place in the party counted from 0, not an actor's ID. A place out of range gives null.
TLcfgPlayerItem* TLcfBattleScene::MemberAt(int32_t index) const {
  if (!LcfgPartyInfo || !LcfgPlayer || index < 0 || index >= PartySize()) return nullptr;
  return LcfgPlayer->FindItem(LcfgPartyInfo->GetMemberID(index));
}

int32_t TLcfBattleScene::PartyIndexOf(const TLcfgUnitItem& unit) const {
  for (int32_t i = 0; i < PartySize(); ++i)
    if (MemberAt(i) == &unit) return i;
  return -1;
}

// Enemy names count from 0: the enemy with ID 1 is enemy0. An actor goes by its place in the
// party, and one outside the party comes out as actor-1.
std::string TLcfBattleScene::UnitName(const TLcfgUnitItem& unit) const {
  if (unit.IsActor()) return "actor" + std::to_string(PartyIndexOf(unit));
  return "enemy" + std::to_string(unit.ID - 1);
}

// ---- Reset, start and end ----

void TLcfBattleScene::Reset() {
  // Leaves Request as it is: StartBattle resets first and then reads the request, and the layout
  // below is taken from it.
  TLcfScene::Reset();
  ReadySlots.fill(-1);
  CommandState = kBattlePartyCommand;
  Mode = kBattleFighting;
  Started = false;
  DefeatPending = VictoryPending = false;
  PendingCounter = 0;
  EndDelay = 0;
  AutoBattle = false;
  CheckEvents = false;
  EnemyActionsEnabled = true;
  CancelPause = false;
  EventsMayRunFlag = true;
  ChoosingEnemy = false;
  ReflectedKind = kTargetNone;
  MessageLine = 0;
  ActionQueue.clear();
  CommandedIndex = -1;
  ChosenCommands.clear();
  LastSkill.clear();
  LastItem.clear();
  Acting = nullptr;
  Background.FreeImage();
  BackPanorama.Enabled = FrontPanorama.Enabled = false;
  BackPanorama.Sheet.FreeImage();
  FrontPanorama.Sheet.FreeImage();
  PanoramaBackground = false;
  for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{
           &StatusWindow, &PartyCommandWindow, &ActorCommandWindow, &SkillWindow, &ItemWindow,
           &AllyTargetWindow, &EnemyTargetWindow, &MessageWindow})
    window->Release();
  if (LcfgPlayer) {
    // Goes over the whole actor list rather than the party, so an actor who left during the battle
    // is cleaned as well.
    for (int32_t i = 0; i < LcfgPlayer->Count(); ++i) {
      LcfgPlayer->ItemAt(i)->Sprite = TActorBattleSprite{};
      LcfgPlayer->ItemAt(i)->CommandQueued = false;
    }
    LcfgPlayer->ClearBattleAnimation();
  }
  if (LcfgMonster) LcfgMonster->Clear();
  if (LcfgBattleScripter) LcfgBattleScripter->Reset();
  // A request may ask for layout 0, 1 or 2; another value, such as -1, leaves the choice to the
  // database.
  BattleLayout =
      Request.Layout >= 0 && Request.Layout <= 2 ? Request.Layout : DataBaseBattleLayout();
  // The one write to the database at run time: layout 0 has no translucent windows.
  if (BattleLayout == 0 && LcfBattle) LcfBattle->TranslucentWindows = 0;
}

void TLcfBattleScene::LoadBackground() {
  Background.FreeImage();
  BackPanorama.Enabled = FrontPanorama.Enabled = false;
  PanoramaBackground = false;
  const TLcfGroundItem* terrain =
      Request.TerrainID > 0 && LcfGround ? LcfGround->FindItem(Request.TerrainID) : nullptr;
  // A backdrop given by name comes before the terrain. Without one, terrain of background kind 1
  // gives two scrolling layers, and other terrain gives a single picture.
  if (BackdropName.empty() && terrain && terrain->BackgroundKind == 1) {
    // The screen is 20 x 15 cells; both layers wrap and scroll by the terrain's settings.
    PanoramaBackground = true;
    const TLcfGroundItem& t = *terrain;
    BackPanorama.Configure(t.BackgroundName, true, t.BackgroundScrollH, t.BackgroundScrollV,
                           t.BackgroundScrollH, t.BackgroundScrollV, true, true, false, false,
                           t.BackgroundSpeedH, t.BackgroundSpeedV, 20, 15);
    BackPanorama.LoadFrameImage(t.BackgroundName);
    FrontPanorama.Configure(t.ForegroundName, t.ForegroundOn != 0, t.ForegroundScrollH,
                            t.ForegroundScrollV, t.ForegroundScrollH, t.ForegroundScrollV, true,
                            true, true, false, t.ForegroundSpeedH, t.ForegroundSpeedV, 20, 15);
    if (FrontPanorama.Enabled) FrontPanorama.LoadFrameImage(t.ForegroundName);
    return;
  }
  Background.SetSize(320, 240);
  std::string name = BackdropName;
  if (name.empty() && terrain) name = terrain->BackgroundName;
  if (!name.empty())
    LoadPictureOrReport(Background, FindAssetFile(name, "Backdrop", ImageExtensions));
}

void TLcfBattleScene::SetBackdrop(const std::string& name) {
  BackdropName = name;
  // With the terrain cleared, an empty name cannot bring the terrain's picture back. PartyChanged
  // places the members by this terrain too, so it passes 0 from here on.
  Request.TerrainID = 0;
  LoadBackground();
}

void TLcfBattleScene::Receive(const TSceneRequest& request) {
  if (const auto* ask = request.As<TBattleAsk>()) SetRequest(ask->Battle);
}

void TLcfBattleScene::StartBattle() {
  Reset();
  // Set before ShowScreen below, because Draw leaves the battlers out until Started is true.
  Started = true;
  BackdropName = Request.BackdropName;
  LoadBackground();
  BattleCondition = Request.Condition;
  FirstStrike = Request.FirstStrike;
  // Conditions 2 and 4 cancel a first strike, so the set-up, the message and the escape tests
  // after this see none.
  if (BattleCondition == 2 || BattleCondition == 4) FirstStrike = false;

  // The two players are made for the first battle and kept for later ones. LcfgMonster and
  // LcfgPlayer own them; the scene keeps plain pointers to draw with.
  if (!TroopPlayer) {
    auto troop = std::make_unique<TLcfAnimationGraphic>();
    auto party = std::make_unique<TLcfAnimationGraphic>();
    TroopPlayer = troop.get();
    PartyPlayer = party.get();
    LcfgMonster->SetAnimationPlayer(std::move(troop));
    LcfgPlayer->SetAnimationPlayer(std::move(party));
  }
  LcfgMonster->SetScreen(this);
  LcfgPlayer->SetScreen(this);
  if (PlayLogOpen()) PlayLog("battle start troop=" + std::to_string(Request.TroopID));

  LcfgMonster->SetupTroop(Request.TroopID, BattleCondition, BattleLayout, Request.TerrainID,
                          FirstStrike);
  // SetupTroop may settle on a condition other than the one asked for. It is read back here so
  // that the party is prepared for the same one.
  BattleCondition = LcfgMonster->BattleCondition;
  LcfgPlayer->PrepareBattle(BattleCondition, BattleLayout, Request.TerrainID, FirstStrike, false,
                            kTurnGaugeFull);
  LcfgPartyInfo->ResetBattleTurns();
  LcfgPlayer->UpdateFacings(BattleCondition);
  LcfgMonster->ResetTurnCounts();
  if (LcfgScreen) LcfgScreen->StopFlash();

  EscapeChance = InitialEscapeChance();

  StatusWindow.Layout(false);
  ShowScreen(static_cast<uint8_t>(LcfgSystem->GetBattleStartShowTransition()));

  const std::string& start = VocabularyTerm(&TLcfVocabulary::BattleStart);
  if (!start.empty()) {
    MessageWindow.Clear();
    MessageWindow.SetLine(0, start);
    WaitFrames(10, 80);
  }
  // Conditions 1 and 3, and condition 0 with a first strike, show the first-strike words.
  // Conditions 2 and 4 wait the same 30 to 70 frames with what is already on screen.
  if (BattleCondition == 1 || BattleCondition == 3 || (BattleCondition == 0 && FirstStrike)) {
    MessageWindow.Clear();
    MessageWindow.SetLine(0, VocabularyTerm(&TLcfVocabulary::FirstStrike));
    WaitFrames(30, 70);
  } else if (BattleCondition > 0) {
    WaitFrames(30, 70);
  }
  LcfgMonster->UpdateFacings();
  OpenPartyCommand();
}

// Ends by throwing ELcfBattleEnd on each of its paths, so nothing after a call to it runs. The
// throw passes through waits and nested frames up to Update, which clears Started.
void TLcfBattleScene::EndBattle(uint8_t result) {
  if (PlayLogOpen()) PlayLog("battle end result=" + std::to_string(result));
  if (Request.Result) Request.Result(result);
  for (int32_t i = 0; LcfgPlayer && i < LcfgPlayer->Count(); ++i)
    LcfgPlayer->ItemAt(i)->ResetAfterBattle();
  // The erase draws the scene once more, so it must come before Reset, which empties the windows
  // and the troop.
  EraseScreen(static_cast<uint8_t>(LcfgSystem->GetBattleEndEraseTransition()));
  Reset();
  // Reset has just put Mode back to fighting, so the ended state is set after it.
  Mode = kBattleEnded;
  if (LcfgScreen) LcfgScreen->StopFlash();
  if (IsBattleTest) {
    WaitFrames(30, 30);
    LcfgSystem->SceneId = lsGameOver;
    throw ELcfBattleEnd();
  }
  const bool encounter = !Request.StartedByEvent;
  // A defeat is survived if the request says so, or, in a battle no event started, if the database
  // allows it. In a battle an event started, the database setting has no say.
  const bool continues =
      Request.DefeatContinues || (encounter && LcfBattle && LcfBattle->DefeatContinue != 0);
  if (result == kResultDefeat && !continues) {
    LcfgSystem->PlayMusic(LcfgSystem->GetGameOverMusic());
    LcfgSystem->SceneId = lsGameOver;
    throw ELcfBattleEnd();
  }
  // Counted only for battles that play goes on from; an aborted one raises the battle count and
  // none of the three results.
  LcfgPartyInfo->IncBattleCount();
  if (result == kResultVictory) LcfgPartyInfo->IncVictoryCount();
  if (result == kResultEscape) LcfgPartyInfo->IncEscapeCount();
  if (result == kResultDefeat) LcfgPartyInfo->IncDefeatCount();
  RefreshPages();
  LcfgSystem->SceneId = lsField;
  // Off the battle, the states that armour gives only in battle go.
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i)) actor->RemoveBattleArmorStates();
  if (result == kResultDefeat && encounter && LcfBattle) {
    // The move is carried out now, on the erased screen, so that the common event below starts
    // on the new place (a move still pending would close the event's first message).
    if (LcfBattle->DefeatTeleport && GameSeams.Field) {
      GameSeams.Field->RequestTeleport(LcfBattle->DefeatMapID, LcfBattle->DefeatX,
                                       LcfBattle->DefeatY, LcfBattle->DefeatDirection);
      GameSeams.Field->PerformTeleport();
    }
    // The defeat's common event runs next on the map; a game without that event has nothing to
    // run.
    const int32_t event = LcfBattle->DefeatCommonEvent;
    if (LcfgScripter && LcfCommonEvent && LcfCommonEvent->FindItem(event))
      PushCommonEvent(*LcfgScripter, event);
  }
  LcfgSystem->PlayMusic(LcfgSystem->BeforeBattleMusic);
  AskScene(TMapAfterBattleAsk{.Transition =
                                  static_cast<uint8_t>(LcfgSystem->GetBattleEndShowTransition())});
  throw ELcfBattleEnd();
}

void TLcfBattleScene::AbortBattle() {
  EndBattle(kResultAborted);
}

// ---- Frames ----

void TLcfBattleScene::Update() {
  try {
    if (!Started) StartBattle();
    UpdateFrame();
    switch (CommandState) {
      case kBattlePartyCommand:
        if (BattleLayout == 0) {
          SetCommandState(kBattleChooseActor);
        } else if (PartyCommandWindow.IsOpen() && PartyCommandWindow.Active &&
                   ButtonPressed(ibDecision) && !InterpreterBusy()) {
          const int item = PartyCommandWindow.Cursor;
          // Item 0 is fight and item 1 auto; both go on to the actors, and auto marks each member
          // as automatic. With item 0 a member is automatic just when its own AutoBattle says so.
          if (item == 0 || item == 1) {
            LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
            AutoBattle = item == 1;
            for (int32_t i = 0; i < PartySize(); ++i)
              if (TLcfgPlayerItem* actor = MemberAt(i))
                actor->Sprite.Automatic = AutoBattle || actor->AutoBattle;
            SlideWindows(true);
            SetCommandState(kBattleChooseActor);
          } else if (CanPartyEscape()) {
            BeginEscape();
          } else {
            LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
          }
        }
        break;
      case kBattleChooseActor:
        if (BattleLayout != 0 && StatusWindow.AskReturn) {
          StatusWindow.AskReturn = false;
          LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
          SlideWindows(false);
          CommandState = kBattlePartyCommand;
        } else {
          ExecuteQueueHead();
        }
        break;
      case kBattleActorCommand:
        ExecuteQueueHead();
        break;
      case kBattleEscaped:
        FinishEscape();
        break;
      default:
        break;
    }
  } catch (const ELcfBattleEnd&) {
    // The next Update of this scene then begins a new battle with StartBattle.
    Started = false;
  }
}

bool TLcfBattleScene::InterpreterBusy() const {
  return LcfgBattleScripter && LcfgBattleScripter->IsRunning();
}

bool TLcfBattleScene::MessagesShown() const {
  return GameSeams.Message->IsVisible();
}

bool TLcfBattleScene::AnyAnimationRuns() const {
  return (LcfgMonster && LcfgMonster->AnimationActive) ||
         (LcfgPlayer && LcfgPlayer->AnimationRunning);
}

bool TLcfBattleScene::EventsBusy() const {
  return InterpreterBusy();
}

void TLcfBattleScene::UpdateFrame() {
  // Screen effects and pictures: an event's tone, flash or picture glides on in battle too.
  if (LcfgScreen) LcfgScreen->Update();
  if (LcfgPicture) LcfgPicture->UpdateAll();
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i)) {
      actor->UpdateSprite(*this);
      actor->FollowRowChange(BattleCondition);
    }
  LcfgPlayer->UpdateBattle();
  LcfgMonster->UpdateBattle();

  if (Mode == kBattleFighting) {
    // EndDelay holds back the end checks and the countdowns alike. A countdown set to 60 reaches
    // 0, and so Victory or Defeat, on the sixtieth frame that gets to it.
    if (EndDelay > 0) {
      --EndDelay;
    } else if (DefeatPending) {
      if (--PendingCounter <= 0) {
        DefeatPending = false;
        Defeat();
      }
    } else if (VictoryPending) {
      if (--PendingCounter <= 0) {
        VictoryPending = false;
        Victory();
      }
    } else {
      CheckBattleEnd();
    }
    // Messages, events and a held cancel button stop the windows, and with them the gauges, which
    // UpdateWindows advances.
    if (!InterpreterBusy() && !MessagesShown() && !CancelPause) UpdateWindows();
  } else if (Mode == kBattleVictory) {
    StatusWindow.Update();
  }

  // The message windows: the battle interpreter runs after them in the frame and has always
  // stopped for the frame when their turn comes, so a message that an event shows is read and
  // closed while the event waits for it.
  MessageWindow.Update();
  if (LcfMessageWindow) LcfMessageWindow->Update();
  // A page is looked for only after something has set CheckEvents, and not during an animation. A
  // page started here gets its first run on the next line.
  if (CheckEvents && !AnyAnimationRuns() && !InterpreterBusy() && Mode == kBattleFighting)
    LcfgBattleScripter->StartMatchingPage(LcfgMonster->TroopID, 0, nullptr);
  if (InterpreterBusy()) LcfgBattleScripter->RunFrame();
  // An event can call the game over scene; the battle is then left at once, without EndBattle and
  // its counts.
  if (LcfgSystem->SceneId == lsGameOver) throw ELcfBattleEnd();

  BackPanorama.UpdateScroll();
  FrontPanorama.UpdateScroll();
  // A timer that runs out ends a battle still being fought (not the frames of its end).
  if (UpdatePartyTimers() && Mode == kBattleFighting) EndBattle(kResultAborted);
  // In a test play, F9 opens the tester's page over the battle until it leaves.
  if (IsTestPlay && IsKeyHeld(KeyCode::F1 + 8)) AskScene(TDebugOverAsk{});
}

void TLcfBattleScene::UpdateWindows() {
  EnemyTargetWindow.Update();
  UpdateActorCommand();
  StatusWindow.Update();
  AdvanceGauges();
  UpdateActorSelection();
  PartyCommandWindow.Update();
  SkillWindow.Update();
  ItemWindow.Update();
  AllyTargetWindow.Update();
}

// Runs a whole frame from inside a wait or a message. The frame loop is not reached meanwhile, so
// the frame count and the input are advanced here, and ShowFrame waits for the next frame.
void TLcfBattleScene::BattleFrame() {
  ++ModalDepth;
  LcfgSystem->FrameCount++;
  GameInput->Update();
  try {
    UpdateFrame();
  } catch (...) {
    // EndBattle throws through here in the normal course, so the depth must be counted down on
    // that way too.
    --ModalDepth;
    throw;
  }
  --ModalDepth;
  ShowFrame();
}

// Inside this class the name hides the free WaitFrames; this one keeps the battle running. With
// (10, 80) a decision press ends the wait from the tenth frame on, and 80 frames end it anyway;
// equal numbers, such as (30, 30), give a fixed wait.
void TLcfBattleScene::WaitFrames(int minFrames, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    BattleFrame();
    CancelPause = Held(ibCancel);
    if (CancelPause) {
      // A frame spent with cancel held is taken back from the count, so holding it freezes the
      // wait. UpdateFrame reads CancelPause to hold the windows still meanwhile.
      --frame;
      continue;
    }
    if (frame + 1 >= minFrames && ButtonPressed(ibDecision)) break;
  }
  CancelPause = false;
  GameInput->Flush();
}

// Shows the queue in pages of up to four lines. An empty text ends a page that has lines and is
// passed over at the start of one: "a", "", "b" gives one page with a and one with b. It returns
// once the queue is empty and the last page is closed.
void TLcfBattleScene::ShowQueuedMessages() {
  TMessageSeam& window = *GameSeams.Message;
  while (window.QueuedCount() > 0) {
    window.BeginMessage();
    while (window.QueuedCount() > 0 && window.LineCount() < 4) {
      std::string text = window.TakeQueued();
      if (!text.empty())
        window.AddLine(text);
      else if (window.LineCount() > 0)
        break;
    }
    if (window.LineCount() == 0) {
      window.Close();
      continue;
    }
    while (window.IsVisible()) BattleFrame();
  }
}

void TLcfBattleScene::RunBattleEvents(TLcfgUnitItem* battler, int32_t moment) {
  // Moment 2 is skipped while messages or events are still going; the other moments wait for the
  // interpreter in the loop.
  if (moment == 2 && (MessageWindow.IsVisible() || MessagesShown() || InterpreterBusy())) return;
  CheckBattleEnd();
  // Runs the pages one after another until none matches. An event may end the game or the battle,
  // so both are checked before the next page starts; either check can throw.
  for (;;) {
    while (InterpreterBusy()) BattleFrame();
    if (LcfgSystem->SceneId == lsGameOver) throw ELcfBattleEnd();
    CheckBattleEnd();
    if (!LcfgBattleScripter->StartMatchingPage(LcfgMonster->TroopID, moment, battler)) break;
  }
}

void TLcfBattleScene::RunBattleEvents(TLcfgPlayerItem& actor) {
  RunBattleEvents(&actor, 2);
}

// ---- Command states and queues ----

void TLcfBattleScene::SetCommandState(uint8_t state) {
  // Once the party flees, this setter changes nothing more; it takes a direct write to
  // CommandState, as in Reset, to leave that state.
  if (CommandState == kBattleEscaped) return;
  CommandState = state;
}

void TLcfBattleScene::SetReadySlot(int slot, int32_t partyIndex) {
  if (slot >= 0 && slot < kReadySlots) ReadySlots[static_cast<size_t>(slot)] = partyIndex;
}

int32_t TLcfBattleScene::GetReadySlot(int slot) const {
  return slot >= 0 && slot < kReadySlots ? ReadySlots[static_cast<size_t>(slot)] : -1;
}

void TLcfBattleScene::OpenPartyCommand() {
  CheckEvents = true;
  RunBattleEvents(nullptr, 3);
  MessageWindow.Release();
  if (LcfMessageWindow) LcfMessageWindow->Close();
  SetupPartyCommandWindow();
  // An escape that the troop's events forced keeps its state: the party's part is over.
  SetCommandState(kBattlePartyCommand);
}

void TLcfBattleScene::SetupPartyCommandWindow() {
  if (BattleLayout == 0) return;
  const bool small = LcfBattle && LcfBattle->SmallWindows == 1;
  PartyCommandWindow.Setup(0, small ? 172 : 160, 76, small ? 68 : 80, false);
  PartyCommandWindow.ItemCount = 3;
  if (small) {
    PartyCommandWindow.LineHeight = 15;
    PartyCommandWindow.TopMargin = 2;
    PartyCommandWindow.ItemHeight = 15;
  }
  PartyCommandWindow.Refresh();
  const int top = PartyCommandWindow.TopMargin;
  const int step = PartyCommandWindow.LineHeight;
  PartyCommandWindow.DrawText(8, top, VocabularyTerm(&TLcfVocabulary::PartyFight), 0, true);
  PartyCommandWindow.DrawText(8, top + step, VocabularyTerm(&TLcfVocabulary::PartyAuto), 0, true);
  // Escape is written in colour 3 when CanPartyEscape refuses it. Update asks the same question
  // when the item is chosen, and plays the buzzer.
  PartyCommandWindow.DrawText(8, top + 2 * step, VocabularyTerm(&TLcfVocabulary::PartyEscape),
                              CanPartyEscape() ? 0 : 3, true);
  PartyCommandWindow.SetActive(true);
  StatusWindow.SetActive(false);
  StatusWindow.SetCursorVisible(false);
}

void TLcfBattleScene::SlideWindows(bool out) {
  if (BattleLayout == 0) return;
  if (out) {
    PartyCommandWindow.SetActive(false);
    PartyCommandWindow.Release();
    StatusWindow.SetCursorVisible(false);
  } else {
    ActorCommandWindow.Release();
    SetupPartyCommandWindow();
  }
}

// Takes a member's finished command: it counts the turn, queues the action, and takes the member
// out of the ready slots with its gauge at 0. CommandQueued keeps AdvanceGauges from filling the
// gauge until ExecuteQueueHead has carried the action out.
void TLcfBattleScene::QueueActorAction(int32_t partyIndex) {
  TLcfgPlayerItem* actor = MemberAt(partyIndex);
  if (!actor) return;
  LcfgPartyInfo->IncBattleTurn();
  actor->IncTurnCount();
  const TLcfgUnitActItem& a = actor->Action;
  const bool basic =
      a.Kind == kActBasic && (a.BasicAction == kBasicAttack || a.BasicAction == kBasicDefend ||
                              a.BasicAction == kBasicEscape || a.BasicAction == kBasicNothing ||
                              a.BasicAction == kBasicChangeRow);
  // Skills and items without a target (switch, teleport, escape) are carried out too.
  if (a.TargetKind != kTargetNone || basic || a.Kind == kActAutomatic || a.Kind == kActSkill ||
      a.Kind == kActItem)
    ActionQueue.push_back(actor);
  // An actor that takes its own command chooses it as it is queued, and again when its turn
  // comes; both choices draw.
  if (a.Kind == kActAutomatic) actor->ChooseAction();
  // Slots 2, 0, 1 become 2, 1 when member 0 is taken out, with the empty slots moved to the end.
  for (int32_t& slot : ReadySlots)
    if (slot == partyIndex) slot = -1;
  // The ready queue keeps its order with the gap closed.
  std::stable_partition(ReadySlots.begin(), ReadySlots.end(), [](int32_t s) { return s >= 0; });
  actor->TurnGauge = 0;
  actor->CommandQueued = true;
  LcfgBattleScripter->ClearPageFlags();
  CheckEvents = true;
}

void TLcfBattleScene::QueueEnemyAction(int32_t troopIndex) {
  TLcfgMonsterItem* enemy = LcfgMonster->ItemAt(troopIndex);
  if (!enemy) return;
  // The turn is counted even for an enemy that is no longer present; only a present one is queued
  // and chooses an action.
  LcfgPartyInfo->IncBattleTurn();
  enemy->IncTurnCount();
  if (enemy->Present) {
    ActionQueue.push_back(enemy);
    enemy->ChooseAction();
  }
  LcfgBattleScripter->ClearPageFlags();
  CheckEvents = true;
}

void TLcfBattleScene::ExecuteQueueHead() {
  if (VictoryPending || DefeatPending || ActionQueue.empty() || Mode != kBattleFighting) return;
  TLcfgUnitItem* head = ActionQueue.front();
  RunBattleEvents(head, 1);
  // The troop's events may have ended the party's part (a forced flight) or the queue.
  if (CommandState == kBattleEscaped || ActionQueue.empty() || ActionQueue.front() != head) return;
  // A false result leaves the head in the queue, so the next call comes back to the same unit.
  if (!PerformAction(*head)) return;
  if (head->IsEnemy()) RunBattleEvents(head, 2);
  // Defending stays on as the unit's action after its turn; other actions are cleared.
  if (!head->Action.IsBasic(kBasicDefend)) head->Action.Kind = kActNone;
  if (head->IsEnemy()) head->CommandQueued = false;
  CheckEvents = true;
  // The action or the events after it may already have taken the head away, so the front is
  // compared before it is removed.
  if (!ActionQueue.empty() && ActionQueue.front() == head) ActionQueue.pop_front();
  if (head->IsActor()) head->CommandQueued = false;
  CheckBattleEnd();
}

// While a member is in one of these sprite states, AdvanceGauges puts nobody into the ready slots,
// though the gauges may go on filling.
bool TLcfBattleScene::IsAnyActorActing() const {
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* actor = MemberAt(i);
    if (!actor) continue;
    switch (actor->Sprite.State) {
      case kSpritePrepare:
      case kSpriteHand0:
      case kSpriteHand1:
      case kSpriteSkill:
      case kSpriteStepBack:
      case kSpriteStepBackAfterSkill:
      case 6:
        return true;
      default:
        break;
    }
  }
  return false;
}

// Decides the end from who is still present and able. Defeat is tested before victory, so a fight
// in which both sides fall is lost. Either one first waits out a countdown of 60 frames in
// UpdateFrame, and while it runs the choice between them is not made again.
void TLcfBattleScene::CheckBattleEnd() {
  if (Mode != kBattleFighting) return;
  bool anyPresent = false, allDown = true;
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* actor = MemberAt(i);
    if (!actor || !actor->Present) continue;
    anyPresent = true;
    if (!actor->IsIncapacitated()) allDown = false;
  }
  // With nobody present, or no party at all, the battle ends as an escape at once; EndBattle does
  // not return.
  if (!anyPresent) EndBattle(kResultEscape);
  if (VictoryPending || DefeatPending) return;
  if (allDown) {
    DefeatPending = true;
    PendingCounter = 60;
  } else if (LcfgMonster->CountAlive() == 0) {
    VictoryPending = true;
    PendingCounter = 60;
    EnemyTargetWindow.Release();
  }
}

// ---- Gauges ----

void TLcfBattleScene::AdvanceGauges() {
  if (Mode != kBattleFighting) return;
  bool anyUp = false;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i); actor && !actor->IsIncapacitated()) anyUp = true;
  // With the whole party incapacitated the enemies' gauges stand still too.
  if (!anyUp) return;
  const int64_t sum = PresentAgilitySum();
  auto step = [sum](const TLcfgUnitItem& unit) { return TurnGaugeStep(sum, unit); };
  const bool animation = AnyAnimationRuns();
  // With BattleWait on, gauges fill only in the choosing state, so they rest in the actor command
  // state. With it off they fill in the other states as well, except the party command.
  const bool waitRule = !LcfgSystem->BattleWait || CommandState == kBattleChooseActor;
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* actor = MemberAt(i);
    if (!actor || !actor->CanAct() || actor->HP <= 0 || actor->CommandQueued) continue;
    if (CommandState != kBattlePartyCommand && !animation && waitRule)
      actor->TurnGauge += step(*actor);
    // Tested outside the filling rule, so a member who starts with a full gauge can get a slot
    // even in a state where gauges rest. The search keeps a member from standing in two slots.
    if (actor->TurnGauge >= kTurnGaugeFull) {
      actor->TurnGauge = kTurnGaugeFull;
      if (!IsAnyActorActing() &&
          std::find(ReadySlots.begin(), ReadySlots.end(), i) == ReadySlots.end()) {
        for (int slot = 0; slot < 4; ++slot)
          if (ReadySlots[static_cast<size_t>(slot)] < 0) {
            ReadySlots[static_cast<size_t>(slot)] = i;
            break;
          }
      }
    }
  }
  // Enemies: one enemy a frame enters the action queue.
  bool queuedOne = false;
  for (int32_t i = 0; i < TroopSize() && !animation; ++i) {
    TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(i);
    if (!enemy.IsAlive()) continue;
    // If two enemies are full in the same frame, the first is queued now and the second in a later
    // frame; it keeps its full gauge until then.
    if (enemy.TurnGauge >= kTurnGaugeFull && EnemyActionsEnabled && !queuedOne &&
        !enemy.CommandQueued) {
      enemy.TurnGauge = 0;
      enemy.CommandQueued = true;
      QueueEnemyAction(i);
      queuedOne = true;
    } else if (CommandState != kBattlePartyCommand && !enemy.CommandQueued && waitRule &&
               enemy.TurnGauge < kTurnGaugeFull) {
      enemy.TurnGauge = std::min(kTurnGaugeFull, enemy.TurnGauge + step(enemy));
    }
  }
}

// ---- Victory, defeat and escape ----

void TLcfBattleScene::Victory() {
  // Mode changes before the waits below. They run UpdateFrame, which tests for the end of the
  // battle only while Mode is fighting, so Victory is not entered twice.
  Mode = kBattleVictory;
  // Every member still standing shows its victory pose from now on.
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i); actor && actor->GetTopState() != kDeathState) {
      actor->Sprite.State = kSpriteVictory;
      actor->Sprite.Timer = 0;
      actor->Sprite.PoseFrame = 0;
    }
  LcfgSystem->PlayMusic(LcfgSystem->GetVictoryMusic());
  WaitFrames(30, 30);
  MessageWindow.Release();
  // The rewards are drawn once and kept, so what the messages announce is what is granted.
  const TVictoryRewards rewards = DrawVictoryRewards();
  TMessageSeam& window = *GameSeams.Message;
  if (LcfMessagePool) LcfMessagePool->Clear();
  window.Queue(VocabularyTerm(&TLcfVocabulary::Victory) + "\\|");
  if (rewards.Exp > 0)
    window.Queue(std::to_string(rewards.Exp) + kDatabaseText +
                 VocabularyTerm(&TLcfVocabulary::ExperienceGained) + "\\.");
  if (rewards.Gold > 0)
    window.Queue(VocabularyTerm(&TLcfVocabulary::GoldFoundStart) + kDatabaseText +
                 std::to_string(rewards.Gold) + VocabularyTerm(&TLcfVocabulary::Currency) +
                 VocabularyTerm(&TLcfVocabulary::GoldFoundEnd) + "\\.");
  for (int32_t item : rewards.Drops) {
    const TLcfItemItem* record = LcfItem ? LcfItem->FindItem(item) : nullptr;
    window.Queue((record ? record->Name : std::string()) +
                 VocabularyTerm(&TLcfVocabulary::ItemFound) + "\\.");
  }
  ShowQueuedMessages();
  // Granting comes after the first messages are read; whatever it queues is shown by the second
  // call.
  GrantVictoryRewards(rewards);
  ShowQueuedMessages();
  EndBattle(kResultVictory);
}

void TLcfBattleScene::Defeat() {
  Mode = kBattleDefeat;
  LcfgSystem->PlayMusic(LcfgSystem->GetGameOverMusic());
  WaitFrames(60, 60);
  MessageWindow.Release();
  GameSeams.Message->Queue(VocabularyTerm(&TLcfVocabulary::Defeat));
  ShowQueuedMessages();
  EndBattle(kResultDefeat);
}

// Queuing a unit's action raises BattleTurn, so this escape is open only until the first unit is
// queued, and then only with a first strike or in condition 1 or 3.
bool TLcfBattleScene::CanPartyEscape() const {
  return Request.EscapeAllowed && LcfgPartyInfo->BattleTurn == 0 &&
         (FirstStrike || BattleCondition == 1 || BattleCondition == 3);
}

// Unlike the party's escape, this one has no limit by turn and needs no first strike; condition 4
// shuts it out.
bool TLcfBattleScene::CanCommandEscape() const {
  return Request.EscapeAllowed && BattleCondition >= 0 && BattleCondition <= 3;
}

void TLcfBattleScene::BeginEscape() {
  LcfgSystem->PlaySound(LcfgSystem->GetEscapeSound());
  CommandState = kBattleEscaped;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i); actor && !actor->IsIncapacitated()) {
      actor->Sprite.State = kSpriteRunAway;
      actor->Sprite.Timer = 0;
    }
}

bool TLcfBattleScene::TryEscape() {
  // The random number is drawn before the first strike is looked at, so a sure escape uses one up
  // as well; turning the test round would shift the later draws.
  if (RandomInt(100) < EscapeChance || FirstStrike) {
    for (int32_t i = 0; i < PartySize(); ++i)
      if (TLcfgPlayerItem* actor = MemberAt(i)) actor->Action.Kind = kActNone;
    BeginEscape();
    return true;
  }
  MessageWindow.Clear();
  MessageWindow.SetLine(0, VocabularyTerm(&TLcfVocabulary::EscapeFailed));
  WaitFrames(10, 30);
  MessageWindow.Release();
  // Each failure adds 10 points: a chance of 50 is 60 at the next try.
  EscapeChance += 10;
  return false;
}

void TLcfBattleScene::FinishEscape() {
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i)) actor->Action.Kind = kActNone;
  LcfgSystem->PlaySound(LcfgSystem->GetEscapeSound());
  WaitFrames(10, 30);
  EndBattle(kResultEscape);
}

// ---- What the rules, the troop and the commands ask ----

void TLcfBattleScene::PlayBattleSound(TBattleSound sound) {
  PlaySystemSound(kBattleSounds[static_cast<size_t>(sound)]);
}

void TLcfBattleScene::FlashScreen(int32_t r, int32_t g, int32_t b, int32_t level, int32_t frames) {
  if (LcfgScreen) LcfgScreen->Flash(r, g, b, level, frames, TLcfgScreen::kFlashOnce);
}

void TLcfBattleScene::ShowActorDamage(TLcfgUnitItem& actor) {
  if (!actor.IsActor()) return;
  auto& sprite = static_cast<TLcfgPlayerItem&>(actor).Sprite;
  // The pose to go back to is kept at the first hit. A second hit during the damage pose must not
  // store that pose as its own follow-up.
  if (sprite.State != kSpriteDamaged) sprite.FollowUp = sprite.State;
  sprite.State = kSpriteDamaged;
  sprite.Timer = 0;
  sprite.PoseFrame = 0;
}

void TLcfBattleScene::PlayEnemyAttackSound() {
  PlayBattleSound(TBattleSound::EnemyAttack);
}

void TLcfBattleScene::ApplyScreenFlash(const TTroopAnimationPlayer::TFlash& flash) {
  if (flash.Strength <= 0) return;
  FlashScreen(flash.Red, flash.Green, flash.Blue, flash.Strength, 1);
}

void TLcfBattleScene::ShakeScreen(int32_t strength, int32_t speed, int32_t frames) {
  if (LcfgScreen) LcfgScreen->Shake(strength, speed, frames, 0);
}

int32_t TLcfBattleScene::ShakeX() const {
  return LcfgScreen ? LcfgScreen->ShakeX : 0;
}

int32_t TLcfBattleScene::CurrentTargetIndex() const {
  if (CommandState != kBattleChooseActor && CommandState != kBattleActorCommand) return -1;
  return Acting ? Acting->Action.TargetIndex : -1;
}

int32_t TLcfBattleScene::ChosenCommand(int32_t actorId) const {
  auto it = ChosenCommands.find(actorId);
  return it == ChosenCommands.end() ? 0 : it->second;
}

int32_t TLcfBattleScene::ActingActorId() const {
  return Acting && Acting->IsActor() ? Acting->ID : 0;
}

void TLcfBattleScene::PartyChanged(const int32_t (&before)[4]) {
  if (!Started) return;
  // The party's battle set-up: a newcomer gets its battle look, and every member is placed
  // again (rows and gauges stay as they are).
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* actor = MemberAt(i);
    // Loaded pose sheets mark a member who already has its battle look, so only newcomers get
    // sprites and sheets.
    if (!actor || !actor->PoseSheets.empty()) continue;
    actor->Sprite = TActorBattleSprite{};
    actor->PrepareSpriteState();
    actor->LoadBattleSheets();
    actor->Sprite.Automatic = AutoBattle || actor->AutoBattle;
  }
  LcfgPlayer->PlaceMembers(BattleCondition, BattleLayout, Request.TerrainID);
  StatusWindow.Layout(false);
  // Empty places in the old party have a negative ID. A party of the same size or larger keeps its
  // ready slots as they are.
  const int32_t countBefore = static_cast<int32_t>(
      std::count_if(std::begin(before), std::end(before), [](int32_t id) { return id >= 0; }));
  if (PartySize() >= countBefore) return;
  // The party shrank: the ready slots follow the members who stayed, moved up in order.
  std::array<int32_t, kReadySlots> slots;
  slots.fill(-1);
  size_t n = 0;
  // A slot holds a place in the old party, which is turned into an ID and then into the new place.
  // With IDs 1, 2, 3, 4 before and 2 gone, slots 2, 0 stand for IDs 3 and 1 and become 1, 0; a
  // member who left has no match and drops out.
  for (int32_t slot : ReadySlots) {
    if (slot < 0 || slot >= 4) continue;
    int32_t actorId = before[slot];
    for (int32_t i = 0; i < PartySize(); ++i)
      if (LcfgPartyInfo->GetMemberID(i) == actorId) slots[n++] = i;
  }
  ReadySlots = slots;
  if (BattleLayout == 0) {
    if (CommandState != kBattleEscaped) {
      ActorCommandWindow.Release();
      CommandState = kBattleChooseActor;
    }
  } else {
    // The status window's cursor starts again: a cursor on a member who left points nowhere.
    StatusWindow.SetActive(false);
    StatusWindow.SetCursorVisible(false);
    StatusWindow.SetCursor(0);
  }
}

void TLcfBattleScene::PartyFlees() {
  if (CommandState != kBattleEscaped) BeginEscape();
}

void TLcfBattleScene::WeaponChanged(int32_t actorId) {
  if (!Started || !LcfgPlayer) return;
  // A member without pose sheets has not been set up for battle, so there is nothing to replace.
  if (TLcfgPlayerItem* actor = LcfgPlayer->FindItem(actorId); actor && !actor->PoseSheets.empty())
    actor->LoadWeaponSheets();
}

// ---- Drawing ----

void TLcfBattleScene::DrawBattlers(TCirrelBoard& board) {
  // Three passes over one order: battlers, then animations, then popups, so a number is not hidden
  // behind a battler in front.
  const std::vector<TOrder> order = DrawingOrder();
  for (const TOrder& o : order) {
    if (o.IsActor)
      MemberAt(o.Index)->DrawBattler(board, ShakeX(), 0);
    else
      LcfgMonster->ItemAt(o.Index)->Draw(board, ShakeX(), 0);
  }
  DrawAnimations(board, order);
  for (const TOrder& o : order) {
    TLcfgUnitItem* unit =
        o.IsActor ? static_cast<TLcfgUnitItem*>(MemberAt(o.Index)) : LcfgMonster->ItemAt(o.Index);
    // The popup stands over the battler by the battler's own place; the shake moves it along.
    unit->DrawPopup(board, ShakeX(), 0);
  }
}

std::vector<TLcfBattleScene::TOrder> TLcfBattleScene::DrawingOrder() const {
  std::vector<TOrder> order;
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (LcfgMonster->ItemAt(i)->IsShown())
      order.push_back({i, LcfgMonster->ItemAt(i)->GetDrawOrder(), false});
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = MemberAt(i)) order.push_back({i, actor->BattleY + 24, true});
  std::stable_sort(order.begin(), order.end(), [](const TOrder& a, const TOrder& b) {
    // Smaller keys are drawn first and end up behind. On equal keys the higher index goes first,
    // so the battler with the lower index stands in front; the stable sort puts an enemy before an
    // actor of the same index.
    return a.Key != b.Key ? a.Key < b.Key : a.Index > b.Index;
  });
  return order;
}

void TLcfBattleScene::DrawAnimations(TCirrelBoard& board, const std::vector<TOrder>& order) {
  // An animation whose position setting is the screen, or one over the whole screen, plays at
  // the screen's place; others on each target by their top, middle or bottom placement, over
  // all of one side in the battlers' drawing order.
  auto onScreen = [](const TLcfAnimationItem& a, int32_t target) {
    return target == TLcfgMonster::kWholeScreen || a.AnimationByte9 != 0;
  };
  if (LcfgMonster->AnimationActive && LcfgMonster->AnimationID > 0 && TroopPlayer &&
      TroopPlayer->Animation()) {
    const TLcfAnimationItem& a = *TroopPlayer->Animation();
    // Each animation frame lasts two counts: 6 and 7 both draw frame 3.
    const int32_t frame = LcfgMonster->AnimationCounter / 2;
    const bool large = a.AnimationFlag3 != 0;
    if (onScreen(a, LcfgMonster->AnimationTarget)) {
      TroopPlayer->DrawFrame(board, 160 + ShakeX(), 80, frame, large);
    } else {
      for (const TOrder& o : order) {
        if (o.IsActor || (LcfgMonster->AnimationTarget != TLcfgMonster::kAllEnemies &&
                          LcfgMonster->AnimationTarget != o.Index))
          continue;
        const TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(o.Index);
        TroopPlayer->DrawFrame(board, enemy.BattleX + ShakeX(), enemy.AnimationY(a.AnimationByte10),
                               frame, large);
      }
    }
  }
  if (LcfgPlayer->AnimationRunning && LcfgPlayer->AnimationID > 0 && PartyPlayer &&
      PartyPlayer->Animation()) {
    const TLcfAnimationItem& a = *PartyPlayer->Animation();
    const int32_t frame = LcfgPlayer->AnimationCounter / 2;
    const bool large = a.AnimationFlag3 != 0;
    if (onScreen(a, LcfgPlayer->AnimationTarget)) {
      PartyPlayer->DrawFrame(board, 160 + ShakeX(), 80, frame, large);
    } else {
      for (const TOrder& o : order) {
        if (!o.IsActor ||
            (LcfgPlayer->AnimationTarget != -1 && LcfgPlayer->AnimationTarget != o.Index))
          continue;
        const TLcfgPlayerItem& actor = *MemberAt(o.Index);
        PartyPlayer->DrawFrame(board, actor.BattleX + ShakeX(), actor.AnimationY(a.AnimationByte10),
                               frame, large);
      }
    }
  }
}

void TLcfBattleScene::Draw() {
  TCirrelBoard& board = *GameDraw->Board();
  board.Clear();
  // The background takes the screen's tone and flash.
  if (LcfgScreen) {
    LcfgScreen->ApplyTone(Background);
    LcfgScreen->ApplyTone(BackPanorama.Sheet);
    LcfgScreen->ApplyTone(FrontPanorama.Sheet);
  }
  if (PanoramaBackground) {
    // 21 by 16 cells cover 336 x 256 pixels, one column and one row more than the screen, so that
    // shifted layers still reach its right and lower edge.
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 21; ++x) {
        BackPanorama.DrawCell(board, 16 * x, 16 * y, ShakeX(), 0);
        FrontPanorama.DrawCell(board, 16 * x, 16 * y, ShakeX(), 0);
      }
  } else if (Background.Width() > 0) {
    board.Draw(ShakeX(), 0, Background, Background.GetBoundsRect());
  }
  if (Started) DrawBattlers(board);
  // Over the battlers, under the windows: weather, pictures and a map animation.
  if (LcfgScreen) LcfgScreen->DrawWeather(board);
  if (LcfgPicture) LcfgPicture->DrawAll(board);
  if (LcfgScreen) LcfgScreen->DrawMapAnimation(board);
  StatusWindow.Draw();
  PartyCommandWindow.Draw();
  SkillWindow.Draw();
  ItemWindow.Draw();
  AllyTargetWindow.Draw();
  EnemyTargetWindow.Draw();
  const TLcfgPlayerItem* commanded = MemberAt(CommandedIndex);
  // In layout 2 an automatic member's command window is kept off the screen. With nobody
  // commanded, CommandedIndex is -1, MemberAt gives null, and the window is drawn.
  if (!(BattleLayout == 2 && commanded && commanded->Sprite.Automatic)) ActorCommandWindow.Draw();
  // The strip of the enemy choice is drawn further down, and the message window gives way to it
  // while it is shown.
  if (!(ChoosingEnemy && EnemyTargetWindow.StripShown)) MessageWindow.Draw();
  if (LcfMessageWindow) LcfMessageWindow->Draw();
  TLcfSystemGraphic& graphic = SystemGraphic();
  if (ChoosingEnemy) {
    EnemyTargetWindow.Strip.Draw();
    // The cursor at the chosen enemy: its battle x plus half its width, at its battle y. The
    // target list holds the enemies present and alive and nothing else, so the cursor always
    // stands on one of them.
    const int32_t index = EnemyTargetWindow.TroopIndexAt(EnemyTargetWindow.Cursor);
    if (TLcfgMonsterItem* enemy = index >= 0 ? LcfgMonster->ItemAt(index) : nullptr)
      graphic.DrawDownArrow(board, enemy->BattleX + enemy->SpriteWidth() / 2, enemy->BattleY);
  }
  // The timers stand above the battle windows, below the battlers' ground.
  if (LcfgPartyInfo->Timer1Shown && LcfgPartyInfo->Timer1InBattle)
    graphic.DrawTimer(board, 4, 140, LcfgPartyInfo->Timer1Frames);
  if (LcfgPartyInfo->Timer2Shown && LcfgPartyInfo->Timer2InBattle)
    graphic.DrawTimer(board, 276, 140, LcfgPartyInfo->Timer2Frames);
  if (DataBaseSystem().ShowFrame == 1) graphic.DrawFrame(board);
}

// The caller gets a new player of its own, apart from the two the scene draws with.
std::unique_ptr<TMapAnimationPlayer> TLcfBattleScene::MakeActorAnimationPlayer() {
  return std::make_unique<TLcfAnimationGraphic>();
}
