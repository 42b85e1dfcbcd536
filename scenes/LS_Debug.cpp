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
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"

namespace {

constexpr int kRows = 10;

std::string Format(const char* Pattern, int32_t A, int32_t B = 0) {
  char Text[48];
  std::snprintf(Text, sizeof Text, Pattern, A, B);
  return Text;
}

void Play(const TLcfSound& Sound) {
  LcfgSystem->PlaySound(Sound);
}

}  // namespace

int32_t DebugSwitchCount() {
  return LcfSwitch ? LcfSwitch->Count() : 0;
}

int32_t DebugVariableCount() {
  return LcfVariable ? LcfVariable->Count() : 0;
}

void RunDebugSceneOver() {
  TLcfScene* Debug = SceneObject(lsDebug);
  if (!Debug || !LcfgSystem || !GameInput) return;
  const uint8_t Before = LcfgSystem->SceneId;
  const int RunningBefore = RunningSceneId;
  LcfgSystem->SceneId = lsDebug;
  RunningSceneId = lsDebug;
  while (LcfgSystem->SceneId == lsDebug) {
    GameInput->Update();
    Debug->Update();
    if (LcfgSystem->SceneId == lsDebug) Debug->ShowFrame();
  }
  LcfgSystem->SceneId = Before;
  RunningSceneId = RunningBefore;
  GameInput->Flush();
}

// ---- Group list ----

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  const char* Pattern = Mode == 0 ? "S\001[\001%.4d-%.4d\001]" : "V\001[\001%.4d-%.4d\001]";
  for (int I = 0; I < kRows; ++I) {
    const int32_t A = (Group / 10) * 100 + 10 * I;
    DrawText(8, 16 * I + 8, Format(Pattern, A + 1, A + 10), 0, true);
  }
  DrawItemCursor(Cursor, true);
}

// ---- Ids of a group ----

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  const int32_t Count = Mode == 0 ? DebugSwitchCount() : DebugVariableCount();
  for (int I = 0; I < kRows; ++I) {
    const int32_t Id = Group * 10 + I + 1;
    if (Id > Count) continue;
    const int Y = 16 * I + 8;
    std::string Name;
    if (Mode == 0) {
      if (const TLcfSwitchItem* Item = LcfSwitch->FindItem(Id)) Name = Item->Name;
      DrawText(8, Y, Format("%.4d:", Id) + Name, 0, true);
      DrawText(180, Y, LcfgSystem->GetSwitch(Id) == 1 ? "[ ON ]" : "[\001OFF\001]", 0, true);
    } else {
      if (const TLcfVariableItem* Item = LcfVariable->FindItem(Id)) Name = Item->Name;
      DrawText(8, Y, Format("%.4d:", Id) + Name, 0, true);
      DrawText(168, Y, Format("%8d", LcfgSystem->GetVariable(Id)), 0, true);
    }
  }
  DrawItemCursor(Cursor, true);
}

// ---- Value editor ----

void TLcfDebugValueWindow::SetupValue(int32_t TheValue) {
  Value = TheValue;
  // Only seven digits fit: a larger value shows (and would be stored) as the largest.
  const int64_t Magnitude = std::min<int64_t>(std::llabs(int64_t{Value}), kLargest);
  EditText = (Value < 0 ? "-" : "+") + Format("%.7d", static_cast<int32_t>(Magnitude));
  Rebuild();
  Columns = kCells;
  Setup(120, 104, 110, 32, false);
  ColumnWidth = 12;
  ItemWidth = 6;
  ItemCount = kCells;
  Cursor = kCells - 1;
  SetActive(true);
  Refresh();
}

void TLcfDebugValueWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsVisible()) return;
  for (int I = 0; I < kCells && I < static_cast<int>(EditText.size()); ++I)
    DrawText(LeftMargin + 12 * I, 8, EditText.substr(static_cast<size_t>(I), 1), 0, true);
  DrawItemCursor(Cursor, true);
}

void TLcfDebugValueWindow::Rebuild() {
  const int32_t Magnitude = std::atoi(EditText.c_str() + 1);
  Value = EditText[0] == '-' ? -Magnitude : Magnitude;
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!IsVisible() || !Active || EditText.size() != kCells) return;
  const bool Up = ButtonRepeated(ibUp), Down = ButtonRepeated(ibDown);
  if (!Up && !Down) return;
  Play(LcfgSystem->GetCursorSound());
  if (Cursor == 0) {
    EditText[0] = EditText[0] == '-' ? '+' : '-';
  } else {
    // Down counts the digit down, up counts it up, both round the ten.
    char& Digit = EditText[static_cast<size_t>(Cursor)];
    Digit = static_cast<char>('0' + (Digit - '0' + (Down ? 9 : 1)) % 10);
  }
  Rebuild();
  Refresh();
}

// ---- Scene ----

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  LeftWindow.Release();
  RightWindow.Release();
  ValueWindow.Release();
}

int32_t TLcfDebugScene::CountOfMode() const {
  return Mode == kSwitches ? DebugSwitchCount() : DebugVariableCount();
}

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
  LeftWindow.Cursor = Group() % 10;
  RightWindow.Columns = 1;
  RightWindow.Setup(96, 32, 224, 176, false);
  RightWindow.ItemCount = kRows;
  RightWindow.Cursor = RightCursor;
  RefreshPages();
  if (PlayLogOpen()) PlayLog("debug open");
}

void TLcfDebugScene::Leave() {
  RightCursor = RightWindow.Cursor;
  Reset();
  LcfgSystem->SceneId = LcfgMonster && LcfgMonster->Count() > 0 ? lsBattle : lsField;
  ::RefreshPages();
  if (PlayLogOpen()) PlayLog("debug close");
}

void TLcfDebugScene::Update() {
  if (!Prepared) Prepare();
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  if (LeftWindow.Active)
    UpdateLeft();
  else if (RightWindow.Active)
    UpdateRight();
  else if (ValueWindow.IsVisible())
    UpdateValue();
}

void TLcfDebugScene::UpdateLeft() {
  const int Row = LeftWindow.Cursor;
  if (Row != Group() % 10) {
    Group() = (Group() / 10) * 10 + Row;
    RefreshPages();
  }
  const int32_t LastPageOfSwitches = (DebugSwitchCount() - 1) / 100;
  const int32_t LastPageOfVariables = (DebugVariableCount() - 1) / 100;
  if (ButtonRepeated(ibRight)) {
    Play(LcfgSystem->GetCursorSound());
    const int32_t LastPage = Mode == kSwitches ? LastPageOfSwitches : LastPageOfVariables;
    if (Group() / 10 < LastPage) {
      Group() += 10;
    } else {
      Mode = Mode == kSwitches ? kVariables : kSwitches;
      Group() = Row;
    }
    RefreshPages();
  } else if (ButtonRepeated(ibLeft)) {
    Play(LcfgSystem->GetCursorSound());
    if (Group() / 10 <= 0) {
      Mode = Mode == kSwitches ? kVariables : kSwitches;
      Group() = (Mode == kSwitches ? LastPageOfSwitches : LastPageOfVariables) * 10 + Row;
    } else {
      Group() -= 10;
    }
    RefreshPages();
  } else if (ButtonPressed(ibDecision)) {
    Play(LcfgSystem->GetDecisionSound());
    LeftWindow.SetActive(false);
    LeftWindow.DrawItemCursor(LeftWindow.Cursor, true);
    RightWindow.SetActive(true);
  } else if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    Leave();
  }
}

void TLcfDebugScene::UpdateRight() {
  const int32_t Id = Group() * 10 + RightWindow.Cursor + 1;
  const bool Exists = Id <= CountOfMode();
  if (ButtonPressed(ibDecision) && Exists) {
    Play(LcfgSystem->GetDecisionSound());
    if (Mode == kSwitches) {
      LcfgSystem->SetSwitch(Id, LcfgSystem->GetSwitch(Id) ^ 1);
      RightWindow.Refresh();
    } else {
      RightWindow.SetActive(false);
      RightWindow.DrawItemCursor(RightWindow.Cursor, true);
      ValueWindow.SetupValue(LcfgSystem->GetVariable(Id));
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
    const int32_t Id = Group() * 10 + RightWindow.Cursor + 1;
    const int32_t Value = ValueWindow.Value;
    ValueWindow.Release();
    LcfgSystem->SetVariable(Id, Value);
    RightWindow.Refresh();
    RightWindow.SetActive(true);
  } else if (ButtonPressed(ibCancel)) {
    Play(LcfgSystem->GetCancelSound());
    ValueWindow.Release();
    RightWindow.SetActive(true);
  }
}

void TLcfDebugScene::Draw() {
  if (!Prepared) return;
  GameDraw->Board()->FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight),
                              SystemGraphic().GetScreenColor());
  LeftWindow.Draw();
  RightWindow.Draw();
  ValueWindow.Draw();
}
