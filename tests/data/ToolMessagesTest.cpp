// gamedata's failures on bad input files: each ends with status 1 and one line on stderr that
// names the file and says in English what is wrong with it, the runtime's own (French) text
// following its English phrase.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunCommand.h"
#include "TempFolder.h"
#include "ToolLine.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "resources/ResourceStrings.h"

namespace {

using test_support::TTempFolder;

// A BER-counted header as the data files begin with.
std::string Header(const std::string& text) {
  // The count is a single byte, which is a complete BER integer only for texts below 128
  // characters; "LcfNothing" gets 0x0A.
  return std::string(1, static_cast<char>(text.size())) + text;
}

TEST(ToolMessages, GamedataNamesTheFileAndSaysWhatIsWrong) {
  TTempFolder dir("tool-messages");
  // The French part is taken from the resource table, so the expectation follows the runtime's own
  // text instead of repeating it.
  const std::string wrongHeader = "data file with a wrong header: " + LoadResString(65295);
  // A folder with a data file's extension, so that the tool meets a path that exists but cannot be
  // read as a file. The dump, image and build cases all use it.
  std::filesystem::create_directories(dir / "folder.ldb");
  dir.WriteText("unknown.ldb", Header("LcfNothing") + "\x01\x02");
  // A database whose first table says it holds 32 bytes, and ends.
  dir.WriteText("truncated.ldb", Header("LcfDataBase") + "\x0b\x20\x01");
  // Both broken pictures are named .png, yet the expected messages differ: the first bytes decide,
  // not the extension. Without the PNG signature the complaint is about a BMP picture; with it,
  // about a PNG picture.
  dir.WriteText("wrong.png", "GIF89a\x01\x00\x01\x00");
  dir.WriteText("truncated.png", "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00");
  dir.WriteText("unknown.json", "{\"header\": \"LcfNothing\"}");
  dir.WriteText("truncated.json", "{\"header\": \"LcfDataBase\", \"System\": {");
  // Game folders for render-map, each with one bad file.
  const auto game = [&](const std::string& name, const std::string& database,
                        const std::string& map) {
    std::filesystem::create_directories(dir / name);
    // An empty string means that the file is not created at all, which is how the game folder
    // without a database is made.
    if (!database.empty()) dir.WriteText(name + "/" + TLcfDataBase::kFileName, database);
    if (!map.empty()) dir.WriteText(name + "/" + MapFileName(1), map);
    return dir / name;
  };
  const std::string noDatabase = game("no-database", "", "");
  // A well-formed header, but of another kind of data file, so the failure must come from
  // comparing the name and not from reading it.
  const std::string wrongDatabase = game("wrong-database", Header("LcfMapTree"), "");
  const std::string truncatedDatabase =
      game("truncated-database", Header("LcfDataBase") + "\x0b\x20\x01", "");
  const std::string folderDatabase = game("folder-database", "", "");
  // The folder takes the database's own file name, so the path exists but is no file.
  std::filesystem::create_directories(folderDatabase + "/" + TLcfDataBase::kFileName);
  // A database of nothing but its header has to load without error here; otherwise the tool would
  // name the database and not the map. The map then carries the database's header.
  const std::string wrongMap = game("wrong-map", Header("LcfDataBase"), Header("LcfDataBase"));
  // The map announces 10 header characters (0x0a) and has only 6. The table expects this to be
  // reported as a wrong header, unlike the truncated database, whose header is whole and whose
  // table data ends early with a read error.
  const std::string truncatedMap = game("truncated-map", Header("LcfDataBase"),
                                        "\x0a"
                                        "LcfMap");

  // Each row gives the arguments, the file that the message must name and the phrase it must
  // contain. For build that file is the JSON input, never the output path; for render-map it is
  // the file inside the game folder that fails, although the command line names only the folder.
  const struct {
    std::string Args;
    std::string File;    // named on the line
    std::string Phrase;  // what is wrong, in English
  } cases[] = {
      {"dump " + (dir / "missing.ldb"), dir / "missing.ldb", "it does not exist"},
      {"dump " + (dir / "unknown.ldb"), dir / "unknown.ldb", "is not a known data file"},
      {"dump " + (dir / "truncated.ldb"), dir / "truncated.ldb", "Stream read error"},
      {"dump " + (dir / "folder.ldb"), dir / "folder.ldb", "it is a folder"},
      {"image " + (dir / "missing.png"), dir / "missing.png", "it does not exist"},
      {"image " + (dir / "wrong.png"), dir / "wrong.png", "not a valid BMP picture"},
      {"image " + (dir / "truncated.png"), dir / "truncated.png", "not a valid PNG picture"},
      {"image " + (dir / "folder.ldb"), dir / "folder.ldb", "it is a folder"},
      {"build " + (dir / "missing.json") + " " + (dir / "out.ldb"), dir / "missing.json",
       "it does not exist"},
      {"build " + (dir / "unknown.json") + " " + (dir / "out.ldb"), dir / "unknown.json",
       "unknown header"},
      {"build " + (dir / "truncated.json") + " " + (dir / "out.ldb"), dir / "truncated.json",
       "is not valid JSON"},
      {"build " + (dir / "folder.ldb") + " " + (dir / "out.ldb"), dir / "folder.ldb",
       "it is a folder"},
      {"render-map " + noDatabase + " 1 " + (dir / "out.png"),
       noDatabase + "/" + TLcfDataBase::kFileName, "it does not exist"},
      {"render-map " + wrongDatabase + " 1 " + (dir / "out.png"),
       wrongDatabase + "/" + TLcfDataBase::kFileName, wrongHeader},
      {"render-map " + truncatedDatabase + " 1 " + (dir / "out.png"),
       truncatedDatabase + "/" + TLcfDataBase::kFileName, "Stream read error"},
      {"render-map " + folderDatabase + " 1 " + (dir / "out.png"),
       folderDatabase + "/" + TLcfDataBase::kFileName, "it is a folder"},
      {"render-map " + wrongMap + " 1 " + (dir / "out.png"), wrongMap + "/" + MapFileName(1),
       wrongHeader},
      {"render-map " + truncatedMap + " 1 " + (dir / "out.png"),
       truncatedMap + "/" + MapFileName(1), wrongHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    // The order of the redirections matters: stderr is first joined to the captured output, and
    // only then is stdout sent to /dev/null. Swapped, both would be discarded and r.Output would
    // be empty. As it stands, r.Output holds what the tool wrote to stderr and nothing else.
    const TCommandResult r =
        RunCommand(std::string(GAMEDATA_EXE) + " " + c.Args + " 2>&1 >/dev/null");
    EXPECT_EQ(r.Status, 1);
    // The first word of the arguments is the subcommand, so a row starting with "dump " expects a
    // line from "gamedata dump".
    const std::string command = c.Args.substr(0, c.Args.find(' '));
    EXPECT_TRUE(IsToolLine(r.Output, "gamedata " + command, c.File, c.Phrase));
  }
}

}  // namespace
