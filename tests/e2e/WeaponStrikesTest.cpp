// One attack of the hero for each way his weapon carries him and each way its missiles fly, in a
// game the test writes from the demo: a battle test with the hero alone against two dummies that
// do not fall. For every strike the weapon's battle animation plays on the target with its sound,
// and the hit goes to the enemies it should; the snapshots show where the hero stands on his way
// and while he strikes (his battle sheet is a plain square in the middle of every frame), and
// where the arrows are in their flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "SnapshotPixels.h"

namespace {

using e2e::Count;
using e2e::ReadFile;
using e2e::TColor;
using e2e::TTempDir;
using TJson = nlohmann::ordered_json;

struct TSpot {
  int X, Y;
};

// The demo's records the game takes: the hero, his short sword (the weapon of every case) and
// leather shield, the fire animation (its sound "Fire" plays at its first frame), which the sword
// and the hero's bare hands show, the dummy, the battle command Attack.
constexpr int kHero = 1, kSword = 4, kShield = 6, kFire = 2, kDummy = 5, kAttack = 1;
// The demo's weapon sheet: its rows of the bow and of the arrow.
constexpr int kBowRow = 1, kArrowRow = 2;
// The game's first troop, made anew: two dummies one above the other on the left, and a third one
// hidden on the right for the cases that ask for it.
constexpr int kTroop = 1;
constexpr TSpot kDummyAbove{60, 60}, kDummyBelow{60, 160}, kHiddenDummy{200, 200};
// The hero stands at his own battle place less 24 in the front row: the battle settings place
// nobody by themselves in this game.
constexpr TSpot kHome{232, 100};

struct TStrikeCase {
  const char* Name;
  int Movement;
  int ExtraStrikes;
  bool Ranged;
  int MissileMode;
  bool AttackAll;
  bool TwoWeapons;
  int Slot0, Slot1;
  bool HiddenDummy;
  // How many times the hero repeats the command Attack (an event sets it as the battle starts);
  // 0 for no event.
  int Repeats;
  // The fire's sound ('*') and the dummies hit (their troop places), in the order of the log.
  const char* Strikes;
  // Where the hero stands on his way (six frames after the action starts) and while he strikes;
  // where the missiles of each strike are at three fifths of their flight.
  TSpot OnTheWay, Striking;
  std::vector<std::vector<TSpot>> Missiles;
};

void PrintTo(const TStrikeCase& c, std::ostream* out) {
  *out << c.Name;
}

// The midway spots: the hero steps toward (home x - 24) in 25 timer units, two a frame; the jump
// lifts him by sin(the timer's byte angle) x 16 on the way. The missile spots: the hero's place
// plus three fifths of the way to the target.
// clang-format off
const TStrikeCase kCases[] = {
    // name, movement, extra strikes, ranged, missile mode, hits all, two weapons, slot 0,
    // slot 1, hidden dummy, repeats; strikes; on the way, striking; missiles.
    {"steps forward", 1, 1, false, 0, false, false, kSword, 0, false, 0,
     "*0*0", {221, 100}, {208, 100}, {}},
    {"jumps forward with the sword in the second hand alone", 2, 1, false, 0, false, true, 0,
     kSword, false, 0,
     "*0*0", {221, 85}, {208, 100}, {}},
    {"goes to the enemy with a sword in each hand", 3, 1, false, 0, false, true, kSword, kSword,
     false, 0,
     "*0*0*0*0", {163, 81}, {88, 60}, {}},
    {"strikes twice with bare hands beside a shield", 0, 0, false, 0, false, false, 0, kShield,
     false, 2,
     "*0*0", kHome, kHome, {}},
    {"shoots at the centre of the enemies present", 0, 0, true, 1, true, false, kSword, 0, true, 0,
     "*01", kHome, kHome, {{{129, 106}}}},
    {"shoots at every enemy at once", 0, 0, true, 2, true, false, kSword, 0, false, 0,
     "*01", kHome, kHome, {{{129, 76}, {129, 136}}}},
    {"shoots at one enemy after another", 0, 0, true, 3, false, false, kSword, 0, true, 0,
     "*0*1", kHome, kHome, {{{129, 76}}, {{129, 136}}}},
};
// clang-format on

// The hero's battle sheet: every 48 x 48 frame of every pose a square of the marker's colour, 16
// pixels wide, around the frame's middle, so that the square's middle is the sprite's place.
constexpr uint8_t kMarkerIndex = 255;
constexpr int kMarkerHalf = 8;
bool Marker(TColor c) {
  return c.R == 255 && c.G == 0 && c.B == 255;
}

void WriteMarkerSheet(const std::string& file) {
  TBitmap sheet;
  LoadPngFile(sheet, file);
  sheet.SetFormat(TPixelFormat::pf8bit, sheet.Width(), sheet.Height());
  sheet.Palette[kMarkerIndex] = {255, 0, 255, 0};
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x)
      if (std::abs(2 * (x % 48) - 47) < 2 * kMarkerHalf &&
          std::abs(2 * (y % 48) - 47) < 2 * kMarkerHalf)
        sheet.ScanLine(y)[x] = kMarkerIndex;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  WritePngImage(sheet, out);
}

// A troop page's trigger on the party's turn; the event command that repeats an actor's battle
// command.
constexpr int kPartyTurn = 0x08, kRepeatedCommand = 1007;

// An event script as a data file stores it: each line (a code and its parameters) as its code,
// indent 0, an empty text, the count of parameters and the parameters, in compressed integers,
// and the line of code 0 that ends it.
std::vector<int32_t> ScriptBytes(const std::vector<std::vector<int32_t>>& lines) {
  std::vector<int32_t> bytes;
  auto put = [&bytes](int32_t value) {
    std::vector<int32_t> groups;
    for (auto v = static_cast<uint32_t>(value); groups.empty() || v > 0; v >>= 7)
      groups.insert(groups.begin(), static_cast<int32_t>(v & 0x7f));
    for (size_t i = 0; i + 1 < groups.size(); ++i) bytes.push_back(groups[i] | 0x80);
    bytes.push_back(groups.back());
  };
  for (const std::vector<int32_t>& line : lines) {
    put(line[0]);
    put(0);
    put(0);
    put(static_cast<int32_t>(line.size() - 1));
    for (size_t i = 1; i < line.size(); ++i) put(line[i]);
  }
  for (int i = 0; i < 4; ++i) put(0);
  return bytes;
}

void WriteGame(const std::string& game, const TStrikeCase& c) {
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
  WriteMarkerSheet(game + "/BattleCharSet/Alex.png");
  e2e::EditDataFile(game + "/Kestrel.ldb", [&c](TJson& db) {
    for (TJson& item : db["LcfItem"]) {
      if (item["ID"] != kSword) continue;
      item["BattleAnimation"] = kFire;
      item["AttackAll"] = c.AttackAll ? 1 : 0;
      item["MissileMode"] = c.MissileMode;
      TJson& setting = item["Animations"][0];
      setting["MovementKind"] = c.Movement;
      setting["ExtraStrikes"] = c.ExtraStrikes;
      setting["Ranged"] = c.Ranged ? 1 : 0;
      if (c.Ranged) {
        setting["CbaValue4"] = kBowRow;
        setting["CbaValue9"] = kArrowRow;
      }
    }
    for (TJson& actor : db["LcfPlayer"])
      if (actor["ID"] == kHero) {
        actor["TwoWeapons"] = c.TwoWeapons ? 1 : 0;
        actor["UnarmedAnimation"] = kFire;
      }
    for (TJson& enemy : db["LcfMonster"])
      if (enemy["ID"] == kDummy) enemy["MaxHP"] = 9999;
    TJson hero = db["LcfSystem"]["TestParty"][0];
    hero["Equipment[0]"] = c.Slot0;
    hero["Equipment[1]"] = c.Slot1;
    db["LcfSystem"]["TestParty"] = TJson::array({hero});
    db["LcfBattle"]["PlacementKind"] = 0;
    TJson members = TJson::array();
    auto add = [&members](TSpot at, bool hidden) {
      members.push_back({{"ID", members.size() + 1},
                         {"MonsterID", kDummy},
                         {"X", at.X},
                         {"Y", at.Y},
                         {"Hidden", hidden ? 1 : 0}});
    };
    add(kDummyAbove, false);
    add(kDummyBelow, false);
    if (c.HiddenDummy) add(kHiddenDummy, true);
    TJson troop = {{"ID", kTroop},         {"Name", "Targets"}, {"Members", members},
                   {"AutoPlacement", 0},   {"TerrainCount", 0}, {"TerrainSet", TJson::array()},
                   {"RandomAppearance", 0}};
    if (c.Repeats > 0) {
      // A page of the party's first turn: the hero's command Attack repeated.
      const std::vector<int32_t> script =
          ScriptBytes({{kRepeatedCommand, kHero, kAttack, c.Repeats}});
      troop["Pages"] =
          TJson::array({{{"ID", 1},
                         {"Trigger", {{"Flags", kPartyTurn}, {"TurnA", 0}, {"TurnB", 0}}},
                         {"ScriptSize", script.size()},
                         {"ScriptData", script}}});
    }
    for (TJson& old : db["LcfMonGroup"])
      if (old["ID"] == kTroop) old = troop;
  });
}

// Fight, the hero, Attack, the first dummy; then the strikes run out.
constexpr const char* kRoute =
    "wait 200\npress decision\nwait 100\npress decision\nwait 4\npress decision\nwait 4\n"
    "press decision\nwait 400\nquit\n";

TCommandResult Fight(const std::string& game, const std::string& route, const std::string& args) {
  return e2e::Kestrel("BattleTest HideTitle Window " + std::to_string(kTroop) + " 1 0 0" +
                      " --headless --game-dir " + game + " --package-dir " +
                      e2e::TDemo::Get().Package() + " --seed 3 --input " + route + " " + args);
}

// The frames of the log's lines that equal `event`, or that begin with it.
std::vector<int> FramesOf(const std::string& log, const std::string& event, bool prefix = false) {
  std::vector<int> frames;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const std::string e = line.substr(line.find(' ') + 1);
    if (prefix ? e.rfind(event, 0) == 0 : e == event) frames.push_back(std::atoi(line.c_str() + 1));
  }
  return frames;
}

// The hero's attack as the log tells it: "*" for the fire's sound, the dummy's place for each
// hit, from his action until his next one.
std::string Strikes(const std::string& log) {
  std::string out;
  bool acting = false;
  for (const std::string& e : e2e::Events(log)) {
    if (e.rfind("action actor0 ", 0) == 0) {
      if (acting) break;
      acting = true;
    } else if (acting && e == "se Fire") {
      out += '*';
    } else if (acting && e.rfind("damage enemy", 0) == 0) {
      out += e[12];
    }
  }
  return out;
}

// The arrow's shaft.
bool Shaft(TColor c) {
  return std::abs(c.R - 0xc8) < 10 && std::abs(c.G - 0x90) < 10 && std::abs(c.B - 0x50) < 10;
}

// The battlefield above the status window.
constexpr int kFieldBottom = 160;

// The hero's place in a snapshot: the middle of the marker, found from its right and top edges (a
// dummy drawn over him covers him from the left).
TSpot HeroIn(const TBitmap& b) {
  int right = -1, top = b.Height();
  Count(b, 0, 0, b.Width(), kFieldBottom, [&](TColor c, int x, int y) {
    if (!Marker(c)) return false;
    right = std::max(right, x);
    top = std::min(top, y);
    return true;
  });
  return {right - (kMarkerHalf - 1), top + kMarkerHalf};
}

class WeaponStrikes : public testing::TestWithParam<TStrikeCase> {};

TEST_P(WeaponStrikes, EveryStrikeShowsTheWeaponsAnimationAndHitsItsTargetFromItsPlace) {
  const TStrikeCase& c = GetParam();
  TTempDir dir;
  const std::string game = dir / "Game", route = dir / "attack.play";
  ASSERT_NO_FATAL_FAILURE(WriteGame(game, c));
  e2e::WriteFile(route, kRoute);
  TCommandResult r = Fight(game, route, "--log " + (dir / "first.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "first.log");
  EXPECT_EQ(Strikes(log), c.Strikes) << log;

  // The same run again with snapshots at frames the log gives.
  const std::vector<int> action = FramesOf(log, "action actor0 ", true);
  const std::vector<int> hits = FramesOf(log, "damage enemy", true);
  const std::vector<int> sounds = FramesOf(log, "se Fire");
  ASSERT_FALSE(action.empty() || hits.empty()) << log;
  std::string snaps = " --snap " + std::to_string(action[0] + 6) + ":" + (dir / "way.png") +
                      " --snap " + std::to_string(hits[0] - 10) + ":" + (dir / "strike.png");
  // A missile is launched when its flight of 40 timer units is over, where its animation plays:
  // eight frames before, it has flown three fifths of the way.
  ASSERT_GE(sounds.size(), c.Missiles.size());
  for (size_t i = 0; i < c.Missiles.size(); ++i)
    snaps += " --snap " + std::to_string(sounds[i] - 8) + ":" +
             (dir / ("missile" + std::to_string(i) + ".png"));
  r = Fight(game, route, "--log " + (dir / "second.log") + snaps);
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(ReadFile(dir / "second.log"), log);

  auto expectNear = [](TSpot seen, TSpot wanted, const char* what) {
    EXPECT_EQ(seen.X, wanted.X) << what;
    EXPECT_EQ(seen.Y, wanted.Y) << what;
  };
  TBitmap way, strike;
  LoadPngFile(way, dir / "way.png");
  LoadPngFile(strike, dir / "strike.png");
  expectNear(HeroIn(way), c.OnTheWay, "on the way");
  expectNear(HeroIn(strike), c.Striking, "striking");

  for (size_t i = 0; i < c.Missiles.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "strike " << i);
    TBitmap picture;
    LoadPngFile(picture, dir / ("missile" + std::to_string(i) + ".png"));
    // Each arrow where it should be (its shaft a little left of its place, 33 pixels long), and no
    // arrow anywhere else.
    int inPlace = 0;
    for (const TSpot& at : c.Missiles[i]) {
      const int shaft = Count(picture, at.X - 20, at.Y - 3, at.X + 18, at.Y + 4, Shaft);
      EXPECT_GT(shaft, 20) << "no arrow at " << at.X << ", " << at.Y;
      inPlace += shaft;
    }
    EXPECT_EQ(Count(picture, 0, 0, picture.Width(), kFieldBottom, Shaft), inPlace);
  }
}

// The case's name in one word: "steps forward" is StepsForward.
std::string CaseName(const testing::TestParamInfo<TStrikeCase>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.Name; *p; ++p) {
    if (*p == ' ') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
    upper = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Moves, WeaponStrikes, testing::ValuesIn(kCases), CaseName);

}  // namespace
