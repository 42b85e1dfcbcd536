#pragma once
// The equipment screen and the status screen of the menu. Both show one party member and move to
// the previous or next member with left and right; both show the five equipment slots.
#include <array>
#include <cstdint>

#include "scenes/GameListWindows.h"
#include "scenes/GameWindows.h"

class TLcfgPlayerItem;

// The five slots with their words and the names of what is in them.
class TLcfEquipSubWindow2 : public TLcfWindow {
 public:
  void ShowActor(int32_t actorId);
  void Refresh() override;

  int32_t ActorId = 0;
};

// The actor's name and the four parameters before a change and, while a candidate is previewed,
// after it.
class TLcfEquipSubWindow1 : public TLcfWindow {
 public:
  void ShowActor(int32_t actorId);
  void Refresh() override;
  // The parameters before the change; Preview holds the values after it.
  void SetBefore(const std::array<int32_t, 4>& values) { Before = values; }

  int32_t ActorId = 0;
  bool Previewing = false;
  std::array<int32_t, 4> Before{};
  std::array<int32_t, 4> Preview{};
};

// The candidate list of the equipment screen, which owns the help line, the parameter window and
// the slot window, and handles the whole screen's input itself; the menu waits until it is no
// longer visible.
class TLcfEquipWindow : public TLcfWindow {
 public:
  void SetupActor(int32_t actorId);
  void DrawItem(int x, int y, int index) override;
  void Update() override;
  void Draw() override;
  void Release() override;

  TLcfHelpWindow Help;
  TLcfEquipSubWindow1 Parameters;
  TLcfEquipSubWindow2 Slots;
  int32_t ActorId = 0;
  int32_t Slot = 0;
  std::array<int32_t, 5> Remembered{};
  // The candidate last previewed; -1 none yet.
  int32_t Previewed = -1;

 private:
  TLcfgPlayerItem* Actor() const;
  int32_t CandidateAt(int32_t index) const;
  void LayOut();
  void RefreshList();
  void UpdateHelp();
  void UpdateSlots();
  void UpdateList();
  void Restore();
  void ChangeMember(int step);
};

// The HP, SP and EXP of the status screen.
class TLcfStatusViewHpWindow : public TLcfWindow {
 public:
  void ShowActor(int32_t actorId);
};

// The four parameters of the status screen.
class TLcfStatusViewAbirityWindow : public TLcfWindow {
 public:
  void ShowActor(int32_t actorId);
};

// The status screen: face, row, name, class, title, condition and level, with its three
// companions; left and right move to another member.
class TLcfStatusViewWindow : public TLcfWindow {
 public:
  void SetupActor(int32_t actorId);
  void Update() override;
  void Draw() override;
  void Release() override;

  TLcfStatusViewHpWindow HpWindow;
  TLcfStatusViewAbirityWindow AbilityWindow;
  TLcfEquipSubWindow2 EquipWindow;
  int32_t ActorId = 0;

 private:
  void LayOut();
};

// Moves the screen of one member to the previous (Step -1) or next member of the party, wrapping:
// the cursor sound, a fade out, the new member, a fade in. Nothing with fewer than two members.
// Returns the new actor, or 0 when nothing moved.
int32_t MenuNextMember(int32_t actorId, int step);
// Which way left or right was pressed this frame: -1, +1, or 0.
int MenuMemberStep();
