#pragma once
// The name entry: the player builds an actor's name by picking characters from a grid of 10 by 9
// cells on two pages (letters and digits; symbols and glyphs), sees the name so far beside the
// actor's face, and gives it to the actor when done. The name holds at most 12 bytes.
#include <array>
#include <cstdint>
#include <string>

#include "media/CirrelSheet.h"
#include "scenes/GameWindows.h"
#include "scenes/LS_Base.h"

// The grid: two pages of 9 rows by 10 columns, cell page * 90 + row * 10 + column. An entry is a
// character, a glyph ("$" and a letter), a blank, a command (it begins with "<") or empty (never
// chosen).
constexpr int kNameColumns = 10;
constexpr int kNameRows = 9;
constexpr int kNamePages = 2;
const std::string& NameGridEntry(int page, int row, int column);

// The name so far, two bytes a cell, with the cursor after it.
class TLcfNameViewWindow : public TLcfWindow {
 public:
  static constexpr size_t kMaxBytes = 12;

  void SetupView();
  void Refresh() override;
  void SetName(const std::string& name);
  const std::string& Name() const { return Text; }

 private:
  std::string Text;
};

// The grid of the current page, one cursor moved from cell to cell.
class TLcfNameInputWindow : public TLcfWindow {
 public:
  void SetupInput();
  void Refresh() override;
  // Arrow keys move the cursor; they never move it onto an empty cell.
  void Update() override;
  void MoveCursor() override {}
  void ShowPage(int page);
  // The cursor onto a cell: its place and width, the blink restarted.
  void MoveTo(int column, int row);
  const std::string& Entry() const { return NameGridEntry(Page, CursorRow, CursorColumn); }

  int CursorColumn = 0;
  int CursorRow = 0;
  int Page = 0;
};

class TLcfNameScene : public TLcfScene {
 public:
  // The cells of the two commands.
  static constexpr int kDoneColumn = 8, kDoneRow = 8;
  static constexpr int kPageColumn = 6, kPageRow = 8;

  void Reset() override;
  void Update() override;
  void Draw() override;
  // The entry an event opens: whose name, the page the grid starts on (0 letters and digits, 1
  // symbols), and whether the name starts as the actor's current one (else empty).
  void SetUp(int32_t theActorId, int32_t thePage, bool startsWithName);
  // The set-up an event command asks for.
  void Receive(const TSceneRequest& request) override;

  bool Prepared = false;
  TLcfWindow FaceWindow;
  TLcfNameViewWindow NameView;
  TLcfNameInputWindow Input;
  TCirrelSheet FaceSheet;
  int32_t ActorID = 0;
  int32_t Page = 0;
  bool ShowCurrentName = false;

 private:
  void Prepare();
  void Leave();
  void Decide();
  std::string CurrentName() const;
};
