/*
 * Carries out the event commands that change actors. Most handlers hand ChangeActors a small
 * function; it gathers the actors named by p0 and p1, applies the function to each in turn and
 * then has the map check for game over. The command's own parameters therefore start at p2, which
 * in many of them is 0 to give or raise and 1 to take or lower; another value changes no actor,
 * though the check still runs. The repeated battle command, name, title, graphic and face take
 * their actor straight from p0 and skip the check.
 */
#include "game/EC_Actors.h"
#include "game/LGD_ScriptData.h"

#include <algorithm>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "game/EC_Variables.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/Random.h"

namespace {

// The actors a line names by the common rule. The party's ids are copied first, so a command
// that changes the party cannot disturb the walk.
std::vector<TLcfgPlayerItem*> TargetActors(const TLcfEventScriptLine& line) {
  // Holds pointers to actors that LcfgPlayer keeps, so the list is for use at once and not for
  // storing. It stays empty when there is no LcfgPlayer.
  std::vector<TLcfgPlayerItem*> actors;
  if (!LcfgPlayer) return actors;
  switch (line.GetParam(0)) {
    case 0:
      if (LcfgPartyInfo)
        for (uint16_t id : std::vector<uint16_t>(LcfgPartyInfo->Members))
          actors.push_back(&LcfgPlayer->GetItem(id));
      break;
    case 1:
      actors.push_back(&LcfgPlayer->GetItem(line.GetParam(1)));
      break;
    default:
      actors.push_back(&LcfgPlayer->GetItem(GetGameVariable(line.GetParam(1))));
      break;
  }
  return actors;
}

// Applies a change to every target actor, then lets the map check for game over.
template <class F>
void ChangeActors(const TLcfEventScriptLine& line, F change) {
  // The whole list is built before the first change runs, so a change cannot alter who is visited.
  for (TLcfgPlayerItem* actor : TargetActors(line)) change(*actor);
  // Checked once after the walk, not after each actor, so the map sees the party with every change
  // applied. Outside the field scene the check is left out.
  if (SceneIsField()) GameSeams.Field->CheckGameOver();
}

// The slot an equipped item goes into: its type's slot, except that a second weapon goes into
// the second hand when the actor wields two and neither weapon needs both hands. -1 for an item
// that is not worn.
int32_t SlotForItem(const TLcfgPlayerItem& actor, int32_t itemId) {
  const TLcfItemItem* item = LcfItem ? LcfItem->FindItem(itemId) : nullptr;
  if (!item || item->ItemType < kItemWeapon || item->ItemType > kItemAccessory) return -1;
  // A weapon gives slot 0, and the other worn types follow by their distance from it.
  int32_t slot = item->ItemType - kItemWeapon;
  // Only an empty second hand is filled. With a one-handed weapon in slot 0 and nothing in slot 1,
  // another one-handed weapon goes to slot 1; with both slots taken it goes to slot 0.
  if (item->IsWeapon() && actor.TwoWeapons && actor.GetEquipment(1) == 0) {
    const TLcfItemItem* held = actor.EquippedItem(0);
    if (held && held->IsWeapon() && !held->IsTwoHanded() && !item->IsTwoHanded()) slot = 1;
  }
  return slot;
}

// Looks in both hands, since slot 1 may hold a weapon or something else.
bool HoldsWeapon(const TLcfgPlayerItem& actor) {
  for (int32_t slot = 0; slot <= 1; ++slot)
    if (const TLcfItemItem* item = actor.EquippedItem(slot); item && item->IsWeapon()) return true;
  return false;
}

}  // namespace

void CmdRepeatedBattleCommand(TLcfgBaseScripter&, TLcfgScriptData&,
                              const TLcfEventScriptLine& line) {
  // FindItem may give no actor, and the command then changes nothing.
  TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(line.GetParam(0)) : nullptr;
  if (!actor) return;
  actor->RepeatCommand = line.GetParam(1);
  actor->RepeatCount = line.GetParam(2);
}

void CmdChangeClass(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  ChangeActors(line, [&line](TLcfgPlayerItem& a) {
    ChangeJob(a, line.GetParam(2), line.GetParam(3) != 0, line.GetParam(4) != 0, line.GetParam(5),
              line.GetParam(6));
  });
}

void CmdChangeBattleCommands(TLcfgBaseScripter&, TLcfgScriptData&,
                             const TLcfEventScriptLine& line) {
  ChangeActors(line, [&line](TLcfgPlayerItem& a) {
    a.ChangeBattleCommand(line.GetParam(2), line.GetParam(3) != 0);
  });
}

// The amount is read once before the walk, so every actor gets the same one even if it comes from
// a variable. Level, parameters, skills, HP and SP do likewise.
void CmdChangeExperience(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t amount = CommandOperand(line.GetParam(3), line.GetParam(4));
  ChangeActors(line, [&line, amount](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.GainExp(amount, line.GetParam(5) != 0);
    else if (line.GetParam(2) == 1)
      a.LoseExp(amount);
  });
}

void CmdChangeLevel(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t levels = CommandOperand(line.GetParam(3), line.GetParam(4));
  ChangeActors(line, [&line, levels](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.RaiseLevel(levels, line.GetParam(5) != 0);
    else if (line.GetParam(2) == 1)
      a.LowerLevel(levels);
  });
}

// p3 picks the parameter here, so the operand sits one place later, in p4 and p5.
void CmdChangeParameters(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t amount = CommandOperand(line.GetParam(4), line.GetParam(5));
  ChangeActors(line, [&line, amount](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.ChangeParameterBonus(line.GetParam(3), amount);
    else if (line.GetParam(2) == 1)
      a.LowerParameterBonus(line.GetParam(3), amount);
  });
}

void CmdChangeSkills(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t skill = CommandOperand(line.GetParam(3), line.GetParam(4));
  ChangeActors(line, [&line, skill](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.LearnSkill(skill);
    else if (line.GetParam(2) == 1)
      a.ForgetSkill(skill);
  });
}

// The slot depends on what each actor already wears, so the same item may go to different slots
// for different actors.
void CmdChangeEquipment(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  ChangeActors(line, [&line](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0) {
      int32_t item = CommandOperand(line.GetParam(3), line.GetParam(4));
      int32_t slot = SlotForItem(a, item);
      // An item that is not worn gives -1 and leaves the equipment as it was.
      if (slot >= 0) ChangeEquipment(a, slot, item);
    } else if (line.GetParam(2) == 1) {
      int32_t slot = line.GetParam(3);
      // kSlots, one past the last slot, stands for all of them.
      if (slot == TLcfgPlayerItem::kSlots) {
        for (int32_t s = 0; s < TLcfgPlayerItem::kSlots; ++s) Unequip(a, s);
      } else {
        Unequip(a, slot);
      }
    }
    // Tested after the change, so the new equipment decides. A change of armour is reported too
    // while a weapon is held.
    if (InBattle() && HoldsWeapon(a)) GameSeams.Battle->WeaponChanged(a.ID);
  });
}

void CmdChangeHP(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t amount = CommandOperand(line.GetParam(3), line.GetParam(4));
  ChangeActors(line, [&line, amount](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.RecoverHP(amount);
    else if (line.GetParam(2) == 1)
      a.DamageHPWithPopup(amount, line.GetParam(5) != 0);
  });
}

void CmdChangeSP(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t amount = CommandOperand(line.GetParam(3), line.GetParam(4));
  ChangeActors(line, [&line, amount](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.RecoverSP(amount);
    else if (line.GetParam(2) == 1)
      a.DamageSP(amount);
  });
}

// The state is p3 itself; unlike the skill command, no operand is resolved first.
void CmdChangeState(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  ChangeActors(line, [&line](TLcfgPlayerItem& a) {
    if (line.GetParam(2) == 0)
      a.AddState(line.GetParam(3));
    else if (line.GetParam(2) == 1)
      a.RemoveState(line.GetParam(3));
  });
}

void CmdFullRecovery(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  ChangeActors(line, [](TLcfgPlayerItem& a) { a.RecoverAll(); });
}

// Each reduction is divided, and so rounded, on its own. Strength 100 against defense 80 at factor
// 50 and spirit 40 at factor 40 gives 100 - 10 - 2 = 88.
int32_t EventAttackDamage(const TLcfgUnitItem& target, int32_t strength, int32_t defenseFactor,
                          int32_t spiritFactor, int32_t variance) {
  // In 64 bits: a factor times a parameter overflows 32 bits for large factors.
  int64_t damage = int64_t{strength} - int64_t{defenseFactor} * target.GetDefense() / 400 -
                   int64_t{spiritFactor} * target.GetSpirit() / 800;
  // Clamped before the spread, so a strong defense gives 0 and the spread's width is never worked
  // out from a negative damage.
  damage = std::clamp<int64_t>(damage, 0, INT32_MAX);
  if (variance > 0) {
    // The width is at least 1, so small damage still varies: 5 at variance 1 gives 5 / 10 = 0,
    // raised to 1.
    int64_t d = std::max<int64_t>(1, damage * variance / 10);
    // Full variance on the largest damage would make d + 1 one too big for 32 bits.
    int32_t n = static_cast<int32_t>(std::min<int64_t>(d + 1, INT32_MAX));
    // Taking off half the width centres the spread: damage 100 at variance 4 has d 40, so
    // RandomInt(41) - 20 is added.
    damage += RandomInt(n) - d / 2;
  }
  // The spread can push a damage near INT32_MAX past it, hence a second clamp before narrowing.
  return static_cast<int32_t>(std::clamp<int64_t>(damage, INT32_MIN, INT32_MAX));
}

// Damage is worked out per actor, with that actor's defense and a draw of its own. With several
// targets the variable in p7 ends up holding the last one's damage.
void CmdAttackDamage(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  ChangeActors(line, [&line](TLcfgPlayerItem& a) {
    int32_t damage = EventAttackDamage(a, line.GetParam(2), line.GetParam(3), line.GetParam(4),
                                       line.GetParam(5));
    // The damage as computed, before the HP clamp it.
    if ((line.GetParam(6) & 0xFF) != 0) SetGameVariable(line.GetParam(7), damage);
    a.DamageHP(damage, true);
  });
}

void CmdChangeActorName(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgPlayer) LcfgPlayer->GetItem(line.GetParam(0)).SetName(std::string(line.Text));
}

void CmdChangeActorTitle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgPlayer) LcfgPlayer->GetItem(line.GetParam(0)).SetTitle(std::string(line.Text));
}

void CmdChangeActorGraphic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPlayer) return;
  LcfgPlayer->GetItem(line.GetParam(0))
      .SetCharSet(std::string(line.Text), line.GetParam(1), line.GetParam(2) != 0);
  // Called whichever actor was changed, so the walking figure follows when the leader is the one.
  if (LcfgParty) LcfgParty->UpdateGraphicFromLeader();
}

void CmdChangeActorFace(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPlayer) return;
  int32_t actorId = line.GetParam(0);
  LcfgPlayer->GetItem(actorId).SetFace(std::string(line.Text), line.GetParam(1));
  if (!LcfgPartyInfo) return;
  // Reloads the face only at places where this actor stands; an actor outside the party just has
  // the new face recorded.
  for (int32_t place = 0; place < LcfgPartyInfo->MemberCount(); ++place)
    if (LcfgPartyInfo->GetMemberID(place) == actorId) LcfgPartyInfo->LoadMemberFace(place);
}
