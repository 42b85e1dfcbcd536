// The map tree: its file to the byte, bad files, settings inherited from the parents (with
// cycles), encounter areas and start positions.
#include "ExpectRaises.h"
#include "TempFolder.h"
#include "data/LD_MapTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Append(TBytes& b, std::initializer_list<int> bytes) {
  for (int x : bytes) b.push_back(static_cast<uint8_t>(x));
}
void AppendText(TBytes& b, const char* s) {
  b.insert(b.end(), s, s + std::strlen(s));
}

TBytes Header() {
  const std::string header =
      "\x0A"
      "LcfMapTree";
  return TBytes(header.begin(), header.end());
}

void Load(TLcfMapTree& tree, const TBytes& bytes) {
  TReader r(bytes);
  tree.LoadFileFromStream(r);
}

TBytes Save(TLcfMapTree& tree) {
  TWriter w;
  tree.SaveFileToStream(w);
  return w.Bytes();
}

// The chunks every entry writes whatever its values, from MapType on, with the given flags.
void AppendEntryBody(TBytes& b, int musicType, const char* music, int teleport) {
  Append(b, {0x04, 0x01, 0x00, 0x0B, 0x01, musicType});
  Append(b, {0x0C, static_cast<int>(std::strlen(music)) + 3, 0x01,
             static_cast<int>(std::strlen(music))});
  AppendText(b, music);
  Append(b, {0x00, 0x15, 0x01, 0x00, 0x1F, 0x01, teleport, 0x20, 0x01, 0x00, 0x21, 0x01, 0x00});
}

TEST(MapTree, FileBytesFollowTheChunkTables) {
  TLcfMapTree tree;
  TLcfMapTreeItem& root = tree.GetOrCreateItem(0);
  root.Name = "Game";
  TLcfMapTreeItem& town = tree.GetOrCreateItem(1);
  town.Name = "Town";
  town.MusicType = kMusicPlay;
  town.Music.Name = "Theme";
  town.TeleportFlag = 1;
  town.Encounters.GetOrCreateItem(1).TroopID = 3;
  town.EncounterSteps = 30;
  tree.TreeOrder = {0, 1};
  tree.SelectedID = 1;
  tree.StartPosition.Starts[0][0] = 1;
  tree.StartPosition.Starts[0][1] = 5;
  tree.StartPosition.Starts[0][2] = 7;

  TBytes expected = Header();
  Append(expected, {0x02});  // two entries
  Append(expected, {0x00, 0x01, 0x04});
  AppendText(expected, "Game");
  AppendEntryBody(expected, 0, "(OFF)", 0);
  Append(expected, {0x29, 0x01, 0x00});  // no encounters
  Append(expected, {0x33, 0x10});
  for (int i = 0; i < 16; ++i) expected.push_back(0);
  Append(expected, {0x00});
  Append(expected, {0x01, 0x01, 0x04});
  AppendText(expected, "Town");
  AppendEntryBody(expected, 2, "Theme", 1);
  Append(expected, {0x29, 0x06, 0x01, 0x01, 0x01, 0x01, 0x03, 0x00});  // troop 3
  Append(expected, {0x2C, 0x01, 0x1E});                                // 30 steps
  Append(expected, {0x33, 0x10});
  for (int i = 0; i < 16; ++i) expected.push_back(0);
  Append(expected, {0x00});
  Append(expected, {0x02, 0x00, 0x01});  // tree order
  Append(expected, {0x01});              // selected ID
  Append(expected, {0x01, 0x01, 0x01, 0x02, 0x01, 0x05, 0x03, 0x01, 0x07, 0x00});
  EXPECT_EQ(Save(tree), expected);

  TLcfMapTree loaded;
  Load(loaded, expected);
  EXPECT_TRUE(loaded.SameItems(tree));
  EXPECT_EQ(loaded.TreeOrder, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(loaded.SelectedID, 1);
  EXPECT_EQ(loaded.StartPosition.GetX(0), 5);
  EXPECT_EQ(loaded.GetItem(1).Music.Name, "Theme");
}

TEST(MapTree, EmptyTreeLoadsAndEveryLookupRaises) {
  TBytes file = Header();
  Append(file, {0x00, 0x00, 0x00, 0x00});
  TLcfMapTree tree;
  tree.GetOrCreateItem(4);
  tree.TreeOrder = {4};
  Load(tree, file);
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_TRUE(tree.TreeOrder.empty());
  for (int32_t id : {0, 1, 4}) {
    EXPECT_TRUE(RaisesMessage<Exception>([&] { tree.GetItem(id); }, LoadResString(65286)));
  }
  EXPECT_THROW(tree.GetItemAt(0), Exception);
  EXPECT_EQ(tree.StartPosition.GetMapID(0), 0);
}

TEST(MapTree, EncounterTroopZeroLoadsAsOne) {
  TLcfMapTree tree;
  tree.GetOrCreateItem(1).Encounters.GetOrCreateItem(1).TroopID = 0;
  TLcfMapTree loaded;
  Load(loaded, Save(tree));
  EXPECT_EQ(loaded.GetItem(1).Encounters.ItemAt(0)->TroopID, 1);
  EXPECT_EQ(loaded.GetItem(1).Encounters.ItemAt(1), nullptr);
}

TEST(MapTree, BadFilesRaise) {
  TLcfMapTree tree;
  tree.GetOrCreateItem(1);
  tree.GetOrCreateItem(2);
  tree.TreeOrder = {1, 2};
  TBytes good = Save(tree);
  // A wrong header.
  for (const char* header : {"\x0A"
                             "LcfMapUnit",
                             "\x0A"
                             "lcfMapTree",
                             "\x20", ""}) {
    TBytes file(header, header + std::strlen(header));
    file.insert(file.end(), good.begin() + 11, good.end());
    TLcfMapTree t;
    EXPECT_TRUE(RaisesMessage<EReadError>([&] { Load(t, file); }, LoadResString(65295)));
  }
  // A tree order that names a map without an entry.
  TBytes missing = good;
  size_t order = missing.size() - 1 /*start*/ - 1 /*selected*/ - 1;
  ASSERT_EQ(missing[order], 2);
  missing[order] = 9;
  EXPECT_TRUE(RaisesMessage<Exception>(
      [&] {
        TLcfMapTree t;
        Load(t, missing);
      },
      LoadResString(65286)));
  // Cut short anywhere: a read error, never more.
  for (size_t n = 11; n < good.size(); ++n) {
    TLcfMapTree t;
    EXPECT_THROW(Load(t, TBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))),
                 EReadError)
        << n;
  }
  // A huge tree order count is refused before anything is reserved.
  TBytes huge = Header();
  Append(huge, {0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_THROW(Load(tree, huge), EReadError);
}

// A tree: 0 the root, 1 a world under it, 2 a town in the world, 3 a house in the town, 4 an area
// of the town.
struct TreeFixture : ::testing::Test {
  TLcfMapTree Tree;
  TreeFixture() {
    for (int32_t id = 0; id <= 4; ++id) Tree.GetOrCreateItem(id);
    Tree.GetItem(1).ParentID = 0;
    Tree.GetItem(2).ParentID = 1;
    Tree.GetItem(3).ParentID = 2;
    Tree.GetItem(4).ParentID = 2;
    Tree.GetItem(4).MapType = kMapTypeArea;
  }
};

TEST_F(TreeFixture, PermissionsComeFromTheNearestAncestorThatSetsThem) {
  EXPECT_EQ(Tree.InheritedTeleport(3), std::nullopt);  // all 0: unchanged
  Tree.GetItem(1).TeleportFlag = 1;
  EXPECT_EQ(Tree.InheritedTeleport(3), true);
  Tree.GetItem(2).TeleportFlag = 3;  // any other value forbids
  EXPECT_EQ(Tree.InheritedTeleport(3), false);
  EXPECT_EQ(Tree.InheritedTeleport(1), true);
  // The walk stops at ID 0: the root's own flag does not count.
  Tree.GetItem(0).EscapeFlag = 1;
  EXPECT_EQ(Tree.InheritedEscape(3), std::nullopt);
  Tree.GetItem(3).SaveFlag = 2;
  EXPECT_EQ(Tree.InheritedSave(3), false);
  EXPECT_EQ(Tree.InheritedSave(2), std::nullopt);
  EXPECT_EQ(Tree.InheritedSave(99), std::nullopt);  // no entry
}

TEST_F(TreeFixture, BackdropAndMusic) {
  EXPECT_EQ(Tree.InheritedBackdrop(3), std::nullopt);
  Tree.GetItem(1).BackdropType = kBackdropImage;
  Tree.GetItem(1).BackdropName = "Plains";
  EXPECT_EQ(Tree.InheritedBackdrop(3), "Plains");
  Tree.GetItem(2).BackdropType = 1;  // set, but no image: the backdrop is cleared
  Tree.GetItem(2).BackdropName = "Unused";
  EXPECT_EQ(Tree.InheritedBackdrop(3), "");

  EXPECT_EQ(Tree.InheritedMusic(3), nullptr);
  // The root entry decides the music too.
  Tree.GetItem(0).MusicType = kMusicPlay;
  EXPECT_EQ(Tree.InheritedMusic(3), &Tree.GetItem(0));
  Tree.GetItem(2).MusicType = kMusicKeep;
  EXPECT_EQ(Tree.InheritedMusic(3), &Tree.GetItem(2));
  EXPECT_EQ(Tree.InheritedMusic(1), &Tree.GetItem(0));
  // A type other than 0, 1 and 2 hands over to the parent like 0.
  Tree.GetItem(3).MusicType = 7;
  EXPECT_EQ(Tree.InheritedMusic(3), &Tree.GetItem(2));
}

TEST_F(TreeFixture, ParentCyclesEndTheWalk) {
  // 2 -> 3 -> 2, and 1 its own parent.
  Tree.GetItem(2).ParentID = 3;
  Tree.GetItem(1).ParentID = 1;
  for (int32_t id : {1, 2, 3}) {
    EXPECT_EQ(Tree.InheritedTeleport(id), std::nullopt);
    EXPECT_EQ(Tree.InheritedBackdrop(id), std::nullopt);
    EXPECT_EQ(Tree.InheritedMusic(id), nullptr);
  }
  // The root its own parent, with nothing set.
  EXPECT_EQ(Tree.InheritedMusic(0), nullptr);
  // A setting inside the cycle is still found.
  Tree.GetItem(3).EscapeFlag = 1;
  EXPECT_EQ(Tree.InheritedEscape(2), true);
}

TEST_F(TreeFixture, EncountersOfTheMapAndOfTheAreasAroundThePosition) {
  Tree.GetItem(2).Encounters.GetOrCreateItem(1).TroopID = 10;
  Tree.GetItem(2).Encounters.GetOrCreateItem(2).TroopID = 11;
  TLcfMapTreeItem& area = Tree.GetItem(4);
  area.AreaRect = {3, 4, 6, 8};  // x 3..5, y 4..7
  area.Encounters.GetOrCreateItem(1).TroopID = 20;
  // Not areas, or areas of other maps: never counted.
  Tree.GetItem(3).Encounters.GetOrCreateItem(1).TroopID = 30;
  TLcfMapTreeItem& other = Tree.GetOrCreateItem(5);
  other.ParentID = 3;
  other.MapType = kMapTypeArea;
  other.AreaRect = {0, 0, 100, 100};
  other.Encounters.GetOrCreateItem(1).TroopID = 40;

  using V = std::vector<int32_t>;
  EXPECT_EQ(Tree.EncounterTroops(2, 3, 4), (V{10, 11, 20}));
  EXPECT_EQ(Tree.EncounterTroops(2, 5, 7), (V{10, 11, 20}));
  EXPECT_EQ(Tree.EncounterTroops(2, 6, 7), (V{10, 11}));
  EXPECT_EQ(Tree.EncounterTroops(2, 5, 8), (V{10, 11}));
  EXPECT_EQ(Tree.EncounterTroops(2, 2, 4), (V{10, 11}));
  EXPECT_EQ(Tree.EncounterTroops(3, 0, 0), (V{30, 40}));
  EXPECT_EQ(Tree.EncounterTroops(9, 0, 0), V{});
}

TEST(MapTree, StartPositions) {
  TLcfMapTree tree;
  TLcfMapStartPosition& s = tree.StartPosition;
  s.Starts[0][0] = 1;
  s.Starts[1][0] = 2;
  s.Starts[1][1] = 3;
  s.Starts[1][2] = 4;
  s.Starts[3][0] = 2;
  s.Starts[3][1] = 5;
  s.Starts[3][2] = 6;
  EXPECT_EQ(s.GetMapID(0), 1);
  EXPECT_EQ(s.GetMapID(3), 2);
  EXPECT_EQ(s.GetX(3), 5);
  EXPECT_EQ(s.GetY(1), 4);
  for (int32_t kind : {-1, 4}) {
    EXPECT_EQ(s.GetMapID(kind), 0);
    EXPECT_EQ(s.GetX(kind), 0);
    EXPECT_EQ(s.GetY(kind), 0);
  }
  TVehicleStarts on2 = tree.VehicleStartsOn(2);
  EXPECT_EQ(on2[0]->X, 3);
  EXPECT_FALSE(on2[1].has_value());
  EXPECT_EQ(on2[2]->Y, 6);
  TVehicleStarts none = tree.VehicleStartsOn(0);  // vehicles without a start are on map 0
  EXPECT_FALSE(none[1].has_value());
}

TEST(MapTree, LoadDeletesTheWorkingCopiesOfTheTreeBefore) {
  test_support::TTempFolder folder("map-tree");
  const std::filesystem::path dir = folder.Path();
  std::filesystem::create_directories(MapTempFolder());
  TLcfMapTree first;
  first.GetOrCreateItem(1);
  first.GetOrCreateItem(2);
  TWriter w;
  first.SaveFileToStream(w);
  WriteWholeFile((dir / TLcfMapTree::kFileName).string(), w.Bytes());

  TLcfMapTree tree;
  tree.GetOrCreateItem(2).Modified = 1;
  tree.GetOrCreateItem(3);
  for (int id : {2, 3, 4}) std::ofstream(MapTempCopyPath(id)) << "x";
  tree.Load(dir.string() + "/");
  EXPECT_FALSE(std::filesystem::exists(MapTempCopyPath(2)));
  EXPECT_FALSE(std::filesystem::exists(MapTempCopyPath(3)));
  EXPECT_TRUE(std::filesystem::exists(MapTempCopyPath(4)));  // not in the tree before
  EXPECT_EQ(tree.Count(), 2);
  EXPECT_EQ(tree.GetItem(2).Modified, 0);
  std::filesystem::remove(MapTempCopyPath(4));
  EXPECT_THROW(tree.Load(dir.string() + "/missing/"), EFOpenError);
}

}  // namespace
