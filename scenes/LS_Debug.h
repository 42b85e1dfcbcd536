#pragma once
// The tester's page of a test play, opened from the map with F9: every switch and variable of the
// database in groups of ten, switches toggled and variables edited digit by digit, then back to
// the map or to the battle in progress. The mode, the groups and the right cursor are kept from
// one visit to the next.
#include <cstdint>
#include <string>

#include "scenes/GameWindows.h"
#include "scenes/LS_Base.h"

// The group list: ten rows of ten ids each, a page of a hundred ids.
class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  void Refresh() override;
  // 0 switches, 1 variables; the group whose page is shown.
  int Mode = 0;
  int32_t Group = 0;
};

// The ten ids of the current group with their names and values.
class TLcfDebugRightWindow : public TLcfWindow {
 public:
  void Refresh() override;
  int Mode = 0;
  int32_t Group = 0;
};

// The signed eight-cell editor of a variable: the sign and seven digits.
class TLcfDebugValueWindow : public TLcfWindow {
 public:
  static constexpr int kCells = 8;
  static constexpr int32_t kLargest = 9999999;

  void SetupValue(int32_t theValue);
  void Refresh() override;
  void Update() override;
  // The text edited: the sign, then the magnitude in seven digits.
  const std::string& Text() const { return EditText; }

  int32_t Value = 0;

 private:
  void Rebuild();
  std::string EditText;
};

class TLcfDebugScene : public TLcfScene {
 public:
  static constexpr int kSwitches = 0;
  static constexpr int kVariables = 1;

  // The windows released; what is kept between visits stays.
  void Reset() override;
  void Update() override;
  void Draw() override;
  // Asked by the battle: the page run over it (RunOver).
  void Receive(const TSceneRequest& request) override;

  bool Prepared = false;
  TLcfDebugLeftWindow LeftWindow;
  TLcfDebugRightWindow RightWindow;
  TLcfDebugValueWindow ValueWindow;

  // Kept between visits.
  int Mode = kSwitches;
  int32_t SwitchGroup = 0;
  int32_t VariableGroup = 0;
  int RightCursor = 0;

 private:
  // The tester's page run whole over a scene that goes on afterwards (a battle): frame by frame
  // until it leaves, then the scene that was running takes over again.
  void RunOver();
  void Prepare();
  void Leave();
  int32_t& Group() { return Mode == kSwitches ? SwitchGroup : VariableGroup; }
  int32_t CountOfMode() const;
  // The two windows shown again for the mode and group now.
  void RefreshPages();
  void UpdateLeft();
  void UpdateRight();
  void UpdateValue();
};

// How many switches or variables the database names.
int32_t DebugSwitchCount();
int32_t DebugVariableCount();
