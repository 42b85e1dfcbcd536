// Map files: the bytes the map writes, what a load makes of them, bad files, and the working
// copies in the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ExpectRaises.h"
#include "TempFolder.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Append(TBytes& b, std::initializer_list<int> bytes) {
  for (int x : bytes) b.push_back(static_cast<uint8_t>(x));
}
void AppendRepeat(TBytes& b, size_t n, std::initializer_list<int> unit) {
  for (size_t i = 0; i < n; ++i) Append(b, unit);
}

TBytes Header() {
  const std::string header =
      "\x0A"
      "LcfMapUnit";
  return TBytes(header.begin(), header.end());
}

TBytes Save(TLcfMap& map) {
  TWriter w;
  map.SaveFileToStream(w);
  return w.Bytes();
}

void Load(TLcfMap& map, const TBytes& bytes) {
  TReader r(bytes);
  map.LoadFileFromStream(r);
}

TEST(MapFile, NewMapBytesFollowTheChunkTable) {
  TLcfMap map;
  TBytes expected = Header();
  Append(expected, {0x0B, 0x01, 0x00});  // 11 scroll type, always written
  Append(expected, {0x32, 0x01, 0x02});  // 50 room height: reset 2, save default 1
  for (int id : {0x3C, 0x3D, 0x3E}) {    // 60, 61, 62: 36 bytes each
    Append(expected, {id, 0x24});
    AppendRepeat(expected, 36, {0});
  }
  Append(expected, {0x47, 0x84, 0x58});  // 71: 600 bytes of tile 0
  AppendRepeat(expected, 300, {0x00, 0x00});
  Append(expected, {0x48, 0x84, 0x58});  // 72: 600 bytes of tile 10000
  AppendRepeat(expected, 300, {0x10, 0x27});
  Append(expected, {0x51, 0x01, 0x00});  // 81: no events
  Append(expected, {0x00});
  EXPECT_EQ(Save(map), expected);
}

TEST(MapFile, SmallMapBytesByHand) {
  TLcfMap map;
  map.ChipSetID = 3;
  map.ScrollType = kScrollBoth;
  map.PanoramaOn = 1;
  map.PanoramaName = "Sky";
  map.PanoramaSpeedH = -2;
  map.GeneratorOn = 1;
  map.GeneratorMode = kDungeonMaze;
  map.RoomHeight = 1;
  map.GeneratorTallWalls = 0;
  map.GeneratorTiles[0] = 4000;
  map.GeneratorTiles[17] = 0xFFFF;
  map.Resize(2, 1);
  map.LowerLayer.SetTile(0, 0, 5001);
  map.LowerLayer.SetTile(1, 0, -1);
  map.UpperLayer.SetTile(1, 0, 10143);
  auto& event = map.Events.GetOrCreateItem(1);
  event.Name = "Door";
  event.X = 1;
  map.SaveCount = 300;

  TBytes expected = Header();
  Append(expected, {0x01, 0x01, 0x03});                          // 1 tile set 3
  Append(expected, {0x02, 0x01, 0x02});                          // 2 width 2
  Append(expected, {0x03, 0x01, 0x01});                          // 3 height 1
  Append(expected, {0x0B, 0x01, 0x03});                          // 11 scroll type 3
  Append(expected, {0x1F, 0x01, 0x01});                          // 31 panorama on
  Append(expected, {0x20, 0x03, 'S', 'k', 'y'});                 // 32 panorama name
  Append(expected, {0x24, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7E});  // 36 speed -2
  Append(expected, {0x28, 0x01, 0x01});                          // 40 generator on
  Append(expected, {0x29, 0x01, 0x02});                          // 41 mode 2
  // 50 room height 1 equals its save default: omitted; 52 tall walls 0 differs from 1.
  Append(expected, {0x34, 0x01, 0x00});
  for (int id : {0x3C, 0x3D}) {
    Append(expected, {id, 0x24});
    AppendRepeat(expected, 36, {0});
  }
  Append(expected, {0x3E, 0x24, 0xA0, 0x0F});  // 62: tile 0 = 4000, ..., tile 17 = 65535
  AppendRepeat(expected, 16, {0, 0});
  Append(expected, {0xFF, 0xFF});
  Append(expected, {0x47, 0x04, 0x89, 0x13, 0xFF, 0xFF});  // 71: 5001, -1
  Append(expected, {0x48, 0x04, 0x10, 0x27, 0x9F, 0x27});  // 72: 10000, 10143
  // 81: one event, ID 1: name, X, and its one page at reset values.
  TBytes page;
  Append(page,
         {0x02, 0x07, 0x01, 0x01, 0x00, 0x07, 0x01, 0x01, 0x00});  // condition: flags, actor 1
  Append(page, {0x17, 0x01, 0x02, 0x19, 0x01, 0x00, 0x1F, 0x01, 0x00, 0x21, 0x01,
                0x00, 0x22, 0x01, 0x00, 0x23, 0x01, 0x00, 0x24, 0x01, 0x00});
  TBytes route = TLcfMoveRoute().SaveToBytes();
  Append(page, {0x29, static_cast<int>(route.size())});
  page.insert(page.end(), route.begin(), route.end());
  Append(page, {0x33, 0x01, 0x04, 0x34, 0x04, 0, 0, 0, 0});
  TBytes events;
  Append(events, {0x01, 0x01, 0x01, 0x04, 'D', 'o', 'o', 'r', 0x02, 0x01, 0x01});
  Append(events, {0x05, static_cast<int>(page.size() + 3), 0x01, 0x01});
  events.insert(events.end(), page.begin(), page.end());
  Append(events, {0x00, 0x00});
  Append(expected, {0x51, static_cast<int>(events.size())});
  expected.insert(expected.end(), events.begin(), events.end());
  Append(expected, {0x5B, 0x02, 0x82, 0x2C});  // 91 save count 300
  Append(expected, {0x00});
  EXPECT_EQ(Save(map), expected);

  TLcfMap again;
  Load(again, expected);
  EXPECT_EQ(again.RoomHeight, 2);  // omitted as its save default, back as its reset value
  map.RoomHeight = 2;
  EXPECT_TRUE(again.SameFields(map));
  EXPECT_TRUE(again.LowerLayer.WrapX && again.UpperLayer.WrapY);
  EXPECT_EQ(again.LowerLayer.GetTile(-1, 0), -1);
  EXPECT_EQ(again.GetGeneratorTile(17), 65535);
  EXPECT_EQ(again.GetGeneratorTile(18), 0);
}

TEST(MapFile, LayersTakeTheMapSize) {
  // Width 3, height 2; no lower layer chunk; an upper layer chunk one tile short.
  TBytes file = Header();
  Append(file, {0x02, 0x01, 0x03, 0x03, 0x01, 0x02});
  Append(file, {0x48, 0x0A});
  AppendRepeat(file, 5, {0x11, 0x27});
  Append(file, {0x00});
  TLcfMap map;
  Load(map, file);
  ASSERT_EQ(map.LowerLayer.Width, 3);
  ASSERT_EQ(map.LowerLayer.Height, 2);
  EXPECT_EQ(map.LowerLayer.Tiles, std::vector<int16_t>(6, 0));
  EXPECT_EQ(map.UpperLayer.Tiles, std::vector<int16_t>(6, 10000));
  // The same chunk at its full length is read.
  file = Header();
  Append(file, {0x02, 0x01, 0x03, 0x03, 0x01, 0x02, 0x48, 0x0C});
  AppendRepeat(file, 6, {0x11, 0x27});
  Append(file, {0x00});
  Load(map, file);
  EXPECT_EQ(map.UpperLayer.Tiles, std::vector<int16_t>(6, 10001));
  // A size given after the layers (out of order) resizes what was read, keeping the overlap.
  file = Header();
  Append(file, {0x47, 0x84, 0x58});
  AppendRepeat(file, 300, {0x89, 0x13});
  Append(file, {0x02, 0x01, 0x03, 0x00});
  Load(map, file);
  EXPECT_EQ(map.LowerLayer.Width, 3);
  EXPECT_EQ(map.LowerLayer.Tiles.size(), 45u);
  EXPECT_EQ(map.LowerLayer.GetTile(2, 14), 5001);
}

TEST(MapFile, BadSizesAreRefusedBeforeAllocating) {
  struct TCase {
    const char* What;
    std::initializer_list<int> SizeChunks;
  } cases[] = {
      {"width 0", {0x02, 0x01, 0x00}},
      {"negative width", {0x02, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"65536 x 65536 (wraps to 0 in 32 bits)",
       {0x02, 0x03, 0x84, 0x80, 0x00, 0x03, 0x03, 0x84, 0x80, 0x00}},
      {"46341 x 46341 (x2 bytes overflows 32 bits)",
       {0x02, 0x03, 0x82, 0xEA, 0x05, 0x03, 0x03, 0x82, 0xEA, 0x05}},
      {"4096 x 4096", {0x02, 0x02, 0xA0, 0x00, 0x03, 0x02, 0xA0, 0x00}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    for (bool withLayer : {false, true}) {
      TBytes file = Header();
      Append(file, c.SizeChunks);
      if (withLayer) Append(file, {0x47, 0x00});
      Append(file, {0x00});
      TLcfMap map;
      EXPECT_THROW(Load(map, file), EReadError);
    }
  }
  // The largest map that is accepted.
  TBytes file = Header();
  Append(file, {0x02, 0x02, 0xA0, 0x00, 0x03, 0x02, 0x88, 0x00, 0x00});  // 4096 x 1024
  TLcfMap map;
  Load(map, file);
  EXPECT_EQ(map.LowerLayer.Tiles.size(), 4096u * 1024u);
}

TEST(MapFile, WrongHeaderIsAReadErrorWithItsMessage) {
  for (const std::string& header : {std::string("\x0A"
                                                "LcfMapTree"),
                                    std::string("\x0A"
                                                "LcfMapUnix"),
                                    std::string("\x0B"
                                                "LcfMapUnit"),
                                    std::string(""), std::string("\xFF\xFF\xFF\xFF\x0F")}) {
    TBytes file(header.begin(), header.end());
    Append(file, {0x00});
    TLcfMap map;
    EXPECT_TRUE(RaisesMessage<EReadError>([&] { Load(map, file); }, LoadResString(65295)));
  }
  // A good header over a truncated record is a read error of its own.
  TBytes file = Header();
  Append(file, {0x47, 0x84, 0x58, 0x00});
  TLcfMap map;
  EXPECT_THROW(Load(map, file), EReadError);
}

TEST(MapFile, GeneratorBlocksSurviveReset) {
  TLcfMap map;
  map.Chunk60[5] = 7;
  map.Chunk61[35] = 8;
  map.GeneratorTiles[3] = 4050;
  map.GeneratorMode = 3;
  map.Reset();
  EXPECT_EQ(map.Chunk60[5], 7);
  EXPECT_EQ(map.Chunk61[35], 8);
  EXPECT_EQ(map.GeneratorTiles[3], 4050);
  EXPECT_EQ(map.GeneratorMode, 0);
  // ... and a load of a file without them.
  TBytes file = Header();
  Append(file, {0x00});
  Load(map, file);
  EXPECT_EQ(map.GeneratorTiles[3], 4050);
}

TEST(MapFile, SaveToFileCountsSavesAndLoadByIdNamesTheFile) {
  EXPECT_EQ(MapFileName(3), "Map0003.Imu");
  EXPECT_EQ(MapFileName(12345), "Map12345.Imu");
  test_support::TTempFolder folder("map-file");
  std::string dir = folder.Folder();
  TLcfMap map(7);
  map.Modified = 1;
  map.ChipSetID = 2;
  map.SaveToFile(dir + MapFileName(7));
  EXPECT_EQ(map.SaveCount, 1);
  EXPECT_EQ(map.Modified, 0);
  map.SaveToBytes();
  EXPECT_EQ(map.SaveCount, 1);  // only a file save counts
  TLcfMap loaded;
  // Without a database, or without that tile set, the load raises with the tile set's message.
  for (bool withDatabase : {false, true}) {
    std::unique_ptr<TLcfDataBase> db;
    if (withDatabase) db = std::make_unique<TLcfDataBase>();
    EXPECT_TRUE(RaisesMessage<Exception>([&] { loaded.LoadByID(dir, 7); }, LoadResString(65311)));
  }
  TLcfDataBase db;
  TLcfChipSetItem& chipSet = LcfChipSet->GetOrCreateItem(2);
  loaded.LoadByID(dir, 7);
  EXPECT_EQ(loaded.ID, 7);
  EXPECT_EQ(loaded.SaveCount, 1);
  EXPECT_EQ(loaded.ChipSet, &chipSet);
  EXPECT_THROW(loaded.LoadByID(dir, 8), EFOpenError);
}

TEST(MapFile, DeleteTempCopyRemovesOnlyThatMapsWorkingCopy) {
  const std::string folder = MapTempFolder();
  EXPECT_NE(folder.find("Plover_TEMP"), std::string::npos);
  const char* tmp = std::getenv("TMPDIR");
  if (tmp) {
    EXPECT_EQ(folder.rfind(std::filesystem::path(tmp).string(), 0), 0u) << folder;
  }
  std::filesystem::create_directories(folder);
  for (int id : {4, 5}) std::ofstream(MapTempCopyPath(id)) << "x";
  TLcfMap map;
  map.DeleteTempCopy(4);
  EXPECT_EQ(map.ID, 4);
  EXPECT_FALSE(std::filesystem::exists(MapTempCopyPath(4)));
  EXPECT_TRUE(std::filesystem::exists(MapTempCopyPath(5)));
  map.DeleteTempCopy(4);  // missing: no error
  map.DeleteTempCopy(5);
}

// The bytes of a map with `events` events whose pages carry everything a page can: character
// sheet, conditions, a move route and a command list with texts and parameters, sized by `salt`.
TBytes RichMap(int32_t events, int32_t salt) {
  TLcfMap map(1);
  map.Resize(20 + salt, 15);
  map.SetScrollType(static_cast<uint8_t>(salt % 4));
  for (int32_t e = 1; e <= events; ++e) {
    auto& event = map.Events.GetOrCreateItem(e * 2);
    event.Name = "Event " + std::to_string(e * salt);
    event.X = e;
    event.Y = salt;
    for (int32_t p = 1; p <= 1 + (e + salt) % 3; ++p) {
      auto& page = event.Pages.GetOrCreateItem(p);
      page.CharSetName = p % 2 ? "Hero" : "";
      page.Condition.Flags = static_cast<uint8_t>(e + p + salt);
      page.Trigger = static_cast<uint8_t>(p % 4);
      TLcfMoveRouteItem step;
      step.Code = (e + p) % 12;
      for (int32_t i = 0; i < p + salt % 3; ++i) page.MoveRoute.AddCommand(step);
      page.MoveRoute.EncodeCommands();
      page.Script.Clear();
      for (int32_t i = 0; i < 10 * p + salt; ++i)
        page.Script.AddLine(TEventLineValue{10000 + i, i % 3,
                                            i % 4 ? "" : std::string(size_t(i + salt), 'x'),
                                            std::vector<int32_t>(size_t(i % 5), e * 1000 + i)});
      page.Script.AddLine({});
    }
  }
  return Save(map);
}

TEST(MapFile, AMapLoadedOverAnotherIsWhatAFreshLoadMakes) {
  // Larger over smaller, smaller over larger, no events over some, and the same map again.
  const std::pair<TBytes, TBytes> cases[] = {
      {RichMap(2, 1), RichMap(30, 7)},
      {RichMap(30, 7), RichMap(3, 2)},
      {RichMap(30, 7), RichMap(0, 3)},
      {RichMap(5, 4), RichMap(5, 4)},
  };
  for (const auto& [before, after] : cases) {
    TLcfMap fresh;
    Load(fresh, after);
    TLcfMap reused;
    Load(reused, before);
    Load(reused, after);
    ASSERT_EQ(reused.Events.Count(), fresh.Events.Count());
    for (int32_t e = 0; e < fresh.Events.Count(); ++e) {
      const TLcfEventItem& a = *fresh.Events.ItemAt(e);
      const TLcfEventItem& b = *reused.Events.ItemAt(e);
      ASSERT_EQ(b.Pages.Count(), a.Pages.Count());
      for (int32_t p = 0; p < a.Pages.Count(); ++p) {
        EXPECT_EQ(b.Pages.ItemAt(p)->Script, a.Pages.ItemAt(p)->Script);
        EXPECT_TRUE(b.Pages.ItemAt(p)->MoveRoute.SameCommands(a.Pages.ItemAt(p)->MoveRoute));
      }
    }
    EXPECT_TRUE(reused.SameFields(fresh));
    EXPECT_EQ(Save(reused), after);
  }
}

TEST(MapFile, AMapLoadedAgainReusesTheRecordsOfTheOneBefore) {
  // The events and pages of the map before are taken back by the next load instead of being
  // kept aside while new ones are made: the same map loaded again holds the very same records.
  const TBytes bytes = RichMap(6, 3);
  TLcfMap map;
  auto records = [&map] {
    std::set<const void*> held;
    for (int32_t e = 0; e < map.Events.Count(); ++e) {
      const TLcfEventItem* event = map.Events.ItemAt(e);
      held.insert(event);
      for (int32_t p = 0; p < event->Pages.Count(); ++p) held.insert(event->Pages.ItemAt(p));
    }
    return held;
  };
  Load(map, bytes);
  const std::set<const void*> first = records();
  for (int round = 0; round < 3; ++round) {
    Load(map, bytes);
    EXPECT_EQ(records(), first) << "round " << round;
    EXPECT_EQ(Save(map), bytes);
  }
}

TEST(MapFile, APageLoadedOverAnotherTakesTheResetValuesOfTheChunksItLacks) {
  TLcfMap map;
  Load(map, RichMap(4, 5));
  TLcfEvent& events = map.Events;
  // Event 1 with one page that has no chunks at all.
  const TBytes bare{0x01, 0x01, 0x05, 0x03, 0x01, 0x01, 0x00, 0x00};
  TReader r(bare);
  events.LoadFromStream(r);
  ASSERT_EQ(events.Count(), 1);
  const TLcfEventPageItem& page = events.GetItem(1).Pages.GetItem(1);
  const TLcfEventPageItem reset(1);
  EXPECT_EQ(page.Script, reset.Script);
  EXPECT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.ScriptData, reset.ScriptData);
  EXPECT_EQ(page.MoveRoute.CommandCount(), 0);
  EXPECT_TRUE(
      const_cast<TLcfEventPageItem&>(page).SameFields(const_cast<TLcfEventPageItem&>(reset)));
  EXPECT_EQ(events.GetItem(1).Name, "");
}

TEST(MapFile, CharSetNamesOfEveryPageOnce) {
  TLcfMap map;
  auto& a = map.Events.GetOrCreateItem(1);
  a.Pages.GetOrCreateItem(1).CharSetName = "Hero";
  a.Pages.GetOrCreateItem(2).CharSetName = "Chest";
  auto& b = map.Events.GetOrCreateItem(2);
  b.Pages.GetOrCreateItem(1).CharSetName = "Hero";
  map.Events.GetOrCreateItem(3);
  EXPECT_EQ(map.UsedCharSetNames(), (std::vector<std::string>{"Hero", "Chest"}));
}

}  // namespace
