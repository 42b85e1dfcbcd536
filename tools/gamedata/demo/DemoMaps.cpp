// The demo's map tree, its two maps and their events.
//
// Map 1, the village: houses, a pond with a boat, a plaza with a spring, a farm, an airship on the
// green; the elder (talk with a
// choice, a call to a common event), a girl who wanders, a guard who offers to save, a boy who asks
// for the hero's name, a chest, a slime to fight, a giant bat too strong to fight, a sign, a
// waystone that notes the place for the mage's Return and Escape, lamps that answer the Light
// spell, the door of the inn and shop, and a farmer who clears the crate out of his field's gate
// and makes the field sprout.
// Map 2, the inn and shop: a shopkeeper, an innkeeper, a chest, the guest book, the way out, the
// keeper of a dear suite, and a scholar who is there only while the party holds a Fire Scroll.
// Map 3, the harbour, down the road west of the village: a ship at the end of a pier, an island
// across the water whose keeper notes the harbour as a place to teleport and escape to, a pedlar
// who gives travelling items away, the ferryman they call, and the road back.
// Map 4, the hall of trials, behind the hut's door that opens to the right key: a race against the
// clock, a shop that gives members a fifth of their spending back, a dark well that ends the
// game, an old mirror that takes the party behind it in the dark, and a bell rope that goes back
// to the title.
// Through the mirror east of the village: map 7, the observatory, whose dome a crank opens to the
// sky (the map's own parallax image, off until then) and whose telescope calls the common event
// of starlight; map 6, the sky terrace above it, a floor of
// glass over a sky that scrolls with the map across and follows it up and down, with a lift of
// cloud from its lower platform to its upper one; map 8, a hall of mirrors two tiles wide and high
// that loops both ways, one of its tiles framed on its left and top sides.
//
// The ground of a map is drawn as text, one letter a tile; the automatic tile setter gives every
// water and autotile cell the shape that fits its neighbours, as the editor would.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DemoArena.h"
#include "DemoArt.h"
#include "DemoChipSet.h"
#include "DemoGame.h"
#include "data/EventCommands.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"

namespace demo {
namespace {

// --- event scripts ----------------------------------------------------------------------------

// Facing after a teleport.
// The start places of the map tree: the party's, then the three vehicles'.
enum : int32_t { kVehicleBoat = 1, kVehicleShip = 2, kVehicleAirship = 3 };

enum : int32_t { kFaceKeep = 0, kFaceDown = 1, kFaceLeft = 2, kFaceRight = 3, kFaceUp = 4 };

class TScript {
 public:
  TScript& Line(int32_t code, int32_t indent, std::string text = "",
                std::vector<int32_t> params = {}) {
    TEventLineValue l;
    l.Code = code;
    l.Indent = indent;
    l.Text = std::move(text);
    l.Params = std::move(params);
    Lines.push_back(std::move(l));
    return *this;
  }
  // A message of one to four lines.
  TScript& Message(int32_t indent, std::vector<std::string> lines) {
    Line(kCmdShowMessage, indent, lines.at(0));
    for (size_t i = 1; i < lines.size(); ++i) Line(kCmdMessageLine, indent, lines[i]);
    return *this;
  }
  TScript& Face(int32_t indent, const std::string& sheet, int32_t index) {
    return Line(kCmdMessageFace, indent, sheet, {index, 0, 0});
  }
  TScript& Sound(int32_t indent, const std::string& name) {
    return Line(kCmdPlaySound, indent, name, {100, 100, 50});
  }
  TScript& SwitchOn(int32_t indent, int32_t id) {
    return Line(kCmdSwitches, indent, "", {0, id, id, 0});
  }
  TScript& AddToVariable(int32_t indent, int32_t id, int32_t amount) {
    return Line(kCmdVariables, indent, "", {0, id, id, 1, 0, amount, 0});
  }
  // The list as a page holds it: ended by a line of code 0.
  void Into(TLcfEventScriptList& list) {
    list.Clear();
    for (const TEventLineValue& l : Lines) list.AddLine(l);
    list.AddLine(TLcfEventScriptLine{});
  }

 private:
  std::vector<TEventLineValue> Lines;
};

// --- events -----------------------------------------------------------------------------------

enum : uint8_t {
  kTriggerDecision = 0,
  kTriggerTouch = 1,
  kTriggerEventTouch = 2,
  kTriggerAutoStart = 3
};
enum : uint8_t { kLayerBelow = 0, kLayerSame = 1 };
enum : uint8_t { kMoveFixed = 0, kMoveRandom = 1 };
enum : uint8_t { kDirUp = 0, kDirRight = 1, kDirDown = 2, kDirLeft = 3 };

TLcfEventItem& NewEvent(TLcfMap& map, const char* name, int32_t x, int32_t y) {
  TLcfEventItem& e = map.Events.AddNewItem();
  e.Name = name;
  e.X = x;
  e.Y = y;
  return e;
}

// A page showing a character of a sheet.
TLcfEventPageItem& CharacterPage(TLcfEventItem& e, int32_t page, const std::string& sheet,
                                 int32_t index, uint8_t direction, uint8_t move = kMoveFixed) {
  TLcfEventPageItem& p = e.Pages.GetOrCreateItem(page);
  p.CharSetName = sheet;
  p.CharIndex = index;
  p.Direction = direction;
  p.MoveType = move;
  p.Layer = kLayerSame;
  p.Trigger = kTriggerDecision;
  return p;
}

// A page showing an upper tile of the chip set (no sheet name: the index is the upper tile).
TLcfEventPageItem& TilePage(TLcfEventItem& e, int32_t page, int32_t upperTile, uint8_t layer) {
  TLcfEventPageItem& p = e.Pages.GetOrCreateItem(page);
  p.CharSetName.clear();
  p.CharIndex = upperTile;
  p.Layer = layer;
  p.Trigger = kTriggerDecision;
  return p;
}

// A chest that opens to the decision key: the chest sound, what `contents` adds (items, gold, the
// message), then its switch; once the switch is on, a second page shows it open and empty.
void Chest(TLcfMap& map, const char* name, int32_t x, int32_t y, int32_t openedSwitch,
           const std::function<void(TScript&)>& contents) {
  TLcfEventItem& e = NewEvent(map, name, x, y);
  TScript open;
  open.Sound(0, "Chest");
  contents(open);
  open.SwitchOn(0, openedSwitch);
  open.Into(TilePage(e, 1, kUpChestClosed, kLayerSame).Script);
  TLcfEventPageItem& empty = TilePage(e, 2, kUpChestOpen, kLayerSame);
  empty.Condition.Flags = kCondSwitchA;
  empty.Condition.SwitchA = openedSwitch;
  TScript none;
  none.Message(0, {"The chest is empty."});
  none.Into(empty.Script);
}

// A tile below the party that sends it to another place when stepped on: a sound (none when
// empty), then the teleport's parameters.
void TouchTeleport(TLcfMap& map, const char* name, int32_t x, int32_t y, const std::string& sound,
                   std::vector<int32_t> teleport) {
  TLcfEventItem& e = NewEvent(map, name, x, y);
  TScript s;
  if (!sound.empty()) s.Sound(0, sound);
  s.Line(kCmdTeleport, 0, "", std::move(teleport));
  TLcfEventPageItem& p = TilePage(e, 1, kUpEmpty, kLayerBelow);
  p.Trigger = kTriggerTouch;
  s.Into(p.Script);
}

// --- ground and objects -----------------------------------------------------------------------

// What a letter of a ground drawing stands for: a tile id to place with the tile setter.
const std::map<char, int32_t>& GroundLegend() {
  static const std::map<char, int32_t> legend{
      {'.', LowerTileId(kLowGrass)},
      {',', LowerTileId(kLowGrassTufts)},
      {':', LowerTileId(kLowGrassDots)},
      {'p', KindTileId(kAutoPath)},
      {'w', KindTileId(kWaterShallow)},
      {'W', KindTileId(kWaterDeep)},
      {'t', KindTileId(kAutoTallGrass)},
      {'s', KindTileId(kAutoSand)},
      {'c', KindTileId(kAutoCobble)},
      {'o', KindTileId(kAutoSoil)},
      {'*', KindTileId(kAnimFlowers)},
      {'f', KindTileId(kAnimFountain)},
      {'F', KindTileId(kAnimFire)},
      {'h', KindTileId(kAutoHedge)},
      {'#', LowerTileId(kLowWoodFloor)},
      {'r', KindTileId(kAutoCarpet)},
      {'V', LowerTileId(kLowVoid)},
      {'M', LowerTileId(kLowDoorMat)},
      {'T', LowerTileId(kLowInnerWallTop)},
      {'I', LowerTileId(kLowInnerWall)},
      {'J', LowerTileId(kLowInnerWallWindow)},
      {'g', LowerTileId(kLowSky)},
      {'n', LowerTileId(kLowStone)},
      {'d', LowerTileId(kLowDirt)},
  };
  return legend;
}

// Objects of the upper layer; a tree or another two-tile object names its lower tile, and its
// top goes in the cell above.
const std::map<char, std::pair<int32_t, int32_t>>& ObjectLegend() {
  static const std::map<char, std::pair<int32_t, int32_t>> legend{
      {'T', {kUpTreeTrunk, kUpTreeTop}},
      {'P', {kUpPineTrunk, kUpPineTop}},
      {'l', {kUpLampPost, kUpLampTop}},
      {'B', {kUpBedBottom, kUpBedTop}},
      {'S', {kUpShelfBottom, kUpShelfTop}},
      {'b', {kUpBush, -1}},
      {'o', {kUpRock, -1}},
      {'x', {kUpFence, -1}},
      {'k', {kUpBarrel, -1}},
      {'K', {kUpCrate, -1}},
      {'q', {kUpWell, -1}},
      {'m', {kUpMushroom, -1}},
      {'u', {kUpStump, -1}},
      {'~', {kUpFlowers, -1}},
      {'=', {kUpCounter, -1}},
      {'t', {kUpTable, -1}},
      {'s', {kUpStool, -1}},
      {'v', {kUpPlant, -1}},
      {'j', {kUpPot, -1}},
      {'Y', {kUpMirror, -1}},
  };
  return legend;
}

void DrawGround(TLcfMap& map, const std::vector<std::string>& rows) {
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) {
      map.LowerLayer.CurrentTile = static_cast<int16_t>(
          GroundLegend().at(rows.at(static_cast<size_t>(y)).at(static_cast<size_t>(x))));
      map.LowerLayer.PlaceTile(x, y);
    }
}

void DrawObjects(TLcfMap& map, const std::vector<std::string>& rows) {
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) {
      char ch = rows.at(static_cast<size_t>(y)).at(static_cast<size_t>(x));
      if (ch == ' ') continue;
      auto [tile, top] = ObjectLegend().at(ch);
      map.UpperLayer.SetTile(x, y, UpperTileId(tile));
      if (top >= 0) map.UpperLayer.SetTile(x, y - 1, UpperTileId(top));
    }
}

void SetLower(TLcfMap& map, int32_t x, int32_t y, int32_t n) {
  map.LowerLayer.CurrentTile = static_cast<int16_t>(LowerTileId(n));
  map.LowerLayer.PlaceTile(x, y);
}

// A house: two rows of roof over `wallRows` rows of wall, left x, top y, `width` tiles wide, the
// door in the bottom wall row at doorX, windows in the higher wall rows at the given places.
void House(TLcfMap& map, int32_t left, int32_t top, int32_t width, int32_t wallRows, int32_t doorX,
           const std::vector<std::pair<int32_t, int32_t>>& windows) {
  for (int32_t i = 0; i < width; ++i) {
    int32_t x = left + i;
    bool first = i == 0, last = i == width - 1;
    SetLower(map, x, top, first ? kLowRoofTopLeft : last ? kLowRoofTopRight : kLowRoofTop);
    SetLower(map, x, top + 1, first ? kLowRoofLeft : last ? kLowRoofRight : kLowRoof);
    for (int32_t r = 0; r < wallRows; ++r) {
      bool low = r == wallRows - 1;
      SetLower(map, x, top + 2 + r,
               first  ? (low ? kLowWallLeft : kLowWallHighLeft)
               : last ? (low ? kLowWallRight : kLowWallHighRight)
                      : (low ? kLowWall : kLowWallHigh));
    }
  }
  for (auto [x, y] : windows) SetLower(map, x, y, kLowWallWindow);
  SetLower(map, doorX, top + 1 + wallRows, kLowDoor);
}

// --- the village ------------------------------------------------------------------------------

constexpr int32_t kVillageW = 30, kVillageH = 22;
constexpr int32_t kStartX = 11, kStartY = 8;
constexpr int32_t kInnDoorX = 11, kInnDoorY = 6;
constexpr int32_t kInnEntryX = 9, kInnEntryY = 12;
constexpr int32_t kInnExitX = 9, kInnExitY = 13;
constexpr int32_t kHarbourRoadX = 6, kHarbourRoadY = 9;
constexpr int32_t kHarbourEntryX = 1, kHarbourEntryY = 4;
constexpr int32_t kShipX = 10, kShipY = 7;
constexpr int32_t kBoatX = 5, kBoatY = 13;
constexpr int32_t kAirshipX = 10, kAirshipY = 10;
constexpr int32_t kHutDoorX = 21, kHutDoorY = 13;
// The waystone by the plaza, and the cell north of it where the party arrives when it comes back.
constexpr int32_t kWaystoneX = 14, kWaystoneY = 10;
constexpr int32_t kTrialsEntryX = 9, kTrialsEntryY = 12;
constexpr int32_t kTrialsExitX = 9, kTrialsExitY = 13;
// The mirror east of the plaza, and where the party comes out of the observatory by it.
constexpr int32_t kMirrorX = 28, kMirrorY = 12;
constexpr int32_t kObservatoryEntryX = 9, kObservatoryEntryY = 12;
constexpr int32_t kObservatoryExitX = 9, kObservatoryExitY = 13;
// The stair between the observatory and the sky terrace, and the terrace's cloud lift.
constexpr int32_t kStairUpX = 16, kStairUpY = 4;
constexpr int32_t kTerraceW = 40, kTerraceH = 30;
constexpr int32_t kTerraceArrivalX = 30, kTerraceArrivalY = 22;
constexpr int32_t kStairDownX = 33, kStairDownY = 22;
constexpr int32_t kLiftUpX = 30, kLiftUpY = 20;
constexpr int32_t kLiftDownX = 30, kLiftDownY = 6;
// The key-input code of the up key, and the line that closes a conditional branch.
constexpr int32_t kKeyCodeUp = 4;
constexpr int32_t kBranchEndCode = 22011;

// The farm east of the plaza: a crate has fallen into the gate of the fenced field, below the
// party's feet, and blocks it until the farmer clears it (his switch erases it as soon as it is
// on, also when the party comes back to the village). Then he makes his field of bare earth
// sprout: every such tile of the map becomes tufts of grass.
constexpr int32_t kFarmGateX = 23, kFarmGateY = 7;

void Farm(TLcfMap& map) {
  {
    TLcfEventItem& e = NewEvent(map, "Crate", kFarmGateX, kFarmGateY);
    TScript{}.Into(TilePage(e, 1, kUpCrate, kLayerBelow).Script);
    TLcfEventPageItem& cleared = TilePage(e, 2, kUpCrate, kLayerBelow);
    cleared.Condition.Flags = kCondSwitchA;
    cleared.Condition.SwitchA = kSwitchFarmGateCleared;
    cleared.Trigger = kTriggerAutoStart;
    TScript{}.Line(kCmdEraseEvent, 0).Into(cleared.Script);
  }
  TLcfEventItem& e = NewEvent(map, "Farmer", kFarmGateX + 1, kFarmGateY + 1);
  TScript s;
  s.Message(0, {"A crate fell into the gate of my", "field. Let me shift it... There!"})
      .SwitchOn(0, kSwitchFarmGateCleared)
      .Message(0, {"And my seeds! Sown at dawn, and", "up by noon. Look!"})
      .Line(kCmdSubstituteTiles, 0, "", {0, kLowDirt, kLowGrassTufts})
      .Message(0, {"Walk in and see my sprouts!"});
  s.Into(CharacterPage(e, 1, kVillagerSheet, kVillagerFarmer, kDirDown).Script);
  TLcfEventPageItem& later = CharacterPage(e, 2, kVillagerSheet, kVillagerFarmer, kDirDown);
  later.Condition.Flags = kCondSwitchA;
  later.Condition.SwitchA = kSwitchFarmGateCleared;
  TScript{}
      .Line(kCmdSubstituteTiles, 0, "", {0, kLowDirt, kLowGrassTufts})
      .Message(0, {"Up by noon again! Walk in and", "see my sprouts."})
      .Into(later.Script);
}

void BuildVillage(TLcfMap& map) {
  map.Resize(kVillageW, kVillageH);
  DrawGround(map, {
                      //         1         2
                      // 3456789012345678901234567890
                      "..............................", "..............................",
                      "..........,..............,....", "..............................",
                      "...:.................ddddd....", "...........:.........ddddd....",
                      "ttt..................ddddd....", "tttt.......p..................",
                      ".tt........p.........:........", ".......pppppppppppppppppppp...",
                      ".......p....p.............p...", ".......p..ccccc...........p...",
                      "..ww...p..ccfcc...........p...", ".wwwww.p..ccccc...........p...",
                      "wwwWWwwp.....p.......p....p...", "wwWWWwwppppppppppppppppppppp..",
                      ".wwWwwsp..**.........**.......", "..wwwss...**..........**......",
                      "...sss........................", "..............................",
                      "..............................", "..............................",
                  });
  // The inn and shop, with its signs beside the door; the locked hut.
  House(map, 8, 3, 8, 2, kInnDoorX, {{9, 5}, {14, 5}});
  House(map, 19, 10, 5, 2, 21, {{20, 12}, {22, 12}});
  DrawObjects(map, {
                       "                              ", "T T T T T T T T T T T T T T T ",
                       "                             T", "T                   xxxxxxx   ",
                       "      P             x     x  T", "T                   x     x   ",
                       "       K        k   x     x  T", "                    xxx xxx   ",
                       "     b         l             T", "T                             ",
                       "  m                     b    T", "T                             ",
                       "                 q           T", "              l               ",
                       "                             T", "                              ",
                       "                             T", "                     ~        ",
                       "T       u                 P  T", "   o               o          ",
                       "        b       P            T", "T T T T T T T T T T T T T T T ",
                   });
  map.UpperLayer.SetTile(10, 6, UpperTileId(kUpShopSign));
  map.UpperLayer.SetTile(12, 6, UpperTileId(kUpInnSign));

  // The elder: a talk with a face, a choice, and a rest through the common event.
  {
    TLcfEventItem& e = NewEvent(map, "Elder", 18, 10);
    TScript s;
    s.Face(0, kFaceSheet, kFaceElder)
        .Message(0, {"Welcome to Kestrel, traveller.", "Our village is small, but the",
                     "inn and the shop are the best", "in the valley."})
        .Line(kCmdShowChoices, 0, "", {2})
        .Line(kCmdChoiceCase, 0, "Tell me about the village.", {0})
        .Message(1, {"The big house north of the road", "is the inn and the shop. A slime",
                     "lives by the pond; be careful."})
        .Line(kCmdChoiceCase, 0, "I am tired.", {1})
        .Message(1, {"Rest a while, young ones."})
        .Line(kCmdCallCommonEvent, 1, "", {kCommonEventRest})
        .Message(1, {"There. You look much better."})
        .Line(kCmdChoiceEnd, 0)
        .SwitchOn(0, kSwitchMetElder)
        .AddToVariable(0, 1, 1)
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 0, kDirDown).Script);
  }
  // The girl wanders about the plaza.
  {
    TLcfEventItem& e = NewEvent(map, "Girl", 15, 12);
    TScript s;
    s.Face(0, kFaceSheet, kFaceGirl)
        .Message(0, {"Have you seen the slime by the", "pond? It wobbles so!"})
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 1, kDirDown, kMoveRandom).Script);
  }
  // The guard offers to write down the journey.
  {
    TLcfEventItem& e = NewEvent(map, "Guard", 13, 7);
    TScript s;
    s.Face(0, kFaceSheet, kFaceGuard)
        .Message(0, {"Halt! Shall I write your journey", "into the village book?"})
        .Line(kCmdShowChoices, 0, "", {2})
        .Line(kCmdChoiceCase, 0, "Yes, please.", {0})
        .Line(kCmdSaveScene, 1)
        .Line(kCmdChoiceCase, 0, "Not now.", {1})
        .Message(1, {"As you wish."})
        .Line(kCmdChoiceEnd, 0)
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 2, kDirDown).Script);
  }
  // The boy asks for the hero's name.
  {
    TLcfEventItem& e = NewEvent(map, "Boy", 23, 16);
    TScript s;
    s.Face(0, kFaceSheet, kFaceBoy)
        .Message(0, {"Wow, a real hero! What is", "your name?"})
        .Face(0, "", 0)
        .Line(kCmdNameEntry, 0, "", {kActorAlex, 0, 1});
    s.Into(CharacterPage(e, 1, kVillagerSheet, 5, kDirLeft).Script);
  }
  // The chest: two potions once, then empty.
  {
    Chest(map, "Chest", 5, 19, kSwitchChestOpened, [](TScript& s) {
      s.Line(kCmdChangeItems, 0, "", {0, 0, item::Potion, 0, 2}).Message(0, {"Found 2 Potions!"});
    });
  }
  // The slime: a battle it can be run from; gone once beaten.
  {
    TLcfEventItem& e = NewEvent(map, "Slime", 11, 17);
    TScript s;
    s.Message(0, {"A slime blocks the way!"})
        .Line(kCmdShowChoices, 0, "", {2})
        .Line(kCmdChoiceCase, 0, "Fight!", {0})
        .Line(kCmdBattle, 1, "", {0, kTroopSlimes, 0, 2, 0, 0, 0, 1, 1})
        .Line(kCmdBattleVictory, 1)
        .Message(2, {"The slime melts away."})
        .SwitchOn(2, kSwitchSlimeDefeated)
        .AddToVariable(2, 2, 1)
        .Line(kCmdBattleEscape, 1)
        .Message(2, {"You got away."})
        .Line(kCmdBattleEnd, 1)
        .Line(kCmdChoiceCase, 0, "Run away.", {1})
        .Message(1, {"You step back quietly."})
        .Line(kCmdChoiceEnd, 0);
    TLcfEventPageItem& p = CharacterPage(e, 1, kMonsterSheet, 0, kDirDown, kMoveRandom);
    p.MoveFrequency = 2;
    s.Into(p.Script);
    TLcfEventPageItem& gone = TilePage(e, 2, kUpEmpty, kLayerBelow);
    gone.Condition.Flags = kCondSwitchA;
    gone.Condition.SwitchA = kSwitchSlimeDefeated;
  }
  // The giant bat: a battle that cannot be run from or survived, which ends the game.
  {
    TLcfEventItem& e = NewEvent(map, "Giant bat", 8, 10);
    TScript s;
    s.Message(0, {"A giant bat swoops down!"})
        .Line(kCmdBattle, 0, "", {0, kTroopGiantBat, 0, 0, 0, 0, 0, 1, 1});
    s.Into(CharacterPage(e, 1, kMonsterSheet, 1, kDirDown).Script);
  }
  // The sign before the inn.
  {
    TLcfEventItem& e = NewEvent(map, "Sign", 9, 8);
    TScript s;
    s.Message(0, {"KESTREL VILLAGE", "North: the Inn and Shop", "East: the farm"});
    s.Into(TilePage(e, 1, kUpSign, kLayerSame).Script);
  }
  // The door of the inn and shop, and the locked hut.
  TouchTeleport(map, "Inn door", kInnDoorX, kInnDoorY, "Door",
                {kMapInn, kInnEntryX, kInnEntryY, kFaceUp});
  // The hut's door opens to the key the voice asks for (up), into the hall of trials.
  {
    TLcfEventItem& e = NewEvent(map, "Hut door", kHutDoorX, kHutDoorY);
    TScript s;
    s.Message(0, {"The door is locked. A voice asks:", "\"Which way do kestrels fly?\""})
        .Line(kCmdKeyInput, 0, "", {kVarSecretKey, 1, 1, 1, 1})
        .Line(kCmdConditionalBranch, 0, "", {1, kVarSecretKey, 0, kKeyCodeUp, 0})
        .Sound(1, "Door")
        .Line(kCmdTeleport, 1, "", {kMapTrials, kTrialsEntryX, kTrialsEntryY, kFaceUp})
        .Line(kCmdElse, 0)
        .Message(1, {"The door stays shut."})
        .Line(kBranchEndCode, 0);
    TLcfEventPageItem& p = TilePage(e, 1, kUpEmpty, kLayerSame);
    s.Into(p.Script);
  }
  // The road west to the harbour.
  TouchTeleport(map, "Harbour road", kHarbourRoadX, kHarbourRoadY, "",
                {kMapHarbour, kHarbourEntryX, kHarbourEntryY, kFaceRight});
  // The waystone notes the village as a place to return to and as the escape point, for the
  // mage's Return and Escape spells.
  {
    TLcfEventItem& e = NewEvent(map, "Waystone", kWaystoneX, kWaystoneY);
    TScript s;
    s.Sound(0, "Heal")
        .Message(0, {"The waystone hums softly. It will", "remember this place."})
        .Line(kCmdSetTeleportTarget, 0, "", {0, kMapVillage, kWaystoneX, kWaystoneY - 1, 0, 0})
        .Line(kCmdSetEscapeTarget, 0, "", {kMapVillage, kWaystoneX, kWaystoneY - 1, 0, 0});
    s.Into(TilePage(e, 1, kUpRock, kLayerSame).Script);
  }
  // The mage's Light spell turns the lamps' switch on: the lamps flare up, then the switch is
  // off again, ready for the next spell.
  {
    TLcfEventItem& e = NewEvent(map, "Lamps", 15, 8);
    TScript{}.Into(TilePage(e, 1, kUpEmpty, kLayerBelow).Script);
    TLcfEventPageItem& lit = TilePage(e, 2, kUpEmpty, kLayerBelow);
    lit.Condition.Flags = kCondSwitchA;
    lit.Condition.SwitchA = kSwitchLampsLit;
    lit.Trigger = kTriggerAutoStart;
    TScript s;
    s.Line(kCmdFlashScreen, 0, "", {31, 28, 12, 24, 6, 0})
        .Message(0, {"The lamps of the village flare", "up and glow warmly."})
        .Line(kCmdSwitches, 0, "", {0, kSwitchLampsLit, kSwitchLampsLit, 1});
    s.Into(lit.Script);
  }
  // The well: dusk falls, the kestrel's emblem turns over it in the rain, then all clears.
  {
    TLcfEventItem& e = NewEvent(map, "Well", 17, 12);
    TScript s;
    s.Message(0, {"Something glitters deep down in", "the well..."})
        .Line(kCmdTintScreen, 0, "", {60, 60, 110, 70, 10, 1})
        .Line(kCmdShowPicture, 0, kEmblemName,
              {1, 0, 160, 80, 0, 100, 0, 1, 100, 100, 100, 100, 1, 8, 0, 0})
        .Line(kCmdWeather, 0, "", {1, 1})
        .Line(kCmdWait, 0, "", {10})
        .Message(0, {"The emblem of the kestrel!"})
        .Line(kCmdMovePicture, 0, "",
              {1, 0, 160, 80, 0, 150, 100, 0, 100, 100, 100, 100, 0, 0, 10, 1, 100})
        .Line(kCmdErasePicture, 0, "", {1})
        .Line(kCmdWeather, 0, "", {0, 0})
        .Line(kCmdTintScreen, 0, "", {100, 100, 100, 100, 10, 1});
    s.Into(TilePage(e, 1, kUpEmpty, kLayerSame).Script);
  }
  // A mirror east of the plaza shows other places, and takes the party there.
  {
    TLcfEventItem& e = NewEvent(map, "Mirror", kMirrorX, kMirrorY);
    TScript s;
    s.Message(0, {"The mirror shows places afar."})
        .Line(kCmdShowChoices, 0, "", {3})
        .Line(kCmdChoiceCase, 0, "The observatory.", {0})
        .Line(kCmdTeleport, 1, "",
              {kMapObservatory, kObservatoryEntryX, kObservatoryEntryY, kFaceUp})
        .Line(kCmdChoiceCase, 0, "The hall of mirrors.", {1})
        .Line(kCmdTeleport, 1, "", {kMapMirrorHall, 1, 1, kFaceDown})
        .Line(kCmdChoiceCase, 0, "Stay here.", {2})
        .Line(kCmdChoiceEnd, 0);
    s.Into(TilePage(e, 1, kUpMirror, kLayerSame).Script);
  }
  Farm(map);
}

// --- the inn and shop -------------------------------------------------------------------------

// A room of 20x15 tiles: walls with two windows, a wooden floor with a carpet up the middle to
// the door mat at (9, 13).
void DrawRoom(TLcfMap& map, int32_t windowX1, int32_t windowX2) {
  map.Resize(20, 15);
  std::string windows = "VTIIIIIIIIIIIIIIIITV";
  windows[static_cast<size_t>(windowX1)] = windows[static_cast<size_t>(windowX2)] = 'J';
  DrawGround(map, {
                      "VVVVVVVVVVVVVVVVVVVV",
                      "VTTTTTTTTTTTTTTTTTTV",
                      windows,
                      "VT################TV",
                      "VT################TV",
                      "VT################TV",
                      "VT################TV",
                      "VT################TV",
                      "VT#######rrr######TV",
                      "VT#######rrr######TV",
                      "VT#######rrr######TV",
                      "VT#######rrr######TV",
                      "VT#######rrr######TV",
                      "VT#######M########TV",
                      "VTTTTTTTTTTTTTTTTTTV",
                  });
}

void BuildInn(TLcfMap& map) {
  DrawRoom(map, 3, 15);
  DrawObjects(map, {
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "  S S           v   ",
                       "  k              k  ",
                       "  =====     =====   ",
                       "                    ",
                       "                    ",
                       "            B B B   ",
                       "   sts              ",
                       "                    ",
                       "  v              j  ",
                       "                    ",
                       "                    ",
                   });
  {
    TLcfEventItem& e = NewEvent(map, "Shopkeeper", 4, 5);
    TScript s;
    s.Face(0, kFaceSheet, kFaceShopkeeper)
        .Line(kCmdShop, 0, "",
              {0, 0, 0, 0, item::Potion, item::Ether, item::Antidote, item::Sword, item::Staff,
               item::Shield, item::Armor, item::Cap, item::Charm, item::FireScroll})
        .Line(kCmdShopTransaction, 0)
        .Message(1, {"Come back any time!"})
        .Line(kCmdShopNoTransaction, 0)
        .Message(1, {"Just looking? That's fine."})
        .Line(kCmdShopEnd, 0)
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 3, kDirDown).Script);
  }
  {
    TLcfEventItem& e = NewEvent(map, "Innkeeper", 14, 5);
    TScript s;
    s.Face(0, kFaceSheet, kFaceInnkeeper)
        .Line(kCmdInn, 0, "", {0, 10})
        .Line(kCmdInnStayed, 0)
        .Message(1, {"Good morning! Sleep well?"})
        .Line(kCmdInnDeclined, 0)
        .Message(1, {"Maybe another night, then."})
        .Line(kCmdInnEnd, 0)
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 4, kDirDown).Script);
  }
  // A chest by the door with some gold and antidotes to sell, and the guest book on the table,
  // where the hero signs with a name of the player's choice.
  {
    Chest(map, "Inn chest", 7, 12, kSwitchInnChestOpened, [](TScript& s) {
      s.Line(kCmdChangeGold, 0, "", {0, 0, 100})
          .Line(kCmdChangeItems, 0, "", {0, 0, item::Antidote, 0, 3})
          .Message(0, {"Found 100 G and 3 Antidotes!"});
    });
  }
  {
    TLcfEventItem& e = NewEvent(map, "Guest book", 4, 10);
    TScript s;
    s.Message(0, {"The inn's guest book. You sign it."})
        .Line(kCmdNameEntry, 0, "", {kActorAlex, 0, 0});
    s.Into(TilePage(e, 1, kUpEmpty, kLayerSame).Script);
  }
  TouchTeleport(map, "Exit", kInnExitX, kInnExitY, "Door",
                {kMapVillage, kInnDoorX, kInnDoorY + 1, kFaceDown});
  // The suite across the counter costs 100 G a night: a party short of the gold hears the
  // buzzer when it picks the stay, and can only leave.
  {
    TLcfEventItem& e = NewEvent(map, "Suite keeper", 12, 5);
    TScript s;
    s.Face(0, kFaceSheet, kFaceInnkeeper)
        .Line(kCmdInn, 0, "", {1, 100})
        .Line(kCmdInnStayed, 0)
        .Message(1, {"The suite was worth it, wasn't it?"})
        .Line(kCmdInnDeclined, 0)
        .Message(1, {"The suite waits for richer days."})
        .Line(kCmdInnEnd, 0)
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 4, kDirDown).Script);
  }
  // A scholar of spells comes as soon as the party holds a Fire Scroll and leaves when it no
  // longer does: his one page needs the scroll, so a purchase or a sale in the shop shows him or
  // takes him away at once.
  {
    TLcfEventItem& e = NewEvent(map, "Scholar", 6, 8);
    TLcfEventPageItem& p = CharacterPage(e, 1, kVillagerSheet, kVillagerScholar, kDirDown);
    p.Condition.Flags = kCondItem;
    p.Condition.ItemID = item::FireScroll;
    TScript{}
        .Message(0, {"A Fire Scroll! I came the moment", "I heard. Mind the flames when",
                     "you read it."})
        .Into(p.Script);
  }
}

// --- the harbour ------------------------------------------------------------------------------

void BuildHarbour(TLcfMap& map) {
  map.Resize(20, 15);
  DrawGround(map, {
                      //        1
                      // 23456789012345678 9
                      "......ssWWWWWWWWWWWW",
                      "......swWWWWWWWWWWWW",
                      "......swWWWWWssWWWWW",
                      "......swWWWWs...sWWW",
                      "pppp..swWWWWs...sWWW",
                      "...p..swWWWWWs.sWWWW",
                      "...p..swWWWWWWWWWWWW",
                      "...pppp###WWWWWWWWWW",
                      "......swWWWWWWWWWWWW",
                      "......swWWWWWWWWWWWW",
                      ".....sswwWWWWWWWWWWW",
                      ".....swwWWWWWWWWWWWW",
                      "....sswWWWWWWWWWWWWW",
                      "....swwWWWWWWWWWWWWW",
                      "....swWWWWWWWWWWWWWW",
                  });
  DrawObjects(map, {
                       "                    ",
                       "T                   ",
                       "  P                 ",
                       "                    ",
                       "                    ",
                       "      P             ",
                       "                    ",
                       "                    ",
                       "  T  k              ",
                       "                    ",
                       "   b                ",
                       "                    ",
                       "T                   ",
                       "                    ",
                       "  o                 ",
                   });
  // The island's keeper notes the harbour for teleports and as the place to escape to.
  {
    TLcfEventItem& e = NewEvent(map, "Island keeper", 14, 4);
    TScript s;
    s.Face(0, kFaceSheet, kFaceElder)
        .Message(0, {"Few sail out this far! I will", "remember your harbour for you."})
        .Line(kCmdSetTeleportTarget, 0, "", {0, kMapHarbour, kHarbourEntryX, kHarbourEntryY, 0, 0})
        .Line(kCmdSetEscapeTarget, 0, "", {kMapHarbour, kHarbourEntryX, kHarbourEntryY, 0, 0})
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 0, kDirLeft).Script);
  }
  // The lookout glass by the road shows a kestrel over the sea, as a movie.
  {
    TLcfEventItem& e = NewEvent(map, "Lookout glass", kHarbourEntryX, kHarbourEntryY - 1);
    TScript s;
    s.Message(0, {"A lookout glass on a post. You", "look out to sea..."})
        .Line(kCmdPlayMovie, 0, kMovieName, {0, 64, 48, 192, 144})
        .Line(kCmdWait, 0, "", {5})
        .Message(0, {"A kestrel rides the wind over", "the waves!"});
    s.Into(TilePage(e, 1, kUpSign, kLayerSame).Script);
  }
  // A pedlar by the road gives the party two wayfeathers, a homing stone and a ferry whistle,
  // once.
  {
    TLcfEventItem& e = NewEvent(map, "Pedlar", kHarbourEntryX + 1, kHarbourEntryY + 1);
    TScript s;
    s.Face(0, kFaceSheet, kFaceShopkeeper)
        .Message(0, {"Travelling far? Take these, and", "think of me on the road!"})
        .Face(0, "", 0)
        .Line(kCmdChangeItems, 0, "", {0, 0, item::Wayfeather, 0, 2})
        .Line(kCmdChangeItems, 0, "", {0, 0, item::HomingStone, 0, 1})
        .Line(kCmdChangeItems, 0, "", {0, 0, item::FerryWhistle, 0, 1})
        .Message(0, {"Got 2 Wayfeathers, a Homing Stone", "and a Ferry Whistle!"})
        .SwitchOn(0, kSwitchPedlarsGifts);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 3, kDirLeft).Script);
    TLcfEventPageItem& given = CharacterPage(e, 2, kVillagerSheet, 3, kDirLeft);
    given.Condition.Flags = kCondSwitchA;
    given.Condition.SwitchA = kSwitchPedlarsGifts;
    TScript{}.Message(0, {"Safe travels, friends!"}).Into(given.Script);
  }
  // The ferryman is not there until the ferry whistle calls him.
  {
    TLcfEventItem& e = NewEvent(map, "Ferryman", kHarbourEntryX + 3, kHarbourEntryY - 1);
    TScript{}.Into(TilePage(e, 1, kUpEmpty, kLayerBelow).Script);
    TLcfEventPageItem& called = CharacterPage(e, 2, kVillagerSheet, 4, kDirDown);
    called.Condition.Flags = kCondSwitchA;
    called.Condition.SwitchA = kSwitchFerryCalled;
    TScript{}
        .Message(0, {"You whistled? The ferry sails", "when the sea is calm."})
        .Into(called.Script);
  }
  TouchTeleport(map, "Road to the village", 0, kHarbourEntryY, "",
                {kMapVillage, kHarbourRoadX + 1, kHarbourRoadY, kFaceRight});
}

// --- the hall of trials -----------------------------------------------------------------------

// The arena's corner of the hall: a sandy pit whose champion no party survives (the map tree's
// pit area meets it on the first step), and the arena master, who lends the warding cloak.
void BuildArenaCorner(TLcfMap& map) {
  using namespace arena;
  map.LowerLayer.CurrentTile = static_cast<int16_t>(KindTileId(kAutoSand));
  for (int32_t y = kPitTop; y < kPitBottom; ++y)
    for (int32_t x = kPitLeft; x < kPitRight; ++x) map.LowerLayer.PlaceTile(x, y);
  TLcfEventItem& e = NewEvent(map, "Arena master", kMasterX, kMasterY);
  TScript s;
  s.Message(0, {"The pit's champion has never lost.", "Take this cloak for the fight."})
      .Line(kCmdChangeEquipment, 0, "", {1, kActorAlex, 0, 0, kItemWardCloak});
  s.Into(CharacterPage(e, 1, kVillagerSheet, 4, kDirDown).Script);
}

void BuildTrials(TLcfMap& map) {
  DrawRoom(map, 5, 14);
  DrawObjects(map, {
                       "                    ",
                       "                    ",
                       "                    ",
                       "  v              v  ",
                       "      S   S         ",
                       "       =====        ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "  v              j  ",
                       "                    ",
                       "                    ",
                   });
  // The race: 20 seconds on the clock to reach the flag by the far wall.
  {
    TLcfEventItem& e = NewEvent(map, "Race master", 4, 10);
    TScript s;
    s.Message(0, {"Reach the flag by the far wall", "within 20 seconds! Go!"})
        .Line(kCmdTimer, 0, "", {0, 0, 20, 0, 0, 0})
        .Line(kCmdTimer, 0, "", {1, 0, 0, 1, 0, 0})
        .SwitchOn(0, kSwitchRaceRunning);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 2, kDirDown).Script);
  }
  {
    TLcfEventItem& e = NewEvent(map, "Flag", 16, 3);
    TScript idle;
    idle.Message(0, {"The finishing flag of the race."});
    idle.Into(TilePage(e, 1, kUpSign, kLayerSame).Script);
    TLcfEventPageItem& racing = TilePage(e, 2, kUpSign, kLayerSame);
    racing.Condition.Flags = kCondSwitchA;
    racing.Condition.SwitchA = kSwitchRaceRunning;
    TScript s;
    s.Line(kCmdTimer, 0, "", {2, 0, 0, 0, 0, 0})
        .Line(kCmdSwitches, 0, "", {0, kSwitchRaceRunning, kSwitchRaceRunning, 1})
        .Line(kCmdConditionalBranch, 0, "", {2, 1, 0})
        .Line(kCmdVariables, 1, "", {0, kVarSecondsLeft, kVarSecondsLeft, 0, 7, 1, 0})
        .Message(1, {"You made it with \\V[25] seconds", "to spare! Take 50 G."})
        .Line(kCmdChangeGold, 1, "", {0, 0, 50})
        .Line(kCmdChangeExperience, 1, "", {0, 0, 0, 0, 20, 1})
        .Line(kCmdElse, 0)
        .Message(1, {"Too slow! Try again."})
        .Line(kBranchEndCode, 0);
    s.Into(racing.Script);
  }
  // The members' shop: a lucky number makes the buyer a member, who gets a fifth of the gold
  // spent back.
  {
    TLcfEventItem& e = NewEvent(map, "Merchant", 9, 4);
    TScript s;
    s.Face(0, kFaceSheet, kFaceShopkeeper)
        .Message(0, {"Members get a fifth back!", "Your lucky number, please?"})
        .Line(kCmdNumberInput, 0, "", {1, kVarLuckyNumber})
        .Line(kCmdConditionalBranch, 0, "", {1, kVarLuckyNumber, 0, 3, 0})
        .Line(kCmdVariables, 1, "", {0, kVarGoldBefore, kVarGoldBefore, 0, 7, 0, 0})
        .Line(kCmdShop, 1, "", {0, 0, 0, 0, item::Potion, item::Ether, item::Antidote})
        .Line(kCmdShopTransaction, 1)
        .Line(kCmdVariables, 2, "", {0, kVarDiscount, kVarDiscount, 0, 1, kVarGoldBefore, 0})
        .Line(kCmdVariables, 2, "", {0, kVarDiscount, kVarDiscount, 2, 7, 0, 0})
        .Line(kCmdVariables, 2, "", {0, kVarDiscount, kVarDiscount, 4, 0, 5, 0})
        .Line(kCmdChangeGold, 2, "", {0, 1, kVarDiscount})
        .Message(2, {"Member's discount: \\V[23] G back!"})
        .Line(kCmdShopNoTransaction, 1)
        .Message(2, {"Come again, member."})
        .Line(kCmdShopEnd, 1)
        .Line(kCmdElse, 0)
        .Message(1, {"That is not a lucky number."})
        .Line(kBranchEndCode, 0)
        .Face(0, "", 0);
    s.Into(CharacterPage(e, 1, kVillagerSheet, 3, kDirDown).Script);
  }
  // The dark well ends the game for whoever leans over it.
  {
    TLcfEventItem& e = NewEvent(map, "Dark well", 16, 11);
    TScript s;
    s.Message(0, {"A dark well. Lean over it?"})
        .Line(kCmdShowChoices, 0, "", {2})
        .Line(kCmdChoiceCase, 0, "Lean over.", {0})
        .Message(1, {"The darkness swallows you..."})
        .Line(kCmdGameOver, 1)
        .Line(kCmdChoiceCase, 0, "Step back.", {1})
        .Line(kCmdChoiceEnd, 0);
    s.Into(TilePage(e, 1, kUpWell, kLayerSame).Script);
  }
  TouchTeleport(map, "Exit", kTrialsExitX, kTrialsExitY, "Door",
                {kMapVillage, kHutDoorX, kHutDoorY + 1, kFaceDown});
  // The old mirror takes whoever looks into it to the other side of it: the screen goes dark,
  // the party is moved while it is dark, and the screen comes back.
  {
    TLcfEventItem& e = NewEvent(map, "Old mirror", 12, 9);
    TScript s;
    s.Message(0, {"The old mirror ripples like water..."})
        .Line(kCmdEraseScreen, 0, "", {-1})
        .Line(kCmdTeleport, 0, "", {kMapTrials, 12, 8, kFaceUp})
        .Line(kCmdWait, 0, "", {5})
        .Line(kCmdShowScreen, 0, "", {-1})
        .Message(0, {"...and you stand behind it."});
    s.Into(TilePage(e, 1, kUpShelfBottom, kLayerSame).Script);
  }
  // The bell rope starts the journey anew: back to the title.
  {
    TLcfEventItem& e = NewEvent(map, "Bell rope", 6, 9);
    TScript s;
    s.Message(0, {"A bell rope. Ring it to start anew?"})
        .Line(kCmdShowChoices, 0, "", {2})
        .Line(kCmdChoiceCase, 0, "Ring it.", {0})
        .Line(kCmdReturnToTitle, 1)
        .Line(kCmdChoiceCase, 0, "Leave it.", {1})
        .Line(kCmdChoiceEnd, 0);
    s.Into(TilePage(e, 1, kUpLampPost, kLayerSame).Script);
  }
  BuildArenaCorner(map);
}

// --- beyond the mirror -------------------------------------------------------------------------

void BuildObservatory(TLcfMap& map) {
  DrawRoom(map, 3, 16);
  // The dome: the middle of the wall is glass, the sky behind it shown once the dome is opened.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 6; x < 14; ++x) SetLower(map, x, y, kLowSky);
  SetLower(map, kStairUpX, kStairUpY, kLowStone);
  DrawObjects(map, {
                       "                    ",
                       "                    ",
                       "                    ",
                       "      === ====      ",
                       "  S S            v  ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "                    ",
                       "  v              v  ",
                       "                    ",
                       "                    ",
                   });
  // The map's own background is the sky, but it is off until the crank names it again.
  map.PanoramaOn = 0;
  map.PanoramaName = kSkyName;
  {
    TLcfEventItem& e = NewEvent(map, "Dome crank", 9, 3);
    TScript s;
    s.Line(kCmdChangeParallax, 0, kSkyName, {0, 0, 0, 0, 0, 0})
        .Message(0,
                 {"You turn the crank of the dome's", "shutters. The dome opens to the", "sky."});
    s.Into(TilePage(e, 1, kUpLampPost, kLayerSame).Script);
  }
  {
    TLcfEventItem& e = NewEvent(map, "Telescope", 12, 4);
    TScript s;
    s.Line(kCmdCallCommonEvent, 0, "", {kCommonEventStarlight});
    s.Into(TilePage(e, 1, kUpCrate, kLayerSame).Script);
  }
  TouchTeleport(map, "Stair up", kStairUpX, kStairUpY, "",
                {kMapSkyTerrace, kTerraceArrivalX, kTerraceArrivalY, kFaceUp});
  TouchTeleport(map, "Exit", kObservatoryExitX, kObservatoryExitY, "Door",
                {kMapVillage, kMirrorX - 1, kMirrorY, kFaceLeft});
}

void BuildSkyTerrace(TLcfMap& map) {
  map.Resize(kTerraceW, kTerraceH);
  std::vector<std::string> ground(kTerraceH, std::string(kTerraceW, 'g'));
  // Two stone platforms, the lower one by the stair, the upper one where the lift arrives.
  for (int32_t y : {2, 3, 4, 5, 6, 20, 21, 22, 23, 24})
    for (int32_t x = 28; x <= 34; ++x) ground[static_cast<size_t>(y)][static_cast<size_t>(x)] = 'n';
  DrawGround(map, ground);
  // The sky scrolls with the map across, at half its speed, and follows it up and down in
  // proportion.
  map.PanoramaOn = 1;
  map.PanoramaName = kSkyName;
  map.PanoramaScrollH = 1;
  TouchTeleport(map, "Stair down", kStairDownX, kStairDownY, "",
                {kMapObservatory, kStairUpX - 1, kStairUpY, kFaceLeft});
  TouchTeleport(map, "Cloud lift up", kLiftUpX, kLiftUpY, "",
                {kMapSkyTerrace, kLiftUpX, kLiftDownY - 2, kFaceUp});
  TouchTeleport(map, "Cloud lift down", kLiftDownX, kLiftDownY, "",
                {kMapSkyTerrace, kLiftUpX, kLiftUpY + 1, kFaceDown});
}

void BuildMirrorHall(TLcfMap& map) {
  map.Resize(2, 2);
  map.SetScrollType(kScrollBoth);
  DrawGround(map, {"##", "##"});
  map.UpperLayer.SetTile(0, 0, UpperTileId(kUpMirrorFrame));
  TLcfEventItem& e = NewEvent(map, "Way out", 1, 1);
  TScript s;
  s.Message(0, {"Your own face, again and again.", "Go back to the village?"})
      .Line(kCmdShowChoices, 0, "", {2})
      .Line(kCmdChoiceCase, 0, "Go back.", {0})
      .Line(kCmdTeleport, 1, "", {kMapVillage, kMirrorX - 1, kMirrorY, kFaceLeft})
      .Line(kCmdChoiceCase, 0, "Stay.", {1})
      .Line(kCmdChoiceEnd, 0);
  s.Into(TilePage(e, 1, kUpEmpty, kLayerBelow).Script);
}

void WriteMapTree(const std::string& gameFolder) {
  TLcfMapTree tree;
  TLcfMapTreeItem& root = tree.GetOrCreateItem(0);
  root.Name = "Kestrel Demo";
  root.MusicType = kMusicKeep;
  root.BackdropType = kBackdropImage;
  root.BackdropName = kBackdropName;
  root.TeleportFlag = 1;
  root.EscapeFlag = 1;
  root.SaveFlag = 1;

  TLcfMapTreeItem& village = tree.GetOrCreateItem(kMapVillage);
  village.Name = "Village";
  village.ParentID = 0;
  village.Chunk3 = 1;
  village.MusicType = kMusicPlay;
  village.Music.Name = "Village";
  village.EncounterSteps = 40;
  for (int32_t troop : {kTroopSlimes, kTroopBatGoblin})
    village.Encounters.AddNewItem().TroopID = troop;
  // The outdoor maps allow Return and Escape themselves: a chain of maps that only inherits up
  // to the root would keep what the last map decided, the inn's refusal too.
  village.TeleportFlag = 1;
  village.EscapeFlag = 1;

  TLcfMapTreeItem& inn = tree.GetOrCreateItem(kMapInn);
  inn.Name = "Inn and Shop";
  inn.ParentID = kMapVillage;
  inn.Chunk3 = 2;
  inn.MusicType = kMusicKeep;
  // No spell takes the party out of the inn: Return and Escape are refused indoors.
  inn.TeleportFlag = 2;
  inn.EscapeFlag = 2;

  TLcfMapTreeItem& harbour = tree.GetOrCreateItem(kMapHarbour);
  harbour.Name = "Harbour";
  harbour.ParentID = 0;
  harbour.Chunk3 = 1;
  harbour.MusicType = kMusicPlay;
  harbour.Music.Name = "Village";
  harbour.EncounterSteps = 0;
  harbour.TeleportFlag = 1;
  harbour.EscapeFlag = 1;

  TLcfMapTreeItem& trials = tree.GetOrCreateItem(kMapTrials);
  trials.Name = "Hall of Trials";
  trials.ParentID = kMapVillage;
  trials.Chunk3 = 2;
  trials.MusicType = kMusicKeep;
  // Only the pit's sand meets anything: the hall's floor has no encounters, and the first step
  // on the sand meets the champion.
  trials.EncounterSteps = 1;
  TLcfMapTreeItem& pit = tree.GetOrCreateItem(arena::kMapPit);
  pit.Name = "Arena pit";
  pit.ParentID = kMapTrials;
  pit.MapType = kMapTypeArea;
  pit.AreaRect = {arena::kPitLeft, arena::kPitTop, arena::kPitRight, arena::kPitBottom};
  pit.Encounters.AddNewItem().TroopID = arena::kTroopChampion;

  TLcfMapTreeItem& observatory = tree.GetOrCreateItem(kMapObservatory);
  observatory.Name = "Observatory";
  observatory.ParentID = kMapVillage;
  observatory.Chunk3 = 2;
  observatory.MusicType = kMusicKeep;
  TLcfMapTreeItem& terrace = tree.GetOrCreateItem(kMapSkyTerrace);
  terrace.Name = "Sky Terrace";
  terrace.ParentID = kMapObservatory;
  terrace.Chunk3 = 1;
  terrace.MusicType = kMusicKeep;
  TLcfMapTreeItem& mirrors = tree.GetOrCreateItem(kMapMirrorHall);
  mirrors.Name = "Hall of Mirrors";
  mirrors.ParentID = kMapVillage;
  mirrors.Chunk3 = 2;
  mirrors.MusicType = kMusicKeep;

  tree.TreeOrder = {0,           kMapVillage,     kMapInn,        kMapTrials,    arena::kMapPit,
                    kMapHarbour, kMapObservatory, kMapSkyTerrace, kMapMirrorHall};
  tree.SelectedID = kMapVillage;
  tree.StartPosition.Starts[0] = {kMapVillage, kStartX, kStartY};
  // The ship waits at the end of the harbour's pier.
  tree.StartPosition.Starts[kVehicleShip] = {kMapHarbour, kShipX, kShipY};
  // The boat is moored on the village pond, the airship waits on the green by the sign.
  tree.StartPosition.Starts[kVehicleBoat] = {kMapVillage, kBoatX, kBoatY};
  tree.StartPosition.Starts[kVehicleAirship] = {kMapVillage, kAirshipX, kAirshipY};
  TWriter w;
  tree.SaveFileToStream(w);
  WriteWholeFile(gameFolder + TLcfMapTree::kFileName, w.Bytes());
}

}  // namespace

void WriteDemoMaps(const std::string& gameFolder) {
  WriteMapTree(gameFolder);
  TLcfMap village(kMapVillage);
  BuildVillage(village);
  village.SaveToFile(gameFolder + MapFileName(kMapVillage));
  TLcfMap inn(kMapInn);
  BuildInn(inn);
  inn.SaveToFile(gameFolder + MapFileName(kMapInn));
  TLcfMap harbour(kMapHarbour);
  BuildHarbour(harbour);
  harbour.SaveToFile(gameFolder + MapFileName(kMapHarbour));
  TLcfMap trials(kMapTrials);
  BuildTrials(trials);
  trials.SaveToFile(gameFolder + MapFileName(kMapTrials));
  TLcfMap terrace(kMapSkyTerrace);
  BuildSkyTerrace(terrace);
  terrace.SaveToFile(gameFolder + MapFileName(kMapSkyTerrace));
  TLcfMap observatory(kMapObservatory);
  BuildObservatory(observatory);
  observatory.SaveToFile(gameFolder + MapFileName(kMapObservatory));
  TLcfMap mirrors(kMapMirrorHall);
  BuildMirrorHall(mirrors);
  mirrors.SaveToFile(gameFolder + MapFileName(kMapMirrorHall));
}

}  // namespace demo
