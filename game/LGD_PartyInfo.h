#pragma once
// What belongs to the party as a whole and is saved with the game: the members (up to four actor
// IDs), the inventory, the gold, two countdown timers and the battle and step counters. Besides:
// the members as actors, and an actor's equipment changes through the inventory.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "media/CirrelSheet.h"

class TCirrelBoard;
class TLcfgPlayerItem;
class TLcfgUnitItem;

class TLcfgPartyInfo : public TCatalogBaseItem {
 public:
  static constexpr int32_t kMaxMembers = 4;
  static constexpr int32_t kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int32_t kMaxTimerFrames = 359999;
  static constexpr int kFaceSize = 48;

  TLcfgPartyInfo();
  KESTREL_RECORD_SCHEMA

  // ---- Members ----
  int32_t MemberCount() const { return static_cast<int32_t>(Members.size()); }
  // The actor at a 0-based place, null outside.
  TLcfgUnitItem* GetMember(int32_t index) const;
  int32_t GetMemberID(int32_t index) const;
  void AddMember(int32_t actorId);
  void RemoveMember(int32_t actorId);
  bool IsMember(int32_t actorId) const;
  // The party has members and none of them is alive: the game is over. A member whose actor
  // cannot be found is not known to be dead.
  bool IsDefeated() const;
  void LoadMemberFace(int32_t index);
  TCirrelSheet* GetMemberFaceSheet(int32_t index);
  void DrawMemberFace(TCirrelBoard& board, int32_t index, int32_t x, int32_t y);

  // ---- Inventory ----
  void AddItems(int32_t itemId, int64_t count);
  void RemoveItems(int32_t itemId, int64_t count);
  void ConsumeItemUse(int32_t itemId);
  int32_t ItemEntryCount() const { return static_cast<int32_t>(ItemIDs.size()); }
  int32_t GetItemIdAt(int32_t index) const;
  int32_t GetItemCountAt(int32_t index) const;
  int32_t GetItemUsesAt(int32_t index) const;
  int32_t GetItemCount(int32_t itemId) const;
  int32_t GetEquippedCount(int32_t itemId) const;
  bool HasItem(int32_t itemId) const;
  // Whether an item may be used in the current scene. In the menu an item using a teleport or
  // escape skill passes here and also needs the party free to travel: the menu asks
  // IsItemUsableNow (LGD_ItemUse), which adds that.
  bool IsItemUsable(int32_t itemId) const;

  // ---- Gold ----
  void AddGold(int64_t amount);
  void SubtractGold(int64_t amount);

  // ---- Timers (0 is timer 1, any other value timer 2) ----
  void SetTimer(int32_t timer, int64_t seconds);
  void StartTimer(int32_t timer, bool shown, bool runsInBattle);
  void StopTimer(int32_t timer);
  // One frame of a timer (0 timer 1, any other value timer 2) while it runs; in battle only a
  // timer that runs in battle ticks. At 0 seconds it stops, which in battle ends the battle. The
  // map events' pages follow the timers through UpdatePartyTimers (LGD_Event).
  struct TTimerTick {
    // It passed into another second.
    bool NewSecond = false;
    bool EndsBattle = false;
  };
  TTimerTick TickTimer(int32_t timer);
  int32_t GetTimer1Seconds() const { return Timer1Frames / 60; }
  int32_t GetTimer2Seconds() const { return Timer2Frames / 60; }

  // ---- Counters ----
  void IncBattleCount();
  void IncVictoryCount();
  void IncDefeatCount();
  void IncEscapeCount();
  void ResetBattleTurns() { BattleTurn = 0; }
  void IncBattleTurn();
  bool IsBattleTurn(int32_t a, int32_t b) const;
  void IncStepCount();

  // ---- Party figures ----
  int32_t GetAverageAgility() const;
  int32_t GetAverageLevel() const;
  int32_t GetFatigue() const;

  // Members from the database's starting party, nothing held, timers and counters 0.
  void Reset() override;
  // Loaded members and inventory are made whole (see the .cpp), then the faces follow them (the
  // party character's graphic follows its leader when the save data has read this record).
  void AfterLoad() override;
  void GetVarData(int32_t id, TCatalogVarData& v, bool loading) override;

  // ---- Saved fields ----
  int32_t MemberCountField = 0;
  std::vector<uint16_t> Members;
  int32_t ItemCountField = 0;
  std::vector<uint16_t> ItemIDs;
  std::vector<uint8_t> ItemCounts;
  std::vector<uint8_t> ItemUses;
  int32_t Gold = 0;
  int32_t Timer1Frames = 0;
  uint8_t Timer1Running = 0;
  uint8_t Timer1Shown = 0;
  uint8_t Timer1InBattle = 0;
  int32_t Timer2Frames = 0;
  uint8_t Timer2Running = 0;
  uint8_t Timer2Shown = 0;
  uint8_t Timer2InBattle = 0;
  int32_t BattleCount = 0;
  int32_t DefeatCount = 0;
  int32_t EscapeCount = 0;
  int32_t VictoryCount = 0;
  int32_t BattleTurn = 0;
  int32_t StepCount = 0;

 private:
  void SyncCounts();
  int32_t FindEntry(int32_t itemId) const;
  void LoadFaces(int32_t from);

  std::array<TCirrelSheet, kMaxMembers> Faces;
};

extern TLcfgPartyInfo* LcfgPartyInfo;

// The number of party members, and the battler in a place of the party (null beyond), 0 and null
// without a party.
int32_t PartySize();
TLcfgUnitItem* PartyMember(int32_t index);
// The actor in a place of the party (0 the leader), or null.
TLcfgPlayerItem* PartyActor(int32_t index);

// ---- An actor's equipment and the party's inventory ----

// An actor changes equipment (0 empties the slot; see TLcfgPlayerItem::SwapEquipment): what came
// off goes back into the inventory, what went on comes out of it.
void ChangeEquipment(TLcfgPlayerItem& actor, int32_t slot, int32_t itemId);
void Unequip(TLcfgPlayerItem& actor, int32_t slot);
// An actor changes class (TLcfgPlayerItem::ChangeJob); the equipment a new class takes off goes
// back into the inventory.
void ChangeJob(TLcfgPlayerItem& actor, int32_t classId, bool resetLevel, bool showMessages,
               int32_t parameterMode, int32_t skillMode);
// What the equipment menu offers an actor for a slot: the inventory's items it may wear there,
// after the empty choice (the count includes it; the index does not).
int32_t CountEquipCandidates(const TLcfgPlayerItem& actor, int32_t slot);
int32_t GetEquipCandidate(const TLcfgPlayerItem& actor, int32_t slot, int32_t index);
