/*
 * Lets the player build an actor's name one grid cell at a time. Receive stores whose name it is
 * and the starting page, the first Update runs Prepare to lay out the face, name and grid windows,
 * and from then on Update feeds the windows and hands the decision button to Decide. Decide looks
 * at the grid's cursor cell: it types the entry, turns the page, or gives the name to the actor
 * and leaves for the map. Leave ends in Reset, which forgets the request, so a new request has to
 * arrive after a Reset and before the next Update.
 */
#include "scenes/LS_Name.h"

#include <algorithm>

#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AssetReport.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/SceneRequest.h"

namespace {

using TGridPage = std::array<std::array<const char*, kNameColumns>, kNameRows>;

// " " is a blank (it types a space), "" an empty cell.
constexpr std::array<TGridPage, kNamePages> kGrid = {{
    {{
        {"A", "B", "C", "D", "E", "a", "b", "c", "d", "e"},
        {"F", "G", "H", "I", "J", "f", "g", "h", "i", "j"},
        {"K", "L", "M", "N", "O", "k", "l", "m", "n", "o"},
        {"P", "Q", "R", "S", "T", "p", "q", "r", "s", "t"},
        {"U", "V", "W", "X", "Y", "u", "v", "w", "x", "y"},
        {"Z", " ", " ", " ", " ", "z", " ", " ", " ", " "},
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
        {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
        {" ", " ", " ", " ", " ", " ", "<Symbol>", "", "<Done>", ""},
    }},
    {{
        {"!", "?", ",", ".", "/", "$F", "$G", "$H", "$I", "$J"},
        {":", ";", "(", ")", "@", "$K", "$L", "$M", "$N", " "},
        {"[", "]", "{", "}", "*", "$O", "$P", "$Q", "$R", "$S"},
        {"+", "-", "^", "%", "#", "$T", "$U", "$V", "$W", "$X"},
        {"`", "~", "\"", "'", "=", "$Y", "$Z", " ", " ", " "},
        {"&", "|", "_", "\\", " ", "$C", "$o", "$a", "$b", "$c"},
        {"$s", "$t", "$u", "$v", " ", "$D", "$E", "$p", "$q", "$r"},
        {"$w", "$x", "$y", "$z", " ", " ", " ", " ", " ", " "},
        {" ", " ", " ", " ", " ", " ", "<Letter>", "", "<Done>", ""},
    }},
}};

bool IsCommand(const std::string& entry) {
  return !entry.empty() && entry[0] == '<';
}

// Columns 5-9 stand a little apart from columns 0-4.
int CellX(int column) {
  // Cells are 24 pixels apart, with 6 more at the gap: column 4 starts at 104 and column 5 at 134.
  return 24 * column + (column <= 4 ? 8 : 14);
}

int CellY(int row) {
  return 16 * row + 8;
}

// The window's one item is its cursor, one cell of text wide; moving the cursor moves the margins.
void SetupOneCell(TLcfWindow& window, int leftMargin) {
  window.LeftMargin = leftMargin;
  window.TopMargin = 8;
  window.ItemWidth = 12;
  window.ItemHeight = 16;
  window.ItemCount = 1;
}

}  // namespace

// The returned reference points at static strings, so it stays valid after the call. A place off
// the grid gives the empty string, the same as a cell that cannot be chosen.
const std::string& NameGridEntry(int page, int row, int column) {
  // The grid's texts as strings, made once.
  static const auto kEntries = [] {
    std::array<std::string, kNamePages * kNameRows * kNameColumns> entries;
    for (int p = 0; p < kNamePages; ++p)
      for (int r = 0; r < kNameRows; ++r)
        for (int c = 0; c < kNameColumns; ++c)
          entries[static_cast<size_t>(p * 90 + r * 10 + c)] =
              kGrid[static_cast<size_t>(p)][static_cast<size_t>(r)][static_cast<size_t>(c)];
    return entries;
  }();
  static const std::string kEmpty;
  if (page < 0 || page >= kNamePages || row < 0 || row >= kNameRows || column < 0 ||
      column >= kNameColumns)
    return kEmpty;
  // The range check keeps the index within 0 to 179; the done command on page 1 is 90 + 80 + 8 =
  // 178.
  return kEntries[static_cast<size_t>(page * 90 + row * 10 + column)];
}

// ---- Name view ----

void TLcfNameViewWindow::SetupView() {
  Setup(96, 40, 192, 32, false);
  SetupOneCell(*this, 48);
  Text.clear();
  // Shown but not active: the cursor stands still.
  SetCursorVisible(true);
  Refresh();
}

void TLcfNameViewWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (size_t i = 0; i * 2 < Text.size(); ++i)
    DrawText(48 + 16 * static_cast<int>(i), 8, Text.substr(i * 2, 2), 0, true);
  DrawItemCursor(0, true);
}

// The cursor is turned off while the old margin still places it, then the margin moves behind the
// new text: 4 bytes are two cells, so 48 + 2 * 16 = 80. The text is cut first, so the cursor is
// placed by what is kept.
void TLcfNameViewWindow::SetName(const std::string& name) {
  DrawItemCursor(0, false);
  Text = CutGameText(name, kMaxBytes);
  LeftMargin = 48 + static_cast<int>(Text.size() / 2) * 16;
  Refresh();
}

// ---- Input grid ----

void TLcfNameInputWindow::SetupInput() {
  Setup(32, 72, 256, 160, false);
  // These margins are those of column 0, row 0 (8 and 8), so the cursor agrees with CursorColumn
  // and CursorRow without a MoveTo.
  SetupOneCell(*this, 8);
  CursorColumn = 0;
  CursorRow = 0;
  Page = 0;
  SetActive(true);
  Refresh();
}

void TLcfNameInputWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (int r = 0; r < kNameRows; ++r)
    for (int c = 0; c < kNameColumns; ++c) {
      // For "<Done>" the cut below is substr(1, 4), which gives "Done".
      const std::string& entry = NameGridEntry(Page, r, c);
      // A command shows its word; the brackets only mark it as one.
      const std::string shown =
          IsCommand(entry) ? entry.substr(1, entry.size() - (entry.back() == '>' ? 2 : 1)) : entry;
      if (!shown.empty()) DrawText(CellX(c), CellY(r), shown, 0, true);
    }
  DrawItemCursor(0, true);
}

// A value other than 1 counts as page 0, so the page stays within the grid. The cursor is not
// moved, which suits the page command because it has the same cell on both pages.
void TLcfNameInputWindow::ShowPage(int thePage) {
  Page = thePage == 1 ? 1 : 0;
  Refresh();
}

void TLcfNameInputWindow::MoveTo(int column, int row) {
  DrawItemCursor(0, false);
  CursorColumn = column;
  CursorRow = row;
  LeftMargin = CellX(column);
  TopMargin = CellY(row);
  // The word of a command is wider than a character, so the cursor grows from 12 to 36 pixels.
  // Entry already reads the new cell, because CursorColumn and CursorRow were set first.
  ItemWidth = IsCommand(Entry()) ? 36 : 12;
  Blink = 0;
  DrawItemCursor(0, true);
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpen() || !GameInput) return;
  const uint32_t pulses = GameInput->Repeat();
  const bool right = HasButton(pulses, ibRight), left = HasButton(pulses, ibLeft);
  // Moves are tried on copies and wrap round at the edges: up from row 0 gives (0 + 9 - 1) % 9 =
  // 8.
  int row = CursorRow, column = CursorColumn;
  if (HasButton(pulses, ibDown)) row = (row + 1) % kNameRows;
  if (HasButton(pulses, ibUp)) row = (row + kNameRows - 1) % kNameRows;
  if (right) column = (column + 1) % kNameColumns;
  if (left) column = (column + kNameColumns - 1) % kNameColumns;
  // The empty cells are columns 7 and 9 of the last row. A sideways move goes one further the same
  // way, so right from 6 passes 7 and lands on 8, and right from 8 passes 9 and wraps to 0. A move
  // down onto column 7 has no side to go on to and steps back to 6.
  if (NameGridEntry(Page, row, column).empty()) {
    if (right) column = (column + 1) % kNameColumns;
    if (left) column = (column + kNameColumns - 1) % kNameColumns;
    if (NameGridEntry(Page, row, column).empty())
      column = (column + kNameColumns - 1) % kNameColumns;
  }
  if (row == CursorRow && column == CursorColumn) return;
  PlaySystemSound(&TLcfgSystem::GetCursorSound);
  MoveTo(column, row);
}

// ---- Scene ----

void TLcfNameScene::Receive(const TSceneRequest& request) {
  if (const auto* ask = request.As<TNameEntryAsk>())
    SetUp(ask->Call.ActorID, ask->Call.Page, ask->Call.StartsWithName);
}

void TLcfNameScene::SetUp(int32_t theActorId, int32_t thePage, bool startsWithName) {
  ActorID = theActorId;
  Page = thePage;
  ShowCurrentName = startsWithName;
}

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  FaceWindow.Release();
  NameView.Release();
  Input.Release();
  FaceSheet.FreeImage();
  ActorID = 0;
  Page = 0;
  ShowCurrentName = false;
}

std::string TLcfNameScene::CurrentName() const {
  const TLcfgPlayerItem* actor = FindActor(ActorID);
  return actor ? actor->GetName() : std::string();
}

void TLcfNameScene::Prepare() {
  const TLcfgPlayerItem* actor = FindActor(ActorID);
  FaceSheet.SetSize(48, 48);
  FaceSheet.Clear();
  FaceSheet.Transparent = true;
  if (actor && !actor->GetFaceName().empty()) {
    // The face file is read as 4 by 4 faces of 48 pixels: index 6 is column 2, row 1, taken from
    // (96, 48). The clamp keeps an index outside 0 to 15 on the sheet.
    const int cell = std::clamp(actor->GetFaceIndex(), 0, 15);
    LoadPictureOrReport(FaceSheet, FindAssetFile(actor->GetFaceName(), "FaceSet", ImageExtensions),
                        TPoint{cell % 4 * 48, cell / 4 * 48});
    FaceSheet.Transparent = true;
  }
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  // Set before the fade in: Draw paints nothing while this is false, so a frame drawn during the
  // fade would stay empty.
  Prepared = true;
  FaceWindow.Setup(32, 8, 64, 64, false);
  NameView.SetupView();
  Input.SetupInput();
  Input.ShowPage(Page);
  // Has to follow SetupView, which empties the text and puts the cursor at the start.
  NameView.SetName(ShowCurrentName ? CurrentName() : std::string());
  FadeIn(20);
}

// The fade comes first, while the windows still exist; Reset then releases them and clears
// Prepared, which is how Update learns that the scene is over.
void TLcfNameScene::Leave() {
  FadeOut(20);
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Reset();
  LcfgSystem->SceneId = lsField;
}

void TLcfNameScene::Decide() {
  const std::string& name = NameView.Name();
  if (Input.CursorColumn == kDoneColumn && Input.CursorRow == kDoneRow) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    // Done on an empty name does not leave: it puts the actor's current name back, and a further
    // press can then accept it.
    if (name.empty()) {
      NameView.SetName(CurrentName());
      return;
    }
    // Given and logged before Leave, whose Reset sets ActorID to 0.
    if (TLcfgPlayerItem* actor = FindActor(ActorID)) actor->SetName(name);
    if (PlayLogOpen()) PlayLog("name actor=" + std::to_string(ActorID) + " " + PlayLogText(name));
    Leave();
  } else if (Input.CursorColumn == kPageColumn && Input.CursorRow == kPageRow) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    // Counted from the grid's own page, which ShowPage has brought to 0 or 1, and not from the
    // requested one.
    Page = 1 - Input.Page;
    Input.ShowPage(Page);
  } else if (name.size() > 10) {
    // An entry can take two bytes, so past 10 bytes it might not fit within the 12.
    PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
  } else {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    NameView.SetName(name + Input.Entry());
    // A full name sends the cursor to the done cell, so the next decision accepts it.
    if (NameView.Name().size() == TLcfNameViewWindow::kMaxBytes)
      Input.MoveTo(kDoneColumn, kDoneRow);
  }
}

void TLcfNameScene::Update() {
  if (!Prepared) Prepare();
  FaceWindow.Update();
  NameView.Update();
  Input.Update();
  if (ButtonPressed(ibDecision)) {
    Decide();
    // Decide may have left the scene; the cancel code below must not then work on released
    // windows.
    if (!Prepared) return;
  }
  if (ButtonPressed(ibCancel)) {
    PlaySystemSound(&TLcfgSystem::GetCancelSound);
    const std::string& name = NameView.Name();
    if (name.size() >= 2) NameView.SetName(name.substr(0, name.size() - 2));
  }
}

void TLcfNameScene::Draw() {
  if (!Prepared) return;
  TCirrelBoard& board = *GameDraw->Board();
  board.FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight), SystemGraphic().GetScreenColor());
  FaceWindow.Draw();
  NameView.Draw();
  Input.Draw();
  // The face lies 8 pixels inside its window, which starts at (32, 8) and is 64 wide: 8 + 48 + 8.
  if (FaceSheet.Width() > 0) board.Draw(40, 16, FaceSheet, FaceSheet.GetBoundsRect());
}
