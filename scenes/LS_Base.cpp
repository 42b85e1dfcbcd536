/*
 * Plays a scene's screen effects and prepares text for drawing. The fades and the flash change the
 * board's brightness and call ShowFrame, which may skip the drawing but still waits, so they end
 * with a draw and flip of their own to show the last brightness. The transitions first lay out
 * OldPicture and NewPicture by way of the display's board, then hand over to RunTransition. These
 * effects block until done and then flush the input.
 */
#include "scenes/LS_Base.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "media/MultiInput.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/GameGlobals.h"

namespace {

// The pixels of one whole board onto another; the brightness of neither changes.
void CopyPicture(TCirrelBoard& target, const TCirrelBoard& source) {
  target.DrawBoard(0, 0, source, Bounds(0, 0, source.Width(), source.Height()));
}

// The program's own texts are French. A code page without its accented letters (Shift-JIS, the
// default) gets them without their accents, which reads far better than bytes of another code
// page; anything else it lacks becomes "?".
std::string WithoutAccents(const std::string& utf8) {
  static const struct {
    const char* Letter;
    const char* Plain;
  } kFolds[] = {
      {"à", "a"}, {"á", "a"},  {"â", "a"}, {"ä", "a"},  {"ç", "c"},  {"è", "e"}, {"é", "e"},
      {"ê", "e"}, {"ë", "e"},  {"î", "i"}, {"ï", "i"},  {"ô", "o"},  {"ö", "o"}, {"ù", "u"},
      {"û", "u"}, {"ü", "u"},  {"ÿ", "y"}, {"œ", "oe"}, {"æ", "ae"}, {"À", "A"}, {"Â", "A"},
      {"Ç", "C"}, {"É", "E"},  {"È", "E"}, {"Ê", "E"},  {"Î", "I"},  {"Ô", "O"}, {"Ù", "U"},
      {"Û", "U"}, {"Œ", "OE"}, {"’", "'"}, {"«", "\""}, {"»", "\""},
  };
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) {
      out += utf8[at++];
      continue;
    }
    // The first byte tells the length of the letter, 1 to 4 bytes. A stray following byte counts
    // as a letter of one byte and becomes one "?".
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const std::string letter = utf8.substr(at, length);
    at += length;
    const char* plain = "?";
    for (const auto& fold : kFolds)
      if (letter == fold.Letter) plain = fold.Plain;
    out += plain;
  }
  return out;
}

}  // namespace

TLcfScene::TLcfScene() = default;

void TLcfScene::SizePictures() {
  if (OldPicture.Width() != kBoardWidth || OldPicture.Height() != kBoardHeight)
    OldPicture.SetSize(kBoardWidth, kBoardHeight);
  if (NewPicture.Width() != kBoardWidth || NewPicture.Height() != kBoardHeight)
    NewPicture.SetSize(kBoardWidth, kBoardHeight);
}

void TLcfScene::Reset() {
  OldPicture.Clear();
  NewPicture.Clear();
}

void TLcfScene::Receive(const TSceneRequest&) {}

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

void TLcfScene::FadeIn(double step) {
  TCirrelBoard& board = *GameDraw->Board();
  // x keeps the fraction that the board's whole number drops: from 0, a step of 12.5 shows 12, 25,
  // 37 and 50. The step must be above 0 for the loop to end.
  double x = board.Brightness;
  while (board.Brightness < 100) {
    x += step;
    board.Brightness = std::min(static_cast<int>(std::trunc(x)), 100);
    ShowFrame();
  }
  Draw();
  GameDraw->Flip();
  GameInput->Flush();
}

void TLcfScene::FadeOut(double step) {
  TCirrelBoard& board = *GameDraw->Board();
  double x = board.Brightness;
  while (board.Brightness > 0) {
    x -= step;
    board.Brightness = std::max(static_cast<int>(std::trunc(x)), 0);
    ShowFrame();
  }
  Draw();
  GameDraw->Flip();
  GameInput->Flush();
}

void TLcfScene::Flash() {
  TCirrelBoard& board = *GameDraw->Board();
  for (int pass = 0; pass < 2; pass++)
    for (int k = 0; k < 10; k++) {
      // Each pass goes from 200 to 110 in ten frames; 100 is set after the second pass.
      board.Brightness = 200 - 10 * k;
      ShowFrame();
    }
  board.Brightness = 100;
  Draw();
  GameDraw->Flip();
  GameInput->Flush();
}

void TLcfScene::ShowScreen(uint8_t kind) {
  SizePictures();
  TCirrelBoard& board = *GameDraw->Board();
  if (kind != 0) board.Brightness = 100;
  // Draw paints on the board itself, so what is on screen is saved first, and put back once the
  // new picture has been copied off.
  CopyPicture(OldPicture, board);
  Draw();
  CopyPicture(NewPicture, board);
  CopyPicture(board, OldPicture);
  RunTransition(true, kind);
  GameInput->Flush();
}

void TLcfScene::EraseScreen(uint8_t kind) {
  SizePictures();
  TCirrelBoard& board = *GameDraw->Board();
  Draw();
  CopyPicture(OldPicture, board);
  NewPicture.Clear();
  RunTransition(false, kind);
  // The picture is drawn again after the transition, so the board is left with the scene on it,
  // but dark.
  board.Brightness = 0;
  Draw();
  GameInput->Flush();
}

const std::string& VocabularyTerm(std::string TLcfVocabulary::*member) {
  static const std::string kNoWord;
  return LcfVocabulary ? LcfVocabulary->*member : kNoWord;
}

std::string ResourceText(int id) {
  const std::string& text = LoadResString(id);
  const std::string converted = ConvertCodePage(text, "UTF-8", GameCodePage());
  // The conversion gives the text back unchanged when the code page lacks one of its letters.
  if (converted != text || GameCodePage() == "UTF-8") return converted;
  return ConvertCodePage(WithoutAccents(text), "UTF-8", GameCodePage());
}

void WaitFrames(int count) {
  for (int i = 0; i < count; ++i) GameDraw->WaitFrame();
}

void TLcfScene::LeaveForPlay(const std::function<void()>& leave) {
  LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
  LcfgSystem->FadeOutMusic(800);
  leave();
  WaitFrames(48);
  LcfgSystem->StopMusic();
  WaitFrames(16);
}

std::string CutGameText(const std::string& text, size_t bytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + (IsGameLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
    // A double-byte character that would pass the limit is left out whole: five bytes of a text in
    // such characters give four. A lead byte that ends the text counts as two here, and the end is
    // then held to the text's size.
    if (next > bytes) break;
    end = std::min(next, text.size());
  }
  return text.substr(0, end);
}
