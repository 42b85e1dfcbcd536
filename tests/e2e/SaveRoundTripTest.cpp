// Save files through gamedata's dump and build: the game's own save (written by kestrel in a
// headless play on the demo) comes back byte for byte, also with chunks of ids a load skips, and a
// save of another writer, whatever form its chunks take, changes no more after its first round.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChunkBytes.h"
#include "E2eSupport.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;
using e2e::WriteFile;
using test_support::Ber;
using test_support::ReadBer;
using TJson = nlohmann::ordered_json;

// `gamedata dump FILE`, which must succeed.
std::string Dump(const std::string& file) {
  TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
  EXPECT_EQ(r.Status, 0) << file;
  return r.Output;
}

// `gamedata build` of a dump into OUT, which must succeed.
void Build(const std::string& dump, const std::string& json, const std::string& out) {
  WriteFile(json, dump);
  TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " build " + json + " " + out + " 2>&1");
  EXPECT_EQ(r.Status, 0) << r.Output;
}

// The game's own save in slot 1 of a copy of the demo in dir/Game: the guard's script writes the
// game while it runs, so the save holds the live events of the village, the vehicles, the running
// script and its frames. The save's path.
std::string GuardsSave(const TTempDir& dir) {
  const std::string game = dir / "Game";
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
  TCommandResult r =
      e2e::Kestrel("TestPlay HideTitle Window --headless --game-dir " + game + " --package-dir " +
                   e2e::TDemo::Get().Package() + " --seed 1 --input " +
                   e2e::RouteIn("save.play", dir) + " --log " + (dir / "run.log"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(ReadFile(dir / "run.log").find("save slot=1"), std::string::npos);
  return game + "/Save01.lsd";
}

TEST(SaveRoundTrip, TheGamesOwnSaveComesBackByteForByte) {
  TTempDir dir;
  const std::string saved = GuardsSave(dir);
  ASSERT_FALSE(HasFailure());

  const std::string dump = Dump(saved);
  Build(dump, dir / "save.json", dir / "Built.lsd");
  EXPECT_EQ(ReadFile(dir / "Built.lsd"), ReadFile(saved));
  EXPECT_EQ(Dump(dir / "Built.lsd"), dump);
}

// A save with chunks of ids no record is saved under, which a load skips: one before the first
// chunk (holding an empty record's end marker), one of a two-byte id between the vehicles and the
// actors, an empty one at the end.
std::string WithChunksOfOtherIds(const std::string& save) {
  size_t pos = 0;
  const int32_t headerLength = ReadBer(save, pos);
  pos += static_cast<size_t>(headerLength);
  std::string out = save.substr(0, pos) + Ber(99) + Ber(1) + std::string(1, '\0');
  while (pos < save.size()) {
    const size_t start = pos;
    const int32_t id = ReadBer(save, pos);
    pos += static_cast<size_t>(ReadBer(save, pos));
    out += save.substr(start, pos - start);
    if (id == 107) out += Ber(300) + Ber(3) + "\x01\x02\x03";
  }
  return out + Ber(120) + Ber(0);
}

TEST(SaveRoundTrip, ChunksOfOtherIdsAreKeptWhereTheyStand) {
  TTempDir dir;
  const std::string game = dir / "Game";
  const std::string saved = GuardsSave(dir);
  ASSERT_FALSE(HasFailure());
  const std::string other = WithChunksOfOtherIds(ReadFile(saved));
  WriteFile(saved, other);

  const std::string dump = Dump(saved);
  const TJson json = TJson::parse(dump);
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  ASSERT_EQ(keys.size(), 19u);
  EXPECT_EQ(keys[1], "Chunk99");
  EXPECT_EQ(keys[10], "Chunk300");
  EXPECT_EQ(keys[18], "Chunk120");
  EXPECT_EQ(json["Chunk99"], TJson::parse("[0]"));
  EXPECT_EQ(json["Chunk300"], TJson::parse("[1, 2, 3]"));
  EXPECT_EQ(json["Chunk120"], TJson::array());
  Build(dump, dir / "save.json", dir / "Built.lsd");
  EXPECT_TRUE(ReadFile(dir / "Built.lsd") == other);

  // kestrel loads it through the title's continue, skipping those chunks.
  WriteFile(dir / "load.play",
            "until scene title\nwait 60\npress down\npress decision until scene save\nwait 30\n"
            "press decision\nuntil scene field max 300\n");
  TCommandResult r =
      e2e::Kestrel("TestPlay HideTitle Window --headless --game-dir " + game + " --package-dir " +
                   e2e::TDemo::Get().Package() + " --seed 1 --input " + (dir / "load.play") +
                   " --log " + (dir / "load.log"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  e2e::ExpectInOrder(ReadFile(dir / "load.log"), {"load slot=1", "scene save->field"});
}

// The save with the boat's record (chunk 105) written without its kind (chunk 101 of the
// record), which a load then takes from the vehicle the chunk is for.
std::string WithoutTheBoatsKind(const std::string& save) {
  size_t pos = 0;
  pos += static_cast<size_t>(ReadBer(save, pos));
  std::string out = save.substr(0, pos);
  while (pos < save.size()) {
    const size_t start = pos;
    const int32_t id = ReadBer(save, pos);
    const auto length = static_cast<size_t>(ReadBer(save, pos));
    if (id != 105) {
      pos += length;
      out += save.substr(start, pos - start);
      continue;
    }
    const std::string record = save.substr(pos, length);
    pos += length;
    std::string kept;
    for (size_t at = 0; at < record.size();) {
      const size_t chunk = at;
      const int32_t field = ReadBer(record, at);
      if (field == 0) {
        kept += record.substr(chunk);
        break;
      }
      at += static_cast<size_t>(ReadBer(record, at));
      if (field != 101) kept += record.substr(chunk, at - chunk);
    }
    out += Ber(id) + Ber(static_cast<int32_t>(kept.size())) + kept;
  }
  return out;
}

TEST(SaveRoundTrip, AFieldLeftOutIsLeftOutAgain) {
  TTempDir dir;
  const std::string saved = GuardsSave(dir);
  ASSERT_FALSE(HasFailure());
  const std::string other = WithoutTheBoatsKind(ReadFile(saved));
  ASSERT_LT(other.size(), ReadFile(saved).size());
  WriteFile(saved, other);
  const std::string dump = Dump(saved);
  EXPECT_TRUE(TJson::parse(dump)["LcfgShip1"]["Kind"].is_null());
  Build(dump, dir / "save.json", dir / "Built.lsd");
  EXPECT_TRUE(ReadFile(dir / "Built.lsd") == other);
}

// A save file of a few chunks, as another writer may leave it: the signature, then each chunk
// id with its payload.
class TSaveBytes {
 public:
  TSaveBytes() { String("LcfSaveData"); }
  TSaveBytes& Chunk(int32_t id, const std::vector<uint8_t>& payload) {
    Int(id);
    Int(static_cast<int32_t>(payload.size()));
    Bytes.insert(Bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  void WriteTo(const std::string& file) const {
    WriteFile(file, std::string(Bytes.begin(), Bytes.end()));
  }

 private:
  void Int(int32_t v) {
    // Values below 128 are all these files need.
    Bytes.push_back(static_cast<uint8_t>(v));
  }
  void String(const std::string& s) {
    Int(static_cast<int32_t>(s.size()));
    Bytes.insert(Bytes.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> Bytes;
};

// The foreground interpreter waiting for a key, its key variable chunk (22) in each form a writer
// may give it, or left out; a live map event whose through flag is written although it is at its
// default, and one whose chunk is left out.
TEST(SaveRoundTrip, ASaveOfAnotherWriterChangesNoMoreAfterItsFirstRound) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Scripter;
  };
  const TCase cases[] = {
      {"key variable left out", {21, 1, 1, 0}},
      {"key variable of no bytes", {21, 1, 1, 22, 0, 0}},
      {"key variable in one byte", {21, 1, 1, 22, 1, 7, 0}},
      {"key variable 300 as a compressed integer", {21, 1, 1, 22, 2, 0x82, 0x2C, 0}},
  };
  // Two live events: the first with chunk 51 (through) written as 0, the second without it.
  const std::vector<uint8_t> map = {11, 11, 2, 1, 51, 1, 0, 0, 2, 12, 1, 3, 0, 0};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    TSaveBytes().Chunk(111, map).Chunk(113, c.Scripter).WriteTo(dir / "Other.lsd");
    const TJson first = TJson::parse(Dump(dir / "Other.lsd"));
    Build(first.dump(1), dir / "first.json", dir / "First.lsd");
    // The first build writes every chunk; the ones the file held read as they did.
    const std::string second = Dump(dir / "First.lsd");
    const TJson secondJson = TJson::parse(second);
    for (auto it = first.begin(); it != first.end(); ++it)
      EXPECT_EQ(secondJson[it.key()], it.value()) << it.key();
    // From then on nothing changes.
    Build(second, dir / "second.json", dir / "Second.lsd");
    EXPECT_EQ(ReadFile(dir / "Second.lsd"), ReadFile(dir / "First.lsd"));
    EXPECT_EQ(Dump(dir / "Second.lsd"), second);
  }
}

}  // namespace
