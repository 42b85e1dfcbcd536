#pragma once
// The live-state units that the map events and the party character read and change but that
// come with their own units: the party-wide state and the actors, and the screen effects. Each
// installs itself in LiveStateSeams; until then stand-ins answer: nobody is in the party, nothing
// is held, the timers stand at 0.
#include <cstdint>
#include <string>

class TLcfgCharacter;

class TPartyStateSeam {
 public:
  virtual ~TPartyStateSeam() = default;
  virtual bool HasItem(int32_t /*itemId*/) const { return false; }
  virtual bool IsMember(int32_t /*actorId*/) const { return false; }
  // Seconds left on timer 1 or 2.
  virtual int32_t TimerSeconds(int32_t /*timer*/) const { return 0; }
  virtual void SubtractGold(int32_t /*amount*/) {}
  // A step of the party on the map: the step counter, then each member's state effects.
  virtual void CountStep() {}
  virtual void ApplyStepEffects() {}
  // Each member without armour against terrain damage loses the HP (never below 1); the number
  // of members that lost HP.
  virtual int32_t DamageOnTerrain(int32_t /*hp*/) { return 0; }
  // Each member recovers the HP.
  virtual void HealOnTerrain(int32_t /*hp*/) {}
  // The first member's map graphic; false with an empty party.
  virtual bool LeaderGraphic(std::string& /*sheet*/, int32_t& /*index*/,
                             int32_t& /*transparency*/) const {
    return false;
  }
};

class TScreenSeam {
 public:
  virtual ~TScreenSeam() = default;
  virtual void Flash(int32_t /*red*/, int32_t /*green*/, int32_t /*blue*/, int32_t /*level*/,
                     int32_t /*frames*/) {}
};

struct TLiveStateSeams {
  TPartyStateSeam* Party;
  TScreenSeam* Screen;
};

extern TLiveStateSeams LiveStateSeams;
// Puts the stand-ins back.
void ResetLiveStateSeams();
