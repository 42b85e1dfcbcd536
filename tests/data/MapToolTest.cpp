// gamedata on maps: dump then build gives back the bytes of files the project writes, and
// gen-dungeon builds dungeons that pass its own check, as a user would run them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DungeonCheck.h"
#include "RunCommand.h"
#include "TempFolder.h"
#include "data/CatalogJson.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "media/Random.h"

namespace {

std::string Gamedata() {
  return GAMEDATA_EXE;
}

// Writes the file, dumps it, builds the dump and compares the bytes; returns the dump.
TJson RoundTrip(const std::string& dir, const std::string& name) {
  const std::string file = dir + name;
  TCommandResult dump = RunCommand(Gamedata() + " dump " + file + " > " + file + ".json");
  EXPECT_EQ(dump.Status, 0);
  TCommandResult build = RunCommand(Gamedata() + " build " + file + ".json " + file + ".built");
  EXPECT_EQ(build.Status, 0);
  EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(file + ".built")) << name;
  return TJson::parse(ReadWholeFile(file + ".json"));
}

TEST(MapTool, DumpThenBuildGivesTheSameBytes) {
  test_support::TTempFolder folder("map-tool-test");
  const std::string dir = folder.Folder();
  {
    TLcfMap map(1);
    map.SaveToFile(dir + "Map0001.Imu");
  }
  {
    TLcfMap map(2);
    map.ScrollType = kScrollBoth;
    map.PanoramaOn = 1;
    map.PanoramaName = "Nuages \xE9t\xE9";  // bytes of the game's code page
    map.PanoramaSpeedV = -3;
    map.Chunk42 = 1;
    map.Chunk47 = 123456;
    map.Chunk60[0] = 9;
    map.RoomHeight = 5;
    map.GeneratorMode = kDungeonMaze;
    map.GeneratorTiles = SampleDungeonTiles();
    map.GeneratorTiles[5] = 0xFFFF;
    map.Resize(33, 17);
    RandomSeed(4);
    map.GenerateDungeon({}, 3, 3);
    map.LowerLayer.SetTile(0, 0, -32768);
    for (int i = 0; i < 3; ++i) {
      auto& event = map.Events.AddNewItem();
      event.Name = "Event " + std::to_string(i);
      event.X = i;
      auto& page = event.Pages.GetOrCreateItem(2);
      page.CharSetName = "People";
      page.Condition.ActorID = 4;
      page.Script.InsertLine(0, TEventLineValue{10110, 0, "Hello", {1, -1, 300}});
    }
    map.SaveToFile(dir + "Map0002.Imu");
  }
  TJson first = RoundTrip(dir, "Map0001.Imu");
  EXPECT_EQ(first["header"], "LcfMapUnit");
  EXPECT_FALSE(first.contains("ID"));
  EXPECT_EQ(first["Width"], 20);
  EXPECT_EQ(first["SaveCount"], 1);
  EXPECT_EQ(first["LowerLayer"].size(), 300u);
  EXPECT_EQ(first["UpperLayer"][0], 10000);
  EXPECT_EQ(first["Chunk61"].size(), 36u);
  TJson second = RoundTrip(dir, "Map0002.Imu");
  EXPECT_EQ(second["LowerLayer"].size(), 33u * 17u);
  EXPECT_EQ(second["LowerLayer"][0], -32768);
  EXPECT_EQ(second["GeneratorTiles"][5], 65535);
  EXPECT_EQ(second["Chunk47"], 123456);
  EXPECT_EQ(second["Events"][1]["Pages"][1]["Condition"]["ActorID"], 4);
}

TEST(MapTool, ValuesAtTheirSaveDefaultComeBackLeftOut) {
  // Room height 1 is not written and reads back as 2: the dump shows that the file holds nothing
  // for it, and the file built from the dump leaves it out again.
  test_support::TTempFolder folder("map-tool-defaults");
  const std::string dir = folder.Folder();
  TLcfMap map(1);
  map.RoomHeight = 1;
  map.Events.AddNewItem().Pages.GetOrCreateItem(1).Condition.ActorID = 0;
  map.SaveToFile(dir + "Map0001.Imu");
  TJson dumped = RoundTrip(dir, "Map0001.Imu");
  EXPECT_TRUE(dumped["RoomHeight"].is_null());
  EXPECT_TRUE(dumped["Events"][0]["Pages"][0]["Condition"]["ActorID"].is_null());
}

TEST(MapTool, MapTreeDumpThenBuildGivesTheSameBytes) {
  test_support::TTempFolder folder("map-tool-tree");
  const std::string dir = folder.Folder();
  TLcfMapTree tree;
  for (int32_t id = 0; id <= 5; ++id) {
    TLcfMapTreeItem& entry = tree.GetOrCreateItem(id);
    entry.Name = "Map " + std::to_string(id);
    entry.ParentID = id / 2;
    entry.Chunk3 = id;
    entry.Chunk7 = 1;
    entry.MusicType = static_cast<uint8_t>(id % 3);
    entry.Music.Name = "Song";
    entry.Music.Tempo = 120;
    entry.BackdropType = 2;
    entry.BackdropName = "Cave";
    entry.TeleportFlag = 1;
    entry.EscapeFlag = 2;
    entry.EncounterSteps = 10 * id;
    entry.Encounters.GetOrCreateItem(1).TroopID = id + 1;
  }
  tree.GetItem(5).MapType = kMapTypeArea;
  tree.GetItem(5).AreaRect = {1, 2, -3, 40000};
  tree.TreeOrder = {0, 1, 3, 4, 2, 5};
  tree.SelectedID = 3;
  tree.StartPosition.Starts[0][0] = 1;
  tree.StartPosition.Starts[3][2] = -1;
  TWriter w;
  tree.SaveFileToStream(w);
  WriteWholeFile(dir + "Kestrel.lmt", w.Bytes());
  TJson json = RoundTrip(dir, "Kestrel.lmt");
  std::vector<std::string> keys;
  for (auto& [k, v] : json.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"header", "Items", "TreeOrder", "SelectedID",
                                            "StartPosition"}));
  EXPECT_EQ(json["Items"].size(), 6u);
  EXPECT_EQ(json["Items"][5]["AreaRect"], TJson::parse("[1, 2, -3, 40000]"));
  EXPECT_EQ(json["Items"][2]["Music"]["Tempo"], 120);
  EXPECT_EQ(json["TreeOrder"], TJson::parse("[0, 1, 3, 4, 2, 5]"));
  EXPECT_EQ(json["StartPosition"]["Chunk33"], -1);
  EXPECT_EQ(json["Items"][1]["Chunk7"], 1);

  // A tree order that names no entry would not load: build refuses it.
  const char* bad = R"({"header": "LcfMapTree", "Items": [{"ID": 1}], "TreeOrder": [1, 2]})";
  WriteWholeFile(dir + "bad.json", std::vector<uint8_t>(bad, bad + std::strlen(bad)));
  EXPECT_EQ(
      RunCommand(Gamedata() + " build " + dir + "bad.json " + dir + "bad.lmt 2>/dev/null").Status,
      1);
  // A file with a tree order past its entries does not dump.
  std::vector<uint8_t> bytes = ReadWholeFile(dir + "Kestrel.lmt");
  // The order's last ID, before the selected ID (1 byte) and the start positions (11 bytes).
  ASSERT_EQ(bytes[bytes.size() - 13], 5);
  bytes[bytes.size() - 13] = 9;
  WriteWholeFile(dir + "broken.lmt", bytes);
  EXPECT_EQ(RunCommand(Gamedata() + " dump " + dir + "broken.lmt >/dev/null 2>&1").Status, 1);
}

TEST(MapTool, BuildRefusesLayersOfTheWrongSize) {
  test_support::TTempFolder folder("map-tool-bad");
  const std::string dir = folder.Folder();
  const std::pair<const char*, const char*> cases[] = {
      {"short layer", R"({"header": "LcfMapUnit", "Width": 2, "Height": 1, "LowerLayer": [1]})"},
      {"huge map", R"({"header": "LcfMapUnit", "Width": 100000, "Height": 100000})"},
      {"unknown field", R"({"header": "LcfMapUnit", "Depth": 3})"},
  };
  for (auto [what, json] : cases) {
    SCOPED_TRACE(what);
    std::vector<uint8_t> bytes(json, json + std::strlen(json));
    WriteWholeFile(dir + "in.json", bytes);
    TCommandResult r =
        RunCommand(Gamedata() + " build " + dir + "in.json " + dir + "out.Imu 2>/dev/null");
    EXPECT_EQ(r.Status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "out.Imu"));
  }
  // Fields in any order: the layer waits for the size.
  const char* json =
      R"({"LowerLayer": [5000, 5001], "header": "LcfMapUnit", "Height": 1, "Width": 2})";
  WriteWholeFile(dir + "in.json", std::vector<uint8_t>(json, json + std::strlen(json)));
  ASSERT_EQ(RunCommand(Gamedata() + " build " + dir + "in.json " + dir + "out.Imu").Status, 0);
  TLcfMap map;
  map.TLcfBaseMapUnit::LoadFromFile(dir + "out.Imu");
  EXPECT_EQ(map.LowerLayer.Tiles, (std::vector<int16_t>{5000, 5001}));
}

TEST(MapTool, GenDungeonPassesItsCheckInEveryMode) {
  // The generator's properties over many seeds and sizes are checked in-process; here the tool
  // runs once per mode, as a user would, at sizes that are not square.
  const int sizes[4][2] = {{kMinDungeonWidth, 100}, {40, 30}, {100, kMinDungeonHeight}, {73, 58}};
  for (int mode = 0; mode < 4; ++mode) {
    const int w = sizes[mode][0], h = sizes[mode][1];
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    TCommandResult r =
        RunCommand(Gamedata() + " gen-dungeon --mode " + std::to_string(mode) + " --seed " +
                   std::to_string(mode + 3) + " --size " + size + " --check");
    ASSERT_EQ(r.Status, 0) << "mode " << mode << " " << size << "\n" << r.Output;
    // h rows of w cells, then the verdict.
    EXPECT_EQ(r.Output.size(), static_cast<size_t>((w + 1) * h) + std::strlen("check: ok\n"));
    EXPECT_EQ(r.Output.substr(r.Output.size() - 10), "check: ok\n");
  }
  // The same seed gives the same dungeon.
  const std::string again = Gamedata() + " gen-dungeon --mode 2 --seed 7 --size 40x30";
  EXPECT_EQ(RunCommand(again).Output, RunCommand(again).Output);
}

// The pieces of floor ('.', ',' and ':') of a dungeon printed by gen-dungeon, joined up, down,
// left and right.
int FloorPieces(const std::string& text) {
  std::vector<std::string> rows;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    if (text.compare(at, 6, "check:") != 0) rows.push_back(text.substr(at, end - at));
  auto floor = [&](int x, int y) {
    return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 &&
           x < static_cast<int>(rows[static_cast<size_t>(y)].size()) &&
           std::strchr(".,:", rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) != nullptr;
  };
  int pieces = 0;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
      if (!floor(x, y)) continue;
      ++pieces;
      std::vector<std::pair<int, int>> stack{{x, y}};
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        for (auto [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}})
          if (floor(nx, ny)) {
            rows[static_cast<size_t>(ny)][static_cast<size_t>(nx)] = '#';
            stack.push_back({nx, ny});
          }
      }
    }
  return pieces;
}

TEST(MapTool, GenDungeonLeavesMazeCorridorsThatHoldNoPointApart) {
  // A corridor of the maze that met only the border holds no point: it stays as the maze drew it,
  // cut off once the border is wall again, while the check finds every point joined.
  int apart = 0;
  for (int seed = 1; seed <= 6; ++seed) {
    TCommandResult r = RunCommand(Gamedata() + " gen-dungeon --mode 2 --seed " +
                                  std::to_string(seed) + " --size 40x30 --check");
    ASSERT_EQ(r.Status, 0) << "seed " << seed << "\n" << r.Output;
    if (FloorPieces(r.Output) > 1) ++apart;
  }
  EXPECT_GT(apart, 0);
  // The passages, the rooms and the open field hold a point in every piece they draw.
  for (int mode : {0, 1, 3}) {
    TCommandResult r = RunCommand(Gamedata() + " gen-dungeon --mode " + std::to_string(mode) +
                                  " --seed 4 --size 40x30 --check");
    ASSERT_EQ(r.Status, 0) << "mode " << mode << "\n" << r.Output;
    EXPECT_EQ(FloorPieces(r.Output), 1) << "mode " << mode << "\n" << r.Output;
  }
}

TEST(MapTool, GenDungeonRefusesBadRequests) {
  TCommandResult small = RunCommand(Gamedata() + " gen-dungeon --mode 0 --seed 1 --size 2x9 2>&1");
  EXPECT_EQ(small.Status, 1);
  EXPECT_NE(small.Output.find("at least 3x4"), std::string::npos) << small.Output;
  for (const char* args : {"--mode 4 --seed 1 --size 9x9", "--mode 0 --size 9x9",
                           "--mode 0 --seed 1 --size 9", "--mode 0 --seed 1 --size 99999x9",
                           "--mode 0 --seed -1 --size 9x9", "--mode 0 --seed 1 --size 9x9 --x"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunCommand(Gamedata() + " gen-dungeon " + args + " 2>/dev/null").Status, 2);
  }
}

}  // namespace
