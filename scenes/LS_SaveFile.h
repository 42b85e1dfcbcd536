#pragma once
// The save/load scene: the fifteen save slots, three at a time with a sliding scroll, under a
// help line; the chosen slot is saved into, or loaded from. The title enters it to load; the menu
// and the save command ask for save mode (and whether to go back to the menu) when they switch to
// it.
//
// Nothing is lost here: a save that cannot be written plays the buzzer, says so on the help line
// and keeps the scene, the old file and the save count and last slot as they were; a load of a
// file that does not read plays the buzzer, says so on the help line and leaves the game as it
// was. A slot whose file does not read as a save is shown as damaged.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "media/CirrelSheet.h"
#include "scenes/GameListWindows.h"
#include "scenes/GameWindows.h"
#include "scenes/LS_Base.h"

// One save slot: its number, the time stamp of its header (0 for an empty slot) and the faces of
// the party saved in it.
class TLcfSaveFileWindow : public TLcfWindow {
 public:
  static constexpr int kFaceCount = 4;
  static constexpr int kFaceSize = 48;

  // Lays the window out for a slot, reading the slot's header.
  void SetupSlot(int slot, bool saveMode);
  void Draw() override;

  int Slot = 1;
  double TimeStamp = 0;
  // A file is there that does not read as a save.
  bool Damaged = false;
  std::array<TCirrelSheet, kFaceCount> Faces;
};

class TLcfSaveFileScene : public TLcfScene {
 public:
  static constexpr int kSlotCount = 15;
  static constexpr int kVisibleSlots = 3;
  static constexpr int kSlotHeight = 64;

  void Reset() override;
  void Update() override;
  void Draw() override;
  // Save mode, asked for by the menu and the save command.
  void Receive(const TSceneRequest& request) override;

  bool Prepared = false;
  TLcfHelpWindow HelpWindow;
  std::array<TLcfSaveFileWindow, kSlotCount> SlotWindows;
  // Save (true) or load; in save mode, leave to the menu instead of the map.
  bool SaveMode = false;
  bool ReturnToMenu = false;
  int TopSlot = 1;
  int CursorSlot = 1;
  int FrameCounter = 0;
  int ScrollOffset = 0;

 private:
  void Prepare();
  void Leave();
  // After saving or cancelling in save mode: to the menu, which is told, or to the map.
  void LeaveSaving();
  void MoveCursor();
  void Save();
  void Load();
  // A load that did not go through, whatever stopped it (a file that does not read, a damaged
  // slot, a record the game cannot take): the buzzer, the help line says so, stderr and the play
  // log say why.
  void LoadFailed(int slot, const std::string& why);
  TLcfSaveFileWindow& SlotWindow(int slot) { return SlotWindows[static_cast<size_t>(slot - 1)]; }
};
