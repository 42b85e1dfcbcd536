#include "game/LGD_Event.h"

#include "game/EC_Conditions.h"
#include "game/LGD_Map.h"
#include "game/LGD_ScriptHost.h"
#include "game/LGD_System.h"
#include "media/Random.h"

namespace {

const TLcfgCharacter* Party() {
  return LcfgMap ? LcfgMap->Links.Party : nullptr;
}

bool ForegroundRuns() {
  return LcfgScripter && LcfgScripter->IsRunning();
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
  event_ = nullptr;
  page_ = nullptr;
  scripts_.clear();
  if (LcfMap) {
    MapID = LcfMap->ID;
    if (TLcfEventItem* source = LcfMap->Events.FindItem(ID)) {
      event_ = source;
      X = source->X;
      Y = source->Y;
    }
  }
  ChoosePage();
}

void TLcfgEventItem::SetupFrom(TLcfEventItem& source) {
  if (event_ == &source) return;
  Reset();
}

void TLcfgEventItem::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  TLcfEventItem* source = LcfMap ? LcfMap->Events.FindItem(ID) : nullptr;
  if (source != event_) {
    event_ = source;
    page_ = nullptr;
    scripts_.clear();
  }
  ChoosePage();
}

int32_t TLcfgEventItem::GetPageNumber() const {
  return page_ ? page_->ID : 0;
}

int32_t TLcfgEventItem::GetTrigger() const {
  return page_ ? int32_t{page_->Trigger} : int32_t{kTriggerNone};
}

int32_t TLcfgEventItem::MoveWait(bool random) const {
  int32_t frames = TCharacterTables::WaitFrames(Frequency);
  return random ? (RandomInt(4) + 3) * frames / 5 : frames;
}

bool TLcfgEventItem::PageConditionsHold(const TLcfEventPageItem& page) const {
  const TLcfEventCondition& c = page.Condition;
  if ((c.Flags & kCondSwitchA) && !GetGameSwitch(c.SwitchA)) return false;
  if ((c.Flags & kCondSwitchB) && !GetGameSwitch(c.SwitchB)) return false;
  if (c.Flags & kCondVariable) {
    int32_t value = GetGameVariable(c.VariableID);
    // An operator outside the six holds.
    bool known = c.CompareOp >= 0 && c.CompareOp <= 5;
    if (known && !CompareValues(value, c.VariableValue, c.CompareOp)) return false;
  }
  if ((c.Flags & kCondItem) && !LiveStateSeams.Party->HasItem(c.ItemID)) return false;
  if ((c.Flags & kCondActor) && !LiveStateSeams.Party->IsMember(c.ActorID)) return false;
  if ((c.Flags & kCondTimer) && LiveStateSeams.Party->TimerSeconds(1) > c.TimerSeconds)
    return false;
  if ((c.Flags & kCondTimer2) && LiveStateSeams.Party->TimerSeconds(2) > c.Timer2Seconds)
    return false;
  return true;
}

void TLcfgEventItem::ChoosePage() {
  TLcfEventPageItem* chosen = nullptr;
  if (event_) {
    for (int32_t i = event_->Pages.Count() - 1; i >= 0; --i) {
      TLcfEventPageItem* page = event_->Pages.ItemAt(i);
      if (PageConditionsHold(*page)) {
        chosen = page;
        break;
      }
    }
  }
  if (!chosen) {
    StartRequested = 0;
    RunningOwnScript = 0;
    page_ = nullptr;
    Through = 1;
    return;
  }
  if (chosen == page_) return;
  TakeOverPage(*chosen);
}

void TLcfgEventItem::TakeOverPage(TLcfEventPageItem& page) {
  TLcfEventPageItem* previous = page_;
  page_ = &page;
  StartRequested = 0;
  RunningOwnScript = 0;
  SheetName = page.CharSetName;
  CharIndex = page.CharIndex;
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
  if (!previous || !page.MoveRoute.SameCommands(previous->MoveRoute)) PageRouteIndex = 0;
  Through = RouteThrough;
  PageScripter.Reset();
}

TSharedScript TLcfgEventItem::PageScript(int32_t page) {
  for (const auto& [number, script] : scripts_)
    if (number == page) return script;
  if (!event_) RaiseMissing(65281);
  auto script = std::make_shared<const TLcfEventScriptList>(event_->Pages.GetItem(page).Script);
  scripts_.emplace_back(page, script);
  return script;
}

void TLcfgEventItem::RequestStart() {
  if (!Active || StartRequested || !page_) return;
  if (page_->Script.Count() <= 1) return;
  StartRequested = 1;
  RunningOwnScript = 1;
  int32_t trigger = page_->Trigger;
  bool byParty =
      trigger == kTriggerDecision || trigger == kTriggerPartyTouch || trigger == kTriggerEventTouch;
  if (byParty && !FacingFixed && AnimKind != kAnimSpin) {
    if (const TLcfgCharacter* party = Party()) {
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
  if (!page_) return;
  UpdateForcedRoute();
  if (GetTrigger() == kTriggerAutoStart) {
    RequestStart();
    StartedByDecision = 0;
  }
  if (StepRemaining > 0) return;
  CheckPartyOnEvent();
  if (!page_ || RunningOwnScript || ForcedRoute || page_->MoveType == kMoveTypeFixed ||
      StopCounter < WaitThreshold)
    return;
  if (ForegroundRuns() && !(LcfgSystem && LcfgSystem->EventsRunDuringMessages)) return;

  uint8_t direction = MoveDirection;
  uint8_t facing = Facing;
  int32_t type = page_->MoveType;
  switch (type) {
    case kMoveTypeRandom: {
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
      if (StepRemaining == 0 && StopCounter >= WaitThreshold + 20) {
        TurnAround();
        Move(MoveDirection);
      }
      break;
    }
    case kMoveTypeTowardParty:
    case kMoveTypeAwayFromParty: {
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
      ExecuteMoveRoute(page_->MoveRoute, PageRouteIndex, false);
      return;
    default:
      return;
  }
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
  if (page_ && AnimKind != kAnimSpin) TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  // A character is updated at most once a frame; so is its parallel script.
  if (Active && !Updated && page_ && page_->Trigger == kTriggerParallel) {
    if (!PageScripter.IsRunning()) PageScripter.Start(ID, PageScript(page_->ID));
    PageScripter.RunFrame();
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TCirrelBoard& board) {
  if (page_) TLcfgCharacter::Draw(board);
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

void RefreshPages() {
  if (!LcfgMap) return;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i)
    if (auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i))) event->ChoosePage();
}

void LinkEventsToMap(TLcfgMap& map) {
  map.Links.NewEvent = [](int32_t id) -> std::unique_ptr<TLcfgCharacter> {
    return std::make_unique<TLcfgEventItem>(id);
  };
  map.Links.SetupEvent = [](TLcfgCharacter& event, const TLcfEventItem& source) {
    if (auto* live = dynamic_cast<TLcfgEventItem*>(&event))
      live->SetupFrom(const_cast<TLcfEventItem&>(source));
    else
      event.SetPosition(LcfMap ? LcfMap->ID : 0, source.X, source.Y);
  };
  map.Links.RefreshEventPages = [] { RefreshPages(); };
  map.Links.IsEventRunning = [] { return ForegroundRuns(); };
}
