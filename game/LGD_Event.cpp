/*
 * Keeps the map's events in step with the game state and decides when their scripts run. Binding
 * an event copies its pages' conditions into a test list, and the page choice walks that list and
 * takes over a page that differs from the current one. Movement and touch checks set
 * StartRequested, which StartRequestedMapEvent turns into a frame on the interpreter it is given;
 * a parallel page runs on the event's own PageScripter from Update. Binding has to come before
 * choosing, since the choice looks at nothing but the test list.
 */
#include "game/LGD_Event.h"

#include <algorithm>

#include "game/LGD_Map.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "media/Random.h"

namespace {

const TLcfgCharacter* Party() {
  return LcfgMap ? LcfgMap->Links.Party : nullptr;
}

}  // namespace

const TRecordSchema& TLcfgEventItem::Schema() {
  using R = TLcfgEventItem;
  static const TRecordSchema s = [] {
    std::vector<TFieldDef> f = TLcfgCharacter::CharacterFields();
    f.push_back(chunk::Flag<&R::StartRequested>(101, "StartRequested", 0, 0));
    f.push_back(chunk::Int<&R::PageRouteIndex>(102, "PageRouteIndex", 0, 0));
    f.push_back(chunk::Flag<&R::StartedByDecision>(103, "StartedByDecision", 0, 0));
    f.push_back(chunk::Record<&R::PageScripter>(108, "PageScripter"));
    return TRecordSchema(std::move(f));
  }();
  return s;
}

TLcfgEventItem::TLcfgEventItem(int32_t id) : TLcfgCharacter(id) {
  Reset();
}

void TLcfgEventItem::Reset() {
  TLcfgCharacter::Reset();
  // Cleared before the choice below: ChoosePageNow returns early when the chosen page equals
  // CurrentPage, and the page's graphic and movement would then not be laid over the fresh
  // defaults.
  CurrentPage = nullptr;
  TLcfEventItem* source = LcfMap ? LcfMap->Events.FindItem(ID) : nullptr;
  Bind(source);
  if (LcfMap) MapID = LcfMap->ID;
  if (source) {
    X = source->X;
    Y = source->Y;
  }
  // Without a map file (a tool reading a save) there are no pages: the character's defaults
  // stand.
  if (LcfMap) ChoosePage();
}

void TLcfgEventItem::SetupFrom(TLcfEventItem& source, int32_t /*mapId*/) {
  InvalidatePageRefresh();
  if (Event == &source) return;
  Reset();
}

void TLcfgEventItem::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  InvalidatePageRefresh();
  // Without a map file (a tool reading a save) there are no pages to choose from: the event
  // keeps what the file holds, so that it is written back as it was read.
  if (!LcfMap) return;
  TLcfEventItem* source = LcfMap ? LcfMap->Events.FindItem(ID) : nullptr;
  // When the binding still matches, CurrentPage stays, so choosing the same page again leaves the
  // loaded state alone. A changed binding drops the page first, because it points into the former
  // event.
  if (source != Event) {
    CurrentPage = nullptr;
    Bind(source);
  }
  ChoosePage();
}

int32_t TLcfgEventItem::GetPageNumber() const {
  return CurrentPage ? CurrentPage->ID : 0;
}

int32_t TLcfgEventItem::GetTrigger() const {
  return CurrentPage ? int32_t{CurrentPage->Trigger} : int32_t{kTriggerNone};
}

int32_t TLcfgEventItem::MoveWait(bool random) const {
  int32_t frames = TCharacterTables::WaitFrames(Frequency);
  // With 100 frames, a roll of 0 gives 3 * 100 / 5 = 60 and a roll of 2 gives the full 100.
  return random ? (RandomInt(4) + 3) * frames / 5 : frames;
}

void TLcfgEventItem::Bind(TLcfEventItem* source) {
  Event = source;
  // The cached lists and tests belong to the former event and would answer for the wrong pages.
  // Frames that run a list hold their own share of it, so clearing the cache does not take it from
  // them.
  Scripts.clear();
  Tests.clear();
  if (!source) return;
  for (int32_t i = 0; i < source->Pages.Count(); ++i) {
    TLcfEventPageItem* page = source->Pages.ItemAt(i);
    const TLcfEventCondition& c = page->Condition;
    Tests.push_back({page, c.Flags, c.SwitchA, c.SwitchB, c.VariableID, c.VariableValue,
                     c.CompareOp, c.ItemID, c.ActorID, c.TimerSeconds, c.Timer2Seconds});
  }
}

bool TLcfgEventItem::PageConditionsHold(const TPageTest& c) {
  if (c.Flags == 0) return true;
  if ((c.Flags & kCondSwitchA) && !GetGameSwitch(c.SwitchA)) return false;
  if ((c.Flags & kCondSwitchB) && !GetGameSwitch(c.SwitchB)) return false;
  if (c.Flags & kCondVariable) {
    int32_t value = GetGameVariable(c.VariableID);
    // An operator outside the six holds.
    bool known = c.CompareOp >= 0 && c.CompareOp <= 5;
    if (known && !CompareValues(value, c.VariableValue, c.CompareOp)) return false;
  }
  // Without the party-wide state nothing is held, nobody is a member and the timers stand at 0.
  const TLcfgPartyInfo* party = LcfgPartyInfo;
  if ((c.Flags & kCondItem) && !(party && party->HasItem(c.ItemID))) return false;
  if ((c.Flags & kCondActor) && !(party && party->IsMember(c.ActorID))) return false;
  // A timer condition holds at or below its limit: with a limit of 30 it fails at 31 seconds and
  // holds at 30.
  if ((c.Flags & kCondTimer) && party && party->GetTimer1Seconds() > c.TimerSeconds) return false;
  if ((c.Flags & kCondTimer2) && party && party->GetTimer2Seconds() > c.Timer2Seconds) return false;
  return true;
}

void TLcfgEventItem::ChoosePage() {
  InvalidatePageRefresh();
  ChoosePageNow();
}

void TLcfgEventItem::ChoosePageNow() {
  TLcfEventPageItem* chosen = nullptr;
  for (auto test = Tests.rbegin(); test != Tests.rend(); ++test) {
    if (PageConditionsHold(*test)) {
      chosen = test->Page;
      break;
    }
  }
  // With no page the event drops its pending start and can be walked through. Its graphic fields
  // keep their old values, which does not show because Draw skips an event without a page.
  if (!chosen) {
    StartRequested = 0;
    RunningOwnScript = 0;
    CurrentPage = nullptr;
    Through = 1;
    return;
  }
  // Staying on the same page must not disturb its wait, its facing or a running parallel script,
  // all of which TakeOverPage sets anew.
  if (chosen == CurrentPage) return;
  TakeOverPage(*chosen);
}

void TLcfgEventItem::TakeOverPage(TLcfEventPageItem& page) {
  TLcfEventPageItem* previous = CurrentPage;
  CurrentPage = &page;
  StartRequested = 0;
  RunningOwnScript = 0;
  SheetName = page.CharSetName;
  CharIndex = page.CharIndex;
  // An event in mid-step keeps its direction, and so does one whose old and new pages agree on
  // direction and pattern, so a page change does not undo a turn made in the meantime.
  if (StepRemaining == 0 &&
      (!previous || previous->Direction != page.Direction || previous->Pattern != page.Pattern)) {
    SetDirection(page.Direction);
    SetFacing(page.Direction);
  }
  if (page.AnimationType == kAnimNone || page.AnimationType == kAnimSpin)
    AnimFrame = std::clamp(page.Pattern, 0, 3);
  Transparency = page.Translucent ? 3 : 0;
  SetFrequency(page.MoveFrequency);
  SetLayer(page.Layer);
  BlocksEvents = page.BlockEvents;
  SetAnimKind(page.AnimationType);
  SetSpeed(page.MoveSpeed);
  FacingFixed = AnimKind == kAnimWalkFixed || AnimKind == kAnimAlwaysFixed || AnimKind == kAnimNone;
  if (FacingFixed) SetFacing(page.Direction);
  int32_t frames = TCharacterTables::WaitFrames(Frequency);
  if (page.MoveType == kMoveTypeRandom)
    WaitThreshold = (RandomInt(4) + 3) * frames / 5;
  else if (page.MoveType == kMoveTypeRoute)
    WaitThreshold = frames / 2;
  else
    WaitThreshold = frames;
  // Pages with the same route commands let the route go on from where it was; in a different list
  // the old index would point at an unrelated command.
  if (!previous || !page.MoveRoute.SameCommands(previous->MoveRoute)) PageRouteIndex = 0;
  Through = RouteThrough;
  PageScripter.Reset();
}

TSharedScript TLcfgEventItem::PageScript(int32_t page) {
  for (const auto& [number, script] : Scripts)
    if (number == page) return script;
  if (!Event) RaiseMissing(65281);
  auto script = std::make_shared<const TScriptList>(Event->Pages.GetItem(page).Script);
  Scripts.emplace_back(page, script);
  return script;
}

void TLcfgEventItem::RequestStart() {
  if (!Active || StartRequested || !CurrentPage) return;
  if (CurrentPage->Script.Count() <= 1) return;
  StartRequested = 1;
  RunningOwnScript = 1;
  int32_t trigger = CurrentPage->Trigger;
  bool byParty =
      trigger == kTriggerDecision || trigger == kTriggerPartyTouch || trigger == kTriggerEventTouch;
  if (byParty && !FacingFixed && AnimKind != kAnimSpin) {
    if (const TLcfgCharacter* party = Party()) {
      // FaceToward works through MoveDirection, so its result is copied to the facing and the old
      // direction is put back: the event looks at the party but keeps its course.
      uint8_t direction = MoveDirection;
      FaceToward(party->X, party->Y);
      SetFacing(MoveDirection);
      MoveDirection = direction;
    }
  }
}

void TLcfgEventItem::CheckPartyOnEvent() {
  const TLcfgCharacter* party = Party();
  if (ForegroundRuns() || !party) return;
  // Sharing a tile counts for an event off the party's layer; one on that layer is handled by
  // CheckBumpIntoParty when its move is blocked.
  if (party->X != X || party->Y != Y || Layer == kLayerParty) return;
  if (GetTrigger() != kTriggerEventTouch || party->ForcedRoute) return;
  StopCounter = 0;
  RequestStart();
  StartedByDecision = 0;
}

void TLcfgEventItem::CheckBumpIntoParty() {
  const TLcfgCharacter* party = Party();
  if (ForegroundRuns() || !party || !LcfgMap) return;
  TDirectionStep step = DirectionStep(MoveDirection);
  // The tile ahead is wrapped, so an event at the edge of a looping map can meet a party standing
  // at the opposite edge.
  int32_t x = LcfgMap->WrapX(X + step.X);
  int32_t y = LcfgMap->WrapY(Y + step.Y);
  if (party->X != x || party->Y != y) return;
  if (Layer != kLayerParty || GetTrigger() != kTriggerEventTouch) return;
  StopCounter = 0;
  RequestStart();
  StartedByDecision = 0;
}

void TLcfgEventItem::Move(int32_t direction) {
  TLcfgCharacter::Move(direction);
  if (StepRemaining == 0) CheckBumpIntoParty();
}

void TLcfgEventItem::UpdateSelfMovement() {
  if (!CurrentPage) return;
  UpdateForcedRoute();
  if (GetTrigger() == kTriggerAutoStart) {
    RequestStart();
    StartedByDecision = 0;
  }
  if (StepRemaining > 0) return;
  CheckPartyOnEvent();
  if (!CurrentPage || RunningOwnScript || ForcedRoute || CurrentPage->MoveType == kMoveTypeFixed ||
      StopCounter < WaitThreshold)
    return;
  // A running foreground script holds back self-movement unless the system setting allows it.
  // Forced routes and auto-start requests were dealt with above and are not held back here.
  if (ForegroundRuns() && !(LcfgSystem && LcfgSystem->EventsRunDuringMessages)) return;

  uint8_t direction = MoveDirection;
  uint8_t facing = Facing;
  int32_t type = CurrentPage->MoveType;
  switch (type) {
    case kMoveTypeRandom: {
      // Rolls 0 and 1 turn left, 2 and 3 turn right, 4 turns back and 5 to 7 go straight on. From
      // 8 the event rests, its counter set to a random point so that the next pause varies in
      // length.
      int32_t r = RandomInt(10);
      if (r <= 1) {
        TurnLeft();
      } else if (r <= 3) {
        TurnRight();
      } else if (r == 4) {
        TurnAround();
      } else if (r >= 8) {
        StopCounter = RandomInt(WaitThreshold);
        return;
      }
      Move(MoveDirection);
      break;
    }
    case kMoveTypeVertical:
    case kMoveTypeHorizontal: {
      if (type == kMoveTypeVertical && MoveDirection != kDirUp && MoveDirection != kDirDown)
        MoveDirection = kDirDown;
      if (type == kMoveTypeHorizontal && MoveDirection != kDirRight && MoveDirection != kDirLeft)
        MoveDirection = kDirRight;
      Move(MoveDirection);
      // A blocked event turns back once its counter is 20 past the threshold: with a threshold of
      // 40 it tries the same way from 40 and reverses at 60.
      if (StepRemaining == 0 && StopCounter >= WaitThreshold + 20) {
        TurnAround();
        Move(MoveDirection);
      }
      break;
    }
    case kMoveTypeTowardParty:
    case kMoveTypeAwayFromParty: {
      // Off the screen the roll is fixed at 0, so the event wanders instead of tracking the party.
      // On it, 0 turns at random, 1 keeps the direction and the rest turn toward or away from the
      // party.
      int32_t r = IsOnScreen() ? RandomInt(10) : 0;
      if (r == 0) {
        FaceRandom();
      } else if (r != 1) {
        if (type == kMoveTypeTowardParty)
          FaceHero();
        else
          FaceAwayFromHero();
      }
      Move(MoveDirection);
      break;
    }
    case kMoveTypeRoute:
      ExecuteMoveRoute(CurrentPage->MoveRoute, PageRouteIndex, false);
      return;
    default:
      return;
  }
  // A blocked move puts the old direction back and is tried again, until the counter is 60 past
  // the threshold or a start was requested; then the counter begins again and the new direction
  // stays.
  if (StepRemaining == 0) {
    if (StartRequested || StopCounter >= WaitThreshold + 60) {
      StopCounter = 0;
    } else {
      MoveDirection = direction;
      if (!FacingFixed) Facing = facing;
    }
  } else {
    WaitThreshold = MoveWait(type == kMoveTypeRandom);
  }
}

void TLcfgEventItem::UpdateFacing() {
  if (CurrentPage && AnimKind != kAnimSpin) TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  // A character is updated at most once a frame; so is its parallel script.
  if (Active && !Updated && CurrentPage && CurrentPage->Trigger == kTriggerParallel) {
    // An idle interpreter is started again on the page's list, so a parallel script repeats for as
    // long as its page is active.
    if (!PageScripter.IsRunning()) PageScripter.Start(ID, PageScript(CurrentPage->ID));
    PageScripter.RunFrame();
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TCirrelBoard& board, const TScreenLook& look) {
  if (CurrentPage) TLcfgCharacter::Draw(board, look);
}

// ---------------------------------------------------------------------------------------------

TLcfgEventItem* FindLiveEvent(int32_t eventId) {
  if (!LcfgMap) return nullptr;
  return dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.FindItem(eventId));
}

TLcfgEventItem& GetLiveEvent(int32_t eventId) {
  TLcfgEventItem* event = FindLiveEvent(eventId);
  if (!event) RaiseMissing(65281);
  return *event;
}

bool UpdatePartyTimers() {
  if (!LcfgPartyInfo) return false;
  bool battleEnds = false;
  for (int32_t timer = 0; timer < 2; ++timer) {
    TLcfgPartyInfo::TTimerTick tick = LcfgPartyInfo->TickTimer(timer);
    if (tick.NewSecond) RefreshPages();
    battleEnds = battleEnds || tick.EndsBattle;
  }
  return battleEnds;
}

std::unique_ptr<TCatalogItem> TLcfgLiveEventList::NewItem(int32_t id) const {
  return std::make_unique<TLcfgEventItem>(id);
}

void EraseMapEvent(int32_t eventId) {
  if (TLcfgEventItem* event = FindLiveEvent(eventId)) event->Active = 0;
}

TSharedScript MapEventPageScript(int32_t eventId, int32_t page) {
  return GetLiveEvent(eventId).PageScript(page);
}

void StartRequestedMapEvent(TLcfgBaseScripter& scripter) {
  if (!LcfgMap) return;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i) {
    auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i));
    if (!event || !event->StartRequested) continue;
    // The request is dropped before the checks, so an erased or pageless event is not started
    // later by a stale one. The function returns after one frame is pushed, and events further
    // down the list keep their requests for a later call.
    event->StartRequested = 0;
    if (!event->Active || !event->ActivePage()) continue;
    TLcfgScriptData& frame =
        scripter.PushFrame(event->PageScript(event->GetPageNumber()), event->ID);
    frame.StartedByDecision = event->StartedByDecision;
    ClearMessageFace();
    return;
  }
}
