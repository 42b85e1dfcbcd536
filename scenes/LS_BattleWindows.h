#pragma once
// The battle's own windows: the status window (one row per member with the time gauges, also used
// to choose an ally), the actor command window (the commanded actor's battle commands and the row
// change), the enemy target window with its strip of the chosen enemy's states, and the
// four-line battle message window. Where each stands depends on the battle layout.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/GameWindows.h"

// The battle layout in force (0, 1 or 2), the window places follow it: the battle scene's, which
// a battle test may choose, else the database's.
int32_t CurrentBattleLayout();
// The battle scene, while it exists, lends its layout to the windows (null: no battle scene).
void SetBattleLayoutInForce(const int32_t* layout);
// The layout the database's battle settings give.
int32_t DataBaseBattleLayout();

class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  // Placed by the layout (the ally target window stands at x 0 in layouts 1 and 2), the rows
  // drawn, one item per member.
  void Layout(bool allyTarget);
  void DrawItem(int x, int y, int index) override;
  void MoveCursorFiltered() override;
  void Draw() override;
  // The frame counter's rows redraw and the selection flash of layouts 1 and 2.
  void Update() override;

  bool AllyTarget = false;
  // Set by cancel while choosing an actor: the scene goes back to the party command.
  bool AskReturn = false;

 private:
  void DrawGauges();
  void DrawFaces();
  int LastFlashCursor = -1;
  int FlashCounter = 0;
};

class TLcfCommandWindow2 : public TLcfWindow {
 public:
  // The actor's battle commands plus the row change, placed by the layout.
  void SetupActor(int32_t actorId);
  void DrawItem(int x, int y, int index) override;
  // The battle command id of an item (0 for the row change).
  int32_t CommandAt(int index) const;
  bool IsRowItem(int index) const { return index == ItemCount - 1; }

  int32_t ActorID = 0;
  std::vector<int32_t> Commands;
  // Whether the escape command may be chosen; set by the scene before the set-up.
  bool EscapeEnabled = true;
};

class TLcfBattleMonsterWindow : public TLcfWindow {
 public:
  // Every present, living enemy, placed by the layout; the strip with the states of the enemy
  // under the cursor.
  void SetupTargets();
  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void Update() override;
  void Draw() override;
  int32_t TroopIndexAt(int index) const;
  void RefreshStrip();

  std::vector<int32_t> Targets;
  TLcfWindow Strip;
  bool StripShown = false;

 private:
  int StripCursor = -1;
};

class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  static constexpr int kLines = 4;
  // Placed at the top, every line empty.
  void Clear();
  void SetLine(int index, const std::string& text);
  void Refresh() override;
  void Release() override;

  std::array<std::string, kLines> Lines;
};
