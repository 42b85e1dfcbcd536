/*
 * Shows the save slots and saves into, or loads from, the one under the cursor. Reset leaves the
 * scene in load mode, and a save request switches it to save mode. The first Update runs Prepare,
 * which scans the slots through the shared LcfgSaveHeader and places the cursor; later Updates
 * slide the list, move the cursor and hand the decision to Save or Load. Leave closes the view
 * but, unlike Reset, keeps the request and the cursor slot. A failure stays in the scene or builds
 * it again, with a message on the help line.
 */
#include "scenes/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Event.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "game/SaveHeader.h"
#include "media/AssetReport.h"
#include "media/CirrelDraw.h"
#include "media/ErrorReport.h"
#include "media/HelperUtils.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/SceneRequest.h"

// ---------------------------------------------------------------------------------------------
// Slot window

void TLcfSaveFileWindow::SetupSlot(int theSlot, bool saveMode) {
  Slot = theSlot;
  Setup(0, 0, 320, 64, false);
  ItemCount = 1;
  const std::string& fileWord = VocabularyTerm(&TLcfVocabulary::File);
  // The cursor's width follows the label: 6 pixels for each byte of the word and 15 more, so a
  // four-letter word gives 39.
  ItemWidth = 6 * static_cast<int>(fileWord.size()) + 15;
  // ScanSlot has to run before the header is read: LcfgSaveHeader is shared, and the lines below
  // take it to hold this slot's header. Without save data the slot counts as empty.
  const TLcfgSaveData::TSlotKind kind =
      LcfgSaveData ? LcfgSaveData->ScanSlot(Slot) : TLcfgSaveData::TSlotKind::kEmpty;
  TimeStamp = kind == TLcfgSaveData::TSlotKind::kGame ? LcfgSaveHeader->TimeStamp : 0;
  Damaged = kind == TLcfgSaveData::TSlotKind::kDamaged;
  // A game whose header has no positive time stamp is laid out like an empty slot, without leader
  // or faces; in load mode its label gets colour 3, and Load refuses it.
  const bool shown = TimeStamp > 0;
  DrawText(8, 8, fileWord + '\x01' + FormatNumber("%2d", Slot),
           shown || Damaged || saveMode ? 0 : 3, true);
  // Cleared before the early return below, so a slot scanned again does not keep the faces of the
  // file it held before.
  for (TCirrelSheet& face : Faces) {
    face.SetSize(kFaceSize, kFaceSize);
    face.Clear();
    face.Transparent = true;
  }
  // A file that is there but does not read is shown as such, so that it is not saved over
  // unknowingly, nor taken for an empty slot.
  if (Damaged) DrawText(8, 24, ResourceText(kDamagedSlotString), 4, true);
  if (!shown) return;
  const TLcfgSaveHeader& header = *LcfgSaveHeader;
  DrawText(8, 24, header.LeaderName, 0, true);
  DrawText(8, 40, VocabularyTerm(&TLcfVocabulary::LevelShort), 1, true);
  DrawText(20, 40, FormatNumber("%2d", header.LeaderLevel), 0, true);
  DrawText(50, 40, VocabularyTerm(&TLcfVocabulary::HPShort), 1, true);
  DrawText(62, 40, FormatNumber("%3d", header.LeaderHP), 0, true);
  for (int i = 0; i < kFaceCount; ++i) {
    const std::string name = header.GetFaceName(i);
    if (name.empty()) continue;
    // Index 13 is column 1, row 3 of the face file, taken from (48, 144).
    const int cell = std::clamp(header.GetFaceIndex(i), 0, 15);
    // A face that cannot be found or read leaves its sheet empty.
    TCirrelSheet& face = Faces[static_cast<size_t>(i)];
    LoadPictureOrReport(face, FindAssetFile(name, "FaceSet", ImageExtensions),
                        TPoint{cell % 4 * kFaceSize, cell / 4 * kFaceSize});
    face.Transparent = true;
  }
}

void TLcfSaveFileWindow::Draw() {
  TLcfWindow::Draw();
  if (!IsVisible()) return;
  TCirrelBoard& board = *GameDraw->Board();
  for (int i = 0; i < kFaceCount; ++i) {
    TCirrelSheet& face = Faces[static_cast<size_t>(i)];
    // Faces stand 56 pixels apart from 96 on, so the fourth begins at 264 and ends at 312 in the
    // window of 320.
    if (face.Width() > 0) board.Draw(X + 96 + 56 * i, Y + 8, face, face.GetBoundsRect());
  }
}

// ---------------------------------------------------------------------------------------------
// Scene

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  HelpWindow.Release();
  SaveMode = false;
  ReturnToMenu = false;
  TopSlot = 1;
  CursorSlot = 1;
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TLcfSaveFileScene::Prepare() {
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Prepared = true;
  HelpWindow.Setup(0, 0, 320, 32, false);
  HelpWindow.SetText(
      VocabularyTerm(SaveMode ? &TLcfVocabulary::SavePrompt : &TLcfVocabulary::LoadPrompt));
  // This fills the TimeStamp of the slots, which the search for the newest save below depends on.
  for (int slot = 1; slot <= kSlotCount; ++slot) SlotWindow(slot).SetupSlot(slot, SaveMode);
  if (SaveMode) {
    // A last slot from a save file may be anything.
    CursorSlot = std::clamp(LcfgSystem->LastSaveSlot, 1, kSlotCount);
  } else {
    // Slot 1 stays chosen when there is no game to load. Empty and damaged slots have time stamp 0
    // and are passed over, and of equal stamps the lower slot wins because the comparison is
    // strict.
    CursorSlot = 1;
    double newest = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot)
      if (SlotWindow(slot).TimeStamp > newest) {
        newest = SlotWindow(slot).TimeStamp;
        CursorSlot = slot;
      }
  }
  // Puts the chosen slot last of the three in view: slot 9 gives top 7, while slots 1 to 3 give
  // top 1. Slot 15 gives 13, the highest top that still fills the view.
  TopSlot = std::max(1, CursorSlot - 2);
  SlotWindow(CursorSlot).SetActive(true);
  FrameCounter = 0;
  FadeIn(20);
}

// ReturnToMenu is kept for LeaveSaving, SaveMode for the cancel branch of Update and CursorSlot
// for LoadSlot, which are read after this. With Prepared cleared, the next Update scans the slots
// afresh.
void TLcfSaveFileScene::Leave() {
  FadeOut(20);
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Prepared = false;
  HelpWindow.Release();
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TLcfSaveFileScene::MoveCursor() {
  if (ButtonRepeated(ibDown) && CursorSlot < kSlotCount) {
    LcfgSystem->PlaySound(LcfgSystem->GetCursorSound());
    SlotWindow(CursorSlot).SetCursorVisible(false);
    ++CursorSlot;
    SlotWindow(CursorSlot).SetActive(true);
    // The cursor has gone below the third visible slot: with top 1, slot 4 gives 4 - 3 >= 1. The
    // top moves at once, and the offset of -64 makes Draw put the windows at their old places,
    // from where Update slides them up.
    if (CursorSlot - kVisibleSlots >= TopSlot) {
      ++TopSlot;
      ScrollOffset = -kSlotHeight;
    }
  } else if (ButtonRepeated(ibUp) && CursorSlot > 1) {
    LcfgSystem->PlaySound(LcfgSystem->GetCursorSound());
    SlotWindow(CursorSlot).SetCursorVisible(false);
    --CursorSlot;
    SlotWindow(CursorSlot).SetActive(true);
    if (CursorSlot < TopSlot) {
      --TopSlot;
      ScrollOffset = kSlotHeight;
    }
  }
}

void TLcfSaveFileScene::Save() {
  // The file carries the new last slot and save count; they stay only when it was written.
  const int32_t oldSlot = LcfgSystem->LastSaveSlot;
  const int32_t oldCount = LcfgSystem->SaveCount;
  LcfgSystem->LastSaveSlot = CursorSlot;
  LcfgSystem->SaveCount = oldCount + 1;
  try {
    LcfgSaveData->SaveSlot(CursorSlot);
  } catch (const std::exception& e) {
    LcfgSystem->LastSaveSlot = oldSlot;
    LcfgSystem->SaveCount = oldCount;
    std::fprintf(stderr, "kestrel: save slot %d: %s\n", CursorSlot, DescribeError(e).c_str());
    LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
    // The scene stays open in save mode, so the player can try another slot or cancel.
    HelpWindow.SetText(ResourceText(kSaveFailedString));
    return;
  }
  LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
  Leave();
  LeaveSaving();
}

void TLcfSaveFileScene::LeaveSaving() {
  // The scene is chosen before the request is sent, the order Load keeps too.
  LcfgSystem->SceneId = ReturnToMenu ? lsMenu : lsField;
  if (ReturnToMenu) AskScene(TMenuAfterSaveAsk{});
}

void TLcfSaveFileScene::Receive(const TSceneRequest& request) {
  if (const auto* ask = request.As<TSaveAsk>()) {
    SaveMode = true;
    ReturnToMenu = ask->BackToMenu;
  }
}

void TLcfSaveFileScene::Load() {
  const TLcfSaveFileWindow& window = SlotWindow(CursorSlot);
  // An empty slot only sounds the buzzer; a damaged one goes on, so that CheckFile can find the
  // reason to report.
  if (!window.Damaged && window.TimeStamp <= 0) {
    LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
    return;
  }
  // The file is read whole before anything is left: a file that does not read keeps the scene
  // and the game as they are.
  const std::string fileName = LcfgSaveData->FindSlotFile(CursorSlot);
  try {
    TLcfgSaveData::CheckFile(ReadWholeFile(fileName));
  } catch (const std::exception& e) {
    LoadFailed(CursorSlot, DescribeError(e, fileName));
    return;
  }
  // The file passed the check but the slot was scanned as damaged, so it is refused here, while
  // the running game is still untouched.
  if (window.Damaged) {
    LoadFailed(CursorSlot, fileName + ": the save does not tell when it was made");
    return;
  }
  // The closing of this scene is handed to LeaveForPlay as a function. Past this point a failure
  // can no longer just return: the catch below has to build the list again.
  LeaveForPlay([this] { Leave(); });
  try {
    LcfgSaveData->LoadSlot(CursorSlot);
  } catch (const std::exception& e) {
    // The game was put back as it was: back to the list, on the same slot, with the title's
    // music again, and say so.
    const int slot = CursorSlot;
    // Prepare puts the cursor on the newest save, so the slot is copied first and set again
    // afterwards, with the newest slot's cursor turned off in between.
    Prepare();
    SlotWindow(CursorSlot).SetCursorVisible(false);
    CursorSlot = slot;
    // Keeps the slot among the three in view while moving the list as little as possible: for slot
    // 9 the top may be 7 to 9, so a top of 13 becomes 9.
    TopSlot = std::clamp(TopSlot, std::max(1, slot - kVisibleSlots + 1), slot);
    SlotWindow(CursorSlot).SetActive(true);
    if (ShowTitle) LcfgSystem->PlayMusic(LcfgSystem->GetTitleMusic());
    // Comes after Prepare, which writes the load prompt on the help line and would replace the
    // message.
    LoadFailed(slot, DescribeError(e, fileName));
    return;
  }
  LcfgSystem->SceneId = lsField;
  // CurrentMusic is now the loaded game's; its fade in is set to 0 so that it starts without one.
  LcfgSystem->CurrentMusic.FadeIn = 0;
  LcfgSystem->PlayMusic(LcfgSystem->CurrentMusic, true);
  RefreshPages();
  AskScene(TMapFadeInAsk{.Step = 3});
}

void TLcfSaveFileScene::LoadFailed(int slot, const std::string& why) {
  std::fprintf(stderr, "kestrel: load slot %d: %s\n", slot, why.c_str());
  if (PlayLogOpen()) PlayLog("load failed slot=" + std::to_string(slot) + ": " + why);
  LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
  HelpWindow.SetText(ResourceText(kLoadFailedString));
}

void TLcfSaveFileScene::Update() {
  if (!Prepared) Prepare();
  HelpWindow.Update();
  for (TLcfSaveFileWindow& window : SlotWindows) window.Update();
  ++FrameCounter;
  // Steps of 8 bring an offset of 64 back to 0 in 8 frames, and max and min stop it from passing
  // 0. The cursor waits until then, so a held arrow scrolls slot by slot.
  if (ScrollOffset > 0) ScrollOffset = std::max(0, ScrollOffset - 8);
  if (ScrollOffset < 0) ScrollOffset = std::min(0, ScrollOffset + 8);
  if (ScrollOffset == 0) MoveCursor();
  if (ButtonPressed(ibDecision)) {
    if (SaveMode)
      Save();
    else
      Load();
  } else if (ButtonPressed(ibCancel)) {
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    Leave();
    if (SaveMode)
      LeaveSaving();
    else
      LcfgSystem->SceneId = lsTitle;
  }
}

void TLcfSaveFileScene::Draw() {
  if (!Prepared) return;
  TCirrelBoard& board = *GameDraw->Board();
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    TLcfSaveFileWindow& window = SlotWindow(slot);
    window.X = 0;
    // The view runs from 40 to 232, three slots of 64. Right after a scroll from top 1 to 2, slot
    // 4 is at 2 * 64 + 40 + 64 = 232, just below the view, and rises to 168.
    window.Y = (slot - TopSlot) * kSlotHeight + 40 - ScrollOffset;
    window.Draw();
  }
  HelpWindow.Draw();
  const uint32_t screen = SystemGraphic().GetScreenColor();
  // Painted after the windows, so that the two bars hide the parts of a sliding slot that stick
  // out of the view.
  board.FillRect(Bounds(0, 32, 320, 8), screen);
  board.FillRect(Bounds(0, 232, 320, 8), screen);
  // The arrows blink, 20 frames shown and 20 hidden. The lower one goes at top 13, when slot 15 is
  // in view.
  if (FrameCounter / 20 % 2 == 0) {
    if (TopSlot > 1) SystemGraphic().DrawUpArrow(board, 152, 32);
    if (TopSlot < kSlotCount - kVisibleSlots + 1) SystemGraphic().DrawDownArrow(board, 152, 232);
  }
}
