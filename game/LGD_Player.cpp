/*
 * Holds the changing state of each actor and works out battle and map figures from it together
 * with the database. Level, experience, skills, equipment and permanent bonuses are kept per
 * actor; parameters are not stored but computed on demand from the class's or the actor's curve,
 * the bonuses and the worn items. Level changes run through the experience total, which decides
 * the level and the skills learned. Equipment changes that concern the inventory are written as
 * moves into an exchange object for the caller to apply. The list class keeps one entry for each
 * actor of the database.
 */
#include "game/LGD_Player.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/EffectMath.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

TLcfgPlayer* LcfgPlayer = nullptr;

namespace {

constexpr int32_t kMaxLevelTable = 99;

// The item type each slot takes; slot 1 takes a weapon too for an actor with two weapons.
constexpr std::array<uint8_t, TLcfgPlayerItem::kSlots> kSlotTypes = {
    kItemWeapon, kItemShield, kItemArmor, kItemHelmet, kItemAccessory};

// Mode 1 armour puts its states on the wearer. Armour in any other mode counts as protection
// instead, in GetArmorStateProtection.
bool StatesByArmor(const TLcfItemItem& item) {
  return item.IsArmor() && item.StateEffectMode == 1;
}

}  // namespace

TLcfgPlayerItem* FindActor(int32_t id) {
  return LcfgPlayer && id > 0 ? LcfgPlayer->FindItem(id) : nullptr;
}

void QueueMessageLine(const std::string& text) {
  // Without a message handler the line is dropped.
  if (GameSeams.Message) GameSeams.Message->Queue(text);
}

// The permanent bonuses by kind: max HP, max SP, attack, defense, spirit, agility.
constexpr std::array<int32_t TLcfgPlayerItem::*, 6> kBonuses = {
    &TLcfgPlayerItem::MaxHPBonus,   &TLcfgPlayerItem::MaxSPBonus,  &TLcfgPlayerItem::AttackBonus,
    &TLcfgPlayerItem::DefenseBonus, &TLcfgPlayerItem::SpiritBonus, &TLcfgPlayerItem::AgilityBonus};

// Skills are stored beside a count field of their own, so code that changes the list must set
// SkillCountField again.
const TRecordSchema& TLcfgPlayerItem::Schema() {
  using R = TLcfgPlayerItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kKeepIfEmpty, "\x01"),
      chunk::String<&R::Title>(2, "Title", chunk::kKeepIfEmpty, "\x01"),
      chunk::String<&R::CharSetName>(11, "CharSetName", chunk::kOmitIfEmpty),
      chunk::Int<&R::CharSetIndex>(12, "CharSetIndex", 0, 0),
      chunk::Int<&R::CharSetTransparency>(13, "CharSetTransparency", 0, 0),
      chunk::String<&R::FaceName>(21, "FaceName", chunk::kOmitIfEmpty),
      chunk::Int<&R::FaceIndex>(22, "FaceIndex", 0, 0),
      chunk::IntAlways<&R::Level>(31, "Level", 1),
      chunk::IntAlways<&R::Exp>(32, "Exp", 0),
      chunk::IntAlways<&R::MaxHPBonus>(33, "MaxHPBonus", 0),
      chunk::IntAlways<&R::MaxSPBonus>(34, "MaxSPBonus", 0),
      chunk::Int<&R::AttackBonus>(41, "AttackBonus", 0, 0),
      chunk::Int<&R::DefenseBonus>(42, "DefenseBonus", 0, 0),
      chunk::Int<&R::SpiritBonus>(43, "SpiritBonus", 0, 0),
      chunk::Int<&R::AgilityBonus>(44, "AgilityBonus", 0, 0),
      chunk::IntAlways<&R::SkillCountField>(51, "SkillCount", 0),
      chunk::Buffer<&R::Skills, &R::SkillCountField>(52, "Skills", 2),
      chunk::Raw<&R::Equipment>(61, "Equipment", 0),
      chunk::IntAlways<&R::HP>(71, "HP", 0),
      chunk::IntAlways<&R::SP>(72, "SP", 0),
      chunk::Raw<&R::BattleCommands>(80, "BattleCommands", -1),
      chunk::Int<&R::StateCounterCount>(81, "StateCounterCount", 0, 0),
      chunk::Buffer<&R::StateCounters, &R::StateCounterCount>(82, "StateCounters", 2),
      chunk::Flag<&R::OwnCommands>(83, "OwnCommands", 0, 0),
      chunk::Int<&R::JobID>(90, "JobID", -1, -1),
      chunk::Int<&R::Row>(91, "Row", 0, 0),
      chunk::Flag<&R::TwoWeapons>(92, "TwoWeapons", 0, 0),
      chunk::Flag<&R::EquipmentLocked>(93, "EquipmentLocked", 0, 0),
      chunk::Flag<&R::AutoBattle>(94, "AutoBattle", 0, 0),
      chunk::Flag<&R::StrongDefenseFlag>(95, "StrongDefense", 0, 0),
      chunk::Int<&R::BattleAnimationSet>(96, "BattleAnimationSet", 0, 0),
  };
  return s;
}

// The qualified call names the version that runs here anyway: during construction a virtual call
// does not reach a derived class.
TLcfgPlayerItem::TLcfgPlayerItem(int32_t id) : TLcfgUnitItem(id) {
  TLcfgPlayerItem::Reset();
}

// Without a database or a matching record this gives one shared empty record, so callers can read
// fields without a null test.
const TLcfPlayerItem& TLcfgPlayerItem::Record() const {
  static const TLcfPlayerItem kNone(0);
  const TLcfPlayerItem* rec = LcfPlayer ? LcfPlayer->FindItem(ID) : nullptr;
  return rec ? *rec : kNone;
}

const TLcfJobItem* TLcfgPlayerItem::Job() const {
  int32_t job = GetJobID();
  return job >= 1 && LcfJob ? LcfJob->FindItem(job) : nullptr;
}

// The class, when there is one, replaces the actor's record for curves, ranks and battle traits.
// Names, graphics, the highest level and the critical chance still come from Record.
const TLcfBattlerDataItem& TLcfgPlayerItem::Source() const {
  if (const TLcfJobItem* job = Job()) return *job;
  return Record();
}

void TLcfgPlayerItem::Reset() {
  TLcfgUnitItem::Reset();
  const TLcfPlayerItem& rec = Record();
  TwoWeapons = rec.TwoWeapons;
  EquipmentLocked = rec.EquipmentLocked;
  AutoBattle = rec.AutoBattle;
  StrongDefenseFlag = rec.StrongDefense;
  CurrentHand = 0;
  ClassChanged = false;
  RepeatCommand = 0;
  RepeatCount = 1;
  BattleItems.clear();
  BattleItemCounts.clear();
  Skills.clear();
  // The level comes first, since the experience, the skills and the maxima below are worked out
  // from it.
  Level = std::clamp(rec.InitialLevel, 1, kMaxLevelTable);
  Exp = GetExpForLevel(Level);
  // Starting from 0 takes in the entries of level 1 as well; nothing is shown.
  LearnUpTo(0, Level, false, false);
  Equipment = {};
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    int32_t item = rec.GetInitialEquipment(slot);
    // CanEquip reads TwoWeapons, which therefore has to be set before this loop.
    if (CanEquip(slot, item)) SetEquipmentSlot(slot, item);
  }
  // The states are added in a second pass because filling one hand can empty the other: only
  // pieces still worn at the end may give states.
  for (int32_t slot = 0; slot < kSlots; ++slot) AddArmorStates(Equipment[slot]);
  HP = GetMaxHP();
  SP = GetMaxSP();
  SkillCountField = SkillCount();
}

void TLcfgPlayerItem::AfterLoad() {
  Level = std::clamp(Level, 1, kMaxLevelTable);
  Exp = std::clamp(Exp, 0, kMaxExp);
  // HasSkill, LearnSkill and ForgetSkill search by halves, so the list must be in ascending order.
  // Duplicates and the ID 0 go too: 7, 3, 3, 0 becomes 3, 7.
  std::sort(Skills.begin(), Skills.end());
  Skills.erase(std::unique(Skills.begin(), Skills.end()), Skills.end());
  Skills.erase(std::remove(Skills.begin(), Skills.end(), 0), Skills.end());
  SkillCountField = SkillCount();
  // The same limits as in ChangeParameterBonus: 9999 either way for max HP, 999 for the rest.
  MaxHPBonus = std::clamp(MaxHPBonus, -9999, 9999);
  for (int32_t* bonus : {&MaxSPBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus})
    *bonus = std::clamp(*bonus, -999, 999);
  // The maxima come from the database: without one (the tools read save files on their own)
  // HP and SP stay as they were read.
  if (LcfPlayer) {
    HP = std::clamp(HP, 0, GetMaxHP());
    SP = std::clamp(SP, 0, GetMaxSP());
  }
  Row = Row == 1 ? 1 : 0;
}

// ---- Texts and graphics ----

namespace {

// A text equal to the database's is kept as a marker, not as a copy, so Shown gives the database's
// text of the day, even after the database has changed.
std::string Stored(const std::string& value, const std::string& database) {
  return value == database ? kDatabaseText : value;
}

std::string Shown(const std::string& value, const std::string& database) {
  return value == kDatabaseText ? database : value;
}

}  // namespace

std::string TLcfgPlayerItem::GetName() const {
  return Shown(Name, Record().Name);
}
void TLcfgPlayerItem::SetName(const std::string& name) {
  Name = Stored(name, Record().Name);
}
std::string TLcfgPlayerItem::GetTitle() const {
  return Shown(Title, Record().Title);
}
void TLcfgPlayerItem::SetTitle(const std::string& title) {
  Title = Stored(title, Record().Title);
}

// An empty name means that the database's graphic is in use. The index and the transparency follow
// the same test, so the three always come from one source.
std::string TLcfgPlayerItem::GetCharSetName() const {
  return CharSetName.empty() ? Record().CharSetName : CharSetName;
}
int32_t TLcfgPlayerItem::GetCharSetIndex() const {
  return CharSetName.empty() ? Record().CharIndex : CharSetIndex;
}
int32_t TLcfgPlayerItem::GetCharSetTransparency() const {
  if (!CharSetName.empty()) return CharSetTransparency;
  return Record().Translucent ? 3 : 0;
}
void TLcfgPlayerItem::SetCharSet(const std::string& name, int32_t index, bool transparent) {
  const TLcfPlayerItem& rec = Record();
  // Only when all three agree with the record are the own values dropped. If one differs, all are
  // stored, because the getters do not mix the two sources.
  if (name == rec.CharSetName && index == rec.CharIndex && transparent == (rec.Translucent != 0)) {
    CharSetName.clear();
    CharSetIndex = 0;
    CharSetTransparency = 0;
    return;
  }
  CharSetName = name;
  CharSetIndex = index;
  CharSetTransparency = transparent ? 3 : 0;
}

std::string TLcfgPlayerItem::GetFaceName() const {
  return FaceName.empty() ? Record().FaceName : FaceName;
}
int32_t TLcfgPlayerItem::GetFaceIndex() const {
  return FaceName.empty() ? Record().FaceIndex : FaceIndex;
}
void TLcfgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TLcfPlayerItem& rec = Record();
  // As with the character graphic, name and index go back to the database together.
  if (name == rec.FaceName && index == rec.FaceIndex) {
    FaceName.clear();
    FaceIndex = 0;
    return;
  }
  FaceName = name;
  FaceIndex = index;
}

int32_t TLcfgPlayerItem::GetBattleAnimationSet() const {
  // 0 stands for no set of the actor's own.
  return BattleAnimationSet != 0 ? BattleAnimationSet : Record().BattleAnimationSetID;
}

// ---- Level and experience ----

int32_t TLcfgPlayerItem::GetExpForLevel(int32_t level) const {
  // Experience starts at 0 on level 1. For a higher level the total is (level - 1) * (base +
  // correction) plus increment * (1 + 2 + ... + (level - 1)). With base 30, increment 20 and
  // correction 5, level 3 needs 2 * 35 + 20 * 3 = 130.
  if (level < 2) return 0;
  const TLcfBattlerDataItem& src = Source();
  double base = src.ExpCurve1, increment = src.ExpCurve2, correction = src.ExpCurve3;
  double sum = 0;
  double value = 0;
  for (int64_t k = 2; k <= level; ++k) {
    sum += increment * static_cast<double>(k - 1);
    value = std::trunc(static_cast<double>(level - 1) * correction +
                       static_cast<double>(level - 1) * base + sum);
    // One more than an actor can hold marks the level as out of reach. Leaving here also keeps the
    // value within what the cast below can take.
    if (value > kMaxExp) return kMaxExp + 1;
  }
  return static_cast<int32_t>(std::max(0.0, value));
}

int32_t TLcfgPlayerItem::GetMaxLevel() const {
  // Searches downward for the highest level whose experience an actor can hold. A database maximum
  // below 2 skips the loop and gives 1.
  for (int32_t level = std::min(Record().MaxLevel, kMaxLevelTable); level >= 2; --level)
    if (GetExpForLevel(level) <= kMaxExp) return level;
  return 1;
}

void TLcfgPlayerItem::LearnUpTo(int32_t oldLevel, int32_t newLevel, bool afterClassChange,
                                bool show) {
  // The old level is excluded and the new one included: from 3 to 5 the entries of levels 4 and 5
  // are learned. After a class change the climb starts at level 1, which that range would leave
  // out, so the class's level 1 entries are let in separately.
  auto learn = [&](const TLcfJobLearningItem& entry, bool classList) {
    bool inRange = entry.Level > oldLevel && entry.Level <= newLevel;
    if (classList && afterClassChange && entry.Level == 1) inRange = true;
    // A skill already known is passed over, so no message announces it again.
    if (!inRange || HasSkill(entry.SkillID)) return;
    LearnSkill(entry.SkillID);
    const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(entry.SkillID) : nullptr;
    if (show && skill && LcfVocabulary) QueueMessageLine(skill->Name + LcfVocabulary->SkillLearned);
  };
  // With a class only the class's list counts; the actor's own list is used without one.
  if (const TLcfJobItem* job = Job()) {
    for (int32_t i = 0; i < job->Learning.Count(); ++i) learn(*job->Learning.ItemAt(i), true);
  } else {
    const TLcfPlayerItem& rec = Record();
    for (int32_t i = 0; i < rec.Learning.Count(); ++i) learn(*rec.Learning.ItemAt(i), false);
  }
}

// Adds in 64 bits, so a large amount is cut to the limit instead of overflowing. The level then
// climbs as many steps as the new total pays for, up to GetMaxLevel.
void TLcfgPlayerItem::GainExp(int64_t amount, bool showMessages) {
  int32_t oldLevel = Level;
  Exp = Clamp64(int64_t{Exp} + amount, 0, kMaxExp);
  int32_t maxLevel = GetMaxLevel();
  while (Level < maxLevel && Exp >= GetExpForLevel(Level + 1)) ++Level;
  // After a class change the skills have to be learned even if no level was gained, as when the
  // actor stays on level 1.
  if (Level > oldLevel || ClassChanged) {
    if (showMessages && LcfVocabulary) {
      // The name is an argument of the line, never its format.
      QueueMessageLine(GetName() + "  " + LcfVocabulary->Level + "\x01" + std::to_string(Level) +
                       "\x01" + LcfVocabulary->LevelUp);
    }
    // Called once for the whole climb, with the old level as its lower end, so the skills of
    // levels passed on the way are not lost.
    LearnUpTo(oldLevel, Level, ClassChanged, showMessages);
    if (showMessages) QueueMessageLine(std::string());
  }
  LowerToMaxima();
}

// The level falls until the total covers it and stops at 1. Skills already learned stay.
void TLcfgPlayerItem::LoseExp(int64_t amount) {
  Exp = Clamp64(int64_t{Exp} - amount, 0, kMaxExp);
  while (Level > 1 && Exp < GetExpForLevel(Level)) --Level;
  LowerToMaxima();
}

void TLcfgPlayerItem::RaiseLevel(int32_t levels, bool showMessages) {
  // The target may go one past the table: from level 98, five levels more gives 100. GainExp then
  // cuts the total to the limit and stops the level at GetMaxLevel.
  int32_t target = Clamp64(int64_t{Level} + levels, 1, kMaxLevelTable + 1);
  GainExp(int64_t{GetExpForLevel(target)} - Exp, showMessages);
}

void TLcfgPlayerItem::LowerLevel(int32_t levels) {
  // The total drops to exactly what the target level needs. Targets 0 and 1 both need 0
  // experience, and LoseExp does not go below level 1.
  int32_t target = Clamp64(int64_t{Level} - levels, 0, kMaxLevelTable);
  LoseExp(int64_t{Exp} - GetExpForLevel(target));
}

// Needed after anything that can shrink a maximum, so that HP and SP never stand above it. It does
// not raise them.
void TLcfgPlayerItem::LowerToMaxima() {
  HP = std::min(HP, GetMaxHP());
  SP = std::min(SP, GetMaxSP());
}

// ---- Parameters ----

int32_t TLcfgPlayerItem::Curve(int32_t param) const {
  // The parameter numbers run 0 max HP, 1 max SP, 2 attack, 3 defense, 4 spirit, 5 agility, the
  // same order as kBonuses.
  return Source().GetParameter(param, Level);
}

const TLcfItemItem* TLcfgPlayerItem::EquippedItem(int32_t slot) const {
  return slot >= 0 && slot < kSlots ? ItemRecord(Equipment[slot]) : nullptr;
}

int32_t TLcfgPlayerItem::EquipmentSum(int32_t param) const {
  // The sum is formed in 64 bits and then cut well inside the 32-bit range. A parameter that is
  // not attack, defense or spirit is taken as agility.
  int64_t sum = 0;
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (!item) continue;
    switch (param) {
      case kParamAttack:
        sum += item->AttackBonus;
        break;
      case kParamDefense:
        sum += item->DefenseBonus;
        break;
      case kParamSpirit:
        sum += item->SpiritBonus;
        break;
      default:
        sum += item->AgilityBonus;
        break;
    }
  }
  return Clamp64(sum, INT32_MIN / 4, INT32_MAX / 4);
}

int32_t TLcfgPlayerItem::GetMaxHP() const {
  // Max HP stays at least 1 however negative the bonus: a curve value of 80 with a bonus of -100
  // gives 1. Max SP may be 0.
  return Clamp64(int64_t{Curve(0)} + MaxHPBonus, 1, 9999);
}
int32_t TLcfgPlayerItem::GetMaxSP() const {
  return Clamp64(int64_t{Curve(1)} + MaxSPBonus, 0, 999);
}
int32_t TLcfgPlayerItem::GetBaseAttack() const {
  return Clamp64(int64_t{Curve(2)} + AttackBonus + EquipmentSum(kParamAttack), 1, 999);
}
int32_t TLcfgPlayerItem::GetBaseDefense() const {
  return Clamp64(int64_t{Curve(3)} + DefenseBonus + EquipmentSum(kParamDefense), 1, 999);
}
int32_t TLcfgPlayerItem::GetBaseSpirit() const {
  return Clamp64(int64_t{Curve(4)} + SpiritBonus + EquipmentSum(kParamSpirit), 1, 999);
}
int32_t TLcfgPlayerItem::GetBaseAgility() const {
  return Clamp64(int64_t{Curve(5)} + AgilityBonus + EquipmentSum(kParamAgility), 1, 999);
}

int32_t TLcfgPlayerItem::GetHandAgility() const {
  // Agility for the hand now striking: the weapon in the other hand is left out, while a shield in
  // slot 1 counts. With 50 from the curve and weapons of +5 and +10, the second hand gets 60, not
  // 65.
  int64_t sum = int64_t{Curve(5)} + GetModifier(kParamAgility) + AgilityBonus;
  for (int32_t slot = 2; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = EquippedItem(slot)) sum += item->AgilityBonus;
  const TLcfItemItem* second = EquippedItem(1);
  if (second && !second->IsWeapon()) sum += second->AgilityBonus;
  if (const TLcfItemItem* weapon = CurrentWeapon()) sum += weapon->AgilityBonus;
  return Clamp64(sum, 1, 999);
}

int32_t TLcfgPlayerItem::GetParameterTotal() const {
  return GetAttack() + GetDefense() + GetSpirit() + GetAgility();
}

void TLcfgPlayerItem::ChangeParameterBonus(int32_t kind, int64_t amount) {
  // An unknown kind changes nothing. The sum is held within the limit both ways, so 990 plus 20
  // stays 999 for attack, and the part cut off is not remembered.
  if (kind < 0 || kind >= static_cast<int32_t>(kBonuses.size())) return;
  int32_t limit = kind == kBonusMaxHP ? 9999 : 999;
  int32_t& bonus = this->*kBonuses[static_cast<size_t>(kind)];
  bonus = Clamp64(int64_t{bonus} + amount, -limit, limit);
  LowerToMaxima();
}

// ---- Skills ----

int32_t TLcfgPlayerItem::GetSkill(int32_t index) const {
  return index >= 0 && index < SkillCount() ? Skills[static_cast<size_t>(index)] : 0;
}

void TLcfgPlayerItem::LearnSkill(int32_t skillId) {
  // The list holds 16-bit IDs; a larger one would be cut down to another skill's number.
  if (skillId < 1 || skillId > UINT16_MAX) return;
  auto it = std::lower_bound(Skills.begin(), Skills.end(), skillId);
  if (it != Skills.end() && *it == skillId) return;
  // Inserting at the place found by the search keeps the list in ascending order without sorting
  // again.
  Skills.insert(it, static_cast<uint16_t>(skillId));
  SkillCountField = SkillCount();
}

void TLcfgPlayerItem::ForgetSkill(int32_t skillId) {
  auto it = std::lower_bound(Skills.begin(), Skills.end(), skillId);
  if (it == Skills.end() || *it != skillId) return;
  Skills.erase(it);
  SkillCountField = SkillCount();
}

bool TLcfgPlayerItem::HasSkill(int32_t skillId) const {
  return std::binary_search(Skills.begin(), Skills.end(), skillId);
}

// ---- Equipment ----

int32_t TLcfgPlayerItem::GetEquipment(int32_t slot) const {
  return slot >= 0 && slot < kSlots ? Equipment[static_cast<size_t>(slot)] : 0;
}

bool TLcfgPlayerItem::MayUse(const TLcfItemItem& item) const {
  // One switch in the system data decides for the whole game whether the class or the actor is
  // asked.
  bool byClass = LcfSystem && LcfSystem->EquipRestrictByClass != 0;
  return byClass ? item.CanClassUse(GetJobID()) != 0 : item.CanActorUse(ID) != 0;
}

bool TLcfgPlayerItem::CanEquip(int32_t slot, int32_t itemId) const {
  if (slot < 0 || slot >= kSlots) return false;
  // Item 0 means an empty slot and is allowed everywhere, whatever the actor may wear.
  if (itemId == 0) return true;
  const TLcfItemItem* item = ItemRecord(itemId);
  if (!item || !MayUse(*item)) return false;
  if (item->ItemType == kSlotTypes[static_cast<size_t>(slot)]) return true;
  // A weapon in slot 1 is an addition for actors with two weapons: a shield has already passed the
  // test above.
  return slot == 1 && TwoWeapons && item->IsWeapon();
}

bool TLcfgPlayerItem::IsEquipped(int32_t itemId) const {
  // 0 is ruled out first, or an empty slot would count as item 0 being worn.
  return itemId != 0 && std::find(Equipment.begin(), Equipment.end(), itemId) != Equipment.end();
}

// Acts only when both hands are full and one holds a two-handed item. The hand just changed keeps
// its item and the other is emptied.
void TLcfgPlayerItem::EnforceTwoHanded(int32_t changedSlot, TInventoryExchange* exchange) {
  const TLcfItemItem* first = EquippedItem(0);
  const TLcfItemItem* second = EquippedItem(1);
  if (!first || !second || !(first->IsTwoHanded() || second->IsTwoHanded())) return;
  int32_t other = changedSlot == 1 ? 0 : 1;
  // With an exchange the piece goes back through SwapEquipment, which calls this again; that call
  // ends at once because one hand is now empty. Without an exchange the piece simply disappears.
  if (exchange)
    SwapEquipment(other, 0, *exchange);
  else
    Equipment[static_cast<size_t>(other)] = 0;
}

// Writes the slot without asking CanEquip and touches neither states nor inventory, so the caller
// sees to those. Filling one hand may still empty the other.
void TLcfgPlayerItem::SetEquipmentSlot(int32_t slot, int32_t itemId) {
  if (slot < 0 || slot >= kSlots) return;
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(std::clamp(itemId, 0, 65535));
  EnforceTwoHanded(slot, nullptr);
}

void TLcfgPlayerItem::AddArmorStates(int32_t itemId) {
  const TLcfItemItem* item = ItemRecord(itemId);
  if (!item || !StatesByArmor(*item)) return;
  for (int32_t state = 1; state <= item->StatusSetCount; ++state) {
    if (!item->HasStatus(state)) continue;
    const TLcfStatusItem* s = FindState(state);
    if (!s) continue;
    // States of type 1 are put on at any time, the others only during a battle.
    if (s->StatusType == 1 || InBattle()) AddState(state);
  }
}

// Called once the piece is off, so that it no longer keeps its states.
void TLcfgPlayerItem::RemoveArmorStates(int32_t itemId) {
  const TLcfItemItem* item = ItemRecord(itemId);
  if (!item || !StatesByArmor(*item)) return;
  for (int32_t state = 1; state <= item->StatusSetCount; ++state)
    if (item->HasStatus(state)) RemoveState(state);
}

void TLcfgPlayerItem::RemoveBattleArmorStates() {
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (!item || !StatesByArmor(*item)) continue;
    for (int32_t state = 1; state <= item->StatusSetCount; ++state) {
      const TLcfStatusItem* s = item->HasStatus(state) ? FindState(state) : nullptr;
      if (s && s->StatusType != 1) RemoveState(state);
    }
  }
}

void TLcfgPlayerItem::SwapEquipment(int32_t slot, int32_t itemId, TInventoryExchange& exchange) {
  // Nothing is swapped when the item may not go there or is already worn; the two-handed rule at
  // the end is applied even then.
  if (slot >= 0 && slot < kSlots && CanEquip(slot, itemId) && GetEquipment(slot) != itemId) {
    // Only equipping is blocked: emptying a hand always goes through.
    bool blocked = false;
    if (slot <= 1 && itemId != 0) {
      const TLcfItemItem* other = EquippedItem(1 - slot);
      // A locked two-handed item in the other hand cannot be pushed out, so nothing may be put
      // beside it.
      blocked = other && other->IsTwoHanded() && other->Locked;
    }
    if (!blocked) {
      int32_t old = GetEquipment(slot);
      // What comes off is counted up and what goes on is counted down: changing item 5 for item 9
      // records 5 with +1 and 9 with -1. An empty slot appears as item 0, so whoever applies the
      // moves will meet that ID.
      exchange.Moves.push_back({old, 1});
      exchange.Moves.push_back({itemId, -1});
      // The slot is overwritten before the states change, because ArmorKeepsState looks through
      // the slots and would still find the old piece.
      Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
      RemoveArmorStates(old);
      AddArmorStates(itemId);
    }
  }
  if (slot >= 0 && slot <= 1) EnforceTwoHanded(slot, &exchange);
}

// Compares types only; whether the actor may use the item is left to MayUse. The slot is not
// checked and must be 0 to 4.
bool TLcfgPlayerItem::FitsSlot(const TLcfItemItem& item, int32_t slot) const {
  if (slot == 1 && TwoWeapons) return item.IsWeapon() || item.ItemType == kItemShield;
  return item.ItemType == kSlotTypes[static_cast<size_t>(slot)];
}

// Items and counts are two lists read by the same index, so they have to grow and shrink together.
// An index outside gives 0.
int32_t TLcfgPlayerItem::GetBattleItem(int32_t index) const {
  return index >= 0 && index < BattleItemCount() ? BattleItems[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPlayerItem::GetBattleItemCount(int32_t index) const {
  return index >= 0 && index < BattleItemCount() ? BattleItemCounts[static_cast<size_t>(index)] : 0;
}

// ---- Class and commands ----

void TLcfgPlayerItem::ChangeJob(int32_t classId, bool resetLevel, bool showMessages,
                                int32_t parameterMode, int32_t skillMode,
                                TInventoryExchange& exchange) {
  // Everything that is to be kept or compared is copied before JobID changes, because the getters
  // compute from the new class from then on.
  std::vector<uint16_t> oldSkills = Skills;
  int32_t oldHP = HP, oldSP = SP, oldLevel = Level;
  const std::array<int32_t, 6> oldValues = {GetMaxHP(),   GetMaxSP(),  GetAttack(),
                                            GetDefense(), GetSpirit(), GetAgility()};
  int32_t oldJob = GetJobID();
  JobID = classId;
  // Choosing the class the actor already has is no change: equipment and skills are then not
  // cleared.
  ClassChanged = GetJobID() != oldJob;

  const TLcfBattlerDataItem& src = Source();
  TwoWeapons = src.TwoWeapons;
  EquipmentLocked = src.EquipmentLocked;
  AutoBattle = src.AutoBattle;
  StrongDefenseFlag = src.StrongDefense;
  BattleAnimationSet = src.BattleAnimationSetID;
  for (size_t i = 0; i < BattleCommands.size(); ++i) BattleCommands[i] = src.BattleCommands[i];
  // From here on GetBattleCommand reads the actor's own list, which now holds the new class's
  // commands.
  OwnCommands = 1;

  if (ClassChanged) {
    for (int32_t slot = 0; slot < kSlots; ++slot) SwapEquipment(slot, 0, exchange);
    Skills.clear();
    SkillCountField = 0;
  }

  // 98 levels down takes even level 99 to level 1 with 0 experience. The climb back then follows
  // the new class's curve, so a level 10 actor ends at the exact start of level 10 there.
  LowerLevel(98);
  if (!resetLevel) {
    // Skills are learned on this climb whatever the mode, but announced only if some of them are
    // to be kept.
    RaiseLevel(oldLevel - 1, showMessages && skillMode > 0 && ClassChanged);
  } else if (skillMode > 0 && ClassChanged) {
    // The range from 1 to 1 is empty, so this learns just the class's entries for level 1.
    LearnUpTo(1, 1, true, showMessages);
  }

  // Mode 0 puts the old list back over anything learned on the climb. Mode 2 adds the old skills
  // to the new ones through LearnSkill, which skips duplicates and keeps the order.
  if (skillMode == 0) {
    Skills = oldSkills;
  } else if (skillMode == 2) {
    for (uint16_t skill : oldSkills) LearnSkill(skill);
  }
  SkillCountField = SkillCount();

  // Read anew for each kind, after the level and the class have settled.
  auto newValue = [&](int32_t kind) {
    switch (kind) {
      case 0:
        return GetMaxHP();
      case 1:
        return GetMaxSP();
      case 2:
        return GetAttack();
      case 3:
        return GetDefense();
      case 4:
        return GetSpirit();
      default:
        return GetAgility();
    }
  };
  for (int32_t kind = 0; kind < 6; ++kind) {
    int32_t old = oldValues[static_cast<size_t>(kind)];
    switch (parameterMode) {
      case 0:
        // The difference goes into the bonus, so the figure comes out as before: an old max HP of
        // 300 against 220 now adds 80.
        ChangeParameterBonus(kind, int64_t{old} - newValue(kind));
        break;
      case 1:
        // The same with half the old value, rounded down: 301 aims at 150.
        ChangeParameterBonus(kind, int64_t{old / 2} - newValue(kind));
        break;
      case 2: {
        int32_t limit = kind == kBonusMaxHP ? 9999 : 999;
        // The bonus is set, not added to, so that curve and bonus together give the class's level
        // 1 value: with 60 at level 1 and 200 at the present level it becomes -140.
        this->*kBonuses[static_cast<size_t>(kind)] =
            Clamp64(int64_t{Source().GetParameter(kind, 1)} - Curve(kind), -limit, limit);
        break;
      }
      case 3:
        this->*kBonuses[static_cast<size_t>(kind)] = 0;
        break;
      default:
        break;
    }
  }
  // The drop to level 1 may have cut HP and SP to small maxima, so the values from before are put
  // back as far as the new maxima allow.
  HP = std::clamp(oldHP, 1, GetMaxHP());
  SP = std::clamp(oldSP, 0, GetMaxSP());
  // Cleared so that the next GainExp does not take the change for a new one and learn again.
  ClassChanged = false;
}

int32_t TLcfgPlayerItem::GetBattleCommand(int32_t slot) const {
  if (slot < 0 || slot > 5) return -1;
  // Until the actor has a list of its own, the database's commands show through.
  return OwnCommands ? BattleCommands[static_cast<size_t>(slot)] : Record().GetBattleCommand(slot);
}

void TLcfgPlayerItem::SetBattleCommand(int32_t slot, int32_t command) {
  if (slot >= 0 && slot <= 5) BattleCommands[static_cast<size_t>(slot)] = command;
}

void TLcfgPlayerItem::ChangeBattleCommand(int32_t command, bool add) {
  int32_t commands = LcfBattle ? LcfBattle->Commands.Count() : 0;
  // A number beyond the database's command list is ignored.
  if (command > commands) return;
  // The first change copies the database's commands, so that it alters the list the actor has been
  // showing.
  if (!OwnCommands) {
    for (size_t i = 0; i < BattleCommands.size(); ++i)
      BattleCommands[i] = Record().BattleCommands[i];
    OwnCommands = 1;
  }
  if (add) {
    // The new command takes the first place holding less than 1, and 0 moves one place on: 1, 2,
    // 0, -1, -1, -1 plus command 5 gives 1, 2, 5, 0, -1, -1. A command already there, or a full
    // list, changes nothing.
    for (size_t i = 0; i <= 5; ++i) {
      if (BattleCommands[i] == command) return;
      if (BattleCommands[i] < 1) {
        BattleCommands[i] = command;
        if (i + 1 <= 5) BattleCommands[i + 1] = 0;
        return;
      }
    }
    return;
  }
  // Removing command 0 empties the whole list and leaves a single 0 in front.
  if (command == 0) {
    BattleCommands.fill(-1);
    BattleCommands[0] = 0;
    return;
  }
  for (size_t i = 0; i <= 5; ++i) {
    if (BattleCommands[i] != command) continue;
    // The later entries close the gap: taking 2 out of 1, 2, 5, 0 leaves 1, 5, 0. The last step
    // reads the entry after slot 5, so the array must have at least seven.
    for (size_t j = i; j <= 5; ++j) BattleCommands[j] = BattleCommands[j + 1];
    return;
  }
}

// ---- Battler answers ----

const TLcfItemItem* TLcfgPlayerItem::CurrentWeapon() const {
  // CurrentHand 1 means slot 1, any other value slot 0. A hand holding a shield or nothing has no
  // weapon.
  const TLcfItemItem* item = EquippedItem(CurrentHand == 1 ? 1 : 0);
  return item && item->IsWeapon() ? item : nullptr;
}

bool TLcfgPlayerItem::AnyWeapon(bool (*test)(const TLcfItemItem&)) const {
  for (int32_t slot = 0; slot <= 1; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && item->IsWeapon() && test(*item)) return true;
  }
  return false;
}

bool TLcfgPlayerItem::AnyArmor(bool (*test)(const TLcfItemItem&)) const {
  // Starts at slot 1, where an actor with two weapons may hold a weapon; the IsArmor test passes
  // over it.
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && item->IsArmor() && test(*item)) return true;
  }
  return false;
}

int32_t TLcfgPlayerItem::GetAttributeRank(int32_t attribId) const {
  int32_t rank = Source().GetAttribRank(attribId);
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && !item->IsWeapon() && item->HasAttrib(attribId)) {
      ++rank;
      // One piece with the attribute raises the rank by one step, and further pieces add nothing.
      // The result stays within 0 to 4.
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int32_t TLcfgPlayerItem::GetStateRank(int32_t stateId) const {
  return Source().GetStatusRank(stateId);
}

bool TLcfgPlayerItem::HasWeaponAttribute(int32_t attribId) const {
  for (int32_t slot = 0; slot <= 1; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && item->IsWeapon() && item->HasAttrib(attribId)) return true;
  }
  return false;
}

int32_t TLcfgPlayerItem::GetWeaponStateChance(int32_t stateId) const {
  // The best single chance counts, not the sum: weapons with 30 and 50 percent give 50. Only
  // weapons in mode 0 take part.
  int32_t chance = 0;
  for (int32_t slot = 0; slot <= 1; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && item->IsWeapon() && item->StateEffectMode == 0 && item->HasStatus(stateId))
      chance = std::max(chance, item->StateChance);
  }
  return chance;
}

int32_t TLcfgPlayerItem::GetArmorStateProtection(int32_t stateId) const {
  // Here too the highest value wins. Armour in mode 1 is left out because it puts its states on
  // the wearer.
  int32_t chance = 0;
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && item->IsArmor() && item->StateEffectMode != 1 && item->HasStatus(stateId))
      chance = std::max(chance, item->StateChance);
  }
  return chance;
}

double TLcfgPlayerItem::GetCriticalChance() const {
  const TLcfPlayerItem& rec = Record();
  // A critical ratio of 0 or below gives no chance rather than a division by zero.
  double chance = rec.CriticalOn && rec.CriticalChance > 0 ? 100.0 / rec.CriticalChance : 0.0;
  // The database gives the chance as one in so many: 1 in 25 is 4 percent, and a weapon bonus of
  // 10 makes it 14.
  if (const TLcfItemItem* weapon = CurrentWeapon()) chance += weapon->CriticalBonus;
  return chance;
}

int32_t TLcfgPlayerItem::GetHitRate() const {
  const TLcfItemItem* weapon = CurrentWeapon();
  // 90 is used for bare hands and for a weapon whose rate is -1.
  return weapon && weapon->HitRate != -1 ? weapon->HitRate : 90;
}

bool TLcfgPlayerItem::HasFirstStrikeWeapon() const {
  return AnyWeapon([](const TLcfItemItem& i) { return i.FirstStrike != 0; });
}
bool TLcfgPlayerItem::HasDoubleAttackWeapon() const {
  // Asks only the hand now striking, as the evasion test does; first strike and attacking all are
  // granted by a weapon in either hand.
  const TLcfItemItem* weapon = CurrentWeapon();
  return weapon && weapon->DoubleAttack;
}
bool TLcfgPlayerItem::HasAttackAllWeapon() const {
  return AnyWeapon([](const TLcfItemItem& i) { return i.AttackAll != 0; });
}
bool TLcfgPlayerItem::HasIgnoreEvasionWeapon() const {
  const TLcfItemItem* weapon = CurrentWeapon();
  return weapon && weapon->IgnoreEvasion;
}
bool TLcfgPlayerItem::HasCriticalGuardArmor() const {
  return AnyArmor([](const TLcfItemItem& i) { return i.PreventCritical != 0; });
}
bool TLcfgPlayerItem::HasEvasionArmor() const {
  return AnyArmor([](const TLcfItemItem& i) { return i.RaiseEvasion != 0; });
}
bool TLcfgPlayerItem::HasHalfSPCostArmor() const {
  return AnyArmor([](const TLcfItemItem& i) { return i.HalfSPCost != 0; });
}
bool TLcfgPlayerItem::HasTerrainGuardArmor() const {
  return AnyArmor([](const TLcfItemItem& i) { return i.NoTerrainDamage != 0; });
}
int32_t TLcfgPlayerItem::GetWeaponSPCost() const {
  const TLcfItemItem* weapon = CurrentWeapon();
  return weapon ? weapon->WeaponSPCost : 0;
}

bool TLcfgPlayerItem::ArmorKeepsState(int32_t stateId) const {
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && StatesByArmor(*item) && item->HasStatus(stateId)) return true;
  }
  return false;
}

void TLcfgPlayerItem::UpdateStatePose() {
  // Death comes before any state. With HP left and no state the pose is not touched, so another
  // one already set stays.
  if (HP <= 0)
    Pose = kPoseDead;
  else if (GetTopState() != 0)
    Pose = kPoseState;
}

// ---- Map ----

void TLcfgPlayerItem::ApplyStateEffects(int32_t steps) {
  bool flash = false;
  for (int32_t state = 1; state <= static_cast<int32_t>(StateCounters.size()); ++state) {
    if (GetStateCount(state) <= 0) continue;
    const TLcfStatusItem* s = FindState(state);
    if (!s) continue;
    // An effect falls due on multiples of its step count: with 3 it acts on steps 3, 6 and 9. The
    // test for more than 0 comes first and keeps the remainder from dividing by zero.
    if (s->MapHPSteps > 0 && steps % s->MapHPSteps == 0) {
      if (s->HPEffectMode == 1) {
        RecoverHP(s->MapHP);
      } else if (s->HPEffectMode == 0) {
        // Damage from walking goes through the call for non-lethal damage, unlike a plain loss of
        // HP. A mode other than 0 and 1 does nothing.
        DamageHPNonLethal(s->MapHP);
        flash = true;
      }
    }
    if (s->MapSPSteps > 0 && steps % s->MapSPSteps == 0) {
      if (s->SPEffectMode == 1) {
        RecoverSP(s->MapSP);
      } else if (s->SPEffectMode == 0) {
        DamageSP(s->MapSP);
        flash = true;
      }
    }
  }
  // One flash for the step, however many states did damage; healing alone gives none.
  if (flash && LcfgScreen) LcfgScreen->Flash(31, 10, 10, 20, 6, TLcfgScreen::kFlashOnce);
}

// ---- The list ----

TLcfgPlayer::TLcfgPlayer() {
  Reset();
}

void TLcfgPlayer::Reset() {
  // Without a database the count is 0 and the list stays empty. Otherwise the actors get the IDs 1
  // up to the count.
  int32_t actors = LcfPlayer ? LcfPlayer->Count() : 0;
  Clear();
  for (int32_t id = 1; id <= actors; ++id) GetOrCreateItem(id);
}

// Unlike Reset this does not clear the list first, so actors that were loaded keep their values.
void TLcfgPlayer::FillMissing() {
  int32_t actors = LcfPlayer ? LcfPlayer->Count() : 0;
  for (int32_t id = 1; id <= actors; ++id) GetOrCreateItem(id);
}

void TLcfgPlayer::LoadFromStream(TReader& r) {
  TCatalogTable<TLcfgPlayerItem, 65289>::LoadFromStream(r);
  // A save may lack actors that the database has; they are added with their starting values so
  // that FindActor finds them.
  FillMissing();
}
