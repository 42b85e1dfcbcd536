/*
 * Keeps the party's shared state: its members and their face pictures, the items it carries, gold,
 * two countdown timers and the battle and step counters. The inventory is three parallel arrays in
 * ascending order of item ID, so lookups are binary searches and an insertion or removal must
 * touch all three at the same position. The count fields written to a save mirror the array
 * lengths and are brought up to date after a change of length. Loaded data is put back into this
 * form by AfterLoad before the rest relies on it. Equipment and class changes run through free
 * functions at the end: the actor lists the items that moved, and the list is then applied to the
 * inventory.
 */
#include "game/LGD_PartyInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "game/EffectMath.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "media/AssetReport.h"
#include "media/CirrelBoard.h"
#include "media/RuntimeData.h"

// May be null; the free functions below test it and answer as for an empty party.
TLcfgPartyInfo* LcfgPartyInfo = nullptr;

namespace {

// Counters go up by one and stop at the largest value they can hold.
void Bump(int32_t& counter) {
  if (counter < INT32_MAX) ++counter;
}

// IDs are kept in 16 bits and 0 means none. The parameter is 64 bits wide so that a value is
// tested before it is narrowed: 65537 is refused here instead of turning into 1.
bool ValidStoredId(int64_t id) {
  return id >= 1 && id <= UINT16_MAX;
}

}  // namespace

// Each array names the count field that gives its length, and the three item arrays share one, so
// SyncCounts has to be right before a save. The chunk numbers of the arrays are repeated in
// GetVarData and must change together with it.
const TRecordSchema& TLcfgPartyInfo::Schema() {
  using R = TLcfgPartyInfo;
  // The two counts have the largest integer as their save default, so they are always written.
  static const TRecordSchema s{
      chunk::Int<&R::MemberCountField>(1, "MemberCount", INT32_MAX, 0),
      chunk::Buffer<&R::Members, &R::MemberCountField>(2, "Members", 2),
      chunk::Int<&R::ItemCountField>(11, "ItemCount", INT32_MAX, 0),
      chunk::Buffer<&R::ItemIDs, &R::ItemCountField>(12, "ItemIDs", 2),
      chunk::Buffer<&R::ItemCounts, &R::ItemCountField>(13, "ItemCounts", 1),
      chunk::Buffer<&R::ItemUses, &R::ItemCountField>(14, "ItemUses", 1),
      chunk::Int<&R::Gold>(21, "Gold", 0, 0),
      chunk::Int<&R::Timer1Frames>(23, "Timer1Frames", 0, 0),
      chunk::Flag<&R::Timer1Running>(24, "Timer1Running", 0, 0),
      chunk::Flag<&R::Timer1Shown>(25, "Timer1Shown", 0, 0),
      chunk::Flag<&R::Timer1InBattle>(26, "Timer1InBattle", 0, 0),
      chunk::Int<&R::Timer2Frames>(27, "Timer2Frames", 0, 0),
      chunk::Flag<&R::Timer2Running>(28, "Timer2Running", 0, 0),
      chunk::Flag<&R::Timer2Shown>(29, "Timer2Shown", 0, 0),
      chunk::Flag<&R::Timer2InBattle>(30, "Timer2InBattle", 0, 0),
      chunk::Int<&R::BattleCount>(32, "BattleCount", 0, 0),
      chunk::Int<&R::DefeatCount>(33, "DefeatCount", 0, 0),
      chunk::Int<&R::EscapeCount>(34, "EscapeCount", 0, 0),
      chunk::Int<&R::VictoryCount>(35, "VictoryCount", 0, 0),
      chunk::Int<&R::BattleTurn>(41, "BattleTurn", 0, 0),
      chunk::Int<&R::StepCount>(42, "StepCount", 0, 0),
  };
  return s;
}

TLcfgPartyInfo::TLcfgPartyInfo() {
  // The sheets get their size first because Reset already loads faces into them.
  for (TCirrelSheet& face : Faces) face.SetSize(kFaceSize, kFaceSize);
  TLcfgPartyInfo::Reset();
}

void TLcfgPartyInfo::GetVarData(int32_t id, TCatalogVarData& v, bool loading) {
  TCatalogBaseItem::GetVarData(id, v, loading);
  // The member and inventory arrays are fixed-size fields sized by their count: a chunk of
  // another length is not taken.
  if (loading && (id == 2 || (id >= 12 && id <= 14))) v.ExactSize = true;
}

// To be called after every change to the length of Members or ItemIDs. ItemCountField is taken
// from ItemIDs alone but stands for ItemCounts and ItemUses too, so the three must have equal
// lengths by then.
void TLcfgPartyInfo::SyncCounts() {
  MemberCountField = static_cast<int32_t>(Members.size());
  ItemCountField = static_cast<int32_t>(ItemIDs.size());
}

void TLcfgPartyInfo::Reset() {
  ResetFields();
  Members.clear();
  ItemIDs.clear();
  ItemCounts.clear();
  ItemUses.clear();
  SyncCounts();
  // Without an actor list the count is 0, so no starting member passes the test below.
  int32_t actors = LcfPlayer ? LcfPlayer->Count() : 0;
  if (LcfSystem) {
    for (int32_t i = 0; i < LcfSystem->StartPartyCount; ++i) {
      int32_t id = LcfSystem->GetStartPartyMember(i);
      // Drops starting members beyond the actor list; AddMember itself refuses zero, negative and
      // repeated IDs and a fifth member.
      if (id <= actors) AddMember(id);
    }
  }
  // AddMember loaded only the slots it filled; this pass also clears the pictures of the slots
  // left empty.
  LoadFaces(0);
}

void TLcfgPartyInfo::AfterLoad() {
  // A save may hold anything: at most four distinct members, and an inventory of distinct item
  // IDs in ascending order with counts 1..99, its three arrays of one length.
  std::vector<uint16_t> members;
  // Order is kept and the first of two equal IDs wins: 3, 0, 3, 5 becomes 3, 5.
  for (uint16_t id : Members)
    if (ValidStoredId(id) && members.size() < kMaxMembers &&
        std::find(members.begin(), members.end(), id) == members.end())
      members.push_back(id);
  Members = std::move(members);

  // Entries past the end of the shortest array have no complete record and are dropped.
  size_t n = std::min({ItemIDs.size(), ItemCounts.size(), ItemUses.size()});
  // The map sorts by ID, which FindEntry depends on, and emplace keeps the first of two entries
  // with the same ID. IDs 7, 3, 7 with counts 120, 2, 5 become 3 with count 2 and 7 with count 99.
  std::map<uint16_t, std::pair<uint8_t, uint8_t>> entries;
  for (size_t i = 0; i < n; ++i) {
    if (!ValidStoredId(ItemIDs[i]) || ItemCounts[i] == 0) continue;
    uint8_t count = std::min<uint8_t>(ItemCounts[i], kMaxItemCount);
    entries.emplace(ItemIDs[i], std::make_pair(count, ItemUses[i]));
  }
  ItemIDs.clear();
  ItemCounts.clear();
  ItemUses.clear();
  for (const auto& [id, entry] : entries) {
    ItemIDs.push_back(id);
    ItemCounts.push_back(entry.first);
    ItemUses.push_back(entry.second);
  }
  SyncCounts();
  Gold = std::clamp(Gold, 0, kMaxGold);
  Timer1Frames = std::clamp(Timer1Frames, 0, kMaxTimerFrames);
  Timer2Frames = std::clamp(Timer2Frames, 0, kMaxTimerFrames);
  LoadFaces(0);
}

// ---- Members ----

int32_t TLcfgPartyInfo::GetMemberID(int32_t index) const {
  // An index outside the party gives 0, the ID of nobody, so callers may run over all four slots.
  return index >= 0 && index < MemberCount() ? Members[static_cast<size_t>(index)] : 0;
}

// Can be null even for a valid index, when the stored ID has no actor; callers have to test it.
TLcfgUnitItem* TLcfgPartyInfo::GetMember(int32_t index) const {
  int32_t id = GetMemberID(index);
  return FindActor(id);
}

// An empty party does not count as defeated. One member who is alive, or whose actor cannot be
// found, is enough for a false result.
bool TLcfgPartyInfo::IsDefeated() const {
  if (MemberCount() == 0) return false;
  for (int32_t i = 0; i < MemberCount(); i++)
    if (TLcfgUnitItem* member = GetMember(i); !member || member->IsAlive()) return false;
  return true;
}

bool TLcfgPartyInfo::IsMember(int32_t actorId) const {
  return std::find(Members.begin(), Members.end(), actorId) != Members.end();
}

// Does nothing for an invalid ID, a full party or an actor who is already in it. The new member
// goes last, so only that slot's face needs loading.
void TLcfgPartyInfo::AddMember(int32_t actorId) {
  if (!ValidStoredId(actorId) || MemberCount() >= kMaxMembers || IsMember(actorId)) return;
  Members.push_back(static_cast<uint16_t>(actorId));
  SyncCounts();
  LoadMemberFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(int32_t actorId) {
  auto it = std::find(Members.begin(), Members.end(), actorId);
  if (it == Members.end()) return;
  int32_t index = static_cast<int32_t>(it - Members.begin());
  Members.erase(it);
  SyncCounts();
  // The members behind the removed one move up a slot, so their faces are reloaded from there on
  // and the freed last slot is cleared. Removing the second of four reloads slots 1 and 2 and
  // clears slot 3.
  LoadFaces(index);
}

void TLcfgPartyInfo::LoadFaces(int32_t from) {
  for (int32_t i = std::max(0, from); i < kMaxMembers; ++i) LoadMemberFace(i);
}

void TLcfgPartyInfo::LoadMemberFace(int32_t index) {
  if (index < 0 || index >= kMaxMembers) return;
  TCirrelSheet& face = Faces[static_cast<size_t>(index)];
  int32_t id = GetMemberID(index);
  const TLcfgPlayerItem* actor = FindActor(id);
  // A missing actor gives an empty name and leaves at the test below, so the actor pointer is not
  // null after it.
  std::string name = actor ? actor->GetFaceName() : std::string();
  if (name.empty()) {
    face.Clear();
    return;
  }
  // A face sheet holds 4 by 4 cells, numbered row by row: cell 6 is column 2, row 1. The index is
  // clamped so that the origin stays within those sixteen cells.
  int32_t cell = std::clamp(actor->GetFaceIndex(), 0, 15);
  TPoint origin{(cell % 4) * kFaceSize, (cell / 4) * kFaceSize};
  LoadPictureOrReport(face, FindAssetFile(name, "FaceSet", ImageExtensions), origin);
}

// The sheet still belongs to the party; its picture changes when members join or leave.
TCirrelSheet* TLcfgPartyInfo::GetMemberFaceSheet(int32_t index) {
  return index >= 0 && index < kMaxMembers ? &Faces[static_cast<size_t>(index)] : nullptr;
}

void TLcfgPartyInfo::DrawMemberFace(TCirrelBoard& board, int32_t index, int32_t x, int32_t y) {
  if (TCirrelSheet* face = GetMemberFaceSheet(index))
    board.Draw(x, y, *face, Rect(0, 0, kFaceSize, kFaceSize));
}

// ---- Inventory ----

int32_t TLcfgPartyInfo::FindEntry(int32_t itemId) const {
  // Correct only while ItemIDs is in ascending order. lower_bound gives the first ID not below the
  // one sought, hence the second test for an exact match.
  auto it = std::lower_bound(ItemIDs.begin(), ItemIDs.end(), itemId);
  if (it == ItemIDs.end() || *it != itemId) return -1;
  return static_cast<int32_t>(it - ItemIDs.begin());
}

void TLcfgPartyInfo::AddItems(int32_t itemId, int64_t count) {
  if (!ValidStoredId(itemId) || count <= 0) return;
  int32_t index = FindEntry(itemId);
  if (index >= 0) {
    uint8_t& held = ItemCounts[static_cast<size_t>(index)];
    // Added up in 64 bits before the cap, since a byte could wrap: 95 held plus 10 gives 99. The
    // uses already spent on the entry stay as they are.
    held = static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, held + count));
    return;
  }
  // The position of the first larger ID keeps the order. The same offset is used for all three
  // arrays, and the new entry starts with no uses spent.
  auto at = std::lower_bound(ItemIDs.begin(), ItemIDs.end(), itemId) - ItemIDs.begin();
  ItemIDs.insert(ItemIDs.begin() + at, static_cast<uint16_t>(itemId));
  ItemCounts.insert(ItemCounts.begin() + at,
                    static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, count)));
  ItemUses.insert(ItemUses.begin() + at, 0);
  SyncCounts();
}

// Takes from the carried items only, not from what members wear. Asking for more than is held
// removes the whole entry.
void TLcfgPartyInfo::RemoveItems(int32_t itemId, int64_t count) {
  int32_t index = FindEntry(itemId);
  if (count <= 0 || index < 0) return;
  size_t i = static_cast<size_t>(index);
  int64_t left = std::max<int64_t>(0, ItemCounts[i] - count);
  ItemCounts[i] = static_cast<uint8_t>(left);
  // Uses belong to the copy being used up, so after a removal the next copy starts fresh.
  ItemUses[i] = 0;
  // An entry with count 0 is not kept: GetItemIdAt would still list it.
  if (left == 0) {
    ItemIDs.erase(ItemIDs.begin() + index);
    ItemCounts.erase(ItemCounts.begin() + index);
    ItemUses.erase(ItemUses.begin() + index);
    SyncCounts();
  }
}

// Counts one use and removes a copy when its uses are spent. With Uses 3 and two copies held, the
// third call leaves one copy with 0 uses. Items with Uses 0 are not used up, and items that cast a
// skill are not counted here.
void TLcfgPartyInfo::ConsumeItemUse(int32_t itemId) {
  const TLcfItemItem* item = LcfItem ? LcfItem->FindItem(itemId) : nullptr;
  if (!item || item->Uses == 0 || item->CastsSkill) return;
  int32_t index = FindEntry(itemId);
  if (index < 0) return;
  uint8_t& uses = ItemUses[static_cast<size_t>(index)];
  if (uses < UINT8_MAX) ++uses;
  if (uses >= item->Uses) RemoveItems(itemId, 1);
}

int32_t TLcfgPartyInfo::GetItemIdAt(int32_t index) const {
  return index >= 0 && index < ItemEntryCount() ? ItemIDs[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPartyInfo::GetItemCountAt(int32_t index) const {
  return index >= 0 && index < ItemEntryCount() ? ItemCounts[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPartyInfo::GetItemUsesAt(int32_t index) const {
  return index >= 0 && index < ItemEntryCount() ? ItemUses[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPartyInfo::GetItemCount(int32_t itemId) const {
  int32_t index = FindEntry(itemId);
  return index < 0 ? 0 : ItemCounts[static_cast<size_t>(index)];
}

int32_t TLcfgPartyInfo::GetEquippedCount(int32_t itemId) const {
  // 0 marks an empty slot, so without this test the empty slots would be counted.
  if (itemId == 0) return 0;
  int32_t count = 0;
  for (uint16_t member : Members)
    if (const TLcfgPlayerItem* actor = FindActor(member))
      for (int32_t slot = 0; slot < 5; ++slot)
        if (actor->GetEquipment(slot) == itemId) ++count;
  return count;
}

bool TLcfgPartyInfo::HasItem(int32_t itemId) const {
  return GetItemCount(itemId) > 0 || GetEquippedCount(itemId) > 0;
}

// The menu and battle have separate rules, and in any other scene no item is usable. The answer is
// for the party as a whole, not for a chosen target.
bool TLcfgPartyInfo::IsItemUsable(int32_t itemId) const {
  const TLcfItemItem* item = itemId != 0 && LcfItem ? LcfItem->FindItem(itemId) : nullptr;
  if (!item) return false;
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(item->SkillID) : nullptr;
  auto aimsAtAllies = [](const TLcfSkillItem* s) {
    return s && s->Scope >= kScopeSelf && s->Scope <= kScopeAllAllies;
  };
  if (InMenuScene()) {
    // Comes before the type test, so an item of another type, such as equipment, is usable here if
    // it casts a skill aimed at allies.
    if (item->CastsSkill && aimsAtAllies(skill)) return true;
    switch (item->ItemType) {
      case kItemMedicine:
      case kItemSkillBook:
      case kItemSeed:
        return true;
      case kItemSwitch:
        return item->ItemValue57 != 0;
      // Only this type goes on to the skill tests below; the other cases have returned.
      case kItemSkillItem:
        break;
      default:
        return false;
    }
    if (!skill) return false;
    // A switch skill by its own flag; a teleport or escape skill as far as the party-wide state
    // goes, the rest is the party character's (PartyMayTravelBy, which IsItemUsableNow adds).
    if (skill->SkillType == kSkillSwitch) return skill->UsableOnField != 0;
    if (skill->SkillType == kSkillTeleport || skill->SkillType == kSkillEscape) return true;
    if (!aimsAtAllies(skill)) return false;
    // At least one member must be able to act and be allowed to use the item, by class or by actor
    // as the system setting says.
    bool byClass = LcfSystem && LcfSystem->EquipRestrictByClass != 0;
    bool someone = false;
    for (int32_t i = 0; i < MemberCount() && !someone; ++i) {
      TLcfgUnitItem* member = GetMember(i);
      if (!member || !member->CanAct()) continue;
      someone = byClass ? item->CanClassUse(member->GetJobID()) != 0
                        : item->CanActorUse(GetMemberID(i)) != 0;
    }
    if (!someone) return false;
    // The skill must also have something to do: change HP or SP, or affect at least one status.
    // Status numbers start at 1.
    if (skill->AffectHP || skill->AffectSP) return true;
    for (int32_t s = 1; s <= skill->StatusSetCount; ++s)
      if (skill->HasStatus(s)) return true;
    return false;
  }
  if (InBattle()) {
    if (item->CastsSkill) return true;
    if (item->ItemType == kItemMedicine) return item->ItemValue37 == 0;
    if (item->ItemType == kItemSwitch) return item->ItemValue58 != 0;
    if (item->ItemType == kItemSkillItem && skill)
      return skill->IsNormalSkill() ||
             (skill->SkillType == kSkillSwitch && skill->UsableInBattle != 0);
    return false;
  }
  return false;
}

// ---- Gold ----

void TLcfgPartyInfo::AddGold(int64_t amount) {
  // The sum is made in 64 bits and then clamped, so a large amount stops at kMaxGold instead of
  // wrapping, and a negative one takes gold down to 0 at the lowest.
  Gold = Clamp64(int64_t{Gold} + amount, 0, kMaxGold);
}

void TLcfgPartyInfo::SubtractGold(int64_t amount) {
  Gold = Clamp64(int64_t{Gold} - amount, 0, kMaxGold);
}

// ---- Timers ----

void TLcfgPartyInfo::SetTimer(int32_t timer, int64_t seconds) {
  // Saturating: seconds x 60 of any 32-bit count fits in 64 bits.
  int32_t frames = Clamp64(seconds * 60 + 59, 0, kMaxTimerFrames);
  (timer == 0 ? Timer1Frames : Timer2Frames) = frames;
}

// The remaining frames are left alone, so SetTimer has to give the time. A timer started with 0
// frames is marked as running, but TickTimer does not advance it.
void TLcfgPartyInfo::StartTimer(int32_t timer, bool shown, bool runsInBattle) {
  if (timer == 0) {
    Timer1Running = 1;
    Timer1Shown = shown;
    Timer1InBattle = runsInBattle;
  } else {
    Timer2Running = 1;
    Timer2Shown = shown;
    Timer2InBattle = runsInBattle;
  }
}

// Also hides the timer, but keeps its remaining frames.
void TLcfgPartyInfo::StopTimer(int32_t timer) {
  if (timer == 0)
    Timer1Running = Timer1Shown = Timer1InBattle = 0;
  else
    Timer2Running = Timer2Shown = Timer2InBattle = 0;
}

// Advances one timer by a frame. SetTimer adds 59 frames to the full seconds, so frames / 60 is
// the number of seconds left: 2 seconds start at 179, NewSecond is reported at 119 and 59, and the
// timer ends at 59, after exactly 120 ticks.
TLcfgPartyInfo::TTimerTick TLcfgPartyInfo::TickTimer(int32_t timer) {
  bool inBattle = InBattle();
  int32_t& frames = timer == 0 ? Timer1Frames : Timer2Frames;
  uint8_t running = timer == 0 ? Timer1Running : Timer2Running;
  uint8_t runsInBattle = timer == 0 ? Timer1InBattle : Timer2InBattle;
  TTimerTick tick;
  // A timer not meant for battle is frozen during one and goes on afterwards.
  if (!running || frames <= 0 || (inBattle && !runsInBattle)) return tick;
  --frames;
  tick.NewSecond = frames % 60 == 59;
  // Ends when the whole seconds reach 0, not the frames, because of the 59 extra frames.
  if (frames / 60 == 0) {
    StopTimer(timer);
    tick.EndsBattle = inBattle;
  }
  return tick;
}

// ---- Counters ----

void TLcfgPartyInfo::IncBattleCount() {
  Bump(BattleCount);
}
void TLcfgPartyInfo::IncVictoryCount() {
  Bump(VictoryCount);
}
void TLcfgPartyInfo::IncDefeatCount() {
  Bump(DefeatCount);
}
void TLcfgPartyInfo::IncEscapeCount() {
  Bump(EscapeCount);
}
void TLcfgPartyInfo::IncBattleTurn() {
  Bump(BattleTurn);
}
void TLcfgPartyInfo::IncStepCount() {
  Bump(StepCount);
}

bool TLcfgPartyInfo::IsBattleTurn(int32_t a, int32_t b) const {
  return TLcfBattleEventTrigger::TurnTest(a, b, BattleTurn);
}

// ---- Party figures ----

int32_t TLcfgPartyInfo::GetAverageAgility() const {
  int64_t sum = 0;
  for (int32_t i = 0; i < MemberCount(); ++i)
    if (TLcfgUnitItem* member = GetMember(i)) sum += member->GetAgility();
  // A member without an actor adds nothing to the sum but still counts in the divisor. The result
  // is at least 1, also for an empty party.
  return MemberCount() == 0 ? 1 : std::max<int32_t>(1, static_cast<int32_t>(sum / MemberCount()));
}

int32_t TLcfgPartyInfo::GetAverageLevel() const {
  int64_t sum = 0;
  for (uint16_t member : Members) {
    const TLcfgPlayerItem* actor = FindActor(member);
    // Unlike in GetAverageAgility, a missing actor counts as level 1 here.
    sum += actor ? actor->GetLevel() : 1;
  }
  return MemberCount() == 0 ? 1 : std::max<int32_t>(1, static_cast<int32_t>(sum / MemberCount()));
}

// Gives 0 for a rested party up to 100 for an exhausted one, from the party's totals and not from
// each member's share.
int32_t TLcfgPartyInfo::GetFatigue() const {
  int64_t hp = 0, maxHP = 0, sp = 0, maxSP = 0;
  for (int32_t i = 0; i < MemberCount(); ++i) {
    TLcfgUnitItem* member = GetMember(i);
    if (!member) continue;
    hp += member->HP;
    maxHP += member->GetMaxHP();
    sp += member->SP;
    maxSP += member->GetMaxSP();
  }
  // Nobody to tire: no fatigue.
  if (maxHP <= 0) return 0;
  // Avoids a division by zero when no member has SP.
  if (maxSP == 0) maxSP = 1;
  // HP weighs two thirds and SP one third. With HP 60 of 120 and SP 30 of 30 this is (1 + 1) * 100
  // / 3, rounded to 67, so the fatigue is 33.
  double a = std::round((double(hp) / double(maxHP) * 2 + double(sp) / double(maxSP)) * 100 / 3);
  return std::clamp(100 - static_cast<int32_t>(a), 0, 100);
}

int32_t PartySize() {
  return LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
}

TLcfgUnitItem* PartyMember(int32_t index) {
  return LcfgPartyInfo ? LcfgPartyInfo->GetMember(index) : nullptr;
}

TLcfgPlayerItem* PartyActor(int32_t index) {
  return LcfgPartyInfo && index >= 0 && index < LcfgPartyInfo->MemberCount()
             ? FindActor(LcfgPartyInfo->GetMemberID(index))
             : nullptr;
}

// ---- An actor's equipment and the party's inventory ----

namespace {

// A positive count goes into the inventory, a negative one comes out of it. The count is widened
// before the sign is turned, as the lowest 32-bit value has no positive counterpart.
void ExchangeWithInventory(const TInventoryExchange& exchange) {
  if (!LcfgPartyInfo) return;
  for (const TInventoryExchange::TMove& move : exchange.Moves) {
    if (move.Count > 0)
      LcfgPartyInfo->AddItems(move.ItemId, move.Count);
    else
      LcfgPartyInfo->RemoveItems(move.ItemId, -int64_t{move.Count});
  }
}

}  // namespace

// The actor does not touch the inventory but reports the moves, which are applied once the swap is
// done. Item 0 empties the slot.
void ChangeEquipment(TLcfgPlayerItem& actor, int32_t slot, int32_t itemId) {
  TInventoryExchange exchange;
  actor.SwapEquipment(slot, itemId, exchange);
  ExchangeWithInventory(exchange);
}

void Unequip(TLcfgPlayerItem& actor, int32_t slot) {
  ChangeEquipment(actor, slot, 0);
}

// A new class may force equipment off, so the moves the actor reports are applied to the inventory
// as in ChangeEquipment.
void ChangeJob(TLcfgPlayerItem& actor, int32_t classId, bool resetLevel, bool showMessages,
               int32_t parameterMode, int32_t skillMode) {
  TInventoryExchange exchange;
  actor.ChangeJob(classId, resetLevel, showMessages, parameterMode, skillMode, exchange);
  ExchangeWithInventory(exchange);
}

// Starts at 1 for the additional choice of wearing nothing. The filter must stay the same as in
// GetEquipCandidate, or the count and the list no longer agree.
int32_t CountEquipCandidates(const TLcfgPlayerItem& actor, int32_t slot) {
  if (slot < 0 || slot >= TLcfgPlayerItem::kSlots || !LcfgPartyInfo) return 1;
  int32_t count = 1;
  for (int32_t i = 0; i < LcfgPartyInfo->ItemEntryCount(); ++i) {
    const TLcfItemItem* item = ItemRecord(LcfgPartyInfo->GetItemIdAt(i));
    if (item && actor.MayUse(*item) && actor.FitsSlot(*item, slot)) ++count;
  }
  return count;
}

// Candidates come in ascending order of item ID, and an index past the last one gives 0, the empty
// choice. If items 4 and 9 fit, the count is 3 and indexes 0, 1 and 2 give 4, 9 and 0.
int32_t GetEquipCandidate(const TLcfgPlayerItem& actor, int32_t slot, int32_t index) {
  if (slot < 0 || slot >= TLcfgPlayerItem::kSlots || !LcfgPartyInfo) return 0;
  int32_t seen = 0;
  for (int32_t i = 0; i < LcfgPartyInfo->ItemEntryCount(); ++i) {
    int32_t id = LcfgPartyInfo->GetItemIdAt(i);
    const TLcfItemItem* item = ItemRecord(id);
    if (!item || !actor.MayUse(*item) || !actor.FitsSlot(*item, slot)) continue;
    if (seen++ == index) return id;
  }
  return 0;
}
