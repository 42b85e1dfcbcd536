/*
 * Runs a page that lists switches and variables and changes their values in the running game.
 * Control passes from the group list to the id list and, for a variable, on to the digit editor;
 * Update calls the handler of the window in use, and cancel goes back one step. The current group
 * is a single number: divided by 10 it gives the page, its remainder is the row, and group * 10 +
 * row + 1 is an id. The first Update prepares the windows and Leave releases them, while mode,
 * groups and right cursor survive in the scene. RunOver wraps the same Update in a loop of its
 * own.
 */
#include "scenes/LS_Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "data/LD_Switch.h"
#include "data/LD_Variable.h"
#include "game/LGD_Event.h"
#include "game/LGD_Monster.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/SceneRequest.h"

namespace {

// Ten is also built into the id arithmetic (groups of 10, pages of 100) and the window height of
// 176, so it cannot be changed alone.
constexpr int kRows = 10;

void Play(const TLcfSound& sound) {
  LcfgSystem->PlaySound(sound);
}

}  // namespace

int32_t DebugSwitchCount() {
  return LcfSwitch ? LcfSwitch->Count() : 0;
}

int32_t DebugVariableCount() {
  return LcfVariable ? LcfVariable->Count() : 0;
}

void TLcfDebugScene::Receive(const TSceneRequest& request) {
  if (request.As<TDebugOverAsk>()) RunOver();
}

// Does not return until the page is left. Leave ends the loop by writing another SceneId, which is
// then replaced by the saved one, so the interrupted scene continues under its own id.
void TLcfDebugScene::RunOver() {
  if (!LcfgSystem || !GameInput) return;
  const uint8_t before = LcfgSystem->SceneId;
  const int runningBefore = RunningSceneId;
  LcfgSystem->SceneId = lsDebug;
  RunningSceneId = lsDebug;
  while (LcfgSystem->SceneId == lsDebug) {
    GameInput->Update();
    Update();
    // The test is repeated because Update may just have left the page and released its windows; no
    // frame is shown then.
    if (LcfgSystem->SceneId == lsDebug) ShowFrame();
  }
  LcfgSystem->SceneId = before;
  RunningSceneId = runningBefore;
  // Drops the input that closed the page, so the scene beneath does not react to it as well.
  GameInput->Flush();
}

// ---- Group list ----

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  const char* pattern = Mode == 0 ? "S\001[\001%.4d-%.4d\001]" : "V\001[\001%.4d-%.4d\001]";
  for (int i = 0; i < kRows; ++i) {
    // Group / 10 drops the row and leaves the page: group 23 gives page 2, so row 4 starts from a
    // = 240 and reads 0241-0250.
    const int32_t a = (Group / 10) * 100 + 10 * i;
    DrawText(8, 16 * i + 8, FormatNumber(pattern, a + 1, a + 10), 0, true);
  }
  DrawItemCursor(Cursor, true);
}

// ---- Ids of a group ----

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  const int32_t count = Mode == 0 ? DebugSwitchCount() : DebugVariableCount();
  for (int i = 0; i < kRows; ++i) {
    const int32_t id = Group * 10 + i + 1;
    // Ids past the end leave blank rows. As the count is 0 without a database list, passing this
    // test also means the list used below exists.
    if (id > count) continue;
    const int y = 16 * i + 8;
    std::string name;
    if (Mode == 0) {
      if (const TLcfSwitchItem* item = LcfSwitch->FindItem(id)) name = item->Name;
      DrawText(8, y, FormatNumber("%.4d:", id) + name, 0, true);
      DrawText(180, y, LcfgSystem->GetSwitch(id) == 1 ? "[ ON ]" : "[\001OFF\001]", 0, true);
    } else {
      if (const TLcfVariableItem* item = LcfVariable->FindItem(id)) name = item->Name;
      DrawText(8, y, FormatNumber("%.4d:", id) + name, 0, true);
      DrawText(168, y, FormatNumber("%8d", LcfgSystem->GetVariable(id)), 0, true);
    }
  }
  DrawItemCursor(Cursor, true);
}

// ---- Value editor ----

void TLcfDebugValueWindow::SetupValue(int32_t theValue) {
  Value = theValue;
  // Only seven digits fit: a larger value shows as the largest, but stays what it is until a
  // digit or the sign is edited.
  const int64_t magnitude = std::min<int64_t>(std::llabs(int64_t{Value}), kLargest);
  // The value is widened to 64 bits before its magnitude is taken, because -2147483648 has no
  // positive 32-bit counterpart. The text always has eight characters: -42 becomes -0000042.
  EditText = (Value < 0 ? "-" : "+") + FormatNumber("%.7d", static_cast<int32_t>(magnitude));
  Columns = kCells;
  Setup(120, 104, 110, 32, false);
  ColumnWidth = 12;
  ItemWidth = 6;
  ItemCount = kCells;
  // Editing starts on the units digit.
  Cursor = kCells - 1;
  SetActive(true);
  Refresh();
}

void TLcfDebugValueWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (int i = 0; i < kCells && i < static_cast<int>(EditText.size()); ++i)
    DrawText(LeftMargin + 12 * i, 8, EditText.substr(static_cast<size_t>(i), 1), 0, true);
  DrawItemCursor(Cursor, true);
}

// Reads the digits after the sign, at most 9999999, so the result fits. The sign lives on in the
// text even at zero: -0000000 gives 0, and raising its last digit then gives -1.
void TLcfDebugValueWindow::Rebuild() {
  const int32_t magnitude = std::atoi(EditText.c_str() + 1);
  Value = EditText[0] == '-' ? -magnitude : magnitude;
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  // Rebuild and the digit access below rely on a text of exactly eight cells, which SetupValue
  // provides.
  if (!IsVisible() || !Active || EditText.size() != kCells) return;
  const bool up = ButtonRepeated(ibUp), down = ButtonRepeated(ibDown);
  if (!up && !down) return;
  Play(LcfgSystem->GetCursorSound());
  if (Cursor == 0) {
    EditText[0] = EditText[0] == '-' ? '+' : '-';
  } else {
    // Down counts the digit down, up counts it up, both round the ten.
    char& digit = EditText[static_cast<size_t>(Cursor)];
    // Adding 9 and taking the remainder counts down without going negative: 0 becomes 9 and 1
    // becomes 0. Nothing is carried to the neighbouring digit.
    digit = static_cast<char>('0' + (digit - '0' + (down ? 9 : 1)) % 10);
  }
  Rebuild();
  Refresh();
}

// ---- Scene ----

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  // Makes the next Update prepare the windows afresh.
  Prepared = false;
  LeftWindow.Release();
  RightWindow.Release();
  ValueWindow.Release();
}

int32_t TLcfDebugScene::CountOfMode() const {
  return Mode == kSwitches ? DebugSwitchCount() : DebugVariableCount();
}

// The windows hold their own copies of mode and group, so call this after changing either, or they
// go on showing the old page.
void TLcfDebugScene::RefreshPages() {
  LeftWindow.Mode = RightWindow.Mode = Mode;
  LeftWindow.Group = RightWindow.Group = Group();
  LeftWindow.Refresh();
  RightWindow.Refresh();
}

void TLcfDebugScene::Prepare() {
  Prepared = true;
  LeftWindow.Columns = 1;
  LeftWindow.Setup(0, 32, 96, 176, false);
  LeftWindow.ItemCount = kRows;
  LeftWindow.SetActive(true);
  // The cursors are set before RefreshPages because the windows draw them while refreshing.
  LeftWindow.Cursor = Group() % 10;
  RightWindow.Columns = 1;
  RightWindow.Setup(96, 32, 224, 176, false);
  RightWindow.ItemCount = kRows;
  RightWindow.Cursor = RightCursor;
  RefreshPages();
  if (PlayLogOpen()) PlayLog("debug open");
}

void TLcfDebugScene::Leave() {
  // Read before Reset releases the window, so the next visit starts on the same row.
  RightCursor = RightWindow.Cursor;
  Reset();
  // Monsters present mean a battle is in progress; otherwise the map follows.
  LcfgSystem->SceneId = LcfgMonster && LcfgMonster->Count() > 0 ? lsBattle : lsField;
  ::RefreshPages();
  if (PlayLogOpen()) PlayLog("debug close");
}

void TLcfDebugScene::Update() {
  if (!Prepared) Prepare();
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  // One handler runs per frame, so the press that opens the next window is not also taken as a
  // choice inside it.
  if (LeftWindow.Active)
    UpdateLeft();
  else if (RightWindow.Active)
    UpdateRight();
  else if (ValueWindow.IsVisible())
    UpdateValue();
}

void TLcfDebugScene::UpdateLeft() {
  const int row = LeftWindow.Cursor;
  // The window's update has already moved the cursor; the group follows it within the same page,
  // and the id list is redrawn.
  if (row != Group() % 10) {
    Group() = (Group() / 10) * 10 + row;
    RefreshPages();
  }
  // With 250 switches, 249 / 100 gives 2, so the pages are 0 to 2. A count of 0 gives page 0,
  // since -1 / 100 truncates to 0.
  const int32_t lastPageOfSwitches = (DebugSwitchCount() - 1) / 100;
  const int32_t lastPageOfVariables = (DebugVariableCount() - 1) / 100;
  if (ButtonRepeated(ibRight)) {
    Play(LcfgSystem->GetCursorSound());
    const int32_t lastPage = Mode == kSwitches ? lastPageOfSwitches : lastPageOfVariables;
    if (Group() / 10 < lastPage) {
      Group() += 10;
    } else {
      // The mode changes first because Group() picks the number by mode. Past the last page comes
      // the first page of the other kind, on the same row.
      Mode = Mode == kSwitches ? kVariables : kSwitches;
      Group() = row;
    }
    RefreshPages();
  } else if (ButtonRepeated(ibLeft)) {
    Play(LcfgSystem->GetCursorSound());
    if (Group() / 10 <= 0) {
      Mode = Mode == kSwitches ? kVariables : kSwitches;
      // Going back from the first page lands on the other kind's last page: with 250 entries and
      // row 3, group 2 * 10 + 3 = 23.
      Group() = (Mode == kSwitches ? lastPageOfSwitches : lastPageOfVariables) * 10 + row;
    } else {
      Group() -= 10;
    }
    RefreshPages();
  } else if (ButtonPressed(ibDecision)) {
    Play(LcfgSystem->GetDecisionSound());
    LeftWindow.SetActive(false);
    // Drawn again so the chosen group stays marked while the id list is in use.
    LeftWindow.DrawItemCursor(LeftWindow.Cursor, true);
    RightWindow.SetActive(true);
  } else if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    Leave();
  }
}

void TLcfDebugScene::UpdateRight() {
  const int32_t id = Group() * 10 + RightWindow.Cursor + 1;
  // A blank row past the end ignores the decision button.
  const bool exists = id <= CountOfMode();
  if (ButtonPressed(ibDecision) && exists) {
    Play(LcfgSystem->GetDecisionSound());
    if (Mode == kSwitches) {
      // The exclusive or with 1 swaps 0 and 1.
      LcfgSystem->SetSwitch(id, LcfgSystem->GetSwitch(id) ^ 1);
      RightWindow.Refresh();
    } else {
      RightWindow.SetActive(false);
      RightWindow.DrawItemCursor(RightWindow.Cursor, true);
      ValueWindow.SetupValue(LcfgSystem->GetVariable(id));
    }
  } else if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    LeftWindow.SetActive(true);
    RightWindow.SetCursorVisible(false);
  }
}

void TLcfDebugScene::UpdateValue() {
  if (ButtonPressed(ibDecision)) {
    Play(LcfgSystem->GetDecisionSound());
    const int32_t id = Group() * 10 + RightWindow.Cursor + 1;
    // Taken before the editor is released. Without an edit this is still the original value, even
    // one too large for seven digits, so confirming does not cut it down.
    const int32_t value = ValueWindow.Value;
    ValueWindow.Release();
    LcfgSystem->SetVariable(id, value);
    RightWindow.Refresh();
    RightWindow.SetActive(true);
  } else if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    // The edited value is dropped and the variable stays as it was.
    ValueWindow.Release();
    RightWindow.SetActive(true);
  }
}

void TLcfDebugScene::Draw() {
  // Nothing is drawn before the first Update or after leaving, when the windows are not set up.
  if (!Prepared) return;
  GameDraw->Board()->FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight),
                              SystemGraphic().GetScreenColor());
  LeftWindow.Draw();
  RightWindow.Draw();
  // Drawn last because the editor lies over the id list.
  ValueWindow.Draw();
}
