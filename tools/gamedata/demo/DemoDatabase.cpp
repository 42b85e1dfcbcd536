// The demo's database: two heroes and their classes, skills, items, enemies and troops, terrains,
// battle animations and poses, the tile set that fits the demo chip set, the vocabulary and the
// system record.
#include <cmath>
#include <string>
#include <vector>

#include "DemoArena.h"
#include "DemoArt.h"
#include "DemoChipSet.h"
#include "DemoGame.h"
#include "data/DataBaseObj.h"
#include "data/EventCommands.h"

namespace demo {
namespace {

// Fills the global Lcf tables record by record and saves them as the game's database.
// WriteDemoDatabase runs the builders; those that fill a list clear it first and then add records
// in a fixed order. That order gives the records their IDs, counted from 1, and the other tables
// refer to them by these numbers: skills name animations, classes name skills, troops name
// enemies. Inserting a record in the middle therefore shifts every later reference, so new ones
// belong at the end. The small setters at the top write the parts that many records share.
void SetMusic(TLcfMusic& m, const std::string& name, int32_t tempo = 100) {
  m.Name = name;
  m.Tempo = tempo;
}
void SetSound(TLcfSound& s, const std::string& name) {
  s.Name = name;
}

// A per-ID byte set with its count, as items keep them.
void SetBytes(std::vector<uint8_t>& set, int32_t& count, std::vector<uint8_t> bytes) {
  // The count is read before the move, which may leave the vector empty. The first byte stands for
  // ID 1, so {0, 1} leaves out ID 1 and picks ID 2.
  count = static_cast<int32_t>(bytes.size());
  set = std::move(bytes);
}

// Parameter curves over the 99 levels: a start value and a growth per level.
void SetCurves(TLcfBattlerDataItem& r, const int32_t base[6], const double growth[6]) {
  // Level 1 gets the plain start value. A start of 48 with a growth of 14 gives 48 at level 1 and
  // 48 + 14 * 98 = 1420 at level 99; fractions are rounded only at the end, so 14 with 2.6 gives
  // 17 at level 2. The arrays hold six values, so kParameters must not exceed that.
  for (int32_t p = 0; p < battler::kParameters; ++p)
    for (int32_t level = 1; level <= battler::kLevels; ++level)
      r.SetParameter(p, level,
                     static_cast<int32_t>(std::lround(base[p] + growth[p] * (level - 1))));
}

// The numbers are the IDs of the five commands that BattleSettings adds, in its order; -1 fills
// the two slots left over. A command added there has to be listed here before a hero gets it.
void SetCommands(TLcfBattlerDataItem& r) {
  r.BattleCommands = {1, 2, 3, 4, 5, -1, -1};
}

// The terrains, by id.
enum : int32_t { kGrass = 1, kPath, kTallGrass, kSand, kWater, kFloor, kWall, kDeepWater };

void Terrains() {
  struct TTerrain {
    const char* Name;
    uint8_t BushDepth;
    int32_t EncounterRate;
  };
  // The rows must stand in the order of the terrain enum above, because the records are numbered
  // as they are added: Sand is the fourth row and kSand is 4.
  const TTerrain terrains[] = {{"Grass", 0, 100}, {"Path", 0, 60},     {"Tall grass", 1, 150},
                               {"Sand", 0, 100},  {"Water", 0, 0},     {"Floor", 0, 0},
                               {"Wall", 0, 0},    {"Deep water", 0, 0}};
  LcfGround->Clear();
  for (const TTerrain& t : terrains) {
    TLcfGroundItem& g = LcfGround->AddNewItem();
    g.Name = t.Name;
    g.BushDepth = t.BushDepth;
    g.EncounterRate = t.EncounterRate;
  }
  // The boat keeps to the shallows, the ship sails the deep water too; the airship flies over
  // everything but comes down only on open ground.
  LcfGround->GetItem(kWater).BoatPass = 1;
  // Set by ID once all records exist. Shallow water takes both vessels, while deep water gets only
  // the ship's flag.
  LcfGround->GetItem(kWater).ShipPass = 1;
  LcfGround->GetItem(kDeepWater).ShipPass = 1;
  // Grass, Path and Sand are left out and keep the value a new record starts with. Chips that
  // borrow a terrain follow it, so the swamp, which counts as tall grass, refuses the airship too.
  for (int32_t noLanding : {kTallGrass, kWater, kFloor, kWall, kDeepWater})
    LcfGround->GetItem(noLanding).AirshipLand = 0;
}

// The order matters to the byte sets of skills and items: Sword is attribute 1 and Fire 2, Down is
// condition 1 and Poison 2. The condition messages begin with a space because they follow a name.
void AttributesAndConditions() {
  LcfAttrib->Clear();
  LcfAttrib->AddNewItem().Name = "Sword";
  TLcfAttribItem& fire = LcfAttrib->AddNewItem();
  fire.Name = "Fire";
  fire.AttribType = 1;

  LcfStatus->Clear();
  TLcfStatusItem& down = LcfStatus->AddNewItem();
  down.Name = "Down";
  down.Message51 = " has fallen!";
  down.Message52 = " is defeated!";
  down.Message55 = " gets up again!";
  TLcfStatusItem& poison = LcfStatus->AddNewItem();
  poison.Name = "Poison";
  poison.StatusType = 1;
  poison.Color = 4;
  poison.Priority = 30;
  poison.HitRate = 80;
  // Poison is set to take 5 percent of HP in battle and, on the map, 1 HP for every 4 steps.
  poison.BattleHPPercent = 5;
  poison.MapHPSteps = 4;
  poison.MapHP = 1;
  poison.Message51 = " is poisoned!";
  poison.Message52 = " is poisoned!";
  poison.Message55 = " is no longer poisoned.";
}

// An animation of `cells` frames, one cell each, with a sound on the first frame and a flash.
void Animation(int32_t id, const char* name, const char* sheet, int32_t cells, const char* sound,
               uint8_t flashScope, int32_t r, int32_t g, int32_t b) {
  TLcfAnimationItem& a = LcfAnimation->GetOrCreateItem(id);
  a.Name = name;
  a.GraphicName = sheet;
  // The frames must exist before ItemAt can reach them. Frame f shows cell f of the sheet, both
  // counted from 0.
  a.Patterns.SetCount(cells);
  for (int32_t f = 0; f < cells; ++f) {
    TLcfAnimationCellItem& cell = a.Patterns.ItemAt(f)->Cells.AddNewItem();
    cell.CellIndex = f;
  }
  // Timings count frames from 1, unlike ItemAt above, so the sound falls on the first frame and
  // the flash on the second. They are appended, so the table must have been cleared before, or a
  // second run would double them.
  TLcfAnimationTimingItem& t = a.Timings.AddNewItem();
  t.Frame = 1;
  SetSound(t.Sound, sound);
  TLcfAnimationTimingItem& flash = a.Timings.AddNewItem();
  flash.Frame = 2;
  flash.FlashScope = flashScope;
  flash.FlashRed = r;
  flash.FlashGreen = g;
  flash.FlashBlue = b;
  flash.FlashPower = 20;
}

// The IDs given here are used as plain numbers elsewhere: the skills and weapons name 1 to 3 as
// their battle animation, and the starlight event plays 3.
void Animations() {
  LcfAnimation->Clear();
  Animation(1, "Slash", "Slash", kSlashCells, "Attack", 1, 31, 31, 31);
  Animation(2, "Fire", "Fire", kFireCells, "Fire", 1, 31, 12, 4);
  Animation(3, "Heal", "Heal", kHealCells, "Heal", 1, 12, 31, 16);

  // Battler poses: rows of the heroes' battle sheets.
  // The poses get names of their own: the reset names come from the program's string table,
  // which is not in the game's code page, and every text of the demo is plain ASCII.
  const char* poseNames[kBattlerPoses] = {"Ready",     "Right hand", "Left hand", "Skill",
                                          "Down",      "Hurt",       "Weakened",  "Defend",
                                          "Walk left", "Walk right", "Victory",   "Item"};
  LcfAnimation2->Clear();
  const char* names[2] = {"Alex", "Bryn"};
  // Alex's poses become set 1 and Bryn's set 2, the number that the Mage class and Bryn carry as
  // BattleAnimationSetID.
  for (int32_t s = 0; s < 2; ++s) {
    TLcfAnimation2Item& set = LcfAnimation2->AddNewItem();
    set.Name = names[s];
    // A set has a fixed number of pose slots. Pose p shows row p of the hero's sheet; slots past
    // the drawn poses get an empty name and row 0, so they still point at a row that exists.
    for (int32_t p = 0; p < TLcfAnimation2Item::kPoses; ++p) {
      TLcfBattleMyCharacterItem& pose = *set.Poses.ItemAt(p);
      pose.Name = p < kBattlerPoses ? poseNames[p] : "";
      pose.FileName = names[s];
      pose.RowIndex = p < kBattlerPoses ? p : 0;
    }
  }
}

// The order fixes the IDs: Heal 1, Fire 2, Blaze 3, Power Strike 4, then Return, Escape and Light
// as 5 to 7. The Fire Scroll and the Fighter's learning list use 2 and 4 as bare numbers, the rest
// goes through the skill constants, which must agree with this order.
void Skills() {
  LcfSkill->Clear();
  TLcfSkillItem& heal = LcfSkill->AddNewItem();
  heal.Name = "Heal";
  heal.Description = "Restores the HP of one ally.";
  heal.UseMessage1 = " casts Heal!";
  heal.SPCost = 4;
  // Among these skills, scope 3 is one ally, 0 one enemy and 1 all enemies.
  heal.Scope = 3;
  heal.Power = 30;
  heal.MagicalRate = 3;
  heal.AffectHP = 1;
  heal.BattleAnimation = 3;
  heal.UsableInBattle = 1;
  TLcfSkillItem& fire = LcfSkill->AddNewItem();
  fire.Name = "Fire";
  fire.Description = "Burns one enemy.";
  fire.UseMessage1 = " casts Fire!";
  fire.SPCost = 5;
  fire.Scope = 0;
  fire.Power = 22;
  fire.AffectHP = 1;
  fire.BattleAnimation = 2;
  // One byte per attribute: not Sword, but Fire.
  SetBytes(fire.AttribSet, fire.AttribSetCount, {0, 1});
  TLcfSkillItem& blaze = LcfSkill->AddNewItem();
  blaze.Name = "Blaze";
  blaze.Description = "Burns every enemy.";
  blaze.UseMessage1 = " calls a blaze!";
  blaze.SPCost = 12;
  blaze.Scope = 1;
  blaze.Power = 26;
  blaze.AffectHP = 1;
  blaze.BattleAnimation = 2;
  SetBytes(blaze.AttribSet, blaze.AttribSetCount, {0, 1});
  TLcfSkillItem& strike = LcfSkill->AddNewItem();
  strike.Name = "Power Strike";
  strike.Description = "A heavy blow at one enemy.";
  strike.UseMessage1 = " strikes hard!";
  strike.SPCost = 3;
  strike.Scope = 0;
  strike.Power = 15;
  // The blow draws on the physical rate alone; the magical rate is set to 0 explicitly so that the
  // record's starting value does not count.
  strike.PhysicalRate = 10;
  strike.MagicalRate = 0;
  strike.AffectHP = 1;
  strike.BattleAnimation = 1;
  // A set may be shorter than the table: this one stops after attribute 1, Sword.
  SetBytes(strike.AttribSet, strike.AttribSetCount, {1});
  // Three spells of the field, cast from the menu: back to a place the party has noted, out to
  // the escape point, and light for the village's lamps.
  struct TFieldSpell {
    const char* Name;
    const char* Description;
    uint8_t Type;
    int32_t Cost;
    const char* Sound;
  };
  const TFieldSpell fieldSpells[] = {
      {"Return", "Returns to a place of the waystones.", kSkillTeleport, 4, "Escape"},
      {"Escape", "Leads the party out to safety.", kSkillEscape, 3, "Escape"},
      {"Light", "Lights the lamps of the village.", kSkillSwitch, 2, "Heal"}};
  // The loop sets what the three spells have in common. SkillType tells them apart, and Return and
  // Escape need nothing more here.
  for (const TFieldSpell& f : fieldSpells) {
    TLcfSkillItem& spell = LcfSkill->AddNewItem();
    spell.Name = f.Name;
    spell.Description = f.Description;
    spell.SkillType = f.Type;
    spell.SPCost = f.Cost;
    SetSound(spell.Sound, f.Sound);
  }
  // Light is fetched again by ID for the two fields that only it needs. This works because the
  // constant equals its place in the table, the seventh.
  TLcfSkillItem& light = LcfSkill->GetItem(skill::Light);
  light.SwitchID = kSwitchLampsLit;
  light.UsableOnField = 1;
}

// The order fixes the IDs from Potion as 1 to Ferry Whistle as 13, and the item constants used for
// equipment and drops must agree with it. Each record is finished before the next one is added, so
// no reference has to outlast a growing list.
void Items() {
  LcfItem->Clear();
  // The reference return type is spelled out because a deduced one would be a copy, and the fields
  // set on the result of add would then be lost.
  auto add = [](const char* name, const char* text, uint8_t type, int32_t price) -> TLcfItemItem& {
    TLcfItemItem& i = LcfItem->AddNewItem();
    i.Name = name;
    i.Description = text;
    i.ItemType = type;
    i.Price = price;
    return i;
  };
  add("Potion", "Restores 50 HP.", kItemMedicine, 20).RecoverHP = 50;
  add("Ether", "Restores 20 SP.", kItemMedicine, 60).RecoverSP = 20;
  TLcfItemItem& antidote = add("Antidote", "Cures poison.", kItemMedicine, 15);
  // Condition 1, Down, is left alone and condition 2, Poison, is cured, so the Antidote does not
  // raise the fallen.
  SetBytes(antidote.StatusSet, antidote.StatusSetCount, {0, 1});
  TLcfItemItem& sword = add("Short Sword", "A light blade.", kItemWeapon, 120);
  sword.AttackBonus = 8;
  sword.BattleAnimation = 1;
  // One byte per actor in the order of the player table: Alex may wield the sword and Bryn may
  // not. The staff below has it the other way round.
  SetBytes(sword.ActorSet, sword.ActorSetCount, {1, 0});
  SetBytes(sword.AttribSet, sword.AttribSetCount, {1});
  TLcfItemItem& staff = add("Oak Staff", "A staff that helps spells.", kItemWeapon, 80);
  staff.AttackBonus = 3;
  staff.SpiritBonus = 5;
  staff.BattleAnimation = 1;
  SetBytes(staff.ActorSet, staff.ActorSetCount, {0, 1});
  add("Leather Shield", "A small round shield.", kItemShield, 60).DefenseBonus = 4;
  add("Leather Armor", "Light body armor.", kItemArmor, 100).DefenseBonus = 6;
  add("Cap", "A padded cap.", kItemHelmet, 40).DefenseBonus = 2;
  add("Lucky Charm", "Makes its wearer quicker.", kItemAccessory, 150).AgilityBonus = 4;
  TLcfItemItem& scroll = add("Fire Scroll", "Casts Fire once.", kItemSkillItem, 50);
  // Skill 2 is Fire, so the scroll takes its power, target and animation from the skill record and
  // a change there changes the scroll too.
  scroll.SkillID = 2;
  scroll.UseAsSkill = 1;
  // Items that do what the mage's field spells do, for a party without the mage's SP, and one
  // that calls the harbour's ferryman.
  add("Wayfeather", "Carries you to a place of the waystones.", kItemSkillItem, 40).SkillID =
      skill::Return;
  add("Homing Stone", "Takes the party back to safety.", kItemSkillItem, 30).SkillID =
      skill::Escape;
  add("Ferry Whistle", "Calls the ferryman to the harbour.", kItemSwitch, 25).SwitchID =
      kSwitchFerryCalled;
}

// The mage's spells: the level each is learned at, and its skill.
constexpr int32_t kMageSpells[][2] = {{1, skill::Heal},   {1, skill::Fire},   {5, skill::Blaze},
                                      {1, skill::Return}, {1, skill::Escape}, {1, skill::Light}};

void ClassesAndActors() {
  LcfJob->Clear();
  // Six start values and six growths per level, matched by position and turned into full curves by
  // SetCurves. The mage's second value, 24 with a growth of 5, comes to 44 at level 5.
  const int32_t fighterBase[6] = {48, 6, 14, 12, 6, 10};
  const double fighterGrowth[6] = {14, 2, 2.6, 2.2, 1.0, 1.6};
  const int32_t mageBase[6] = {32, 24, 7, 7, 16, 11};
  const double mageGrowth[6] = {9, 5, 1.2, 1.2, 2.8, 1.7};
  TLcfJobItem& fighter = LcfJob->AddNewItem();
  fighter.Name = "Fighter";
  SetCurves(fighter, fighterBase, fighterGrowth);
  SetCommands(fighter);
  TLcfJobLearningItem& strike = fighter.Learning.AddNewItem();
  strike.Level = 1;
  // Skill 4 is Power Strike; Alex's own learning list below names the same number.
  strike.SkillID = 4;
  TLcfJobItem& mage = LcfJob->AddNewItem();
  mage.Name = "Mage";
  SetCurves(mage, mageBase, mageGrowth);
  SetCommands(mage);
  mage.BattleAnimationSetID = 2;
  // The class and Bryn's own record both read kMageSpells, so a spell added there reaches both
  // lists.
  for (const auto& l : kMageSpells) {
    TLcfJobLearningItem& item = mage.Learning.AddNewItem();
    item.Level = l[0];
    item.SkillID = l[1];
  }

  LcfPlayer->Clear();
  TLcfPlayerItem& alex = LcfPlayer->AddNewItem();
  alex.Name = "Alex";
  alex.Title = "Swordsman";
  alex.CharSetName = kHeroSheet;
  alex.CharIndex = 0;
  alex.FaceName = kFaceSheet;
  alex.FaceIndex = kFaceAlex;
  // Levels stop at 50 although SetCurves fills all 99, so the upper part of the curve goes unused.
  // Alex's first parameter ends at 48 + 14 * 49 = 734.
  alex.MaxLevel = 50;
  alex.ClassID = 1;
  alex.BattleX = 256;
  alex.BattleY = 100;
  // The same arrays as the Fighter class, so actor and class agree whichever of the two curves is
  // read.
  SetCurves(alex, fighterBase, fighterGrowth);
  SetCommands(alex);
  // The slots are weapon, shield, armor, helmet and accessory; 0 leaves a slot empty. The items
  // put here should be ones the hero may use: Alex gets the sword, Bryn the staff.
  alex.InitialEquipment = {item::Sword, item::Shield, item::Armor, 0, 0};
  TLcfPlayerLearningItem& a1 = alex.Learning.AddNewItem();
  a1.Level = 1;
  a1.SkillID = 4;

  TLcfPlayerItem& bryn = LcfPlayer->AddNewItem();
  bryn.Name = "Bryn";
  bryn.Title = "Mage";
  bryn.CharSetName = kHeroSheet;
  bryn.CharIndex = 1;
  bryn.FaceName = kFaceSheet;
  bryn.FaceIndex = kFaceBryn;
  bryn.MaxLevel = 50;
  bryn.ClassID = 2;
  bryn.BattleX = 272;
  bryn.BattleY = 140;
  bryn.BattleAnimationSetID = 2;
  bryn.CriticalOn = 0;
  SetCurves(bryn, mageBase, mageGrowth);
  SetCommands(bryn);
  bryn.InitialEquipment = {item::Staff, 0, item::Armor, item::Cap, 0};
  for (const auto& l : kMageSpells) {
    TLcfPlayerLearningItem& item = bryn.Learning.AddNewItem();
    item.Level = l[0];
    item.SkillID = l[1];
  }
}

void EnemiesAndTroops() {
  // One row per enemy, with the numbers in the order of the fields below. A Drop of 0 means no
  // item, as with both bats.
  struct TEnemy {
    const char* Name;
    const char* Graphic;
    int32_t HP, SP, Atk, Def, Spi, Agi, Exp, Gold, Drop;
    uint8_t Flying;
  };
  const TEnemy enemies[] = {
      {"Slime", "Slime", 30, 0, 12, 6, 5, 6, 6, 10, item::Potion, 0},
      {"Bat", "Bat", 24, 0, 14, 5, 5, 16, 8, 8, 0, 1},
      {"Goblin", "Goblin", 60, 10, 18, 10, 6, 9, 15, 25, item::Antidote, 0},
      // Far too strong for the heroes: the demo's way to the game-over screen.
      {"Giant Bat", "Bat", 999, 0, 250, 200, 100, 60, 0, 0, 0, 1},
  };
  LcfMonster->Clear();
  // The rows become enemies 1 to 4, the numbers that the troops below refer to. The drop chance of
  // 30 is the same for all and has no effect where there is no item to drop.
  for (const TEnemy& e : enemies) {
    TLcfMonsterItem& m = LcfMonster->AddNewItem();
    m.Name = e.Name;
    m.GraphicName = e.Graphic;
    m.MaxHP = e.HP;
    m.MaxSP = e.SP;
    m.Attack = e.Atk;
    m.Defense = e.Def;
    m.Spirit = e.Spi;
    m.Agility = e.Agi;
    m.Exp = e.Exp;
    m.Gold = e.Gold;
    m.DropItemID = e.Drop;
    m.DropChance = 30;
    m.Flying = e.Flying;
  }
  // The goblin also defends now and then.
  TLcfMonsterActItem& guard = LcfMonster->GetItem(3).Actions.AddNewItem();
  // Record 3 is the Goblin, so this number has to follow if the enemy rows are reordered.
  guard.BasicAction = 2;
  guard.Rating = 20;

  // The troops: their names and each member's enemy and place.
  struct TMember {
    int32_t MonsterID, X, Y;
  };
  // Each member is an enemy ID with its x and y on the battle screen. The first troop is enemy 1
  // twice, at (90, 130) and (160, 140).
  const std::pair<const char*, std::vector<TMember>> troops[] = {
      {"Slime x2", {{1, 90, 130}, {1, 160, 140}}},
      {"Bat, Goblin", {{2, 80, 90}, {3, 160, 130}}},
      {"Giant Bat", {{4, 120, 110}}},
  };
  LcfMonGroup->Clear();
  for (const auto& [name, members] : troops) {
    TLcfMonGroupItem& troop = LcfMonGroup->AddNewItem();
    troop.Name = name;
    for (const TMember& member : members) {
      TLcfMonGroupMonsterItem& m = troop.Members.AddNewItem();
      m.MonsterID = member.MonsterID;
      m.X = member.X;
      m.Y = member.Y;
    }
  }
}

void BattleSettings() {
  TLcfBattle& b = *LcfBattle;
  b.BattleLayout = 1;
  b.PlacementKind = 1;
  b.Commands.Clear();
  // A command's kind is not its ID: Attack is the first record with kind 0, Defend the third with
  // kind 3, as kind 2 is not used. SetCommands lists the IDs, so reordering these rows changes
  // what its numbers mean.
  const std::pair<const char*, int32_t> commands[] = {
      {"Attack", 0}, {"Skill", 1}, {"Defend", 3}, {"Item", 4}, {"Escape", 5}};
  for (const auto& [name, kind] : commands) {
    TLcfBattleCMDItem& c = b.Commands.AddNewItem();
    c.Name = name;
    c.CommandKind = kind;
  }
}

// Terrain and passability of every chip of the demo chip set.
void TileSet() {
  LcfChipSet->Clear();
  TLcfChipSetItem& t = LcfChipSet->AddNewItem();
  t.Name = "Village";
  t.GraphicName = kChipSetName;
  // Flags and terrain share the chip index, so each call keeps the two tables in step. Water and
  // autotile kinds are their own index; plain tiles need LowerChip first.
  auto lower = [&](int32_t chip, uint8_t flags, int32_t terrain) {
    t.LowerFlags[static_cast<size_t>(chip)] = flags;
    t.Terrains[static_cast<size_t>(chip)] = static_cast<uint16_t>(terrain);
  };
  // The low four bits open one side of the tile each: 0x0F lets the party through on all four,
  // 0x00 on none.
  const uint8_t kFree = 0x0F, kBlocked = 0x00;
  // Water is blocked for walking, yet its terrain still carries the boat and ship flags set in
  // Terrains. Shallow and deep water differ only in that terrain.
  lower(kWaterShallow, kBlocked, kWater);
  lower(kWaterWalled, kBlocked, kWater);
  lower(kWaterDeep, kBlocked, kDeepWater);
  lower(kAnimFlowers, kFree, kGrass);
  lower(kAnimFountain, kBlocked, kWater);
  lower(kAnimFire, kBlocked, kWall);
  const std::pair<int32_t, int32_t> autotiles[] = {
      {kAutoPath, kPath},   {kAutoTallGrass, kTallGrass}, {kAutoSand, kSand},
      {kAutoCobble, kPath}, {kAutoCarpet, kFloor},        {kAutoHedge, kWall},
      {kAutoSnow, kGrass},  {kAutoCaveFloor, kFloor},     {kAutoCliff, kWall},
      {kAutoSoil, kPath},   {kAutoSwamp, kTallGrass},     {kAutoTiles, kFloor}};
  // Passability follows from the terrain: the hedge and the cliff count as wall and block, the
  // other autotiles are free. A new blocking kind needs only the wall terrain.
  for (const auto& [kind, terrain] : autotiles)
    lower(kind, terrain == kWall ? kBlocked : kFree, terrain);
  const std::pair<int32_t, int32_t> freeTiles[] = {
      {kLowGrass, kGrass},     {kLowGrassTufts, kGrass}, {kLowGrassDots, kGrass},
      {kLowDirt, kPath},       {kLowSand, kSand},        {kLowStone, kPath},
      {kLowWoodFloor, kFloor}, {kLowTileFloor, kFloor},  {kLowDoor, kFloor},
      {kLowDoorMat, kFloor},   {kLowSky, kFloor}};
  // The tile number is moved up by 18 to its chip index, so the door, tile 22, is written at chip
  // 40.
  for (const auto& [n, terrain] : freeTiles) lower(LowerChip(n), kFree, terrain);
  // Everything solid in houses and caves. A plain tile named neither here nor among the free ones
  // keeps the flags and terrain of a new record.
  for (int32_t n : {kLowVoid, kLowRoofTopLeft, kLowRoofTop, kLowRoofTopRight, kLowRoofLeft,
                    kLowRoof, kLowRoofRight, kLowWallLeft, kLowWall, kLowWallRight,
                    kLowWallHighLeft, kLowWallHigh, kLowWallHighRight, kLowWallWindow,
                    kLowInnerWallTop, kLowInnerWall, kLowInnerWallWindow, kLowStoneWall})
    lower(LowerChip(n), kBlocked, kWall);

  // Upper tiles: most objects block; tree crowns and lamp tops are drawn above the characters
  // and leave passing to the ground below; the counter lets the decision key reach across.
  const uint8_t kAbove = 0x1F, kCounter = 0x40;
  // Blocks everything first, so the exceptions have to come after it; run later, this loop would
  // undo them. It starts at 1 and leaves the empty tile 0 alone, since blocking that would close
  // every place without an object.
  for (int32_t u = 1; u < kUpperTilesDrawn; ++u) t.UpperFlags[static_cast<size_t>(u)] = kBlocked;
  for (int32_t u : {kUpTreeTop, kUpLampTop, kUpPineTop, kUpShopSign, kUpInnSign})
    t.UpperFlags[static_cast<size_t>(u)] = kAbove;
  for (int32_t u : {kUpFlowers, kUpMushroom}) t.UpperFlags[static_cast<size_t>(u)] = kFree;
  // This value has none of the four side bits, so counter and table also block walking.
  t.UpperFlags[kUpCounter] = kCounter;
  t.UpperFlags[kUpTable] = kCounter;
  // The frame closes its tile's left and top sides: the party leaves and enters it only by the
  // bottom and the right.
  t.UpperFlags[kUpMirrorFrame] = 0x01 | 0x04;
}

// Many terms are fragments joined with a name or a number at run time, so their leading and
// trailing spaces are part of the text. The amount of gold, for example, goes between the start
// and the end term.
void Vocabulary() {
  TLcfVocabulary& v = *LcfVocabulary;
  v.FirstStrike = "You strike first!";
  v.EscapeFailed = "Could not get away!";
  v.Victory = "Victory!";
  v.Defeat = "The party has fallen...";
  v.ExperienceGained = " experience gained.";
  v.GoldFoundStart = "Found ";
  v.GoldFoundEnd = ".";
  v.ItemFound = " found!";
  v.LevelUp = " reached!";
  v.SkillLearned = " learned!";
  v.BattleStart = "Enemies draw near!";
  v.Miss = "Miss";
  v.Possessed = "Owned";
  v.Equipped = "Equipped";
  v.Currency = "G";
  v.PartyFight = "Fight";
  v.PartyAuto = "Auto";
  v.PartyEscape = "Escape";
  v.MenuItem = "Item";
  v.MenuSkill = "Skill";
  v.MenuEquipment = "Equip";
  v.MenuSave = "Save";
  v.MenuEndGame = "Quit";
  v.TitleNewGame = "New Game";
  v.TitleContinue = "Continue";
  v.TitleShutDown = "Shut Down";
  v.MenuStatus = "Status";
  v.MenuRow = "Row";
  v.MenuOrder = "Order";
  v.MenuWaitOn = "Wait On";
  v.MenuWaitOff = "Wait Off";
  v.Level = "Level";
  v.HP = "HP";
  v.SP = "SP";
  v.NormalCondition = "Normal";
  v.Experience = "EXP";
  v.LevelShort = "Lv";
  v.HPShort = "HP";
  v.SPShort = "SP";
  v.SPCost = "Cost";
  v.Attack = "Attack";
  v.Defense = "Defense";
  v.Spirit = "Spirit";
  v.Agility = "Agility";
  v.Weapon = "Weapon";
  v.Shield = "Shield";
  v.Armor = "Armor";
  v.Helmet = "Helmet";
  v.Accessory = "Other";
  v.SavePrompt = "Save to which slot?";
  v.LoadPrompt = "Load which slot?";
  v.File = "File";
  v.EndGameQuestion = "Quit the game?";
  v.EndGameYes = "Yes";
  v.EndGameNo = "No";
  const char* greetings[3] = {"Welcome! What can I do for you?", "Hello there, traveller.",
                              "Step right up!"};
  // The three shop vocabularies differ only in their greeting.
  for (int i = 0; i < 3; ++i) {
    TLcfVocabularyShop& s = v.Shops[static_cast<size_t>(i)];
    s.ShopTerm1 = greetings[i];
    s.ShopTerm2 = "Anything else?";
    s.ShopTerm3 = "Buy";
    s.ShopTerm4 = "Sell";
    s.ShopTerm5 = "Leave";
    s.ShopTerm6 = "What would you like?";
    s.ShopTerm7 = "How many?";
    s.ShopTerm8 = "Thank you!";
    s.ShopTerm9 = "What will you sell?";
    s.ShopTerm10 = "How many?";
    s.ShopTerm11 = "A fine deal.";
  }
  const char* innGreetings[2] = {"Rest here for ", "A bed costs "};
  // The price stands between the first two terms, as in "Rest here for 10 a night.", hence the
  // space at the end of each greeting and at the start of the second term.
  for (int i = 0; i < 2; ++i) {
    TLcfVocabularyInn& n = v.Inns[static_cast<size_t>(i)];
    n.InnTerm1 = innGreetings[i];
    n.InnTerm2 = " a night.";
    n.InnTerm3 = "Would you like to stay?";
    n.InnTerm4 = "Stay";
    n.InnTerm5 = "Leave";
  }
}

void System() {
  TLcfSystem& s = *LcfSystem;
  s.TitleGraphic = kTitleName;
  s.GameOverGraphic = kGameOverName;
  s.SystemGraphic = kSkinName;
  s.System2Graphic = kSystem2Name;
  // The count must match the list, here and for the menu commands below.
  s.StartParty = {kActorAlex, kActorBryn};
  s.StartPartyCount = 2;
  // Item, skill, equipment, save, status, row, order and the battles' wait mode.
  s.MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};
  s.MenuCommandCount = 8;
  // Songs are named without an extension and must be among those MakeSongs produces; the sounds
  // further down likewise come from MakeSoundEffects.
  SetMusic(s.TitleMusic, "Village");
  SetMusic(s.BattleMusic, "Battle");
  SetMusic(s.VictoryMusic, "Victory");
  SetMusic(s.InnMusic, "Inn");
  // Four songs serve every occasion: the game-over screen plays the inn's at tempo 70 instead of
  // 100, and the vehicles play the village's faster.
  SetMusic(s.GameOverMusic, "Inn", 70);
  // The three vehicles share one sheet and are told apart by index: boat 0, ship 1, airship 2.
  s.BoatGraphic = kVehicleSheet;
  s.BoatIndex = 0;
  s.ShipGraphic = kVehicleSheet;
  s.ShipIndex = 1;
  SetMusic(s.BoatMusic, "Village", 120);
  SetMusic(s.ShipMusic, "Village", 120);
  s.AirshipGraphic = kVehicleSheet;
  s.AirshipIndex = 2;
  SetMusic(s.AirshipMusic, "Village", 140);
  SetSound(s.CursorSound, "Cursor");
  SetSound(s.DecisionSound, "Decision");
  SetSound(s.CancelSound, "Cancel");
  SetSound(s.BuzzerSound, "Buzzer");
  SetSound(s.BattleStartSound, "BattleStart");
  SetSound(s.EscapeSound, "Escape");
  SetSound(s.EnemyAttackSound, "Attack");
  SetSound(s.EnemyDamageSound, "Damage");
  SetSound(s.ActorDamageSound, "Damage");
  SetSound(s.EvasionSound, "Evade");
  SetSound(s.EnemyDeathSound, "Defeat");
  SetSound(s.ItemUseSound, "Item");
  s.TestBackdrop = kBackdropName;
  // The party for test battles is separate from the starting one and has its own level and
  // equipment. Alex wears the cap here, Bryn the charm.
  s.TestParty.Clear();
  TLcfTestPlayerItem& a = s.TestParty.AddNewItem();
  a.ActorID = kActorAlex;
  a.Level = 5;
  a.Equipment = {item::Sword, item::Shield, item::Armor, item::Cap, 0};
  TLcfTestPlayerItem& b = s.TestParty.AddNewItem();
  b.ActorID = kActorBryn;
  // Level 5 is where kMageSpells grants Blaze, so Bryn has every spell of the list in a test
  // battle.
  b.Level = 5;
  b.Equipment = {item::Staff, 0, item::Armor, 0, item::Charm};
}

void SwitchesVariablesAndCommonEvents() {
  LcfSwitch->Clear();
  // The position in the list is the switch's ID, so the names must follow the order of the switch
  // constants: the Light spell and the Ferry Whistle set theirs by number.
  for (const char* name : {"Chest opened", "Slime defeated", "Met the elder", "Inn chest opened",
                           "Lamps lit", "Pedlar's gifts", "Ferry called", "Farm gate cleared"})
    LcfSwitch->AddNewItem().Name = name;
  LcfVariable->Clear();
  for (const char* name : {"Talks", "Battles won"}) LcfVariable->AddNewItem().Name = name;

  // Called by the elder: the whole party is healed.
  LcfCommonEvent->Clear();
  // The first record after the clearing, so this event has ID 1.
  TLcfCommonEventItem& rest = LcfCommonEvent->AddNewItem();
  rest.Name = "Rest";
  rest.Script.Clear();
  TEventLineValue sound;
  sound.Code = kCmdPlaySound;
  sound.Text = "Heal";
  sound.Params = {100, 100, 50};
  rest.Script.AddLine(sound);
  TEventLineValue recover;
  recover.Code = kCmdFullRecovery;
  recover.Params = {0, 0};
  rest.Script.AddLine(recover);
  // An empty line closes the script, after the sound and the recovery; the starlight script ends
  // the same way.
  rest.Script.AddLine(TLcfEventScriptLine{});
}

// Called by the observatory's telescope: the healing light and a white flash on the event that
// runs the script, each waited for. A common event runs for no event of the map, so neither has
// a character to show on; the script still takes their time. Added after the arena's.
void StarlightCommonEvent() {
  // Asked for by its fixed ID, so it does not matter how many events the arena has added before.
  // Clearing the script keeps the lines from doubling if the record already exists.
  TLcfCommonEventItem& starlight = LcfCommonEvent->GetOrCreateItem(kCommonEventStarlight);
  starlight.Name = "Starlight";
  starlight.Script.Clear();
  constexpr int32_t kThisEvent = 10005, kHealAnimation = 3;
  // Each row gives the command code, a zero, the text and the parameters. The 1 in the first two
  // rows makes the script wait, so the message opens only after the animation and the flash have
  // had their time.
  const TEventLineValue lines[] = {
      {kCmdMapAnimation, 0, "", {kHealAnimation, kThisEvent, 1, 0}},
      {kCmdFlashCharacter, 0, "", {kThisEvent, 31, 31, 31, 31, 10, 1}},
      {kCmdShowMessage, 0, "Starlight falls through the glass.", {}},
  };
  for (const TEventLineValue& line : lines) starlight.Script.AddLine(line);
  starlight.Script.AddLine(TLcfEventScriptLine{});
}

}  // namespace

void WriteDemoDatabase(const std::string& gameFolder) {
  // Has to exist through all the calls below: the builders fill the global tables without naming
  // it, and its SaveToFile writes them out at the end.
  TLcfDataBase db;
  Terrains();
  AttributesAndConditions();
  Animations();
  Skills();
  Items();
  ClassesAndActors();
  EnemiesAndTroops();
  BattleSettings();
  TileSet();
  Vocabulary();
  System();
  // Clears the common events, so the arena's and the starlight event must be added after this call
  // or they would be lost.
  SwitchesVariablesAndCommonEvents();
  AddArenaDatabase();
  StarlightCommonEvent();
  // The file name is appended directly, so gameFolder must end with a path separator.
  db.SaveToFile(gameFolder + TLcfDataBase::kFileName);
}

}  // namespace demo
