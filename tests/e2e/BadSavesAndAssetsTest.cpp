// Bad saves, saves under faults and broken assets, each played through the real kestrel on a copy
// of the demo: the exit status, the lines on stderr and the events of the play log. A save that
// cannot be loaded or written never ends the game; a picture the game can do without is said once
// and the game goes on; a picture every window or character is drawn from ends it, naming the
// file. What these cases show on screen (the help line's texts, a damaged slot) is shown with the
// real save scene in SaveFileSceneTest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::TTempDir;
using e2e::WriteFile;
using TJson = nlohmann::ordered_json;

// The demo's state a few frames into a new game, as kestrel dumps it: the saves of the cases are
// made from it with gamedata.
const TJson& NewGameState() {
  static const TJson state = [] {
    TTempDir dir;
    WriteFile(dir / "new.play", "until scene title\npress decision until scene field\nwait 10\n");
    TCommandResult r = e2e::PlayDemo("--seed 1 --input " + (dir / "new.play") + " --dump-state " +
                                     (dir / "state.json"));
    EXPECT_EQ(r.Status, 0) << r.Output;
    return TJson::parse(ReadFile(dir / "state.json"));
  }();
  return state;
}

// One case's world: a copy of the demo, a home folder of its own and a folder to start kestrel
// from, and how kestrel is started.
struct TWorld {
  TTempDir Dir;
  std::string Game() const { return Dir / "Game"; }
  std::string Package() const { return Dir / "Package"; }
  std::string Home() const { return Dir / "home"; }
  std::string Start() const { return Dir / "start"; }
  // The program: a read-only copy makes saves go to the documents folder.
  std::string Exe = KESTREL_EXE;
  // Shell words before the program: settings of the environment, limits.
  std::string Before;
  std::string Words = "TestPlay HideTitle Window";
  // Whether the state is dumped at the end (a run whose files may not grow cannot).
  bool Dump = true;

  TWorld() {
    const e2e::TDemo& demo = e2e::TDemo::Get();
    fs::copy(demo.Game(), Game(), fs::copy_options::recursive);
    fs::copy(demo.Package(), Package(), fs::copy_options::recursive);
    fs::create_directories(Home());
    fs::create_directories(Start());
  }
  // A save of the state into a file, made at the given time.
  void WriteSave(const std::string& file, TJson state, double stamp) {
    state["LcfgSaveHeader"]["TimeStamp"] = stamp;
    WriteFile(Dir / "save.json", state.dump(1));
    fs::create_directories(fs::path(file).parent_path());
    TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " build " + (Dir / "save.json") +
                                  " " + file + " 2>&1");
    ASSERT_EQ(r.Status, 0) << r.Output;
  }
  void WriteSave(int slot, const TJson& state, double stamp = 36000.5) {
    WriteSave(Game() + "/Save0" + std::to_string(slot) + ".lsd", state, stamp);
  }
  std::string SlotFile(int slot) const { return Game() + "/Save0" + std::to_string(slot) + ".lsd"; }
  // Where saves go while the program is read-only.
  std::string Documents() const { return Home() + "/Game"; }
  void MakeProgramReadOnly() {
    Exe = Dir / "kestrel";
    fs::copy_file(KESTREL_EXE, Exe);
    chmod(Exe.c_str(), 0555);
  }
  // kestrel headless from the start folder on the play script, its log in run.log, its stderr
  // in stderr.txt and (with Dump) its state at the end in state.json; the exit status.
  int Play(const std::string& play) const {
    WriteFile(Dir / "case.play", play);
    WriteFile(Dir / "run.sh", "cd " + Start() + "\n" + Before + "\nexec " + Exe + " " + Words +
                                  " --headless --seed 1 --game-dir " + Game() + " --package-dir " +
                                  Package() + " --input " + (Dir / "case.play") + " --log " +
                                  (Dir / "run.log") +
                                  (Dump ? " --dump-state " + (Dir / "state.json") : "") + " 2>" +
                                  (Dir / "stderr.txt") + "\n");
    return RunCommand("bash " + (Dir / "run.sh")).Status;
  }
  // {game}, {package}, {home} and {start} in a text, as this world's folders.
  std::string Expand(std::string text) const {
    const std::pair<const char*, std::string> names[] = {
        {"{game}", Game()}, {"{package}", Package()}, {"{home}", Home()}, {"{start}", Start()}};
    for (const auto& [name, path] : names)
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, std::string(name).size(), path);
    return text;
  }
};

// The temporary files a writer leaves in a folder (a write that ended half way).
std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with(".kestrel-"))
      names.push_back(e.path().filename().string());
  return names;
}

struct TCase {
  const char* What;
  std::function<void(TWorld&)> Make;
  std::string Play;
  int Status;
  // Each is on stderr exactly once.
  std::vector<std::string> Stderr;
  // Each is an event of the log, in this order.
  std::vector<std::string> Log;
  // Each begins no event of the log.
  std::vector<std::string> NotLog = {};
  // On the files and the state dumped at the end (null when the run dumps none), when the run goes
  // on to its end.
  std::function<void(const TWorld&, const TJson&)> Check = {};
};

// Continue on the title, and the newest slot's file loaded.
const std::string kContinue =
    "until scene title\nwait 60\npress down\npress decision until scene save\nwait 30\n"
    "press decision\n";
// Loaded: the map.
const std::string kLoaded = kContinue + "until scene field max 300\nwait 5\n";
// Not loaded: the scene stays, and cancel goes back to the title.
const std::string kNotLoaded =
    kContinue + "wait 150\nexpect scene save\npress cancel\nuntil scene title\nwait 5\n";
// The guard by the inn offers to write the journey down; the save is asked for in slot 1.
const std::string kSave =
    "until scene title\npress decision until scene field\npress right until at 13 8 max 100\n"
    "wait 20\npress up\nwait 10\npress decision until msg open max 60\nwait 60\npress decision\n"
    "wait 30\npress decision until scene save max 200\nwait 40\npress decision\n";
// Saved: back on the map.
const std::string kSaved = kSave + "until scene field max 300\nwait 5\n";
// Not saved: the scene stays; cancel goes back to the map.
const std::string kNotSaved =
    kSave + "wait 30\nexpect scene save\npress cancel\nuntil scene field max 300\nwait 5\n";
// The map, a few steps: every character drawn.
const std::string kWalk = "until scene title\npress decision until scene field\nwait 30\n";
// The title and its picture, shown as a player starts the game.
const std::string kTitle = "until scene title\nwait 30\n";

TJson WithIdsTheDatabaseLacks() {
  TJson s = NewGameState();
  TJson& party = s["LcfgPartyInfo"];
  party["Members"] = {1, 9, 2};
  party["MemberCount"] = 3;
  party["ItemIDs"] = {1, 999};
  party["ItemCounts"] = {2, 5};
  party["ItemUses"] = {0, 0};
  party["ItemCount"] = 2;
  TJson& actors = s["LcfgPlayer"];
  actors[0]["Equipment"] = {58884, 6, 7, 0, 0};
  actors[0]["Skills"] = {4, 40};
  actors[0]["SkillCount"] = 2;
  TJson third = actors[1];
  third["ID"] = 3;
  actors.push_back(third);
  return s;
}

// The save count of a data file of the demo (a map's, or the database's system record's).
int SaveCountOf(const std::string& file, const char* record) {
  const TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
  EXPECT_EQ(r.Status, 0) << file;
  const TJson json = TJson::parse(r.Output);
  return record ? json[record]["SaveCount"].get<int>() : json["SaveCount"].get<int>();
}

// The new game as the game itself saves it: with the save counts of its map and database, so that
// a load reads the map's live events.
TJson SavedByTheGame() {
  TJson s = NewGameState();
  const e2e::TDemo& demo = e2e::TDemo::Get();
  s["LcfgParty"]["MapSaveCount"] = SaveCountOf(demo.Game() + "/Map0001.Imu", nullptr);
  s["LcfgParty"]["DataBaseSaveCount"] = SaveCountOf(demo.Game() + "/Kestrel.ldb", "LcfSystem");
  return s;
}

// A damaged save of the village: copies of the first villager as events 0, 21 and 52, which the
// map does not have, beside the party; villager 3 on map 2; flags of 35 on villager 4, the party
// and the boat; battle commands -2 and 2147483647 in the hero's own list.
TJson WithWhatTheGameCannotHold() {
  TJson s = SavedByTheGame();
  TJson& events = s["LcfgMap"]["Events"];
  const std::pair<int, std::pair<int, int>> extra[] = {{0, {12, 9}}, {21, {10, 9}}, {52, {13, 9}}};
  for (const auto& [id, at] : extra) {
    for (const TJson& e : events) EXPECT_NE(e["ID"], id) << "the village has event " << id;
    TJson copy = events[0];
    copy["ID"] = id;
    copy["X"] = at.first;
    copy["Y"] = at.second;
    events.push_back(copy);
  }
  std::sort(events.begin(), events.end(),
            [](const TJson& a, const TJson& b) { return a["ID"] < b["ID"]; });
  for (TJson& e : events) {
    if (e["ID"] == 3) e["MapID"] = 2;
    if (e["ID"] == 4) e["Active"] = 35;
  }
  s["LcfgParty"]["Active"] = 35;
  s["LcfgShip1"]["Active"] = 35;
  s["LcfgPlayer"][0]["BattleCommands"] = {1, -2, 2147483647, -1, -1, -1, -1};
  s["LcfgPlayer"][0]["OwnCommands"] = 1;
  s["LcfgMap"]["LowerSubstitution"][5] = 200;
  s["LcfgMap"]["UpperSubstitution"][143] = 255;
  return s;
}

TJson OnAMapThatDoesNotExist() {
  TJson s = NewGameState();
  s["LcfgParty"]["MapID"] = 99;
  return s;
}

// The first part of a save file: cut short.
void CutSave(TWorld& w) {
  w.WriteSave(1, NewGameState());
  const std::string bytes = ReadFile(w.SlotFile(1));
  WriteFile(w.SlotFile(1), bytes.substr(0, 40));
}

const TCase kCases[] = {
    // ---- Damaged saves loaded through the title's continue ----
    {"a save cut short",
     CutSave,
     kNotLoaded,
     0,
     {"kestrel: load slot 1: {game}/Save01.lsd: "},
     {"scene title->save", "load failed slot=1: {game}/Save01.lsd: ", "se Buzzer",
      "scene save->title"},
     {"load slot="}},
    {"a save that does not tell when it was made",
     [](TWorld& w) { w.WriteSave(1, NewGameState(), 0); },
     kNotLoaded,
     0,
     {"kestrel: load slot 1: {game}/Save01.lsd: the save does not tell when it was made\n"},
     {"scene title->save",
      "load failed slot=1: {game}/Save01.lsd: the save does not tell when it was made", "se Buzzer",
      "scene save->title"},
     {"load slot="}},
    {"a folder in place of the save",
     [](TWorld& w) { fs::create_directory(w.SlotFile(1)); },
     kNotLoaded,
     0,
     {"kestrel: load slot 1: Cannot open file \"{game}/Save01.lsd\": it is a folder"},
     {"scene title->save",
      "load failed slot=1: Cannot open file \"{game}/Save01.lsd\": it is a folder.", "se Buzzer",
      "scene save->title"},
     {"load slot="}},
    {"a save on a map that does not exist",
     [](TWorld& w) {
       w.Words = "TestPlay ShowTitle Window";
       w.WriteSave(1, OnAMapThatDoesNotExist());
     },
     kNotLoaded,
     0,
     {"kestrel: load slot 1: {game}/Save01.lsd: "},
     // The title's music again after the failed load.
     {"bgm Village", "scene title->save", "se Decision", "bgm Village",
      "load failed slot=1: {game}/Save01.lsd: ", "se Buzzer", "scene save->title"},
     {"load slot="}},
    {"a save holding ids the database lacks",
     [](TWorld& w) { w.WriteSave(1, WithIdsTheDatabaseLacks()); },
     kLoaded,
     0,
     {"kestrel: load slot 1: {game}/Save01.lsd: dropped what the game cannot hold: party members "
      "9; actor records 3; equipment 58884 (actor 1); skills 40 (actor 1); items 999\n"},
     {"load dropped slot=1: party members 9; actor records 3; equipment 58884 (actor 1); skills "
      "40 (actor 1); items 999",
      "load slot=1", "scene save->field"},
     {},
     [](const TWorld&, const TJson& state) {
       EXPECT_EQ(state["LcfgPartyInfo"]["Members"], TJson({1, 2}));
       EXPECT_EQ(state["LcfgPartyInfo"]["ItemIDs"], TJson({1}));
       EXPECT_EQ(state["LcfgPlayer"].size(), 2u);
       EXPECT_EQ(state["LcfgPlayer"][0]["Equipment"], TJson({0, 6, 7, 0, 0}));
       EXPECT_EQ(state["LcfgPlayer"][0]["Skills"], TJson({4}));
     }},
    {"a save holding map events, flags and battle commands the game cannot hold",
     [](TWorld& w) { w.WriteSave(1, WithWhatTheGameCannotHold()); },
     kLoaded,
     0,
     {"kestrel: load slot 1: {game}/Save01.lsd: dropped what the game cannot hold: battle "
      "commands -2 (actor 1), 2147483647 (actor 1); map events 0, 21, 52; events of another map "
      "3 (map 2); flags other than 0 and 1, read as 1: Active 35 (party), Active 35 (boat), "
      "Active 35 (event 4); tile substitutions to no tile, undone: lower 5 to 200, upper 143 to "
      "255\n"},
     {"load dropped slot=1: battle commands -2 (actor 1), 2147483647 (actor 1); map events 0, 21, "
      "52; events of another map 3 (map 2); flags other than 0 and 1, read as 1: Active 35 "
      "(party), Active 35 (boat), Active 35 (event 4); tile substitutions to no tile, undone: "
      "lower 5 to 200, upper 143 to 255",
      "load slot=1", "scene save->field"},
     {},
     [](const TWorld&, const TJson& state) {
       // The village's own events as the undamaged save has them, villager 3 where the map puts
       // it.
       const TJson& events = state["LcfgMap"]["Events"];
       const TJson undamaged = SavedByTheGame();
       const TJson& saved = undamaged["LcfgMap"]["Events"];
       ASSERT_EQ(events.size(), saved.size());
       for (size_t i = 0; i < events.size(); ++i) {
         EXPECT_EQ(events[i]["ID"], saved[i]["ID"]);
         EXPECT_EQ(events[i]["MapID"], 1);
         EXPECT_EQ(events[i]["Active"], saved[i]["Active"]);
       }
       EXPECT_EQ(events[2]["ID"], 3);
       EXPECT_EQ(events[2]["X"], saved[2]["X"]);
       EXPECT_EQ(events[2]["Y"], saved[2]["Y"]);
       EXPECT_EQ(state["LcfgParty"]["Active"], 1);
       EXPECT_EQ(state["LcfgShip1"]["Active"], 1);
       EXPECT_EQ(state["LcfgPlayer"][0]["BattleCommands"], TJson({1, -1, -1, -1, -1, -1, -1}));
       EXPECT_EQ(state["LcfgMap"]["LowerSubstitution"], undamaged["LcfgMap"]["LowerSubstitution"]);
       EXPECT_EQ(state["LcfgMap"]["UpperSubstitution"], undamaged["LcfgMap"]["UpperSubstitution"]);
     }},
    {"a save whose hero wears a character set the game lacks",
     [](TWorld& w) {
       TJson s = NewGameState();
       s["LcfgPlayer"][0]["CharSetName"] = "Nobody";
       w.WriteSave(1, s);
     },
     kNotLoaded,
     0,
     {"{game}/CharSet/Nobody"},
     {"se Decision", "load failed slot=1: ", "se Buzzer", "scene save->title"},
     {"load slot="}},
    // ---- Saving under faults ----
    {"a file-size limit, as a full disk",
     [](TWorld& w) {
       // Files may not grow past 1 KiB: a write past it fails, where the signal the system sends
       // for it would end the program in the middle of the save.
       w.Before = "ulimit -f 1";
       w.Dump = false;
     },
     kNotSaved,
     0,
     {"kestrel: save slot 1: Cannot write file \"{game}/Save01.lsd\": File too large"},
     {"scene field->save", "save failed slot=1: ", "se Buzzer", "scene save->field"},
     {"save slot="},
     [](const TWorld& w, const TJson&) {
       // The part of the file that was written went with the failed save.
       EXPECT_EQ(TemporaryFilesIn(w.Game()), std::vector<std::string>{});
       EXPECT_FALSE(fs::exists(w.SlotFile(1)));
     }},
    {"a folder in place of the slot's file",
     [](TWorld& w) { fs::create_directory(w.SlotFile(1)); },
     kNotSaved,
     0,
     {"kestrel: save slot 1: Cannot write file \"{game}/Save01.lsd\""},
     {"save failed slot=1: ", "se Buzzer", "scene save->field"},
     {"save slot="}},
    {"a slot's file that is a link to a device",
     [](TWorld& w) { fs::create_symlink("/dev/full", w.SlotFile(1)); },
     kNotSaved,
     0,
     {"kestrel: save slot 1: Cannot write file \"{game}/Save01.lsd\""},
     {"save failed slot=1: ", "se Buzzer", "scene save->field"},
     {"save slot="}},
    {"a read-only program saves into the documents folder",
     [](TWorld& w) {
       w.MakeProgramReadOnly();
       w.Before = "HOME=" + w.Home();
     },
     kSaved,
     0,
     {},
     {"save slot=1", "scene save->field"},
     {},
     [](const TWorld& w, const TJson&) {
       EXPECT_TRUE(fs::is_regular_file(w.Documents() + "/Save01.lsd"));
       EXPECT_FALSE(fs::exists(w.SlotFile(1)));
     }},
    {"a read-only program without a home folder",
     [](TWorld& w) {
       w.MakeProgramReadOnly();
       w.Before = "unset HOME";
     },
     kNotSaved,
     0,
     {"kestrel: save slot 1: the user's home folder is not known"},
     {"save failed slot=1: ", "se Buzzer", "scene save->field"},
     {"save slot="},
     [](const TWorld& w, const TJson&) {
       // Nothing went to the folder the program was started from.
       EXPECT_TRUE(fs::is_empty(w.Start()));
     }},
    {"a read-only program loads the newer of a slot's two files",
     [](TWorld& w) {
       w.MakeProgramReadOnly();
       w.Before = "HOME=" + w.Home();
       TJson older = NewGameState(), newer = NewGameState();
       older["LcfgParty"]["X"] = 5;
       newer["LcfgParty"]["X"] = 7;
       // Slot 1: the game folder's file is the newer; slot 2: the documents folder's.
       w.WriteSave(w.SlotFile(1), newer, 36002);
       w.WriteSave(w.Documents() + "/Save01.lsd", older, 36001);
       w.WriteSave(w.SlotFile(2), older, 36000);
     },
     kLoaded,
     0,
     {},
     {"load slot=1", "scene save->field"},
     {},
     [](const TWorld&, const TJson& state) { EXPECT_EQ(state["LcfgParty"]["X"], 7); }},
    // ---- Broken assets ----
    {"a missing hero sprite sheet",
     [](TWorld& w) { fs::remove(w.Game() + "/CharSet/Heroes.png"); },
     kWalk,
     1,
     {"{game}/CharSet/Heroes\": it does not exist"},
     {}},
    // A file that stands where the asset is looked up but is no file of data: named with its
    // extension, at its place, and what it is.
    {"a folder in place of the hero sprite sheet",
     [](TWorld& w) {
       fs::remove(w.Game() + "/CharSet/Heroes.png");
       fs::create_directory(w.Game() + "/CharSet/Heroes.png");
     },
     kWalk,
     1,
     {"{game}/CharSet/Heroes.png\": it is a folder"},
     {}},
    {"a named pipe in place of the hero sprite sheet",
     [](TWorld& w) {
       fs::remove(w.Game() + "/CharSet/Heroes.png");
       mkfifo((w.Game() + "/CharSet/Heroes.png").c_str(), 0644);
     },
     kWalk,
     1,
     {"{game}/CharSet/Heroes.png\": it is a named pipe (FIFO)"},
     {}},
    {"a link loop in place of the hero sprite sheet",
     [](TWorld& w) {
       fs::remove(w.Game() + "/CharSet/Heroes.png");
       fs::create_symlink("Heroes.png", w.Game() + "/CharSet/Heroes.png");
     },
     kWalk,
     1,
     {"{game}/CharSet/Heroes.png\": it is a symbolic link loop"},
     {}},
    {"a link to a device in place of the hero sprite sheet",
     [](TWorld& w) {
       fs::remove(w.Game() + "/CharSet/Heroes.png");
       fs::create_symlink("/dev/zero", w.Game() + "/CharSet/Heroes.png");
     },
     kWalk,
     1,
     {"{game}/CharSet/Heroes.png\": it is a device"},
     {}},
    {"a folder in place of the package's system graphic",
     [](TWorld& w) {
       fs::remove(w.Package() + "/System/Blue.png");
       fs::create_directory(w.Package() + "/System/Blue.png");
     },
     kWalk,
     1,
     {"{package}/System/Blue.png\": it is a folder"},
     {}},
    {"a package's System that is no folder",
     [](TWorld& w) {
       fs::remove_all(w.Package() + "/System");
       WriteFile(w.Package() + "/System", "");
     },
     kWalk,
     1,
     {"{package}/System/Blue\": a part of its path is not a folder"},
     {}},
    {"a package's System folder that may not be searched",
     [](TWorld& w) {
       chmod((w.Package() + "/System").c_str(), 0);
       // Root reads any folder: the program runs without that power, as a user would.
       if (geteuid() == 0) w.Exe = "setpriv --bounding-set=-dac_override,-dac_read_search " + w.Exe;
     },
     kWalk,
     1,
     {"{package}/System/Blue\": it may not be read (permission denied)"},
     {}},
    {"a folder in place of the face",
     [](TWorld& w) {
       fs::remove(w.Game() + "/FaceSet/Faces.png");
       fs::create_directory(w.Game() + "/FaceSet/Faces.png");
     },
     kWalk + "press cancel until scene menu\nwait 20\n",
     0,
     {"kestrel: {game}/FaceSet/Faces.png: it is a folder\n"},
     {"picture failed {game}/FaceSet/Faces.png: it is a folder", "scene field->menu"}},
    {"a folder in place of the package's cursor sound",
     [](TWorld& w) {
       fs::remove(w.Package() + "/Sound/Cursor.wav");
       fs::create_directory(w.Package() + "/Sound/Cursor.wav");
     },
     kWalk + "press cancel until scene menu\nwait 10\npress down\nwait 10\n",
     0,
     {"kestrel: {package}/Sound/Cursor.wav: it is a folder\n"},
     {"sound failed {package}/Sound/Cursor.wav: it is a folder", "scene field->menu"}},
    // A name that holds a NUL byte names no file: the line shows the byte and keeps its reason.
    {"a face name that holds a NUL byte",
     [](TWorld& w) {
       const std::string db = w.Game() + "/Kestrel.ldb";
       TCommandResult dump = RunCommand(std::string(GAMEDATA_EXE) + " dump " + db);
       ASSERT_EQ(dump.Status, 0);
       TJson json = TJson::parse(dump.Output);
       for (TJson& actor : json["LcfPlayer"]) actor["FaceName"] = std::string("Faces\0x", 7);
       WriteFile(w.Dir / "db.json", json.dump(1));
       ASSERT_EQ(RunCommand(std::string(GAMEDATA_EXE) + " build " + (w.Dir / "db.json") + " " + db)
                     .Status,
                 0);
     },
     kWalk + "press cancel until scene menu\nwait 20\n",
     0,
     {"kestrel: {game}/FaceSet/Faces\\0x: its name holds a NUL byte\n"},
     {"picture failed {game}/FaceSet/Faces\\0x: its name holds a NUL byte", "scene field->menu"}},
    {"a missing event sprite sheet",
     [](TWorld& w) { fs::remove(w.Game() + "/CharSet/Villagers.png"); },
     kWalk,
     1,
     {"{game}/CharSet/Villagers\": it does not exist"},
     {}},
    {"a missing system graphic",
     [](TWorld& w) { fs::remove(w.Package() + "/System/Blue.png"); },
     kWalk,
     1,
     {"{game}/System/Blue\": it does not exist"},
     {}},
    {"no System folder in the package",
     [](TWorld& w) { fs::remove_all(w.Package() + "/System"); },
     kWalk,
     1,
     {"{game}/System/Blue\": it does not exist"},
     {}},
    {"a broken title picture",
     [](TWorld& w) {
       w.Words = "TestPlay ShowTitle Window";
       WriteFile(w.Game() + "/Title/Title.png", "\x89PNG, and nothing more");
     },
     kTitle,
     0,
     {"kestrel: {game}/Title/Title.png: not a valid PNG picture"},
     {"picture failed {game}/Title/Title.png: not a valid PNG picture: Image PNG non valide"}},
    {"a missing face",
     [](TWorld& w) { fs::remove(w.Game() + "/FaceSet/Faces.png"); },
     kWalk + "press cancel until scene menu\nwait 20\n",
     0,
     {"kestrel: {game}/FaceSet/Faces: it does not exist\n"},
     {"picture failed {game}/FaceSet/Faces: it does not exist", "scene field->menu"}},
    {"a missing sound, and one of that name where the program was started",
     [](TWorld& w) {
       fs::remove(w.Package() + "/Sound/Cursor.wav");
       fs::copy_file(w.Package() + "/Sound/Decision.wav", w.Start() + "/Cursor");
       fs::create_directories(w.Start() + "/Sound");
       fs::copy_file(w.Package() + "/Sound/Decision.wav", w.Start() + "/Sound/Cursor.wav");
     },
     kWalk + "press cancel until scene menu\nwait 10\npress down\nwait 10\n",
     0,
     {"kestrel: {game}/Sound/Cursor: it does not exist\n"},
     // The cursor sound is loaded when the game starts: it fails then, and is not tried again.
     {"sound failed {game}/Sound/Cursor: it does not exist", "scene field->menu", "se Cursor"}},
    {"a sound whose name holds bytes that are no character of the game's code page",
     [](TWorld& w) {
       // 0xFF begins no character of CP932, nor does 0x81 before a space.
       e2e::EditDataFile(w.Game() + "/Kestrel.ldb", [](TJson& j) {
         j["LcfSystem"]["CursorSound"]["Name"] = "Cur\u00ffs\u0081 or";
       });
     },
     kWalk + "press cancel until scene menu\nwait 10\npress down\nwait 10\n",
     0,
     // Each byte that is no character stands as U+FFFD: the lines are UTF-8.
     {"kestrel: {game}/Sound/Cur\uFFFDs\uFFFD or: it does not exist\n"},
     {"sound failed {game}/Sound/Cur\uFFFDs\uFFFD or: it does not exist", "scene field->menu",
      "se Cur\uFFFDs\uFFFD or"}},
    {"a package folder that does not exist",
     [](TWorld& w) { fs::remove_all(w.Package()); },
     kWalk,
     1,
     {"kestrel: the runtime package folder \"{package}\" does not exist\n"},
     {}},
};

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

TEST(BadSavesAndAssets, StatusStderrAndLogOfEachCase) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TWorld w;
    c.Make(w);
    const int status = w.Play(c.Play);
    const std::string err = ReadFile(w.Dir / "stderr.txt");
    const std::string log = ReadFile(w.Dir / "run.log");
    EXPECT_EQ(status, c.Status) << err << log;
    EXPECT_TRUE(IsUtf8(err)) << err;
    EXPECT_TRUE(IsUtf8(log)) << log;
    for (const std::string& line : c.Stderr) {
      const std::string wanted = w.Expand(line);
      size_t count = 0;
      for (size_t at = err.find(wanted); at != std::string::npos; at = err.find(wanted, at + 1))
        ++count;
      EXPECT_EQ(count, 1u) << wanted << "\n" << err;
    }
    // A log line is wanted whole, or, when it ends in ": " or a space, as the start of an event.
    const std::vector<std::string> events = e2e::Events(log);
    auto at = events.begin();
    for (const std::string& line : c.Log) {
      const std::string wanted = w.Expand(line);
      const bool prefix = wanted.back() == ' ';
      at = std::find_if(at, events.end(), [&](const std::string& e) {
        return prefix ? e.starts_with(wanted) : e == wanted;
      });
      EXPECT_NE(at, events.end()) << "missing, or out of order: " << wanted << "\n" << log;
      if (at == events.end()) break;
      ++at;
    }
    for (const std::string& line : c.NotLog)
      for (const std::string& e : events) EXPECT_FALSE(e.starts_with(line)) << e;
    // A picture or sound is said once whatever the number of times it is asked for.
    for (const std::string& e : events) {
      if (e.starts_with("picture failed ") || e.starts_with("sound failed ")) {
        EXPECT_EQ(std::count(events.begin(), events.end(), e), 1) << e;
      }
    }
    // A run that may not dump its state is checked on its files alone.
    if (c.Check && status == 0)
      c.Check(w, w.Dump ? TJson::parse(ReadFile(w.Dir / "state.json")) : TJson());
  }
}

TEST(BadSavesAndAssets, ASaveHoldingWhatTheGameCannotHoldShowsTheMapItsUndamagedSaveShows) {
  // The same frame after the continue from the undamaged save and from the damaged one: no
  // villager the map does not have beside the party, the others as the map has them.
  const std::string play = kLoaded + "wait 30\nsnap ../shown.png\n";
  TWorld undamaged, damaged;
  undamaged.WriteSave(1, SavedByTheGame());
  damaged.WriteSave(1, WithWhatTheGameCannotHold());
  ASSERT_EQ(undamaged.Play(play), 0) << ReadFile(undamaged.Dir / "stderr.txt");
  ASSERT_EQ(damaged.Play(play), 0) << ReadFile(damaged.Dir / "stderr.txt");
  const std::string wanted = ReadFile(undamaged.Dir / "shown.png");
  ASSERT_FALSE(wanted.empty());
  EXPECT_TRUE(ReadFile(damaged.Dir / "shown.png") == wanted);
}

}  // namespace
