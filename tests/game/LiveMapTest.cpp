// The live map: passability and the shape rule, substitutions, the view, the characters on the
// map, and its record in a save file.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/LGD_Effects.h"
#include "game/LGD_Event.h"
#include "game/LGD_Picture.h"
#include "media/Random.h"

namespace {

using LiveMap = GameWorld;

TEST_F(LiveMap, PassabilityBySideWithTheShapeRule) {
  // Lower tile: plain chip 18 (tile 5000), or an autotile of kind 6 (ids 4000..4049, chip 6) for
  // the shape rule. Upper tile: chip 2 (tile 10002).
  struct TCase {
    int32_t LowerTile;
    uint8_t LowerFlags;
    uint8_t UpperFlags;
    int32_t Side;
    bool Passable;
  };
  const TCase cases[] = {
      {5000, 0x0F, 0x0F, kEdgeDown, true},
      {5000, 0x0F, 0x0E, kEdgeDown, false},  // the upper tile closes the side
      {5000, 0x00, 0x0F, kEdgeDown, true},   // an upper tile below characters decides
      {5000, 0x00, 0x1F, kEdgeDown, false},  // drawn above: the lower tile decides
      {5000, 0x01, 0x1F, kEdgeDown, true},
      {5000, 0x08, 0x1F, kEdgeUp, true},
      {5000, 0x08, 0x1F, kEdgeLeft, false},
      {5000, 0x00, 0x01, kEdgeNone, true},  // any side: one open side of the upper
      {5000, 0x0F, 0x00, kEdgeNone, false},
      {5000, 0x04, 0x1F, kEdgeNone, true},
      {5000, 0x00, 0x1F, kEdgeNone, false},
      {4000 + 20, 0x20, 0x1F, kEdgeDown, true},   // shape 20 opens
      {4000 + 46, 0x20, 0x1F, kEdgeNone, true},   // shape 46 opens
      {4000 + 24, 0x20, 0x1F, kEdgeDown, false},  // shape 24 does not
      {4000 + 20, 0x00, 0x1F, kEdgeDown, false},  // no shape flag
      {5000, 0x0F, 0x0F, 8, false},               // no such side
      {5000, 0x0F, 0x0F, -1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.LowerTile << " " << int(c.LowerFlags) << " "
                                    << int(c.UpperFlags) << " side " << c.Side);
    File.LowerLayer.SetTile(3, 3, c.LowerTile);
    File.UpperLayer.SetTile(3, 3, 10002);
    Chips().LowerFlags.fill(0x0F);
    Chips().LowerFlags[static_cast<size_t>(TLcfChipSetItem::TileToChipIndex(c.LowerTile))] =
        c.LowerFlags;
    Chips().UpperFlags[2] = c.UpperFlags;
    EXPECT_EQ(Map.IsPassable(3, 3, 0, c.Side), c.Passable);
  }
}

TEST_F(LiveMap, AnEventShowingATileBelowThePartyBlocksLikeAnUpperTile) {
  Chips().UpperFlags[5] = 0x00;  // closed
  Chips().UpperFlags[6] = 0x10;  // closed but drawn above characters: the lower tile decides
  TLcfgCharacter& e = AddEvent(1, 4, 4);
  e.Layer = kLayerBelow;
  e.CharIndex = 5;
  EXPECT_EQ(Map.GetEventTileAt(4, 4, 0), 10005);
  EXPECT_FALSE(Map.IsPassable(4, 4, 0, kEdgeUp));
  EXPECT_TRUE(Map.IsPassable(4, 4, 1, kEdgeUp));  // the event itself is ignored
  e.CharIndex = 6;
  EXPECT_TRUE(Map.IsPassable(4, 4, 0, kEdgeUp));
  e.CharIndex = 5;
  for (auto change : {+[](TLcfgCharacter& c) { c.Through = 1; },
                      +[](TLcfgCharacter& c) { c.Layer = kLayerParty; },
                      +[](TLcfgCharacter& c) { c.SheetName = "Hero"; }}) {
    TLcfgCharacter& other = AddEvent(2, 4, 4);
    other.Layer = kLayerBelow;
    change(other);
    EXPECT_EQ(Map.GetEventTileAt(4, 4, 1), 0);
  }
  // The last event in list order wins.
  TLcfgCharacter& third = AddEvent(3, 4, 4);
  third.Layer = kLayerBelow;
  third.CharIndex = 9;
  EXPECT_EQ(Map.GetEventTileAt(4, 4, 0), 10009);
  EXPECT_EQ(Map.GetEventIdAt(4, 4), 3);
  EXPECT_EQ(Map.GetEventIdAt(5, 4), 0);
}

TEST_F(LiveMap, SubstitutionsChainByCurrentValue) {
  File.LowerLayer.SetTile(0, 0, 5012);
  File.LowerLayer.SetTile(1, 0, 5040);
  File.UpperLayer.SetTile(0, 0, 10012);
  Map.SubstituteTile(0, 12, 40);
  Map.SubstituteTile(0, 40, 7);
  EXPECT_EQ(Map.GetLowerTile(0, 0), 5007);
  EXPECT_EQ(Map.GetLowerTile(1, 0), 5007);
  EXPECT_EQ(Map.GetUpperTile(0, 0), 10012);  // the upper table is its own
  Map.SubstituteTile(1, 12, 3);
  Map.SubstituteTile(2, 3, 4);  // no such layer
  EXPECT_EQ(Map.GetUpperTile(0, 0), 10003);
  EXPECT_EQ(Map.GetLowerTile(-1, 0), -1);
  Map.Reset();
  EXPECT_EQ(Map.GetLowerTile(0, 0), 5012);
}

TEST_F(LiveMap, ANonLoopingViewIsClamped) {
  EXPECT_EQ(Map.SetViewX(3000), 0);
  EXPECT_EQ(Map.ViewX, 0);  // 20 tiles fill the view exactly
  Map.SetViewY(-5);
  EXPECT_EQ(Map.ViewY, 0);
  File.Resize(30, 40);
  Map.SetViewX(1000000);
  EXPECT_EQ(Map.ViewX, 30 * 256 - 5120);
  Map.SetViewY(1000);
  EXPECT_EQ(Map.ViewY, 1000);
  EXPECT_TRUE(Map.ScrollDown(100));
  EXPECT_EQ(Map.ViewY, 1100);
  Map.SetViewY(40 * 256 - 3840);
  // Already at the bottom: nothing moved, nor what follows the view.
  TLcfgPictureItem& picture = *LcfgPicture->GetItem(1);
  picture.Scrolls = 1;
  EXPECT_FALSE(ScrollMapView(TMapScroll::Down, 16));
  EXPECT_EQ(picture.Y, 0);
  EXPECT_FALSE(Map.IsInside(30, 0));
  EXPECT_FALSE(Map.IsInside(0, -1));
  EXPECT_EQ(Map.WrapX(-1), -1);
}

class LoopingMap : public GameWorld {
 protected:
  LoopingMap() : GameWorld(20, 15, kScrollBoth) {}
};

TEST_F(LoopingMap, TheViewWrapsAndWhatFollowsItMovesWithIt) {
  // A picture that scrolls with the map moves the other way on the screen.
  TLcfgPictureItem& picture = *LcfgPicture->GetItem(1);
  picture.Scrolls = 1;
  EXPECT_EQ(Map.SetViewX(20 * 256 + 100), 1);
  EXPECT_EQ(Map.ViewX, 100);
  EXPECT_EQ(Map.SetViewX(-100), -1);
  EXPECT_EQ(Map.ViewX, 20 * 256 - 100);
  EXPECT_TRUE(ScrollMapView(TMapScroll::Right, 160));
  EXPECT_EQ(Map.ViewX, 60);
  EXPECT_EQ(picture.X, -10);
  EXPECT_TRUE(ScrollMapView(TMapScroll::Up, 16));
  EXPECT_EQ(Map.ViewY, 15 * 256 - 16);
  EXPECT_EQ(picture.Y, 1);
  EXPECT_TRUE(Map.IsInside(-7, 99));
  EXPECT_EQ(Map.WrapX(-1), 19);
  EXPECT_EQ(Map.WrapY(31), 1);
}

TEST_F(LiveMap, CharactersAreEventsThenThePartyThenVehiclesOnItsMap) {
  AddEvent(4, 0, 0);
  AddEvent(2, 0, 0);
  TLcfgPlainCharacter v1{0}, v3{0};
  v1.MapID = 2;
  v3.MapID = 1;
  Map.Links.Vehicles = {&v1, nullptr, &v3};
  ASSERT_EQ(Map.GetCharacterCount(), 4);
  EXPECT_EQ(Map.GetCharacter(0)->ID, 2);
  EXPECT_EQ(Map.GetCharacter(1)->ID, 4);
  EXPECT_EQ(Map.GetCharacter(2), &Hero);
  EXPECT_EQ(Map.GetCharacter(3), &v3);  // event count + 1
  EXPECT_EQ(Map.GetCharacter(4), nullptr);
}

TEST_F(LiveMap, EncounterRateComesFromTheMapTreeUntilSet) {
  TLcfMapTree tree;
  tree.GetOrCreateItem(1).EncounterSteps = 40;
  LcfMapTree = &tree;
  EXPECT_EQ(Map.GetEncounterRate(), 40);
  Map.SetEncounterRate(7);
  EXPECT_EQ(Map.GetEncounterRate(), 7);
  Map.Reset();
  EXPECT_EQ(Map.GetEncounterRate(), 40);
}

TEST_F(LiveMap, TheTileSetChangedByAnEventComesBackWithTheSave) {
  TLcfChipSetItem& second = LcfChipSet->GetOrCreateItem(2);
  second.UpperFlags[0] = 0;  // nothing passes on tile set 2
  EXPECT_TRUE(Map.IsPassable(1, 1, 0, kEdgeUp));
  Map.SetChipSet(2);
  EXPECT_EQ(Map.ChipSet, &second);
  EXPECT_EQ(File.ChipSet, &second);
  EXPECT_FALSE(Map.IsPassable(1, 1, 0, kEdgeUp));
  std::vector<uint8_t> bytes = Map.SaveToBytes();
  Map.SetChipSet(1);
  Map.LoadFromBytes(bytes);
  EXPECT_EQ(Map.GetChipSetId(), 2);
  EXPECT_EQ(Map.ChipSet, &second);
  EXPECT_FALSE(Map.IsPassable(1, 1, 0, kEdgeUp));
  EXPECT_THROW(Map.SetChipSet(99), Exception);
}

TEST_F(LiveMap, RecordRoundTripsByteForByte) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    Map.Reset();
    if (changed) {
      Map.ViewX = 512;
      Map.EncounterRate = 10;
      Map.SubstituteTile(0, 3, 9);
      Map.ParallaxName = "Sky";
      Map.ParallaxAutoH = 1;
      Map.ParallaxSpeedH = -2;
      AddEvent(3, 4, 5).SheetName = "Guard";
      AddEvent(7, 1, 1).StartMoveRoute(nullptr, 0, 3, true, false);
    }
    std::vector<uint8_t> first = Map.SaveToBytes();
    Map.LoadFromBytes(first);
    EXPECT_EQ(Map.SaveToBytes(), first);
    if (changed) {
      EXPECT_EQ(Map.Events.Count(), 2);
      EXPECT_EQ(Map.Events.FindItem(3)->SheetName, "Guard");
      EXPECT_EQ(Map.GetLowerTile(0, 0), 5000);
      EXPECT_EQ(Map.LowerSubstitution[3], 9);
      EXPECT_EQ(Map.GetParallaxName(), "Sky");
    }
  }
}

TEST_F(LiveMap, LiveEventsTakeTheClassOfTheMapsList) {
  struct TMarked : TLcfgPlainCharacter {
    using TLcfgPlainCharacter::TLcfgPlainCharacter;
  };
  struct TMarkedList : TLcfgEventList {
    std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
      return std::make_unique<TMarked>(id);
    }
  };
  TLcfgMap marked(std::make_unique<TMarkedList>());
  marked.Events.GetOrCreateItem(1);
  EXPECT_NE(dynamic_cast<TMarked*>(marked.Events.ItemAt(0)), nullptr);
  marked.LoadFromBytes(marked.SaveToBytes());
  EXPECT_NE(dynamic_cast<TMarked*>(marked.Events.ItemAt(0)), nullptr);
  // The program's live map, which the save data makes, holds live map events, also after a load.
  ProgramMap->Events.GetOrCreateItem(1);
  EXPECT_NE(dynamic_cast<TLcfgEventItem*>(ProgramMap->Events.ItemAt(0)), nullptr);
  ProgramMap->LoadFromBytes(ProgramMap->SaveToBytes());
  EXPECT_NE(dynamic_cast<TLcfgEventItem*>(ProgramMap->Events.ItemAt(0)), nullptr);
}

TEST_F(LiveMap, EnteringAMapWithoutOneRaises) {
  Hero.MapID = 0;
  EXPECT_THROW(Map.LoadPartyMap(true), Exception);
}

}  // namespace

namespace {

// A crowd on a walled map, run once with the index of events by tile and once by walking the
// list: every character must stand at the same place after every frame, and the questions about
// tiles must get the same answers.
class Crowd : public GameWorld {
 protected:
  void Populate() {
    Map.Events.Clear();
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        File.UpperLayer.SetTile(x, y, (x * 7 + y * 3) % 10 == 0 ? 10000 + kWallChip : 10000);
      }
    std::vector<uint8_t> route = RouteBytes(
        {kMoveRandom, kMoveRandom, kDirLeft, kMoveBeginJump, kDirRight, kDirRight, kMoveEndJump});
    for (int32_t id = 1; id <= 80; ++id) {
      // Several events share tiles, some below the party showing tiles, some through.
      TLcfgCharacter& e = AddEvent(id, (id * 5) % 20, (id * 3) % 15);
      e.Layer = static_cast<uint8_t>(id % 3);
      e.Through = id % 11 == 0;
      e.SetSpeed(1 + id % 6);
      e.StartMoveRoute(route.data(), route.size(), 5 + id % 4, true, id % 2 == 0);
    }
    Hero.SetPosition(1, 10, 7);
    Hero.Layer = kLayerParty;
    StartRoute(Hero, {kMoveRandom}, 8, true, false);
  }
  std::vector<std::pair<int32_t, int32_t>> Positions() {
    std::vector<std::pair<int32_t, int32_t>> out;
    Map.ForEachCharacter([&](TLcfgCharacter& c) { out.emplace_back(c.X, c.Y); });
    return out;
  }
};

TEST_F(Crowd, TheIndexOfEventsByTileChangesNothing) {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> runs[2];
  for (int run = 0; run < 2; ++run) {
    Populate();
    RandomSeed(99);
    for (int frame = 0; frame < 400; ++frame) {
      if (run == 0)
        Frame();
      else
        FrameWithoutIndex();
      runs[run].push_back(Positions());
    }
  }
  EXPECT_NE(runs[0].front(), runs[0].back());  // the crowd did walk
  for (size_t f = 0; f < runs[0].size(); ++f) ASSERT_EQ(runs[0][f], runs[1][f]) << "frame " << f;
}

}  // namespace
