// Bad game folders and bad command lines, through the real program: a game folder that cannot be
// played, and a command line or play script that cannot be followed, end kestrel with status 1 and
// one line that names the full path (or the option) and says what is wrong with it; nothing
// crashes, waits for ever or reads without end. A settings file that cannot be read is said and
// read as missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::EditDataFile;
using e2e::Kestrel;
using e2e::ReadFile;
using e2e::TDemo;
using e2e::TTempDir;
using e2e::WriteFile;
using TJson = nlohmann::ordered_json;

void CopyDemo(const std::string& game) {
  fs::copy(TDemo::Get().Game(), game, fs::copy_options::recursive);
}

void EditStart(const std::string& game, int32_t map, int32_t x, int32_t y) {
  EditDataFile(game + "/Kestrel.lmt", [&](TJson& j) {
    j["StartPosition"]["Chunk1"] = map;
    j["StartPosition"]["Chunk2"] = x;
    j["StartPosition"]["Chunk3"] = y;
  });
}

// The start map cut down to its top left Width x Height tiles, without its events.
void CropStartMap(const std::string& game, int width, int height) {
  EditDataFile(game + "/Map0001.Imu", [&](TJson& j) {
    const int oldWidth = j["Width"];
    for (const char* layer : {"LowerLayer", "UpperLayer"}) {
      TJson kept = TJson::array();
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) kept.push_back(j[layer][size_t(y * oldWidth + x)]);
      j[layer] = kept;
    }
    j["Width"] = width;
    j["Height"] = height;
    j["Events"] = TJson::array();
  });
}

// The first kestrel line of the output that holds Text, or "".
std::string LineWith(const std::string& output, const std::string& text) {
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("kestrel: ", 0) == 0 && line.find(text) != std::string::npos) return line;
  return {};
}

// The demo's start: a new game from the title, a few steps.
const char* const kStartRoute =
    "until scene title\npress decision until scene field max 300\nhold down 10\nwait 10\n";

struct TBadFolder {
  const char* What;
  std::function<void(const std::string& game)> Make;
  int Status;
  // The file the line names, in the game folder ("" for the folder itself); then what is wrong.
  std::string File;
  std::string Why;
};

TEST(BadGameFolder, EndsWithStatusOneNamingTheFileAndWhy) {
  const TBadFolder kCases[] = {
      {"an empty folder", [](const std::string& g) { fs::create_directory(g); }, 1, "Kestrel.lmt",
       "it does not exist"},
      {"no database",
       [](const std::string& g) {
         CopyDemo(g);
         fs::remove(g + "/Kestrel.ldb");
       },
       1, "Kestrel.ldb", "it does not exist"},
      {"a database of another kind",
       [](const std::string& g) {
         CopyDemo(g);
         WriteFile(g + "/Kestrel.ldb", "\x0bLcfMapTree\x00");
       },
       1, "Kestrel.ldb", "data file with a wrong header"},
      {"a truncated map tree",
       [](const std::string& g) {
         CopyDemo(g);
         WriteFile(g + "/Kestrel.lmt", "\x0aLcfMapTree\x05");
       },
       1, "Kestrel.lmt", "Stream read error"},
      {"a folder in place of the database",
       [](const std::string& g) {
         CopyDemo(g);
         fs::remove(g + "/Kestrel.ldb");
         fs::create_directory(g + "/Kestrel.ldb");
       },
       1, "Kestrel.ldb", "it is a folder"},
      {"a named pipe in place of the database",
       [](const std::string& g) {
         CopyDemo(g);
         fs::remove(g + "/Kestrel.ldb");
         mkfifo((g + "/Kestrel.ldb").c_str(), 0644);
       },
       1, "Kestrel.ldb", "it is a named pipe (FIFO)"},
      {"a symbolic link loop in place of the map tree",
       [](const std::string& g) {
         CopyDemo(g);
         fs::remove(g + "/Kestrel.lmt");
         fs::create_symlink("Kestrel.lmt", g + "/Kestrel.lmt");
       },
       1, "Kestrel.lmt", "it is a symbolic link loop"},
      {"a link to a missing file in place of the map tree",
       [](const std::string& g) {
         CopyDemo(g);
         fs::remove(g + "/Kestrel.lmt");
         fs::create_symlink("Old.lmt", g + "/Kestrel.lmt");
       },
       1, "Kestrel.lmt", "it is a symbolic link to a file that does not exist"},
      {"/dev/zero in place of the start map",
       [](const std::string& g) {
         CopyDemo(g);
         fs::remove(g + "/Map0001.Imu");
         fs::create_symlink("/dev/zero", g + "/Map0001.Imu");
       },
       1, "Map0001.Imu", "it is a device"},
      {"a start map the tree does not have",
       [](const std::string& g) {
         CopyDemo(g);
         EditStart(g, 9, 3, 3);
       },
       1, "Kestrel.lmt",
       "the start position of the party (Map0009.Imu at 3, 3) names a map that the map tree "
       "does not have"},
      {"a start Y of INT_MIN",
       [](const std::string& g) {
         CopyDemo(g);
         EditStart(g, 1, 11, INT_MIN);
       },
       1, "Kestrel.lmt",
       "the start position of the party (Map0001.Imu at 11, -2147483648) lies outside every map"},
      {"a start of (500, 500) on a start map of 20 x 15",
       [](const std::string& g) {
         CopyDemo(g);
         CropStartMap(g, 20, 15);
         EditStart(g, 1, 500, 500);
       },
       1, "Kestrel.lmt",
       "the start position of the party (Map0001.Imu at 500, 500) lies outside the map of 20 x 15 "
       "tiles"},
      {"a vehicle's start outside its map",
       [](const std::string& g) {
         CopyDemo(g);
         EditDataFile(g + "/Kestrel.lmt", [](TJson& j) { j["StartPosition"]["Chunk12"] = 30; });
       },
       1, "Kestrel.lmt",
       "the start position of the boat (Map0001.Imu at 30, 13) lies outside the map of 30 x 22 "
       "tiles"},
      {"a start map one tile wide",
       [](const std::string& g) {
         CopyDemo(g);
         CropStartMap(g, 1, 22);
       },
       1, "Kestrel.lmt",
       "the start position of the party (Map0001.Imu at 11, 8) lies outside the map of 1 x 22 "
       "tiles"},
      {"an event outside its map",
       [](const std::string& g) {
         CopyDemo(g);
         EditDataFile(g + "/Map0001.Imu", [](TJson& j) { j["Events"][0]["Y"] = 22; });
       },
       1, "Map0001.Imu", ", 22), outside the map of 30 x 22 tiles"},
      {"a tile set the database does not have",
       [](const std::string& g) {
         CopyDemo(g);
         EditDataFile(g + "/Map0001.Imu", [](TJson& j) { j["ChipSetID"] = 77; });
       },
       1, "Map0001.Imu",
       "a tile set that does not exist is named (the map's tile set 77 is not in the database)"},
      {"a file in place of the game folder",
       [](const std::string& g) { WriteFile(g, "not a folder"); }, 1, "",
       "the game folder cannot be used: it is a file, not a folder"},
      {"no game folder", [](const std::string&) {}, 1, "",
       "the game folder cannot be used: it does not exist"},
  };
  for (const TBadFolder& c : kCases) {
    SCOPED_TRACE(c.What);
    TTempDir dir;
    const std::string game = dir / "Game";
    c.Make(game);
    WriteFile(dir / "start.play", kStartRoute);
    const TCommandResult r =
        Kestrel("TestPlay HideTitle Window --headless --game-dir " + game + " --package-dir " +
                TDemo::Get().Package() + " --input " + (dir / "start.play"));
    EXPECT_EQ(r.Status, c.Status) << r.Output;
    // The line names the file by its full path, then says what is wrong with it.
    const std::string path = c.File.empty() ? game + "/" : game + "/" + c.File;
    const std::string line = LineWith(r.Output, c.Why);
    EXPECT_NE(line, "") << r.Output;
    EXPECT_LT(line.find(path), line.find(c.Why)) << line;
  }
}

TEST(BadGameFolder, SettingsThatCannotBeReadAreSaidAndReadAsMissing) {
  const struct {
    const char* What;
    std::function<void(const std::string& ini)> Make;
    std::string Why;
  } kCases[] = {
      {"/dev/zero", [](const std::string& i) { fs::create_symlink("/dev/zero", i); },
       "it is a device"},
      {"/dev/urandom", [](const std::string& i) { fs::create_symlink("/dev/urandom", i); },
       "it is a device"},
      {"a named pipe", [](const std::string& i) { mkfifo(i.c_str(), 0644); },
       "it is a named pipe (FIFO)"},
      {"a folder", [](const std::string& i) { fs::create_directory(i); }, "it is a folder"},
      {"a symbolic link loop", [](const std::string& i) { fs::create_symlink("Kestrel.ini", i); },
       "it is a symbolic link loop"},
      {"a file of 2 MB",
       [](const std::string& i) { WriteFile(i, "[Kestrel]\n" + std::string(2 << 20, ';')); },
       "it is larger than 1048576 bytes"},
      {"an unknown code page",
       [](const std::string& i) { WriteFile(i, "[Kestrel]\nCodePage=x-martian\n"); },
       "CodePage \"x-martian\" is not a code page this system converts; CP932 is used"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    TTempDir dir;
    const std::string game = dir / "Game";
    CopyDemo(game);
    fs::remove(game + "/Kestrel.ini");
    c.Make(game + "/Kestrel.ini");
    const TCommandResult r = Kestrel("TestPlay HideTitle Window --headless --game-dir " + game +
                                     " --package-dir " + TDemo::Get().Package() + " --frames 30");
    // The game plays with the settings' defaults (its package is given).
    EXPECT_EQ(r.Status, 0) << r.Output;
    const std::string line = LineWith(r.Output, c.Why);
    EXPECT_NE(line.find(game + "/Kestrel.ini"), std::string::npos) << r.Output;
  }
}

TEST(BadGameFolder, NoRuntimePackageGivesTheStartUpMessageAndWhereItLooked) {
  // Settings of its own: no setting names a package folder, and none stands beside the program.
  TTempDir dir;
  TCommandResult r =
      RunCommand("XDG_CONFIG_HOME=" + dir.Path() + " " + KESTREL_EXE +
                 " --headless --frames 1 --game-dir " + TDemo::Get().Game() + " 2>&1");
  EXPECT_EQ(r.Status, 1);
  const std::string line = LineWith(r.Output, "n'est pas installé ou enregistré");
  EXPECT_NE(line.find(dir.Path() + "/Veltrano/Plover2003.ini"), std::string::npos) << r.Output;
  EXPECT_NE(line.find(TDemo::Get().Game() + "/Kestrel.ini"), std::string::npos) << r.Output;
}

// The arguments after the demo's game and package folders, what the line must hold, the status.
struct TBadLine {
  std::string Args;
  std::string Message;
  int Status = 1;
};

void ExpectLines(const std::vector<TBadLine>& cases) {
  for (const TBadLine& c : cases) {
    SCOPED_TRACE(c.Args);
    const TCommandResult r = e2e::PlayDemo(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Output;
    EXPECT_NE(LineWith(r.Output, c.Message), "") << r.Output;
  }
}

TEST(BadCommandLine, OptionsAndPlayScriptsThatCannotBeFollowedEndWithStatusOne) {
  TTempDir dir;
  WriteFile(dir / "bad.txt", "wait 3\nhold sideways 2\n");
  mkfifo((dir / "fifo").c_str(), 0644);
  fs::create_symlink("loop", dir / "loop");
  WriteFile(dir / "huge.play", std::string(5 << 20, '#'));
  ExpectLines({
      {"--frames", "kestrel: --frames needs a value"},
      // An empty value, which the shell passes as a word of its own or after "=".
      {"--game-dir ''", "kestrel: --game-dir: the value is empty"},
      {"--game-dir=", "kestrel: --game-dir: the value is empty"},
      {"--package-dir ''", "kestrel: --package-dir: the value is empty"},
      {"--frames 5 --log ''", "kestrel: --log: the value is empty"},
      {"--frames 5 --dump-state ''", "kestrel: --dump-state: the value is empty"},
      {"--input ''", "kestrel: --input: the value is empty"},
      {"--frames 5 --snap ''", "kestrel: --snap: the value is empty"},
      {"--bogus", "kestrel: unknown option \"--bogus\""},
      {"--headless", "--headless needs --frames N or --input FILE"},
      {"--input " + (dir / "bad.txt"), "play script line 2: unknown button \"sideways\""},
      {"--input " + (dir / "missing.txt"), "cannot read the play script: Cannot open file \"" +
                                               (dir / "missing.txt") + "\": it does not exist."},
      {"--input /dev/zero", "Cannot open file \"/dev/zero\": it is a device."},
      {"--input " + (dir / "fifo"), "\"" + (dir / "fifo") + "\": it is a named pipe (FIFO)."},
      {"--input " + dir.Path(), "\"" + dir.Path() + "\": it is a folder."},
      {"--input " + (dir / "loop"), "\"" + (dir / "loop") + "\": it is a symbolic link loop."},
      {"--input " + (dir / "huge.play"),
       "\"" + (dir / "huge.play") + "\": it is larger than 4194304 bytes."},
  });
  // A battle test's words are named with what is wrong with them.
  const struct {
    const char* Words;
    const char* Why;
  } kBattleTests[] = {
      {"BattleTest x x 99999 0 0 0", "\"99999 0 0 0\": the database has no troop 99999"},
      {"BattleTest x x 1 zero 0 1", "\"1 zero 0 1\": each must be a whole number"},
  };
  for (const auto& c : kBattleTests) {
    SCOPED_TRACE(c.Words);
    const TCommandResult r =
        Kestrel(std::string(c.Words) + " --headless --frames 300 --game-dir " +
                TDemo::Get().Game() + " --package-dir " + TDemo::Get().Package());
    EXPECT_EQ(r.Status, 1) << r.Output;
    EXPECT_NE(LineWith(r.Output,
                       "kestrel: a monster group that does not exist is named "
                       "(BattleTest words 4 to 7 " +
                           std::string(c.Why)),
              "")
        << r.Output;
  }
}

TEST(BadCommandLine, ALogOrPictureThatCannotBeWrittenIsAnError) {
  TTempDir dir;
  // A start that the log records.
  WriteFile(dir / "title.play", "until scene title\npress decision until scene field max 300\n");
  mkfifo((dir / "fifo").c_str(), 0644);
  const std::string play = "--input " + (dir / "title.play");
  ExpectLines({
      {play + " --log /dev/full", "cannot write the log \"/dev/full\": No space left on device"},
      {play + " --log " + dir.Path(),
       "cannot write the log \"" + dir.Path() + "\": it is a folder"},
      {play + " --log " + (dir / "fifo"),
       "cannot write the log \"" + (dir / "fifo") + "\": it is a named pipe that no program reads"},
      {play + " --log " + (dir / "none/run.log"),
       "cannot write the log \"" + (dir / "none/run.log") + "\": it does not exist"},
      {play + " --dump-state /dev/full", "\"/dev/full\": it is a device"},
      {play + " --dump-state " + (dir / "fifo"), "\"" + (dir / "fifo") + "\": it is a named pipe"},
      {"--frames 5 --snap 2:" + dir.Path(), "\"" + dir.Path() + "\": it is a folder"},
  });
  // A picture asked for a frame the run does not reach is said; the run itself is fine.
  const TCommandResult r = e2e::PlayDemo("--frames 10 --snap 9:" + (dir / "last.png") +
                                         " --snap 20:" + (dir / "late.png"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(fs::exists(dir / "last.png"));
  EXPECT_NE(LineWith(r.Output, "kestrel: --snap 20:" + (dir / "late.png") +
                                   ": the run ended after frame 9; no picture was written"),
            "")
      << r.Output;
  EXPECT_EQ(LineWith(r.Output, "last.png"), "") << r.Output;
}

TEST(BadCommandLine, AFileSizeLimitFailsTheWriteThatPassesIt) {
  // Under a limit of 1 KiB on the files it writes, kestrel is not ended by the system in the
  // middle of a write: the write fails, kestrel names the file and why, ends with status 1, and
  // leaves no part of a file behind.
  TTempDir dir;
  std::string menu =
      "until scene title\npress decision until scene field max 300\nwait 20\n"
      "press cancel until scene menu\n";
  // A cursor sound logged per step: well past 1 KiB.
  for (int i = 0; i < 150; ++i) menu += "press down\n";
  WriteFile(dir / "menu.play", menu);
  const std::string out = dir / "out";
  fs::create_directories(out);
  const struct {
    std::string Args;
    std::string Message;
    std::string File;
  } kCases[] = {
      {"--input " + (dir / "menu.play") + " --log " + out + "/run.log",
       "cannot write the log \"" + out + "/run.log\": File too large", "run.log"},
      {"--frames 30 --snap 20:" + out + "/end.png",
       "Cannot write file \"" + out + "/end.png\": File too large", ""},
      {"--frames 30 --dump-state " + out + "/state.json",
       "Cannot write file \"" + out + "/state.json\": File too large", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Args);
    fs::remove_all(out);
    fs::create_directories(out);
    const TCommandResult r = RunCommand(
        "ulimit -f 1; exec " + std::string(KESTREL_EXE) +
        " TestPlay HideTitle Window --headless --seed 1 --game-dir " + TDemo::Get().Game() +
        " --package-dir " + TDemo::Get().Package() + " " + c.Args + " 2>&1");
    EXPECT_EQ(r.Status, 1) << r.Output;
    EXPECT_NE(LineWith(r.Output, c.Message), "") << r.Output;
    // Only the log, written line by line, keeps what was written before the limit.
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(out))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(left, c.File.empty() ? std::vector<std::string>{} : std::vector{c.File});
  }
}

TEST(BadCommandLine, PlayScriptTextIsReadAsWrittenAndQuotedShort) {
  TTempDir dir;
  // A byte-order mark before the first line is skipped: the script plays to its end.
  WriteFile(dir / "bom.play", "\xEF\xBB\xBFuntil scene title\nwait 3\n");
  // A NUL byte is an error naming the line; the line is quoted with the byte shown.
  WriteFile(dir / "nul.play", "wait 1\nwait 2\nwait 3" + std::string(1, '\0') + "0\n");
  // A long bad line (and its long bad word) is quoted at most 200 bytes long.
  WriteFile(dir / "long.play", "wait 1\n" + std::string(100000, 'x') + "\n");
  const TCommandResult bom = e2e::PlayDemo("--input " + (dir / "bom.play"));
  EXPECT_EQ(bom.Status, 0) << bom.Output;
  const TCommandResult nul = e2e::PlayDemo("--input " + (dir / "nul.play"));
  EXPECT_EQ(nul.Status, 1);
  EXPECT_NE(LineWith(nul.Output, "play script line 3: a NUL byte in the line: wait 3\\x000"), "")
      << nul.Output;
  const TCommandResult longLine = e2e::PlayDemo("--input " + (dir / "long.play"));
  EXPECT_EQ(longLine.Status, 1);
  const std::string line = LineWith(longLine.Output, "play script line 2: unknown command");
  EXPECT_NE(line, "") << longLine.Output.substr(0, 1000);
  EXPECT_LT(line.size(), 600u) << line.substr(0, 1000);
  EXPECT_NE(line.find(std::string(200, 'x') + "..."), std::string::npos) << line;
}

}  // namespace
