#include "scenes/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Event.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "game/SaveHeader.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Field.h"

namespace {

std::string Format(const char* Pattern, int Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Pattern, Value);
  return Text;
}

}  // namespace

bool SaveSlotHoldsGame(int Slot) {
  return LcfgSaveData && LcfgSaveData->LoadSlotHeader(Slot) && LcfgSaveHeader->TimeStamp > 0;
}

// ---------------------------------------------------------------------------------------------
// Slot window

void TLcfSaveFileWindow::SetupSlot(int TheSlot, bool SaveMode) {
  Slot = TheSlot;
  Setup(0, 0, 320, 64, false);
  ItemCount = 1;
  const std::string& FileWord = VocabularyTerm(&TLcfVocabulary::File);
  ItemWidth = 6 * static_cast<int>(FileWord.size()) + 15;
  const bool Holds = LcfgSaveData && LcfgSaveData->LoadSlotHeader(Slot);
  TimeStamp = Holds ? LcfgSaveHeader->TimeStamp : 0;
  const bool Shown = TimeStamp > 0;
  DrawText(8, 8, FileWord + '\x01' + Format("%2d", Slot), Shown || SaveMode ? 0 : 3, true);
  for (TCirrelSheet& Face : Faces) {
    Face.SetSize(kFaceSize, kFaceSize);
    Face.Clear();
    Face.Transparent = true;
  }
  if (!Shown) return;
  const TLcfgSaveHeader& Header = *LcfgSaveHeader;
  DrawText(8, 24, Header.LeaderName, 0, true);
  DrawText(8, 40, VocabularyTerm(&TLcfVocabulary::LevelShort), 1, true);
  DrawText(20, 40, Format("%2d", Header.LeaderLevel), 0, true);
  DrawText(50, 40, VocabularyTerm(&TLcfVocabulary::HPShort), 1, true);
  DrawText(62, 40, Format("%3d", Header.LeaderHP), 0, true);
  for (int I = 0; I < kFaceCount; ++I) {
    const std::string Name = Header.GetFaceName(I);
    if (Name.empty()) continue;
    const int Cell = std::clamp(Header.GetFaceIndex(I), 0, 15);
    // A face that cannot be found or read leaves its sheet empty.
    TCirrelSheet& Face = Faces[static_cast<size_t>(I)];
    Face.LoadFromFileAt(FindAssetFile(Name, "FaceSet", ImageExtensions),
                        TPoint{Cell % 4 * kFaceSize, Cell / 4 * kFaceSize});
    Face.Transparent = true;
  }
}

void TLcfSaveFileWindow::Draw() {
  TLcfWindow::Draw();
  if (!IsVisible()) return;
  TCirrelBoard& Board = *GameDraw->Board();
  for (int I = 0; I < kFaceCount; ++I) {
    TCirrelSheet& Face = Faces[static_cast<size_t>(I)];
    if (Face.Width() > 0) Board.Draw(X + 96 + 56 * I, Y + 8, Face, Face.GetBoundsRect());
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
  for (int Slot = 1; Slot <= kSlotCount; ++Slot) SlotWindow(Slot).SetupSlot(Slot, SaveMode);
  if (SaveMode) {
    // A last slot from a save file may be anything.
    CursorSlot = std::clamp(LcfgSystem->LastSaveSlot, 1, kSlotCount);
  } else {
    CursorSlot = 1;
    double Newest = 0;
    for (int Slot = 1; Slot <= kSlotCount; ++Slot)
      if (SlotWindow(Slot).TimeStamp > Newest) {
        Newest = SlotWindow(Slot).TimeStamp;
        CursorSlot = Slot;
      }
  }
  TopSlot = std::max(1, CursorSlot - 2);
  SlotWindow(CursorSlot).SetActive(true);
  FrameCounter = 0;
  FadeIn(20);
}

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
  const int32_t OldSlot = LcfgSystem->LastSaveSlot;
  const int32_t OldCount = LcfgSystem->SaveCount;
  LcfgSystem->LastSaveSlot = CursorSlot;
  LcfgSystem->SaveCount = OldCount + 1;
  try {
    LcfgSaveData->SaveSlot(CursorSlot);
  } catch (const std::exception& E) {
    LcfgSystem->LastSaveSlot = OldSlot;
    LcfgSystem->SaveCount = OldCount;
    std::fprintf(stderr, "kestrel: %s\n", E.what());
    LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
    return;
  }
  LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
  Leave();
  LcfgSystem->SceneId = ReturnToMenu ? lsMenu : lsField;
}

void TLcfSaveFileScene::Load() {
  if (SlotWindow(CursorSlot).TimeStamp <= 0) {
    LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
    return;
  }
  // The file is read whole before anything is left: a file that does not read keeps the scene
  // and the game as they are.
  std::vector<uint8_t> Bytes;
  try {
    Bytes = ReadWholeFile(LcfgSaveData->GetSlotFileName(CursorSlot));
    TLcfgSaveData::CheckFile(Bytes);
  } catch (const std::exception& E) {
    LoadFailed(E.what());
    return;
  }
  LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
  LcfgSystem->FadeOutMusic(800);
  Leave();
  WaitFrames(48);
  LcfgSystem->StopMusic();
  WaitFrames(16);
  try {
    LcfgSaveData->LoadSlot(CursorSlot);
  } catch (const std::exception& E) {
    // The game was put back as it was: stay here and say so.
    Prepare();
    LoadFailed(E.what());
    return;
  }
  LcfgSystem->SceneId = lsField;
  LcfgSystem->CurrentMusic.FadeIn = 0;
  LcfgSystem->PlayMusic(LcfgSystem->CurrentMusic, true);
  RefreshPages();
  if (LcfFieldScene) LcfFieldScene->FadeIn(3);
}

void TLcfSaveFileScene::LoadFailed(const std::string& Why) {
  std::fprintf(stderr, "kestrel: %s\n", Why.c_str());
  LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
  HelpWindow.SetText(LoadResString(65295));
}

void TLcfSaveFileScene::Update() {
  if (!Prepared) Prepare();
  HelpWindow.Update();
  for (TLcfSaveFileWindow& Window : SlotWindows) Window.Update();
  ++FrameCounter;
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
    LcfgSystem->SceneId = SaveMode ? (ReturnToMenu ? lsMenu : lsField) : lsTitle;
  }
}

void TLcfSaveFileScene::Draw() {
  if (!Prepared) return;
  TCirrelBoard& Board = *GameDraw->Board();
  for (int Slot = 1; Slot <= kSlotCount; ++Slot) {
    TLcfSaveFileWindow& Window = SlotWindow(Slot);
    Window.X = 0;
    Window.Y = (Slot - TopSlot) * kSlotHeight + 40 - ScrollOffset;
    Window.Draw();
  }
  HelpWindow.Draw();
  const uint32_t Screen = SystemGraphic().GetScreenColor();
  Board.FillRect(Bounds(0, 32, 320, 8), Screen);
  Board.FillRect(Bounds(0, 232, 320, 8), Screen);
  if (FrameCounter / 20 % 2 == 0) {
    if (TopSlot > 1) SystemGraphic().DrawUpArrow(Board, 152, 32);
    if (TopSlot < kSlotCount - kVisibleSlots + 1) SystemGraphic().DrawDownArrow(Board, 152, 232);
  }
}
