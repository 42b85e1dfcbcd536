#pragma once
// The live events of the current map. Each is a map character bound to the map file's event with
// the same id: it chooses its active page from the page conditions whenever the game state
// changes, takes its graphic, movement and trigger from that page, moves by the page's move type,
// asks to be started when its trigger fires, and runs a parallel-process page itself.
#include <cstdint>
#include <utility>
#include <vector>

#include "data/LD_Event.h"
#include "game/LGD_Character.h"
#include "game/LGD_Map.h"
#include "game/LGD_Scripter.h"

// Page triggers; an event without an active page reports kTriggerNone.
enum : int32_t {
  kTriggerDecision = 0,
  kTriggerPartyTouch = 1,
  kTriggerEventTouch = 2,
  kTriggerAutoStart = 3,
  kTriggerParallel = 4,
  kTriggerNone = 5,
};

// Move types of a page.
enum : uint8_t {
  kMoveTypeFixed = 0,
  kMoveTypeRandom = 1,
  kMoveTypeVertical = 2,
  kMoveTypeHorizontal = 3,
  kMoveTypeTowardParty = 4,
  kMoveTypeAwayFromParty = 5,
  kMoveTypeRoute = 6,
};

class TLcfgEventItem : public TLcfgCharacter {
 public:
  explicit TLcfgEventItem(int32_t id);
  KESTREL_RECORD_SCHEMA

  uint8_t StartRequested = 0;
  int32_t PageRouteIndex = 0;
  uint8_t StartedByDecision = 0;
  TLcfgRegularScripter PageScripter;

  // Character defaults, then the map file's event: its position, the current map, and the page.
  void Reset() override;
  // The map file's event looked up again, and the page chosen.
  void AfterLoad() override;

  // The map file's event with this id, or null.
  const TLcfEventItem* DataBaseEvent() const override { return Event; }
  const TLcfEventPageItem* ActivePage() const { return CurrentPage; }
  // Binds the event to the map file's event (entering a map): its position and its page.
  void SetupFrom(TLcfEventItem& source, int32_t mapId) override;
  // The active page's number; 0 without one.
  int32_t GetPageNumber() const;
  // The active page's trigger; kTriggerNone without one.
  int32_t GetTrigger() const;
  // The page whose conditions hold, last page first; a new page is taken over.
  void ChoosePage();
  // The same, as part of a refresh of the map's events.
  void ChoosePageNow() override;
  // Marks the event to be started by the foreground interpreter, and turns it toward the party
  // for a trigger of the party.
  void RequestStart();
  // A page's list, copied once per page and shared by the frames that run it.
  TSharedScript PageScript(int32_t page);

  void Move(int32_t direction) override;
  void UpdateSelfMovement() override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TCirrelBoard& board, const TScreenLook& look) override;

 private:
  // A page's conditions as the choice reads them, kept beside the page.
  struct TPageTest {
    TLcfEventPageItem* Page;
    uint8_t Flags;
    int32_t SwitchA, SwitchB, VariableID, VariableValue, CompareOp, ItemID, ActorID;
    int32_t TimerSeconds, Timer2Seconds;
  };
  // Binds the live event to the map file's event (or to none).
  void Bind(TLcfEventItem* source);
  void TakeOverPage(TLcfEventPageItem& page);
  static bool PageConditionsHold(const TPageTest& t);
  // The party stands on the event, which is not on its layer and waits for a touch of events.
  void CheckPartyOnEvent();
  // The event walked into the party on the party's layer.
  void CheckBumpIntoParty();
  // Frames between self-moves, by the page's frequency.
  int32_t MoveWait(bool random) const;

  TLcfEventItem* Event = nullptr;
  TLcfEventPageItem* CurrentPage = nullptr;
  std::vector<TPageTest> Tests;
  std::vector<std::pair<int32_t, TSharedScript>> Scripts;
};

// The live event with an id; Exception with string 65281 when the map has none.
TLcfgEventItem& GetLiveEvent(int32_t eventId);
// The live event with an id, or null.
TLcfgEventItem* FindLiveEvent(int32_t eventId);
// One frame of the party's two timers (TLcfgPartyInfo::TickTimer), timer 1 first; each time one
// passes into another second the events choose their pages again. Whether a timer that runs in
// battle ended the battle.
bool UpdatePartyTimers();
// The live map event becomes inactive until the map is entered again.
void EraseMapEvent(int32_t eventId);
// The list of a page of a database map event of the current map; strings 65281 and 65282 when
// the event or the page is missing.
TSharedScript MapEventPageScript(int32_t eventId, int32_t page);
// The foreground interpreter's start of a waiting map event when its stack is empty: the first
// requested map event that is active.
void StartRequestedMapEvent(TLcfgBaseScripter& scripter);

// The program's live map's events: the list makes live map events, for a load and for entering a
// map (the save data makes the live map with it).
class TLcfgLiveEventList : public TLcfgEventList {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;
};
