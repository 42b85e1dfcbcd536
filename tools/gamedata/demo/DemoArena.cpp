// The arena's records in the demo's database: the ward, the sparkle, the bow, the flaming blade
// and the warding cloak, the arena's four enemies and their troops with the events that arm the
// hero, start the clock and smoke the party out, the healer's common event after a lost pit
// fight, the weapon graphics of both battle sets and the mage's sparkling cast.
#include <array>
#include <string>
#include <vector>

#include "DemoArena.h"
#include "data/DataBaseObj.h"
#include "data/EventCommands.h"

namespace demo {
namespace {

using namespace arena;

// Event lines into a script list, ended by a line of code 0.
void Script(TLcfEventScriptList& list, const std::vector<TEventLineValue>& lines) {
  list.Clear();
  for (const TEventLineValue& line : lines) list.AddLine(line);
  list.AddLine(TLcfEventScriptLine{});
}

// The actor-target operands of the actor commands: actor 1, Alex.
TEventLineValue EquipAlex(int32_t itemId) {
  return {kCmdChangeEquipment, 0, "", {1, kActorAlex, 0, 0, itemId}};
}

// Trigger bits of battle event pages.
enum : uint16_t { kTriggerPartyTurn = 0x08, kTriggerActorTurn = 0x100 };

void Ward() {
  TLcfStatusItem& ward = LcfStatus->GetOrCreateItem(kStateWard);
  ward.Name = "Ward";
  ward.Color = 3;
  ward.Priority = 40;
  // Doubles the defense, and lasts only as long as the battle.
  ward.AffectDefense = 1;
  ward.ParameterRate = 1;
}

void Sparkle() {
  TLcfAnimationItem& a = LcfAnimation->GetOrCreateItem(kAnimationSparkle);
  a.Name = "Sparkle";
  a.GraphicName = "Sparkle";
  a.Patterns.SetCount(kSparkleCells);
  for (int32_t f = 0; f < kSparkleCells; ++f)
    a.Patterns.ItemAt(f)->Cells.AddNewItem().CellIndex = f;
  // The mage casts in a sparkle of her own: the skill pose of her set is the animation.
  TLcfAnimation2Item& mage = LcfAnimation2->GetItem(2);
  TLcfBattleMyCharacterItem& pose = *mage.Poses.ItemAt(kBattlerPoses);
  pose.Name = "Sparkle";
  pose.PoseKind = 1;
  pose.PoseAnimation = kAnimationSparkle;
  TLcfCBADataItem& fire = LcfSkill->GetItem(skill::Fire).Animations.GetOrCreateItem(kActorBryn);
  fire.SkillPose = kBattlerPoses;
}

void WeaponGraphics() {
  const char* names[kWeaponRows] = {"Sword", "Bow", "Arrow", "Staff"};
  for (int32_t set = 1; set <= LcfAnimation2->Count(); ++set)
    for (int32_t row = 0; row < kWeaponRows; ++row) {
      TLcfCBAWeaponItem& graphic = *LcfAnimation2->GetItem(set).Weapons.ItemAt(row);
      graphic.Name = names[row];
      graphic.FileName = kWeaponSheet;
      graphic.RowIndex = row;
    }
  // The sword takes the first graphic as every weapon does by default; the staff names its own
  // for the mage.
  LcfItem->GetItem(item::Staff).Animations.GetOrCreateItem(kActorBryn).CbaValue4 = kWeaponStaff;
}

void Weapons() {
  auto weapon = [](int32_t id, const char* name, const char* text, int32_t price, int32_t attack,
                   int32_t animation) -> TLcfItemItem& {
    TLcfItemItem& i = LcfItem->GetOrCreateItem(id);
    i.Name = name;
    i.Description = text;
    i.ItemType = kItemWeapon;
    i.Price = price;
    i.AttackBonus = attack;
    i.BattleAnimation = animation;
    i.ActorSet = {1, 0};
    i.ActorSetCount = 2;
    return i;
  };
  // The bow shoots an arrow that flies to the enemy; the blow's slash plays when it arrives.
  TLcfItemItem& bow = weapon(kItemBow, "Hunting Bow", "Shoots arrows from afar.", 200, 12, 1);
  TLcfCBADataItem& shot = *bow.Animations.ItemAt(0);
  shot.Ranged = 1;
  shot.CbaValue4 = kWeaponBow;
  shot.CbaValue9 = kWeaponArrow;
  // The blade burns: in the hero's hand it is drawn as the fire animation itself.
  TLcfItemItem& blade =
      weapon(kItemFlameBlade, "Flame Blade", "A blade wrapped in fire.", 400, 16, 2);
  TLcfCBADataItem& flame = *blade.Animations.ItemAt(0);
  flame.CbaValue3 = 1;
  flame.CbaValue13 = 2;
  // The cloak wards its wearer in battle only.
  TLcfItemItem& cloak = LcfItem->GetOrCreateItem(kItemWardCloak);
  cloak.Name = "Ward Cloak";
  cloak.Description = "Wards its wearer in battle.";
  cloak.ItemType = kItemAccessory;
  cloak.Price = 150;
  cloak.StateEffectMode = 1;
  cloak.StatusSet = {0, 0, 1};
  cloak.StatusSetCount = 3;
}

void Enemies() {
  struct TEnemy {
    const char* Name;
    const char* Graphic;
    int32_t Hue, HP, Atk, Def, Agi;
  };
  const TEnemy enemies[] = {
      {"Dummy", "Goblin", 60, 100, 1, 1, 1},
      {"Golem", "Slime", 180, 9999, 1, 60, 5},
      {"Thief", "Goblin", 200, 50, 10, 8, 30},
      {"Champion", "Bat", 270, 9999, 999, 999, 250},
  };
  int32_t id = LcfMonster->Count();
  for (const TEnemy& e : enemies) {
    TLcfMonsterItem& m = LcfMonster->GetOrCreateItem(++id);
    m.Name = e.Name;
    m.GraphicName = e.Graphic;
    m.Hue = e.Hue;
    m.MaxHP = e.HP;
    m.Attack = e.Atk;
    m.Defense = e.Def;
    m.Spirit = 1;
    m.Agility = e.Agi;
    m.Exp = 1;
    m.Gold = 1;
  }
}

// A troop of the arena's enemies (by their place after the demo's four), at the given places.
TLcfMonGroupItem& Troop(int32_t id, const char* name, std::vector<std::array<int32_t, 3>> members) {
  TLcfMonGroupItem& troop = LcfMonGroup->GetOrCreateItem(id);
  troop.Name = name;
  for (const auto& [enemy, x, y] : members) {
    TLcfMonGroupMonsterItem& m = troop.Members.AddNewItem();
    m.MonsterID = 4 + enemy;
    m.X = x;
    m.Y = y;
  }
  return troop;
}

// A page of a troop that starts on the party's first turn, before any command.
TLcfBattleEventPageItem& AtTheStart(TLcfMonGroupItem& troop, int32_t page) {
  TLcfBattleEventPageItem& p = troop.Pages.GetOrCreateItem(page);
  p.Trigger.Flags = kTriggerPartyTurn;
  p.Trigger.TurnA = 0;
  p.Trigger.TurnB = 0;
  return p;
}

void Troops() {
  // The dummies hand the hero the bow and the cloak at once, and the blade once he has taken his
  // second command.
  TLcfMonGroupItem& dummies = Troop(kTroopDummies, "Dummies", {{1, 70, 100}, {1, 120, 150}});
  Script(AtTheStart(dummies, 1).Script, {EquipAlex(kItemBow), EquipAlex(kItemWardCloak)});
  TLcfBattleEventPageItem& blade = dummies.Pages.GetOrCreateItem(2);
  blade.Trigger.Flags = kTriggerActorTurn;
  blade.Trigger.ActorTurnID = kActorAlex;
  blade.Trigger.ActorTurnA = 0;
  blade.Trigger.ActorTurnB = 2;
  Script(blade.Script, {EquipAlex(kItemFlameBlade)});
  // The golem is fought against a clock that runs in battle; it does not fall in time.
  TLcfMonGroupItem& golem = Troop(kTroopGolem, "Golem", {{2, 100, 120}});
  Script(AtTheStart(golem, 1).Script, {{kCmdTimer, 0, "", {0, 0, kGolemSeconds, 0, 0, 0}},
                                       {kCmdTimer, 0, "", {1, 0, 0, 1, 1, 0}}});
  // The thief smokes the party out of the battle before it can act.
  TLcfMonGroupItem& thief = Troop(kTroopThief, "Thief", {{3, 100, 120}});
  Script(AtTheStart(thief, 1).Script, {{kCmdShowMessage, 0, "The thief throws a smoke bomb!"},
                                       {kCmdForceBattleEnd, 0, "", {0, 0}}});
  Troop(kTroopChampion, "Champion", {{4, 100, 110}});
}

void Care() {
  // After a lost pit fight the party wakes in the arena, the healer's work done.
  TLcfCommonEventItem& care = LcfCommonEvent->GetOrCreateItem(kCommonEventPatchedUp);
  care.Name = "Patched up";
  Script(care.Script, {{kCmdFullRecovery, 0, "", {0, 0}},
                       {kCmdShowMessage, 0, "The arena's healer patches you up."}});
  TLcfBattle& b = *LcfBattle;
  b.DefeatContinue = 1;
  b.DefeatTeleport = 1;
  b.DefeatMapID = kMapTrials;
  b.DefeatX = kCareX;
  b.DefeatY = kCareY;
  b.DefeatDirection = 4;
  b.DefeatCommonEvent = kCommonEventPatchedUp;
}

}  // namespace

void AddArenaDatabase() {
  Ward();
  Sparkle();
  WeaponGraphics();
  Weapons();
  Enemies();
  Troops();
  Care();
}

}  // namespace demo
