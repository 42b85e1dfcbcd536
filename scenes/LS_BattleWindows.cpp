/*
 * Places, fills and draws the windows of a battle: party status, actor commands, enemy targets and
 * messages. The set-up methods read the layout through CurrentBattleLayout, call Setup with a
 * place that depends on it, adapt the row geometry, set ItemCount and then Refresh; that order
 * matters because the later steps use what the earlier ones set. DrawItem turns an item index into
 * a party member, a command or a troop member, so the index lists have to be filled before the
 * refresh. After that, the Update methods redraw what has changed and Draw puts the result on the
 * board.
 */
#include "scenes/LS_BattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"

namespace {

bool SmallWindows() {
  return LcfBattle && LcfBattle->SmallWindows == 1;
}

// Rows 15 high from y 2 in small windows.
void UseSmallRows(TLcfWindow& window) {
  // Call this after Setup, since VisibleRows comes from the window's Height: 68 gives (68 - 4) /
  // 15 = 4 rows. The floor of 1 keeps a very low window from having no rows.
  if (!SmallWindows()) return;
  window.LineHeight = 15;
  window.TopMargin = 2;
  window.ItemHeight = 15;
  window.VisibleRows = std::max((window.Height - 4) / 15, 1);
}

// The layout of the battle scene that exists, if one does.
const int32_t* LayoutInForce = nullptr;

}  // namespace

// The lent layout is read through the pointer at each call, so a change made by its owner shows at
// the next call without another registration.
int32_t CurrentBattleLayout() {
  if (LayoutInForce) return *LayoutInForce;
  return DataBaseBattleLayout();
}

// Only the address is kept, so the owner must pass null before the integer it points to goes away.
void SetBattleLayoutInForce(const int32_t* layout) {
  LayoutInForce = layout;
}

// A stored value outside 0 to 2 is pulled to the nearest end, and 0 stands in when there are no
// battle settings.
int32_t DataBaseBattleLayout() {
  return LcfBattle ? std::clamp(LcfBattle->BattleLayout, 0, 2) : 0;
}

// ---- Status window ----

void TLcfBattleStatusWindow::Layout(bool allyTarget) {
  // The places fit the neighbouring windows. In layout 0, x 104 plus width 216 reaches 320, beside
  // the 104 wide target window. In layout 1, 76 + 244 also reaches 320, while the ally window
  // starts at 0 and ends at 244, where the command window begins. Both heights end at the same
  // bottom edge: 160 + 80 = 172 + 68 = 240.
  AllyTarget = allyTarget;
  const int32_t layout = CurrentBattleLayout();
  int x = layout == 0 ? 104 : 76;
  if (allyTarget && layout != 0) x = 0;
  const int width = layout == 0 ? 216 : 244;
  const int y = SmallWindows() ? 172 : 160;
  const int height = SmallWindows() ? 68 : 80;
  Setup(x, y, layout == 2 ? 320 : width, height, false);
  // The full 320 width fits only from the left edge, but x is still 76 here unless an ally is
  // being chosen.
  if (layout == 2) {
    X = 0;
  }
  UseSmallRows(*this);
  ItemCount = PartySize();
  Refresh();
}

void TLcfBattleStatusWindow::DrawItem(int x0, int y0, int index) {
  TLcfgPlayerItem* actor = PartyActor(index);
  // Layout 2 has no text rows; DrawFaces shows the members instead.
  if (!actor || CurrentBattleLayout() == 2) return;
  // X0 is the row's left edge at x 8 of the window.
  const int x = x0 - 8;
  DrawText(x + 8, y0, actor->GetName(), 0, false);
  DrawText(x + 84, y0, actor->GetTopStateName(), actor->GetTopStateColor(), false);
  if (CurrentBattleLayout() == 0) {
    DrawText(x + 140, y0, FormatNumber("%4d", actor->HP), actor->GetHPColor(), false);
    return;
  }
  // The columns allow six pixels a character: four digits from 152 end at 176, and the slash with
  // four more ends at 206, where the SP term starts. Widening one field means moving those after
  // it.
  DrawText(x + 140, y0, VocabularyTerm(&TLcfVocabulary::HPShort), 1, false);
  DrawText(x + 152, y0, FormatNumber("%4d", actor->HP), actor->GetHPColor(), false);
  DrawText(x + 176, y0, FormatNumber("/%4d", actor->GetMaxHP()), 0, false);
  DrawText(x + 206, y0, VocabularyTerm(&TLcfVocabulary::SPShort), 1, false);
  DrawText(x + 218, y0, FormatNumber("%3d", actor->SP), actor->GetSPColor(), false);
}

// Searches from the cursor in the pressed direction for a member whose time gauge is full,
// wrapping round the ends. If nobody else is ready the cursor stays where it is.
void TLcfBattleStatusWindow::MoveCursorFiltered() {
  const uint32_t pulses = GameInput ? GameInput->Repeat() : 0;
  int step = HasButton(pulses, ibDown) ? 1 : HasButton(pulses, ibUp) ? -1 : 0;
  if (step == 0 || ItemCount == 0) return;
  for (int i = 1; i < ItemCount; ++i) {
    // The second remainder repairs the negative result C++ gives when moving up: from cursor 0 of
    // 4, -1 % 4 is -1, then (-1 + 4) % 4 is 3.
    int index = ((Cursor + step * i) % ItemCount + ItemCount) % ItemCount;
    TLcfgPlayerItem* actor = PartyActor(index);
    if (actor && actor->TurnGauge >= kTurnGaugeFull) {
      Cursor = index;
      return;
    }
  }
}

void TLcfBattleStatusWindow::Update() {
  TLcfWindow::Update();
  const int32_t layout = CurrentBattleLayout();
  // HP, SP and states change while the window is open, so the rows are redrawn every eighth frame,
  // and the cursor after them.
  if ((layout == 0 || layout == 1) && FrameCounter % 8 == 0 && IsOpen()) {
    Refresh();
    DrawItemCursor(Cursor, true);
  }
  if (layout == 0 || !Active) {
    // With -1 stored, the first update after the window becomes active again flashes the chosen
    // member at once.
    LastFlashCursor = -1;
    return;
  }
  ++FlashCounter;
  // A new choice flashes immediately and restarts the count; an unchanged one flashes again after
  // 30 updates.
  if (Cursor != LastFlashCursor || FlashCounter >= 30) {
    LastFlashCursor = Cursor;
    FlashCounter = 0;
    if (TLcfgPlayerItem* actor = PartyActor(Cursor)) actor->SetFlash(31, 31, 31, 24, 16);
  }
}

void TLcfBattleStatusWindow::DrawGauges() {
  TCirrelBoard& board = *GameDraw->Board();
  TLcfSystemGraphic& graphic = SystemGraphic();
  const int32_t layout = CurrentBattleLayout();
  const int gx = X + (layout == 0 ? 176 : 212);
  for (int i = 0; i < ItemCount && i < VisibleRows; ++i) {
    TLcfgPlayerItem* actor = PartyActor(i);
    if (!actor) continue;
    // The gauge is scaled to 0 to 25: 150000 / 12000 gives 12, and 300000 or more gives 25.
    int value = std::clamp(actor->TurnGauge / 12000, 0, 25);
    // Uses the window's own margin and line height, so the gauges stay level with the text in
    // small windows too.
    int gy = Y + TopMargin + i * LineHeight;
    if (LcfBattle && LcfBattle->TranslucentWindows)
      graphic.DrawGaugeTranslucent(board, gx, gy, value);
    else
      graphic.DrawGauge(board, gx, gy, 0, value);
  }
}

void TLcfBattleStatusWindow::DrawFaces() {
  TCirrelBoard& board = *GameDraw->Board();
  TLcfSystemGraphic& graphic = SystemGraphic();
  for (int i = 0; i < ItemCount; ++i) {
    TLcfgPlayerItem* actor = PartyActor(i);
    if (!actor) continue;
    const int x = X + 80 * i;
    if (LcfgPartyInfo) LcfgPartyInfo->DrawMemberFace(board, i, x + 16, Y + 8);
    // The floor of 1 avoids a division by zero, and SP has its own test because a maximum of 0
    // should draw an empty gauge. HP 130 of 200 gives 130 * 25 / 200 = 16.
    const int maxHP = std::max(1, actor->GetMaxHP());
    const int maxSP = actor->GetMaxSP();
    graphic.DrawGauge(board, x + 24, Y + 8, 1, actor->HP * 25 / maxHP);
    graphic.DrawGauge(board, x + 24, Y + 30, 2, maxSP > 0 ? actor->SP * 25 / maxSP : 0);
    graphic.DrawGauge(board, x + 24, Y + 52, 0, std::clamp(actor->TurnGauge / 12000, 0, 25));
    // Aligns the numbers on the right at x + 72 with eight pixels a digit: 75 starts at 56 and
    // 1000 at 40.
    const int hpOffset = actor->HP >= 1000 ? 40 : actor->HP >= 100 ? 48 : actor->HP >= 10 ? 56 : 64;
    const int spOffset = actor->SP >= 100 ? 48 : actor->SP >= 10 ? 56 : 64;
    graphic.DrawSystem2Number(board, x + hpOffset, Y + 8, actor->HP);
    graphic.DrawSystem2Number(board, x + spOffset, Y + 30, actor->SP);
  }
  if (Active && CursorVisible) {
    if (TLcfgPlayerItem* actor = PartyActor(Cursor))
      graphic.DrawUpArrow(board, actor->BattleX - 8, actor->BattleY - 40);
  }
}

void TLcfBattleStatusWindow::Draw() {
  if (!IsVisible() || !GameDraw) return;
  const int32_t layout = CurrentBattleLayout();
  if (layout == 2) {
    if (AllyTarget) {
      TLcfWindow::Draw();
      return;
    }
    DrawFaces();
    return;
  }
  // Translucent windows let the gauges show through, so these go down first; otherwise the window
  // would cover them and they are drawn on top. The ally target window has none.
  const bool beneath = LcfBattle && LcfBattle->TranslucentWindows;
  if (beneath && !AllyTarget) DrawGauges();
  TLcfWindow::Draw();
  if (!beneath && !AllyTarget) DrawGauges();
  if (Active && CursorVisible && layout != 0) {
    if (TLcfgPlayerItem* actor = PartyActor(Cursor))
      SystemGraphic().DrawUpArrow(*GameDraw->Board(), actor->BattleX - 8, actor->BattleY - 40);
  }
}

// ---- Actor command window ----

void TLcfCommandWindow2::SetupActor(int32_t actorId) {
  ActorID = actorId;
  Commands.clear();
  TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(actorId) : nullptr;
  // Empty slots and ids the database does not know are skipped, so an item index is not a slot
  // number. An unknown actor leaves just the row change.
  for (int32_t slot = 0; actor && slot < 6; ++slot) {
    int32_t command = actor->GetBattleCommand(slot);
    if (command > 0 && LcfBattle && LcfBattle->Commands.FindItem(command))
      Commands.push_back(command);
  }
  const int32_t layout = CurrentBattleLayout();
  const int x = layout == 0 ? 28 : layout == 1 ? 244 : 0;
  int y = layout == 2 ? 80 : 160;
  int height = 80;
  // Twelve pixels lower and twelve shorter, so the bottom edge stays put: 160 + 80 = 172 + 68.
  if (SmallWindows()) {
    y += 12;
    height = 68;
  }
  Setup(x, y, 76, height, false);
  UseSmallRows(*this);
  // The extra item is the row change. IsRowItem recognises it as the last index, so it has to stay
  // at the end.
  ItemCount = static_cast<int>(Commands.size()) + 1;
  Refresh();
}

int32_t TLcfCommandWindow2::CommandAt(int index) const {
  return index >= 0 && index < static_cast<int>(Commands.size())
             ? Commands[static_cast<size_t>(index)]
             : 0;
}

void TLcfCommandWindow2::DrawItem(int x0, int y0, int index) {
  if (IsRowItem(index)) {
    DrawText(x0, y0, VocabularyTerm(&TLcfVocabulary::MenuRow), 0, false);
    return;
  }
  const TLcfBattleCMDItem* command =
      LcfBattle ? LcfBattle->Commands.FindItem(CommandAt(index)) : nullptr;
  if (!command) return;
  // Kind 5 is the command that EscapeEnabled governs; it stays in the list but changes colour when
  // it may not be chosen.
  const bool disabled = command->CommandKind == 5 && !EscapeEnabled;
  DrawText(x0, y0, command->Name, disabled ? 3 : 0, false);
}

// ---- Enemy target window ----

void TLcfBattleMonsterWindow::SetupTargets() {
  Targets.clear();
  for (int32_t i = 0; LcfgMonster && i < LcfgMonster->Count(); ++i) {
    TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(i);
    if (!enemy.IsAlive()) continue;
    enemy.SortStatesForDisplay();
    Targets.push_back(i);
  }
  const int32_t layout = CurrentBattleLayout();
  // Outside layout 0 the list stands at y 256, below the 240 where the other windows end, so it is
  // out of view but still holds the cursor that selects the target.
  if (layout == 0)
    Setup(0, SmallWindows() ? 172 : 160, 104, SmallWindows() ? 68 : 80, false);
  else
    Setup(0, 256, 32, 80, false);
  UseSmallRows(*this);
  ItemCount = static_cast<int>(Targets.size());
  Refresh();
  Strip.Setup(0, 0, 320, 32, false);
  StripShown = true;
  StripCursor = -1;
  RefreshStrip();
}

int32_t TLcfBattleMonsterWindow::TroopIndexAt(int index) const {
  return index >= 0 && index < static_cast<int>(Targets.size())
             ? Targets[static_cast<size_t>(index)]
             : -1;
}

void TLcfBattleMonsterWindow::DrawItem(int x0, int y0, int index) {
  const int32_t troopIndex = TroopIndexAt(index);
  if (troopIndex < 0 || !LcfgMonster) return;
  DrawText(x0, y0, LcfgMonster->ItemAt(troopIndex)->GetName(), 0, false);
}

void TLcfBattleMonsterWindow::RefreshStrip() {
  if (!Strip.IsVisible()) return;
  // Remembering the cursor first, even when no enemy is found, keeps Update from refreshing the
  // strip again every frame.
  StripCursor = Cursor;
  Strip.Refresh();
  const int32_t troopIndex = TroopIndexAt(Cursor);
  if (troopIndex < 0 || !LcfgMonster) return;
  TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(troopIndex);
  int slot = 0;
  // The slot advances only after a name is drawn, so skipped states leave no gaps. Five fit, the
  // last at 8 + 54 * 4 = 224.
  for (int32_t stateId : enemy.DisplayStates) {
    if (stateId <= 0) continue;
    const TLcfStatusItem* state = TLcfgUnitItem::FindState(stateId);
    if (!state) continue;
    Strip.DrawText(8 + 54 * slot, 8, state->Name, state->Color, true);
    if (++slot == 5) break;
  }
}

void TLcfBattleMonsterWindow::Update() {
  TLcfWindow::Update();
  Strip.Update();
  // Compared after the base update, which may have moved the cursor, so the strip follows in the
  // same frame.
  if (Cursor != StripCursor) RefreshStrip();
}

// Draws the target list alone; Strip is a separate window that this call leaves out.
void TLcfBattleMonsterWindow::Draw() {
  TLcfWindow::Draw();
}

void TLcfBattleMonsterWindow::Release() {
  TLcfWindow::Release();
  Strip.Release();
  StripShown = false;
  Targets.clear();
}

// ---- Battle message window ----

void TLcfBattleMessageWindow::Clear() {
  Lines.fill(std::string());
  Setup(0, 0, 320, 32, false);
  Refresh();
}

// An index outside the four lines is ignored. Setting a line also opens the window again if it was
// released.
void TLcfBattleMessageWindow::SetLine(int index, const std::string& text) {
  if (index < 0 || index >= kLines) return;
  Lines[static_cast<size_t>(index)] = text;
  if (!IsVisible()) Setup(0, 0, 320, 32, false);
  Refresh();
}

void TLcfBattleMessageWindow::Refresh() {
  if (!IsVisible()) return;
  TLcfWindow::Refresh();
  // The lower lines fall below the strip's 32 rows: the sheet clips them.
  for (int i = 0; i < kLines; ++i)
    if (!Lines[static_cast<size_t>(i)].empty())
      SystemGraphic().DrawText(Image, 8, 8 + 16 * i, Lines[static_cast<size_t>(i)], 0);
}

void TLcfBattleMessageWindow::Release() {
  TLcfWindow::Release();
  // Emptied so that a later SetLine does not bring old lines back with it.
  Lines.fill(std::string());
}
