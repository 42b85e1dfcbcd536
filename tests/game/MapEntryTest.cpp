// Entering a map from its file, and characters drawn onto the board.
#include <gtest/gtest.h>

#include "../data/GraphicsFixtures.h"
#include "GameWorld.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_Screen.h"

namespace {

using graphics_test::CodedBitmap;
using graphics_test::IndexAt;
using graphics_test::TTempGameFolder;

class MapEntry : public GameWorld {
 protected:
  // Map 1's file: 30 x 20 tiles, event 1 at (4, 0) and event 3 at (7, 9).
  MapEntry() {
    TLcfMap written(1);
    written.Resize(30, 20);
    written.Events.GetOrCreateItem(1).X = 4;
    auto& third = written.Events.GetOrCreateItem(3);
    third.X = 7;
    third.Y = 9;
    written.SaveToFile(Folder.Path() + MapFileName(1));
  }
  TTempGameFolder Folder{"game-map-entry"};
};

TEST_F(MapEntry, EnteringLoadsTheFileAndMakesTheLiveEventsAnew) {
  // The program's party and parallax background, left as another map had them.
  LcfgParty->SetViewOffsetX(0);
  LcfgParty->SetViewOffsetY(0);
  LcfgPanorama->Enabled = true;
  AddEvent(9, 0, 0);
  Hero.SetPosition(1, 15, 10);
  EnterPartyMap(false);
  EXPECT_EQ(File.Width, 30);
  // The party's view offsets are put back; the map file has no parallax background.
  EXPECT_EQ(LcfgParty->ViewOffsetX, TLcfgParty::kViewOffsetX);
  EXPECT_EQ(LcfgParty->ViewOffsetY, TLcfgParty::kViewOffsetY);
  EXPECT_FALSE(LcfgPanorama->Enabled);
  EXPECT_TRUE(File.ChipSetGraphic.Sheet.Transparent);
  EXPECT_TRUE(File.CharSetGraphic.ColorKey);
  EXPECT_EQ(Map.ChipSet, &Chips());
  // Event 9 of the map before is gone; the file's two are made anew.
  ASSERT_EQ(Map.Events.Count(), 2);
  EXPECT_EQ(Map.Events.ItemAt(0)->X, 4);
  EXPECT_EQ(Map.Events.ItemAt(1)->ID, 3);
  EXPECT_EQ(Map.Events.ItemAt(1)->Y, 9);
  EXPECT_EQ(Map.Events.ItemAt(1)->MapID, 1);
}

TEST_F(MapEntry, TheViewCentresOnThePartyAndStopsAtTheMapsCorner) {
  Hero.SetPosition(1, 15, 10);
  EnterPartyMap(false);
  EXPECT_EQ(Map.ViewX, 15 * 256 - 2304);
  EXPECT_EQ(Map.ViewY, 10 * 256 - 1792);
  Hero.SetPosition(1, 1, 1);
  EnterPartyMap(true);
  EXPECT_EQ(Map.ViewX, 0);
  EXPECT_EQ(Map.ViewY, 0);
}

TEST_F(MapEntry, TheEncounterRateIsKeptWithoutAResetAndClearedWithOne) {
  Map.EncounterRate = 5;
  Hero.SetPosition(1, 15, 10);
  EnterPartyMap(false);
  EXPECT_EQ(Map.EncounterRate, 5);
  EnterPartyMap(true);
  EXPECT_EQ(Map.EncounterRate, -1);
}

TEST_F(MapEntry, AMapWithoutAFileRaisesTheFilesError) {
  Hero.SetPosition(2, 0, 0);
  EXPECT_ANY_THROW(EnterPartyMap(true));
}

class Drawing : public GameWorld {
 protected:
  Drawing() : GameWorld(20, 15, kScrollHorizontal) {
    // Character 0 of sheet "People": its frame (pattern 1, facing down) is filled with index 7.
    TBitmap sheet = CodedBitmap(288, 256);
    for (int y = 64; y < 96; ++y)
      for (int x = 24; x < 48; ++x) sheet.ScanLine(y)[x] = 7;
    Folder.WritePicture("CharSet", "People", sheet);
    File.CharSetGraphic.ColorKey = true;
  }
  TTempGameFolder Folder{"game-drawing"};
  TCirrelBoard Board{320, 240};
};

TEST_F(Drawing, ACharacterFrameSitsOnItsTilesBottomCentre) {
  TLcfgCharacter& e = AddEvent(1, 2, 3);
  e.SetGraphic("People", 0);
  Board.Clear();
  e.Draw(Board, LcfgScreen->Look());
  // Anchor (2*16+8, 3*16+16) = (40, 64): the 24x32 frame spans x 28..51, y 32..63.
  EXPECT_EQ(IndexAt(Board, 28, 32), 7);
  EXPECT_EQ(IndexAt(Board, 51, 63), 7);
  EXPECT_EQ(IndexAt(Board, 27, 40), 0);
  EXPECT_EQ(IndexAt(Board, 40, 64), 0);
}

TEST_F(Drawing, TheScreensShakeMovesTheFrameAsTheMapSceneHandsItDown) {
  TLcfgCharacter& e = AddEvent(1, 2, 3);
  e.SetGraphic("People", 0);
  TScreenLook look = LcfgScreen->Look();
  look.Shake = TPoint{5, 0};
  Board.Clear();
  e.Draw(Board, look);
  // The frame of x 28..51 lies 5 pixels to the right.
  EXPECT_EQ(IndexAt(Board, 28, 40), 0);
  EXPECT_EQ(IndexAt(Board, 33, 40), 7);
  EXPECT_EQ(IndexAt(Board, 56, 40), 7);
  EXPECT_EQ(IndexAt(Board, 57, 40), 0);
}

TEST_F(Drawing, OnASmallLoopingMapACharacterAtOneEdgeShowsAtTheOtherToo) {
  // The map repeats one width (320 pixels) to the right: the copy falls off the board, and one
  // standing at the right edge shows at the left too.
  TLcfgCharacter& e = AddEvent(1, 19, 3);
  e.SetGraphic("People", 0);
  Board.Clear();
  e.Draw(Board, LcfgScreen->Look());
  EXPECT_EQ(IndexAt(Board, 19 * 16 + 8 - 12, 40), 7);
  e.X = 0;
  Map.SetViewX(256);  // tile 0 is left of the view
  Board.Clear();
  e.Draw(Board, LcfgScreen->Look());
  EXPECT_EQ(IndexAt(Board, 19 * 16 + 8 - 12, 40), 7);
}

TEST_F(Drawing, AJumpLiftsTheFrameAndAnInactiveCharacterDrawsNothing) {
  TLcfgCharacter& e = AddEvent(1, 2, 3);
  e.SetGraphic("People", 0);
  e.Jumping = 1;
  e.StepRemaining = 128;
  e.JumpOriginX = 2;
  e.JumpOriginY = 3;
  Board.Clear();
  e.Draw(Board, LcfgScreen->Look());
  EXPECT_EQ(IndexAt(Board, 40, 63 - 16), 7);
  EXPECT_EQ(IndexAt(Board, 40, 63), 0);
  e.Active = 0;
  Board.Clear();
  e.Draw(Board, LcfgScreen->Look());
  EXPECT_EQ(IndexAt(Board, 40, 50), 0);
}

}  // namespace
