// The live map: passability and the shape rule, substitutions, the view, the characters on the
// map, and its record in a save file.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "media/Random.h"

namespace {

using LiveMap = GameWorld;

TEST_F(LiveMap, PassabilityBySideWithTheShapeRule) {
  // Lower tile: plain chip 18 (tile 5000), or an autotile of kind 6 (ids 4000..4049, chip 6) for
  // the shape rule. Upper tile: chip 2 (tile 10002).
  struct Case {
    int32_t lowerTile;
    uint8_t lowerFlags;
    uint8_t upperFlags;
    int32_t side;
    bool passable;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowerTile << " " << int(c.lowerFlags) << " "
                                    << int(c.upperFlags) << " side " << c.side);
    file.LowerLayer.SetTile(3, 3, c.lowerTile);
    file.UpperLayer.SetTile(3, 3, 10002);
    Chips().LowerFlags.fill(0x0F);
    Chips().LowerFlags[static_cast<size_t>(TLcfChipSetItem::TileToChipIndex(c.lowerTile))] =
        c.lowerFlags;
    Chips().UpperFlags[2] = c.upperFlags;
    EXPECT_EQ(map.IsPassable(3, 3, 0, c.side), c.passable);
  }
}

TEST_F(LiveMap, AnEventShowingATileBelowThePartyBlocksLikeAnUpperTile) {
  Chips().UpperFlags[5] = 0x00;  // closed
  Chips().UpperFlags[6] = 0x10;  // closed but drawn above characters: the lower tile decides
  TLcfgCharacter& e = AddEvent(1, 4, 4);
  e.Layer = kLayerBelow;
  e.CharIndex = 5;
  EXPECT_EQ(map.GetEventTileAt(4, 4, 0), 10005);
  EXPECT_FALSE(map.IsPassable(4, 4, 0, kEdgeUp));
  EXPECT_TRUE(map.IsPassable(4, 4, 1, kEdgeUp));  // the event itself is ignored
  e.CharIndex = 6;
  EXPECT_TRUE(map.IsPassable(4, 4, 0, kEdgeUp));
  e.CharIndex = 5;
  for (auto change : {+[](TLcfgCharacter& c) { c.Through = 1; },
                      +[](TLcfgCharacter& c) { c.Layer = kLayerParty; },
                      +[](TLcfgCharacter& c) { c.SheetName = "Hero"; }}) {
    TLcfgCharacter& other = AddEvent(2, 4, 4);
    other.Layer = kLayerBelow;
    change(other);
    EXPECT_EQ(map.GetEventTileAt(4, 4, 1), 0);
  }
  // The last event in list order wins.
  TLcfgCharacter& third = AddEvent(3, 4, 4);
  third.Layer = kLayerBelow;
  third.CharIndex = 9;
  EXPECT_EQ(map.GetEventTileAt(4, 4, 0), 10009);
  EXPECT_EQ(map.GetEventIdAt(4, 4), 3);
  EXPECT_EQ(map.GetEventIdAt(5, 4), 0);
}

TEST_F(LiveMap, SubstitutionsChainByCurrentValue) {
  file.LowerLayer.SetTile(0, 0, 5012);
  file.LowerLayer.SetTile(1, 0, 5040);
  file.UpperLayer.SetTile(0, 0, 10012);
  map.SubstituteTile(0, 12, 40);
  map.SubstituteTile(0, 40, 7);
  EXPECT_EQ(map.GetLowerTile(0, 0), 5007);
  EXPECT_EQ(map.GetLowerTile(1, 0), 5007);
  EXPECT_EQ(map.GetUpperTile(0, 0), 10012);  // the upper table is its own
  map.SubstituteTile(1, 12, 3);
  map.SubstituteTile(2, 3, 4);  // no such layer
  EXPECT_EQ(map.GetUpperTile(0, 0), 10003);
  EXPECT_EQ(map.GetLowerTile(-1, 0), -1);
  map.Reset();
  EXPECT_EQ(map.GetLowerTile(0, 0), 5012);
}

TEST_F(LiveMap, ANonLoopingViewIsClamped) {
  EXPECT_EQ(map.SetViewX(3000), 0);
  EXPECT_EQ(map.ViewX, 0);  // 20 tiles fill the view exactly
  map.SetViewY(-5);
  EXPECT_EQ(map.ViewY, 0);
  file.Resize(30, 40);
  map.SetViewX(1000000);
  EXPECT_EQ(map.ViewX, 30 * 256 - 5120);
  map.SetViewY(1000);
  EXPECT_EQ(map.ViewY, 1000);
  EXPECT_TRUE(map.ScrollDown(100));
  EXPECT_EQ(map.ViewY, 1100);
  map.SetViewY(40 * 256 - 3840);
  EXPECT_FALSE(map.ScrollDown(16));  // already at the bottom: nothing moved
  EXPECT_FALSE(map.IsInside(30, 0));
  EXPECT_FALSE(map.IsInside(0, -1));
  EXPECT_EQ(map.WrapX(-1), -1);
}

class LoopingMap : public GameWorld {
 protected:
  LoopingMap() : GameWorld(20, 15, kScrollBoth) {}
};

TEST_F(LoopingMap, TheViewWrapsAndWhatFollowsItHearsOfTheScroll) {
  std::vector<std::pair<TMapScroll, int32_t>> heard;
  map.Links.ViewScrolled = [&](TMapScroll d, int32_t amount) { heard.push_back({d, amount}); };
  EXPECT_EQ(map.SetViewX(20 * 256 + 100), 1);
  EXPECT_EQ(map.ViewX, 100);
  EXPECT_EQ(map.SetViewX(-100), -1);
  EXPECT_EQ(map.ViewX, 20 * 256 - 100);
  EXPECT_TRUE(map.ScrollRight(200));
  EXPECT_EQ(map.ViewX, 100);
  EXPECT_TRUE(map.ScrollUp(16));
  EXPECT_EQ(map.ViewY, 15 * 256 - 16);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, TMapScroll::Right);
  EXPECT_EQ(heard[1].first, TMapScroll::Up);
  EXPECT_EQ(heard[1].second, 16);
  EXPECT_TRUE(map.IsInside(-7, 99));
  EXPECT_EQ(map.WrapX(-1), 19);
  EXPECT_EQ(map.WrapY(31), 1);
}

TEST_F(LiveMap, CharactersAreEventsThenThePartyThenVehiclesOnItsMap) {
  AddEvent(4, 0, 0);
  AddEvent(2, 0, 0);
  TLcfgPlainCharacter v1{0}, v3{0};
  v1.MapID = 2;
  v3.MapID = 1;
  map.Links.Vehicles = {&v1, nullptr, &v3};
  ASSERT_EQ(map.GetCharacterCount(), 4);
  EXPECT_EQ(map.GetCharacter(0)->ID, 2);
  EXPECT_EQ(map.GetCharacter(1)->ID, 4);
  EXPECT_EQ(map.GetCharacter(2), &party);
  EXPECT_EQ(map.GetCharacter(3), &v3);  // event count + 1
  EXPECT_EQ(map.GetCharacter(4), nullptr);
}

TEST_F(LiveMap, EncounterRateComesFromTheMapTreeUntilSet) {
  TLcfMapTree tree;
  tree.GetOrCreateItem(1).EncounterSteps = 40;
  LcfMapTree = &tree;
  EXPECT_EQ(map.GetEncounterRate(), 40);
  map.SetEncounterRate(7);
  EXPECT_EQ(map.GetEncounterRate(), 7);
  map.Reset();
  EXPECT_EQ(map.GetEncounterRate(), 40);
}

TEST_F(LiveMap, TheTileSetChangedByAnEventComesBackWithTheSave) {
  TLcfChipSetItem& second = LcfChipSet->GetOrCreateItem(2);
  second.UpperFlags[0] = 0;  // nothing passes on tile set 2
  EXPECT_TRUE(map.IsPassable(1, 1, 0, kEdgeUp));
  map.SetChipSet(2);
  EXPECT_EQ(map.ChipSet, &second);
  EXPECT_EQ(file.ChipSet, &second);
  EXPECT_FALSE(map.IsPassable(1, 1, 0, kEdgeUp));
  std::vector<uint8_t> bytes = map.SaveToBytes();
  map.SetChipSet(1);
  map.LoadFromBytes(bytes);
  EXPECT_EQ(map.GetChipSetId(), 2);
  EXPECT_EQ(map.ChipSet, &second);
  EXPECT_FALSE(map.IsPassable(1, 1, 0, kEdgeUp));
  EXPECT_THROW(map.SetChipSet(99), Exception);
}

TEST_F(LiveMap, RecordRoundTripsByteForByte) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    map.Reset();
    if (changed) {
      map.ViewX = 512;
      map.EncounterRate = 10;
      map.SubstituteTile(0, 3, 9);
      map.ParallaxName = "Sky";
      map.ParallaxAutoH = 1;
      map.ParallaxSpeedH = -2;
      AddEvent(3, 4, 5).SheetName = "Guard";
      AddEvent(7, 1, 1).StartMoveRoute(nullptr, 0, 3, true, false);
    }
    std::vector<uint8_t> first = map.SaveToBytes();
    map.LoadFromBytes(first);
    EXPECT_EQ(map.SaveToBytes(), first);
    if (changed) {
      EXPECT_EQ(map.Events.Count(), 2);
      EXPECT_EQ(map.Events.FindItem(3)->SheetName, "Guard");
      EXPECT_EQ(map.GetLowerTile(0, 0), 5000);
      EXPECT_EQ(map.LowerSubstitution[3], 9);
      EXPECT_EQ(map.GetParallaxName(), "Sky");
    }
  }
}

TEST_F(LiveMap, LiveEventsTakeTheClassTheLinksGive) {
  struct TMarked : TLcfgPlainCharacter {
    using TLcfgPlainCharacter::TLcfgPlainCharacter;
  };
  map.Links.NewEvent = [](int32_t id) { return std::make_unique<TMarked>(id); };
  AddEvent(1, 0, 0);
  EXPECT_NE(dynamic_cast<TMarked*>(map.Events.ItemAt(0)), nullptr);
  map.LoadFromBytes(map.SaveToBytes());
  EXPECT_NE(dynamic_cast<TMarked*>(map.Events.ItemAt(0)), nullptr);
}

TEST_F(LiveMap, EnteringAMapWithoutOneRaises) {
  party.MapID = 0;
  EXPECT_THROW(map.SetupMap(true), Exception);
}

}  // namespace

namespace {

// A crowd on a walled map, run once with the index of events by tile and once by walking the
// list: every character must stand at the same place after every frame, and the questions about
// tiles must get the same answers.
class Crowd : public GameWorld {
 protected:
  void Populate() {
    map.Events.Clear();
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        file.UpperLayer.SetTile(x, y, (x * 7 + y * 3) % 10 == 0 ? 10000 + kWallChip : 10000);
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
    party.SetPosition(1, 10, 7);
    party.Layer = kLayerParty;
    StartRoute(party, {kMoveRandom}, 8, true, false);
  }
  std::vector<std::pair<int32_t, int32_t>> Positions() {
    std::vector<std::pair<int32_t, int32_t>> out;
    map.ForEachCharacter([&](TLcfgCharacter& c) { out.emplace_back(c.X, c.Y); });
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
