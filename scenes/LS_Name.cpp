#include "scenes/LS_Name.h"

#include <algorithm>

#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"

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

bool IsCommand(const std::string& Entry) {
  return !Entry.empty() && Entry[0] == '<';
}

// Columns 5-9 stand a little apart from columns 0-4.
int CellX(int Column) {
  return 24 * Column + (Column <= 4 ? 8 : 14);
}

int CellY(int Row) {
  return 16 * Row + 8;
}

// The window's one item is its cursor, one cell of text wide; moving the cursor moves the margins.
void SetupOneCell(TLcfWindow& Window, int LeftMargin) {
  Window.LeftMargin = LeftMargin;
  Window.TopMargin = 8;
  Window.ItemWidth = 12;
  Window.ItemHeight = 16;
  Window.ItemCount = 1;
}

void PlaySystemSound(const TLcfSound& (TLcfgSystem::*Which)() const) {
  if (LcfgSystem) LcfgSystem->PlaySound((LcfgSystem->*Which)());
}

TLcfgPlayerItem* FindActor(int32_t Id) {
  return LcfgPlayer ? LcfgPlayer->FindItem(Id) : nullptr;
}

}  // namespace

const std::string& NameGridEntry(int Page, int Row, int Column) {
  // The grid's texts as strings, made once.
  static const auto kEntries = [] {
    std::array<std::string, kNamePages * kNameRows * kNameColumns> Entries;
    for (int P = 0; P < kNamePages; ++P)
      for (int R = 0; R < kNameRows; ++R)
        for (int C = 0; C < kNameColumns; ++C)
          Entries[static_cast<size_t>(P * 90 + R * 10 + C)] =
              kGrid[static_cast<size_t>(P)][static_cast<size_t>(R)][static_cast<size_t>(C)];
    return Entries;
  }();
  static const std::string kEmpty;
  if (Page < 0 || Page >= kNamePages || Row < 0 || Row >= kNameRows || Column < 0 ||
      Column >= kNameColumns)
    return kEmpty;
  return kEntries[static_cast<size_t>(Page * 90 + Row * 10 + Column)];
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
  for (size_t I = 0; I * 2 < Text.size(); ++I)
    DrawText(48 + 16 * static_cast<int>(I), 8, Text.substr(I * 2, 2), 0, true);
  DrawItemCursor(0, true);
}

void TLcfNameViewWindow::SetName(const std::string& Name) {
  DrawItemCursor(0, false);
  Text = CutGameText(Name, kMaxBytes);
  LeftMargin = 48 + static_cast<int>(Text.size() / 2) * 16;
  Refresh();
}

// ---- Input grid ----

void TLcfNameInputWindow::SetupInput() {
  Setup(32, 72, 256, 160, false);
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
  for (int R = 0; R < kNameRows; ++R)
    for (int C = 0; C < kNameColumns; ++C) {
      const std::string& Entry = NameGridEntry(Page, R, C);
      // A command shows its word; the brackets only mark it as one.
      const std::string Shown =
          IsCommand(Entry) ? Entry.substr(1, Entry.size() - (Entry.back() == '>' ? 2 : 1)) : Entry;
      if (!Shown.empty()) DrawText(CellX(C), CellY(R), Shown, 0, true);
    }
  DrawItemCursor(0, true);
}

void TLcfNameInputWindow::ShowPage(int ThePage) {
  Page = ThePage == 1 ? 1 : 0;
  Refresh();
}

void TLcfNameInputWindow::MoveTo(int Column, int Row) {
  DrawItemCursor(0, false);
  CursorColumn = Column;
  CursorRow = Row;
  LeftMargin = CellX(Column);
  TopMargin = CellY(Row);
  ItemWidth = IsCommand(Entry()) ? 36 : 12;
  Blink = 0;
  DrawItemCursor(0, true);
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpen() || !GameInput) return;
  const uint32_t Pulses = GameInput->Repeat();
  const bool Right = HasButton(Pulses, ibRight), Left = HasButton(Pulses, ibLeft);
  int Row = CursorRow, Column = CursorColumn;
  if (HasButton(Pulses, ibDown)) Row = (Row + 1) % kNameRows;
  if (HasButton(Pulses, ibUp)) Row = (Row + kNameRows - 1) % kNameRows;
  if (Right) Column = (Column + 1) % kNameColumns;
  if (Left) Column = (Column + kNameColumns - 1) % kNameColumns;
  if (NameGridEntry(Page, Row, Column).empty()) {
    if (Right) Column = (Column + 1) % kNameColumns;
    if (Left) Column = (Column + kNameColumns - 1) % kNameColumns;
    if (NameGridEntry(Page, Row, Column).empty())
      Column = (Column + kNameColumns - 1) % kNameColumns;
  }
  if (Row == CursorRow && Column == CursorColumn) return;
  PlaySystemSound(&TLcfgSystem::GetCursorSound);
  MoveTo(Column, Row);
}

// ---- Scene ----

TLcfNameScene* NameScene() {
  return dynamic_cast<TLcfNameScene*>(SceneObject(lsName));
}

void TLcfNameScene::SetUp(int32_t TheActorID, int32_t ThePage, bool StartsWithName) {
  ActorID = TheActorID;
  Page = ThePage;
  ShowCurrentName = StartsWithName;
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
  const TLcfgPlayerItem* Actor = FindActor(ActorID);
  return Actor ? Actor->GetName() : std::string();
}

void TLcfNameScene::Prepare() {
  const TLcfgPlayerItem* Actor = FindActor(ActorID);
  FaceSheet.SetSize(48, 48);
  FaceSheet.Clear();
  FaceSheet.Transparent = true;
  if (Actor && !Actor->GetFaceName().empty()) {
    const int Cell = std::clamp(Actor->GetFaceIndex(), 0, 15);
    FaceSheet.LoadFromFileAt(FindAssetFile(Actor->GetFaceName(), "FaceSet", ImageExtensions),
                             TPoint{Cell % 4 * 48, Cell / 4 * 48});
    FaceSheet.Transparent = true;
  }
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Prepared = true;
  FaceWindow.Setup(32, 8, 64, 64, false);
  NameView.SetupView();
  Input.SetupInput();
  Input.ShowPage(Page);
  NameView.SetName(ShowCurrentName ? CurrentName() : std::string());
  FadeIn(20);
}

void TLcfNameScene::Leave() {
  FadeOut(20);
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Reset();
  LcfgSystem->SceneId = lsField;
}

void TLcfNameScene::Decide() {
  const std::string& Name = NameView.Name();
  if (Input.CursorColumn == kDoneColumn && Input.CursorRow == kDoneRow) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    if (Name.empty()) {
      NameView.SetName(CurrentName());
      return;
    }
    if (TLcfgPlayerItem* Actor = FindActor(ActorID)) Actor->SetName(Name);
    if (PlayLogOpen()) PlayLog("name actor=" + std::to_string(ActorID) + " " + PlayLogText(Name));
    Leave();
  } else if (Input.CursorColumn == kPageColumn && Input.CursorRow == kPageRow) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    Page = 1 - Input.Page;
    Input.ShowPage(Page);
  } else if (Name.size() > 10) {
    PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
  } else {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    NameView.SetName(Name + Input.Entry());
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
    if (!Prepared) return;
  }
  if (ButtonPressed(ibCancel)) {
    PlaySystemSound(&TLcfgSystem::GetCancelSound);
    const std::string& Name = NameView.Name();
    if (Name.size() >= 2) NameView.SetName(Name.substr(0, Name.size() - 2));
  }
}

void TLcfNameScene::Draw() {
  if (!Prepared) return;
  TCirrelBoard& Board = *GameDraw->Board();
  Board.FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight), SystemGraphic().GetScreenColor());
  FaceWindow.Draw();
  NameView.Draw();
  Input.Draw();
  if (FaceSheet.Width() > 0) Board.Draw(40, 16, FaceSheet, FaceSheet.GetBoundsRect());
}
