// The demo game as gen-demo writes it, read back the way a person would check it: the data files
// through `gamedata dump`, the pictures through `gamedata image`, and the sounds and songs by
// their headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "TempFolder.h"
#include "data/CatalogJson.h"
#include "data/EventCommands.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/StreamUtils.h"

namespace fs = std::filesystem;

namespace {

// The demo's maps: the village, the inn, the harbour, the hall of trials, the sky terrace, the
// observatory and the hall of mirrors. Id 5 is the arena's pit, an area of the tree with no file.
const std::vector<int> kMapIds = {1, 2, 3, 4, 6, 7, 8};

std::string Gamedata(const std::string& args) {
  return std::string(GAMEDATA_EXE) + " " + args;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The chip of the tile set that a lower-layer tile id is drawn from: three water blocks, the
// animated tiles, the autotiles, then the plain tiles.
int ChipOf(int tileId) {
  return tileId < 3000   ? tileId / 1000
         : tileId < 4000 ? (tileId - 3000) / 50 + 3
         : tileId < 5000 ? (tileId - 4000) / 50 + 6
                         : tileId - 4982;
}

class DemoGame : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Folder = std::make_unique<test_support::TTempFolder>("demo-game");
    Root = Folder->Path();
    TCommandResult gen = RunCommand(Gamedata("gen-demo " + Root.string()));
    ASSERT_EQ(gen.Status, 0);
    Db = Dump("Kestrel.ldb");
    Tree = Dump("Kestrel.lmt");
    Maps.clear();
    for (int id : kMapIds) Maps.push_back(Dump(MapFileName(id)));
  }
  static void TearDownTestSuite() { Folder.reset(); }

  static TJson Dump(const std::string& file) {
    TCommandResult r = RunCommand(Gamedata("dump " + (Root / "Game" / file).string()));
    EXPECT_EQ(r.Status, 0) << file;
    return TJson::parse(r.Output);
  }

  // The file an asset name stands for, in the game folder or else in the package folder, over
  // the folder's extensions; empty when there is none.
  static fs::path Asset(const std::string& folder, const std::string& name) {
    static const std::vector<std::string> images{"bmp", "png", "xyz"};
    std::vector<std::string> exts = folder == "Music"
                                        ? std::vector<std::string>{"mid", "wav", "mp3"}
                                    : folder == "Sound" ? std::vector<std::string>{"wav"}
                                                        : images;
    for (const char* place : {"Game", "Package"})
      for (const std::string& ext : exts) {
        fs::path p = Root / place / folder / (name + "." + ext);
        if (fs::exists(p)) return p;
      }
    return {};
  }

  // Width and height of a picture as the image reader decodes it.
  static std::pair<int, int> ImageSize(const fs::path& file) {
    TCommandResult r = RunCommand(Gamedata("image " + file.string()));
    EXPECT_EQ(r.Status, 0) << file;
    std::smatch m;
    if (!std::regex_search(r.Output, m, std::regex("width=(\\d+) height=(\\d+)"))) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
  }

  // The command list of an event page, decoded from the dumped script bytes.
  static TLcfEventScriptList Script(const TJson& page) {
    std::vector<uint8_t> bytes = page["ScriptData"].get<std::vector<uint8_t>>();
    TReader r(bytes.data(), bytes.size());
    TLcfEventScriptList list;
    list.LoadFromStream(r);
    return list;
  }

  static inline std::unique_ptr<test_support::TTempFolder> Folder;
  static inline fs::path Root;
  static inline TJson Db, Tree;
  static inline std::vector<TJson> Maps;  // in the order of kMapIds

  // The dumped map of an id, or null for an id that is no map of the demo.
  static const TJson* MapOf(int id) {
    auto it = std::find(kMapIds.begin(), kMapIds.end(), id);
    return it == kMapIds.end() ? nullptr : &Maps[static_cast<size_t>(it - kMapIds.begin())];
  }
};

std::vector<std::string> Names(const TJson& table) {
  std::vector<std::string> names;
  for (const TJson& r : table) names.push_back(r["Name"].get<std::string>());
  return names;
}

TEST_F(DemoGame, DatabaseHasTheTablesOfAGame) {
  const TJson& db = Db;
  EXPECT_EQ(db["header"], "LcfDataBase");
  EXPECT_EQ(Names(db["LcfPlayer"]), (std::vector<std::string>{"Alex", "Bryn"}));
  EXPECT_EQ(Names(db["LcfJob"]), (std::vector<std::string>{"Fighter", "Mage"}));
  EXPECT_GE(db["LcfSkill"].size(), 3u);
  // The village's four and the arena's four.
  EXPECT_EQ(db["LcfMonster"].size(), 8u);
  EXPECT_GE(db["LcfGround"].size(), 5u);
  EXPECT_GE(db["LcfStatus"].size(), 2u);
  // Items of the kinds a shop, the menu and a battle use: medicine, weapons, armour.
  std::set<int> kinds;
  for (const TJson& item : db["LcfItem"]) {
    kinds.insert(item["ItemType"].get<int>());
    EXPECT_GT(item["Price"].get<int>(), 0) << item["Name"];
  }
  for (int kind : {1, 2, 3, 4, 5, 6}) EXPECT_TRUE(kinds.count(kind)) << "item type " << kind;
  // Every troop has members, and every member an enemy that exists.
  ASSERT_GE(db["LcfMonGroup"].size(), 1u);
  for (const TJson& troop : db["LcfMonGroup"]) {
    ASSERT_FALSE(troop["Members"].empty()) << troop["Name"];
    for (const TJson& m : troop["Members"])
      EXPECT_LE(m["MonsterID"].get<size_t>(), db["LcfMonster"].size());
  }
  // Actors start with classes, faces, walking sheets and battle commands.
  for (const TJson& actor : db["LcfPlayer"]) {
    EXPECT_GE(actor["ClassID"].get<int>(), 1);
    EXPECT_FALSE(actor["CharSetName"].get<std::string>().empty());
    EXPECT_FALSE(actor["FaceName"].get<std::string>().empty());
    EXPECT_EQ(actor["BattleCommands"][0], 1);
  }
  EXPECT_EQ(db["LcfBattle"]["Commands"].size(), 5u);
}

TEST_F(DemoGame, SystemRecordAndVocabularyAreFilledIn) {
  const TJson& sys = Db["LcfSystem"];
  for (const char* field : {"TitleGraphic", "GameOverGraphic", "SystemGraphic", "System2Graphic"})
    EXPECT_FALSE(sys[field].get<std::string>().empty()) << field;
  EXPECT_EQ(sys["StartParty"], TJson::array({1, 2}));
  EXPECT_EQ(sys["StartPartyCount"], 2);
  for (const char* music : {"TitleMusic", "BattleMusic", "VictoryMusic", "InnMusic"})
    EXPECT_NE(sys[music]["Name"], "(OFF)") << music;
  for (const char* sound : {"CursorSound", "DecisionSound", "CancelSound", "BuzzerSound"})
    EXPECT_NE(sys[sound]["Name"], "(OFF)") << sound;
  const TJson& voc = Db["LcfVocabulary"];
  for (const char* term : {"Term114", "Term115", "Term117", "Term95", "Term106", "Term123"})
    EXPECT_FALSE(voc[term].get<std::string>().empty()) << term;
}

TEST_F(DemoGame, MapTreeHasItsMapsAndAStartPosition) {
  const TJson& tree = Tree;
  EXPECT_EQ(tree["header"], "LcfMapTree");
  std::set<int> ids;
  for (const TJson& e : tree["Items"]) ids.insert(e["ID"].get<int>());
  for (int id : kMapIds) EXPECT_TRUE(ids.count(id)) << id;
  EXPECT_TRUE(ids.count(5));
  // The hall of trials lies inside the village, so it follows the inn; its arena pit (an
  // encounter area) follows the hall; the places beyond the mirror come last.
  EXPECT_EQ(tree["TreeOrder"], TJson::array({0, 1, 2, 4, 5, 3, 7, 6, 8}));
  const TJson& start = tree["StartPosition"];
  EXPECT_EQ(start["Chunk1"], 1);
  EXPECT_EQ(tree["Items"][1]["Encounters"].size(), 2u);
  // The party's start cell lies on the first map and can be walked on.
  const TJson& map = Maps[0];
  int x = start["Chunk2"], y = start["Chunk3"], w = map["Width"];
  ASSERT_LT(x, w);
  ASSERT_LT(y, map["Height"].get<int>());
  const TJson& chips = Db["LcfChipSet"][0];
  int lower = map["LowerLayer"][static_cast<size_t>(y * w + x)];
  int upper = map["UpperLayer"][static_cast<size_t>(y * w + x)];
  int chip = ChipOf(lower);
  EXPECT_EQ(chips["LowerFlags"][static_cast<size_t>(chip)], 15);
  EXPECT_EQ(chips["UpperFlags"][static_cast<size_t>(upper - 10000)].get<int>() & 15, 15);
}

// Each vehicle waits where its terrain lets it stay: the boat on the village pond's shallows, the
// ship on the harbour's deep water, the airship on the village green, where it may land; each in
// a picture that exists.
TEST_F(DemoGame, EachVehicleStartsWhereItsTerrainLetsItStay) {
  const TJson& start = Tree["StartPosition"];
  struct TCase {
    const char* Chunk;  // the first of the vehicle's three start chunks
    int MapID;
    const char* Flag;  // of the terrain under it
    const char* Graphic;
  };
  const TCase cases[] = {{"Chunk1", 1, "BoatPass", "BoatGraphic"},
                         {"Chunk2", 3, "ShipPass", "ShipGraphic"},
                         {"Chunk3", 1, "AirshipLand", "AirshipGraphic"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flag);
    const std::string chunk = c.Chunk;
    ASSERT_EQ(start[chunk + "1"], c.MapID);
    const TJson& map = *MapOf(c.MapID);
    int x = start[chunk + "2"], y = start[chunk + "3"], w = map["Width"];
    int lower = map["LowerLayer"][static_cast<size_t>(y * w + x)];
    int chip = ChipOf(lower);
    int terrain = Db["LcfChipSet"][0]["Terrains"][static_cast<size_t>(chip)];
    EXPECT_EQ(Db["LcfGround"][static_cast<size_t>(terrain - 1)][c.Flag], 1);
    EXPECT_FALSE(Asset("CharSet", Db["LcfSystem"][c.Graphic].get<std::string>()).empty());
  }
  // The boat keeps out of the deep water the ship sails, and the airship lands on no water.
  const TJson& deep = Db["LcfGround"][7];
  EXPECT_EQ(deep["Name"], "Deep water");
  EXPECT_EQ(deep["BoatPass"], 0);
  EXPECT_EQ(deep["ShipPass"], 1);
  EXPECT_EQ(deep["AirshipLand"], 0);
  EXPECT_EQ(Db["LcfGround"][4]["AirshipLand"], 0);
}

// Every scene has an event that leads to it: talk with a choice, a chest, a shop, an inn, a
// battle, a teleport between the maps, saving and name entry.
TEST_F(DemoGame, EventsExerciseEveryScene) {
  std::set<int> codes;
  std::vector<std::vector<int>> teleports;
  for (const TJson& map : Maps)
    for (const TJson& event : map["Events"])
      for (const TJson& page : event["Pages"]) {
        TLcfEventScriptList script = Script(page);
        ASSERT_GT(script.Count(), 0);
        EXPECT_EQ(script.Lines().back().Code, 0) << event["Name"];
        for (const TLcfEventScriptLine& line : script.Lines()) {
          codes.insert(line.Code);
          if (line.Code == kCmdTeleport)
            teleports.emplace_back(line.Params.begin(), line.Params.end());
        }
      }
  const std::pair<int, const char*> wanted[] = {{kCmdShowMessage, "message"},
                                                {kCmdMessageFace, "face"},
                                                {kCmdShowChoices, "choice"},
                                                {kCmdChoiceCase, "choice case"},
                                                {kCmdChangeItems, "items"},
                                                {kCmdShop, "shop"},
                                                {kCmdInn, "inn"},
                                                {kCmdBattle, "battle"},
                                                {kCmdTeleport, "teleport"},
                                                {kCmdSaveScene, "save"},
                                                {kCmdNameEntry, "name entry"},
                                                {kCmdCallCommonEvent, "common event"},
                                                {kCmdKeyInput, "key input"},
                                                {kCmdTimer, "timer"},
                                                {kCmdNumberInput, "number input"},
                                                {kCmdChangeGold, "gold"},
                                                {kCmdChangeExperience, "experience"},
                                                {kCmdGameOver, "game over"},
                                                {kCmdPlayMovie, "movie"},
                                                {kCmdSetTeleportTarget, "teleport target"},
                                                {kCmdSetEscapeTarget, "escape point"}};
  for (const auto& [code, what] : wanted) EXPECT_TRUE(codes.count(code)) << what;
  // Teleports go both ways and land inside their maps.
  std::set<int> targets;
  for (const std::vector<int>& t : teleports) {
    ASSERT_GE(t.size(), 3u);
    ASSERT_NE(MapOf(t[0]), nullptr) << t[0];
    const TJson& map = *MapOf(t[0]);
    EXPECT_LT(t[1], map["Width"].get<int>());
    EXPECT_LT(t[2], map["Height"].get<int>());
    targets.insert(t[0]);
  }
  EXPECT_EQ(targets, std::set<int>(kMapIds.begin(), kMapIds.end()));
}

// The maps use only tiles the chip set draws, and the tile set gives each a terrain.
TEST_F(DemoGame, MapsUseTilesOfTheChipSet) {
  const TJson& chips = Db["LcfChipSet"][0];
  size_t terrains = Db["LcfGround"].size();
  for (const TJson& map : Maps) {
    EXPECT_EQ(map["ChipSetID"], 1);
    size_t cells = static_cast<size_t>(map["Width"].get<int>() * map["Height"].get<int>());
    ASSERT_EQ(map["LowerLayer"].size(), cells);
    for (int id : map["LowerLayer"]) {
      ASSERT_TRUE(id >= 0 && id <= 5030 && !(id >= 3150 && id < 4000) && !(id >= 4600 && id < 5000))
          << id;
      int chip = ChipOf(id);
      int terrain = chips["Terrains"][static_cast<size_t>(chip)];
      EXPECT_TRUE(terrain >= 1 && static_cast<size_t>(terrain) <= terrains) << id;
    }
    for (int id : map["UpperLayer"]) ASSERT_TRUE(id >= 10000 && id < 10032) << id;
  }
}

// Every asset the data names exists in the game or the package folder, and every picture has the
// size its folder asks for.
TEST_F(DemoGame, NamedAssetsExistWithTheirSizes) {
  const TJson& db = Db;
  const TJson& sys = db["LcfSystem"];
  struct TPicture {
    std::string Folder, Name;
  };
  std::vector<TPicture> pictures{{"Title", sys["TitleGraphic"]},
                                 {"GameOver", sys["GameOverGraphic"]},
                                 {"System", sys["SystemGraphic"]},
                                 {"System2", sys["System2Graphic"]},
                                 {"ChipSet", db["LcfChipSet"][0]["GraphicName"]},
                                 {"Backdrop", Tree["Items"][0]["BackdropName"]},
                                 {"Backdrop", sys["TestBackdrop"]}};
  for (const TJson& a : db["LcfPlayer"]) {
    pictures.push_back({"CharSet", a["CharSetName"]});
    pictures.push_back({"FaceSet", a["FaceName"]});
  }
  for (const TJson& m : db["LcfMonster"]) pictures.push_back({"Monster", m["GraphicName"]});
  for (const TJson& a : db["LcfAnimation"]) pictures.push_back({"Battle", a["GraphicName"]});
  for (const TJson& set : db["LcfAnimation2"])
    for (const TJson& pose : set["Poses"]) pictures.push_back({"BattleCharSet", pose["FileName"]});
  for (const TJson& map : Maps) {
    for (const TJson& event : map["Events"])
      for (const TJson& page : event["Pages"])
        if (!page["CharSetName"].get<std::string>().empty())
          pictures.push_back({"CharSet", page["CharSetName"]});
    if (!map["PanoramaName"].get<std::string>().empty())
      pictures.push_back({"Panorama", map["PanoramaName"]});
  }

  for (const TPicture& p : pictures) {
    fs::path file = Asset(p.Folder, p.Name);
    ASSERT_FALSE(file.empty()) << p.Folder << "/" << p.Name;
    auto [w, h] = ImageSize(file);
    const std::map<std::string, std::pair<int, int>> fixed{
        {"ChipSet", {480, 256}},  {"CharSet", {288, 256}}, {"FaceSet", {192, 192}},
        {"System", {160, 80}},    {"System2", {80, 96}},   {"Title", {320, 240}},
        {"GameOver", {320, 240}}, {"Backdrop", {320, 240}}};
    // Sheets of cells: a width of whole cells, a height of whole rows.
    const std::map<std::string, std::pair<int, int>> cells{{"Battle", {480, 96}},
                                                           {"BattleCharSet", {144, 48}}};
    if (auto it = fixed.find(p.Folder); it != fixed.end()) {
      EXPECT_EQ(std::make_pair(w, h), it->second) << p.Folder << "/" << p.Name;
    } else if (auto c = cells.find(p.Folder); c != cells.end()) {
      EXPECT_EQ(w, c->second.first) << p.Name;
      EXPECT_EQ(h % c->second.second, 0) << p.Name;
    }
  }
  // Each animation's cells lie on its sheet (five 96x96 cells a row).
  for (const TJson& a : db["LcfAnimation"]) {
    auto [w, h] = ImageSize(Asset("Battle", a["GraphicName"]));
    for (const TJson& pattern : a["Patterns"])
      for (const TJson& cell : pattern["Cells"])
        EXPECT_LT(cell["CellIndex"].get<int>(), (w / 96) * (h / 96)) << a["Name"];
  }
}

TEST_F(DemoGame, SoundsAreWaveFilesAndSongsAreMidiFiles) {
  const TJson& sys = Db["LcfSystem"];
  std::vector<std::string> sounds;
  for (const auto& [key, value] : sys.items())
    if (key.size() > 5 && key.compare(key.size() - 5, 5, "Sound") == 0)
      sounds.push_back(value["Name"]);
  for (const TJson& a : Db["LcfAnimation"])
    for (const TJson& t : a["Timings"]) sounds.push_back(t["Sound"]["Name"]);
  for (const std::string& name : sounds) {
    if (name == "(OFF)") continue;
    fs::path file = Asset("Sound", name);
    ASSERT_FALSE(file.empty()) << name;
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes[20], 1) << "PCM";
    EXPECT_EQ(bytes.substr(36, 4), "data");
  }
  for (const char* music : {"TitleMusic", "BattleMusic", "VictoryMusic", "InnMusic"}) {
    fs::path file = Asset("Music", sys[music]["Name"]);
    ASSERT_FALSE(file.empty()) << music;
    std::string bytes = ReadFile(file);
    EXPECT_EQ(bytes.substr(0, 8), std::string("MThd\0\0\0\6", 8));
    EXPECT_NE(bytes.find("MTrk"), std::string::npos);
  }
  // The two looping songs mark their loop with controller 111.
  for (const char* song : {"Village", "Battle"})
    EXPECT_NE(ReadFile(Asset("Music", song)).find("\xB0\x6F"), std::string::npos) << song;
}

// Every text of the data files is plain ASCII, which reads the same in any code page.
TEST_F(DemoGame, TextsArePlainAscii) {
  std::function<void(const TJson&, const std::string&)> check = [&](const TJson& j,
                                                                    const std::string& where) {
    if (j.is_string()) {
      for (unsigned char ch : j.get<std::string>()) ASSERT_LT(ch, 0x80) << where << ": " << j;
    } else if (j.is_structured()) {
      for (const auto& [key, value] : j.items()) check(value, where + "/" + key);
    }
  };
  check(Db, "Kestrel.ldb");
  check(Tree, "Kestrel.lmt");
  for (const TJson& map : Maps)
    for (const TJson& event : map["Events"])
      for (const TJson& page : event["Pages"]) {
        const TLcfEventScriptList script = Script(page);
        for (const TLcfEventScriptLine& line : script.Lines())
          for (unsigned char ch : line.Text)
            ASSERT_LT(ch, 0x80) << event["Name"] << ": " << line.Text;
      }
}

TEST_F(DemoGame, WritingItAgainGivesTheSameFiles) {
  fs::path again = Root / "again";
  ASSERT_EQ(RunCommand(Gamedata("gen-demo " + again.string())).Status, 0);
  for (const char* file :
       {"Game/Kestrel.ldb", "Game/Kestrel.lmt", "Game/Map0001.Imu", "Game/ChipSet/Village.png",
        "Game/Movie/Kestrel.avi", "Package/Music/Village.mid", "Package/Sound/Chest.wav"})
    EXPECT_EQ(ReadFile(Root / file), ReadFile(again / file)) << file;
}

TEST_F(DemoGame, NeedsExactlyOneFolder) {
  EXPECT_EQ(RunCommand(Gamedata("gen-demo 2>/dev/null")).Status, 2);
  EXPECT_EQ(RunCommand(Gamedata("gen-demo a b 2>/dev/null")).Status, 2);
}

}  // namespace
