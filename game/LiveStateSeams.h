#pragma once
// The live-state units that the map events and the party character read and change but that
// come with their own units: the party-wide state and the actors, and the screen effects. Each
// installs itself in LiveStateSeams when it is made; until then the named stand-ins answer:
// nobody is in the party, nothing is held, the timers stand at 0. Every method is pure.
#include <cstdint>
#include <string>

class TLcfgCharacter;

class TPartyStateSeam {
 public:
  virtual ~TPartyStateSeam() = default;
  virtual bool HasItem(int32_t itemId) const = 0;
  virtual bool IsMember(int32_t actorId) const = 0;
  // Seconds left on timer 1 or 2.
  virtual int32_t TimerSeconds(int32_t timer) const = 0;
  virtual void SubtractGold(int32_t amount) = 0;
  // A step of the party on the map: the step counter, then each member's state effects.
  virtual void CountStep() = 0;
  virtual void ApplyStepEffects() = 0;
  // Each member without armour against terrain damage loses the HP (never below 1); the number
  // of members that lost HP.
  virtual int32_t DamageOnTerrain(int32_t hp) = 0;
  // Each member recovers the HP.
  virtual void HealOnTerrain(int32_t hp) = 0;
  // The first member's map graphic; false with an empty party.
  virtual bool LeaderGraphic(std::string& sheet, int32_t& index, int32_t& transparency) const = 0;
};

// Nobody in the party, nothing held, the timers at 0; steps and terrain do nothing.
class TPartyStateStandIn : public TPartyStateSeam {
 public:
  bool HasItem(int32_t /*itemId*/) const override { return false; }
  bool IsMember(int32_t /*actorId*/) const override { return false; }
  int32_t TimerSeconds(int32_t /*timer*/) const override { return 0; }
  void SubtractGold(int32_t /*amount*/) override {}
  void CountStep() override {}
  void ApplyStepEffects() override {}
  int32_t DamageOnTerrain(int32_t /*hp*/) override { return 0; }
  void HealOnTerrain(int32_t /*hp*/) override {}
  bool LeaderGraphic(std::string& /*sheet*/, int32_t& /*index*/,
                     int32_t& /*transparency*/) const override {
    return false;
  }
};

class TScreenSeam {
 public:
  virtual ~TScreenSeam() = default;
  virtual void Flash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames) = 0;
};

// No screen to flash.
class TScreenStandIn : public TScreenSeam {
 public:
  void Flash(int32_t /*red*/, int32_t /*green*/, int32_t /*blue*/, int32_t /*level*/,
             int32_t /*frames*/) override {}
};

struct TLiveStateSeams {
  TPartyStateSeam* Party;
  TScreenSeam* Screen;
};

extern TLiveStateSeams LiveStateSeams;
const TLiveStateSeams& LiveStateStandIns();
// Puts the stand-ins back.
void ResetLiveStateSeams();
// The name of the first seam that still holds its stand-in, or null.
const char* FirstStandInLiveStateSeam();
