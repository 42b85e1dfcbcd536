#include "scenes/LS_Base.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "media/MultiInput.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/GameGlobals.h"

namespace {

// The pixels of one whole board onto another; the brightness of neither changes.
void CopyPicture(TCirrelBoard& Target, const TCirrelBoard& Source) {
  Target.DrawBoard(0, 0, Source, Bounds(0, 0, Source.Width(), Source.Height()));
}

}  // namespace

TLcfScene::TLcfScene() {
  OldPicture.SetSize(kBoardWidth, kBoardHeight);
  NewPicture.SetSize(kBoardWidth, kBoardHeight);
}

void TLcfScene::Reset() {
  OldPicture.Clear();
  NewPicture.Clear();
}

bool TLcfScene::Lagging() {
  return GameDraw->GetFrameLag() >= GameDraw->MaxLag() / 2;
}

void TLcfScene::ShowFrame() {
  if (!Lagging()) {
    Draw();
    GameDraw->Flip();
  }
  GameDraw->WaitFrame();
}

void TLcfScene::FadeIn(double Step) {
  TCirrelBoard& Board = *GameDraw->Board();
  double X = Board.Brightness;
  while (Board.Brightness < 100) {
    X += Step;
    Board.Brightness = std::min(static_cast<int>(std::trunc(X)), 100);
    ShowFrame();
  }
  Draw();
  GameDraw->Flip();
  GameInput->Flush();
}

void TLcfScene::FadeOut(double Step) {
  TCirrelBoard& Board = *GameDraw->Board();
  double X = Board.Brightness;
  while (Board.Brightness > 0) {
    X -= Step;
    Board.Brightness = std::max(static_cast<int>(std::trunc(X)), 0);
    ShowFrame();
  }
  Draw();
  GameDraw->Flip();
  GameInput->Flush();
}

void TLcfScene::Flash() {
  TCirrelBoard& Board = *GameDraw->Board();
  for (int Pass = 0; Pass < 2; Pass++)
    for (int K = 0; K < 10; K++) {
      Board.Brightness = 200 - 10 * K;
      ShowFrame();
    }
  Board.Brightness = 100;
  Draw();
  GameDraw->Flip();
  GameInput->Flush();
}

void TLcfScene::ShowScreen(uint8_t Kind) {
  TCirrelBoard& Board = *GameDraw->Board();
  if (Kind != 0) Board.Brightness = 100;
  CopyPicture(OldPicture, Board);
  Draw();
  CopyPicture(NewPicture, Board);
  CopyPicture(Board, OldPicture);
  RunTransition(true, Kind);
  GameInput->Flush();
}

void TLcfScene::EraseScreen(uint8_t Kind) {
  TCirrelBoard& Board = *GameDraw->Board();
  Draw();
  CopyPicture(OldPicture, Board);
  NewPicture.Clear();
  RunTransition(false, Kind);
  Board.Brightness = 0;
  Draw();
  GameInput->Flush();
}

const std::string& VocabularyTerm(std::string TLcfVocabulary::*Member) {
  static const std::string kNoWord;
  return LcfVocabulary ? LcfVocabulary->*Member : kNoWord;
}

std::string ResourceText(int Id) {
  return ConvertCodePage(LoadResString(Id), "UTF-8", GameCodePage());
}

bool ButtonPressed(TMultiInputButton Button) {
  return GameInput && HasButton(GameInput->Trigger(), Button);
}

bool ButtonRepeated(TMultiInputButton Button) {
  return GameInput && HasButton(GameInput->Repeat(), Button);
}

void WaitFrames(int Count) {
  for (int I = 0; I < Count; ++I) GameDraw->WaitFrame();
}

std::string CutGameText(const std::string& Text, size_t Bytes) {
  size_t End = 0;
  while (End < Text.size()) {
    const size_t Next = End + (IsGameLeadByte(static_cast<unsigned char>(Text[End])) ? 2 : 1);
    if (Next > Bytes) break;
    End = std::min(Next, Text.size());
  }
  return Text.substr(0, End);
}
