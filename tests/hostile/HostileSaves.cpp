// A hostile run against kestrel's saves, for a person to re-run (scripts/hostile-saves): damaged
// saves of the demo game loaded through the title's continue, and saves made under kinds of
// fault. Every case runs the real kestrel headless; the figures at the end say how each was met.
//
//   hostile_saves KESTREL GAMEDATA ROUTES OUT [--jobs N] [--seed S]
//
// ROUTES is tests/e2e/routes (the save route comes from there); OUT is a folder of its own, which
// keeps each case's files, log and stderr for a look afterwards.
//
// A damaged save is met well when the game loads it and plays on (without any id the database
// lacks), or refuses it in the save scene with the buzzer and goes on; it is met badly when the
// slot looks empty (continue closed), when the program ends, crashes or hangs. A save under a fault
// is met well when it either lands whole, or fails with the buzzer and a line on stderr while the
// old file stays as it was and the game goes on.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/StreamUtils.h"

namespace {

namespace fs = std::filesystem;
using TJson = nlohmann::ordered_json;
using TBytes = std::vector<uint8_t>;

// main fills this once, before any worker thread starts, and nothing changes it afterwards, so the
// workers read it without a lock. The four paths are made absolute there because Play changes
// folder before it starts the program.
struct TSettings {
  std::string Kestrel, Gamedata, Routes, Out;
  int Jobs = 4;
  uint32_t Seed = 1;
};
TSettings Settings;

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TBytes ReadBytes(const std::string& file) {
  const std::string text = ReadText(file);
  return TBytes(text.begin(), text.end());
}

// Opens with trunc, so a shorter text leaves no tail of the longer one a worker wrote to the same
// file before.
void WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

void WriteBytes(const std::string& file, const TBytes& bytes) {
  WriteText(file, std::string(bytes.begin(), bytes.end()));
}

// A shell command's exit status: its own, 128 + the signal that ended it, 124 on a time-out.
int Shell(const std::string& command) {
  // std::system gives a wait status, not an exit code, and -1 when no child could be made. A
  // signal that ends the shell itself is turned into the form a shell uses for its children, so
  // signal 11 reads as 139 either way.
  const int status = std::system(command.c_str());
  if (status == -1) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Makes one shell word of any text. Nothing is special within single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// ---------------------------------------------------------------------------------------------
// One run of kestrel on a game folder

struct TRun {
  // As Shell returns it: 124 for a time-out, 128 and up for a signal, otherwise the program's own
  // status.
  int Status = 0;
  std::string Log, Err;
  std::vector<std::string> Events;
  // Compares only the beginning of an event, so the rest of the line may vary. "save slot=1" does
  // not match "save failed slot=1", which lets RunFault tell the two apart. A run without a log
  // has no events and answers false.
  bool Has(const std::string& start) const {
    return std::any_of(Events.begin(), Events.end(),
                       [&](const std::string& e) { return e.starts_with(start); });
  }
};

// kestrel headless on Dir/Game with a play script, started from Dir/start, the shell words of
// Before first (a limit, the environment). The log, stderr and the state dump stay in Dir.
TRun Play(const std::string& dir, const std::string& script, const std::string& before = "",
          bool dump = true, const std::string& exe = Settings.Kestrel) {
  fs::create_directories(dir + "/start");
  WriteText(dir + "/case.play", script);
  // A worker plays case after case in the same folder. Without these removals a program that ended
  // before writing its log or state would be judged by the files of the case before it.
  fs::remove(dir + "/run.log");
  fs::remove(dir + "/state.json");
  // The words of before stand after the cd and ahead of exec, so limits, ignored signals and
  // variables set there pass on to the program. The exec puts the program in bash's place, so
  // timeout signals it directly and sees its real status.
  WriteText(dir + "/run.sh",
            "cd " + Quote(dir + "/start") + "\n" + before + "\nexec " + Quote(exe) +
                " TestPlay ShowTitle Window --headless --seed 1 --game-dir " +
                Quote(dir + "/Game") + " --package-dir " + Quote(dir + "/Package") + " --input " +
                Quote(dir + "/case.play") + " --log " + Quote(dir + "/run.log") +
                (dump ? " --dump-state " + Quote(dir + "/state.json") : "") + " 2>" +
                Quote(dir + "/stderr.txt") + "\n");
  TRun run;
  // After 120 seconds timeout sends TERM, and KILL five seconds later if the program still runs.
  // The outer redirection drops only what run.sh does not redirect itself; the program's stderr
  // still goes to stderr.txt.
  run.Status = Shell("timeout -k 5 120 bash " + Quote(dir + "/run.sh") + " >/dev/null 2>&1");
  run.Log = ReadText(dir + "/run.log");
  run.Err = ReadText(dir + "/stderr.txt");
  std::istringstream lines(run.Log);
  // Keeps what follows the first space, so "12 se Buzzer" is stored as "se Buzzer". In a line
  // without a space find returns npos, and npos + 1 wraps to 0, which keeps the whole line.
  for (std::string line; std::getline(lines, line);)
    run.Events.push_back(line.substr(line.find(' ') + 1));
  return run;
}

// ---------------------------------------------------------------------------------------------
// The database's ids, to check what a loaded game runs with

struct TDatabaseIds {
  std::set<int64_t> Actors, Items, Skills;
};

// Each row must carry a numeric ID; get throws on another type.
std::set<int64_t> IdsOf(const TJson& table) {
  std::set<int64_t> ids;
  for (const TJson& row : table) ids.insert(row["ID"].get<int64_t>());
  return ids;
}

// Runs once from main, before the workers, since it writes one fixed file in OUT. If the dump
// leaves that file empty, the parse throws.
TDatabaseIds ReadDatabaseIds(const std::string& game) {
  const std::string json = Settings.Out + "/database.json";
  Shell(Quote(Settings.Gamedata) + " dump " + Quote(game + "/Kestrel.ldb") + " >" + Quote(json));
  const TJson db = TJson::parse(ReadText(json));
  return {IdsOf(db["LcfPlayer"]), IdsOf(db["LcfItem"]), IdsOf(db["LcfSkill"])};
}

// The ids of the dumped live state that the database lacks, one text each.
std::vector<std::string> UnknownIds(const TJson& state, const TDatabaseIds& db) {
  // The order of the checks matters for the report: RunDamaged shows only the first entry, so an
  // unknown member hides an unknown item or skill. A 0 passes as equipment but is looked up like
  // any other number in the other lists. State that lacks the expected parts may throw, which the
  // caller catches.
  std::vector<std::string> out;
  for (const TJson& m : state["LcfgPartyInfo"]["Members"])
    if (!db.Actors.contains(m.get<int64_t>())) out.push_back("member " + m.dump());
  for (const TJson& i : state["LcfgPartyInfo"]["ItemIDs"])
    if (!db.Items.contains(i.get<int64_t>())) out.push_back("item " + i.dump());
  for (const TJson& actor : state["LcfgPlayer"]) {
    if (!db.Actors.contains(actor["ID"].get<int64_t>()))
      out.push_back("actor record " + actor["ID"].dump());
    for (const TJson& e : actor["Equipment"])
      if (e.get<int64_t>() != 0 && !db.Items.contains(e.get<int64_t>()))
        out.push_back("equipment " + e.dump());
    for (const TJson& s : actor["Skills"])
      if (!db.Skills.contains(s.get<int64_t>())) out.push_back("skill " + s.dump());
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Damaged saves

struct TDamaged {
  // The heading under which main counts the case in its last table; many cases share one.
  std::string Kind;
  std::string Name;
  // Writes the damaged slot 1 into a game folder.
  std::function<void(const std::string& game)> Write;
};

// Offsets into the whole file, with End one past the last byte. Chunks follow each other without a
// gap, so the End of one is the Start of the next, and the edits in MakeDamagedSaves rely on that.
struct TChunk {
  int32_t Id;
  size_t Start, Payload, End;  // where its id begins, where its payload begins, where it ends
};

// Steps over the header string, then reads an id, a length and as many payload bytes as the length
// says, until the end. It is meant for the whole save the game wrote, not for a damaged one.
std::vector<TChunk> ChunksOf(const TBytes& file) {
  std::vector<TChunk> chunks;
  TReader r(file);
  ReadBerString(r);
  while (!r.AtEnd()) {
    TChunk c{};
    c.Start = r.Position();
    c.Id = ReadBerInteger(r);
    const size_t size = ReadBerCount(r);
    c.Payload = r.Position();
    r.Skip(size);
    c.End = r.Position();
    chunks.push_back(c);
  }
  return chunks;
}

TBytes Ber(int32_t value) {
  TWriter w;
  WriteBerInteger(w, value);
  return w.Bytes();
}

// A chunk with a new length field (the payload kept).
TBytes WithLength(const TBytes& file, const TChunk& c, int32_t length) {
  // Rebuilds the file instead of overwriting the length in place, because the new number may take
  // more or fewer bytes. All that follows stays as it was, so a length one short makes a reader
  // look for the next id in the last payload byte, and one too long swallows the first byte of the
  // next id.
  TBytes out(file.begin(), file.begin() + static_cast<long>(c.Start));
  const TBytes id = Ber(c.Id), size = Ber(length);
  out.insert(out.end(), id.begin(), id.end());
  out.insert(out.end(), size.begin(), size.end());
  out.insert(out.end(), file.begin() + static_cast<long>(c.Payload), file.end());
  return out;
}

// Builds the cases without writing any file; each holds a function that a worker calls later. All
// random choices come from rng in a fixed order, so the same save and seed give the same cases
// under the same names. An additional draw changes the random cases after it. The save must not be
// empty, since positions are taken modulo its size.
std::vector<TDamaged> MakeDamagedSaves(const TBytes& save, const TJson& state, std::mt19937& rng) {
  std::vector<TDamaged> out;
  auto bytes = [&](const std::string& kind, const std::string& name, TBytes b) {
    // The function keeps its own copy of the bytes, because the local vectors are gone by the time
    // a worker calls it.
    out.push_back(
        {kind, name, [b](const std::string& game) { WriteBytes(game + "/Save01.lsd", b); }});
  };
  // Cut short at every fourth length, and at every chunk boundary.
  for (size_t n = 0; n < save.size(); n += 4)
    bytes("cut short", "cut at " + std::to_string(n),
          TBytes(save.begin(), save.begin() + static_cast<long>(n)));
  // A cut at a boundary leaves only whole chunks, so a reader meets a proper end of file with the
  // later chunks absent. The cut before the first chunk leaves the header alone. The cuts at every
  // fourth length mostly fall inside something instead, and the one at 0 is an empty file.
  const std::vector<TChunk> chunks = ChunksOf(save);
  for (const TChunk& c : chunks)
    bytes("cut short", "cut before chunk " + std::to_string(c.Id),
          TBytes(save.begin(), save.begin() + static_cast<long>(c.Start)));
  // Single bits flipped, bytes set to values that trip readers.
  for (int i = 0; i < 400; ++i) {
    // Starts from the intact save each time, so exactly one bit differs in each of these cases.
    TBytes b = save;
    const size_t at = rng() % b.size();
    const int bit = static_cast<int>(rng() % 8);
    // The xor turns the chosen bit over whatever it was: bit 3 gives the mask 0x08, and a byte
    // 0x0A becomes 0x02.
    b[at] ^= static_cast<uint8_t>(1 << bit);
    bytes("bit flipped", "bit " + std::to_string(bit) + " of byte " + std::to_string(at), b);
  }
  // Three values have the high bit clear and three have it set; in a BER integer that bit says
  // that another byte follows, so a changed byte can lengthen or shorten a number.
  static const uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF};
  for (int i = 0; i < 300; ++i) {
    TBytes b = save;
    const size_t at = rng() % b.size();
    const uint8_t v = kValues[rng() % std::size(kValues)];
    // The byte may already hold this value. The save is then undamaged, and the case should simply
    // load.
    b[at] = v;
    bytes("byte set", "byte " + std::to_string(at) + " = " + std::to_string(v), b);
  }
  // Whole chunks: dropped, doubled, emptied, their lengths one off, huge or negative, two swapped.
  for (size_t k = 0; k < chunks.size(); ++k) {
    const TChunk& c = chunks[k];
    const std::string id = std::to_string(c.Id);
    // Joins what lies before the chunk to what lies after it, so all other chunks keep their right
    // lengths.
    TBytes dropped(save.begin(), save.begin() + static_cast<long>(c.Start));
    dropped.insert(dropped.end(), save.begin() + static_cast<long>(c.End), save.end());
    bytes("chunk", "chunk " + id + " dropped", dropped);
    TBytes doubled = save;
    // The copied range comes from save, not from doubled: a vector may not insert a range of its
    // own elements. The second copy lands directly behind the first.
    doubled.insert(doubled.begin() + static_cast<long>(c.End),
                   save.begin() + static_cast<long>(c.Start),
                   save.begin() + static_cast<long>(c.End));
    bytes("chunk", "chunk " + id + " twice", doubled);
    const int32_t size = static_cast<int32_t>(c.End - c.Payload);
    TBytes empty(save.begin(), save.begin() + static_cast<long>(c.Start));
    for (uint8_t x : Ber(c.Id)) empty.push_back(x);
    // A length of 0 in a single byte; the payload is left out too, so the file stays well formed,
    // unlike in the length cases below.
    empty.push_back(0);
    empty.insert(empty.end(), save.begin() + static_cast<long>(c.End), save.end());
    bytes("chunk", "chunk " + id + " empty", empty);
    // For a chunk without payload this writes -1, so it becomes a second case of a negative
    // length.
    bytes("chunk", "chunk " + id + " one byte short", WithLength(save, c, size - 1));
    bytes("chunk", "chunk " + id + " one byte long", WithLength(save, c, size + 1));
    // This is 15 below the largest int32_t, so adding an offset of 16 or more to it would overflow
    // in 32-bit arithmetic.
    bytes("chunk", "chunk " + id + " of a huge length", WithLength(save, c, 0x7FFFFFF0));
    bytes("chunk", "chunk " + id + " of a negative length", WithLength(save, c, -5));
    // The last chunk has no neighbour behind it, so n chunks give n - 1 swaps.
    if (k + 1 < chunks.size()) {
      const TChunk& d = chunks[k + 1];
      TBytes swapped(save.begin(), save.begin() + static_cast<long>(c.Start));
      swapped.insert(swapped.end(), save.begin() + static_cast<long>(d.Start),
                     save.begin() + static_cast<long>(d.End));
      swapped.insert(swapped.end(), save.begin() + static_cast<long>(c.Start),
                     save.begin() + static_cast<long>(c.End));
      swapped.insert(swapped.end(), save.begin() + static_cast<long>(d.End), save.end());
      bytes("chunk", "chunks " + id + " and " + std::to_string(d.Id) + " swapped", swapped);
    }
  }
  // Ranges of random bytes over the file.
  for (int i = 0; i < 200; ++i) {
    TBytes b = save;
    const size_t at = rng() % b.size();
    // Between 1 and 32 bytes, cut down to what is left of the file: at the last byte only one is
    // changed. The start is below the size, so the length is never 0.
    const size_t n = std::min<size_t>(1 + rng() % 32, b.size() - at);
    for (size_t j = 0; j < n; ++j) b[at + j] = static_cast<uint8_t>(rng());
    bytes("random range", std::to_string(n) + " random bytes at " + std::to_string(at), b);
  }
  // Values a save may hold that the database does not have, written by gamedata as a save.
  auto json = [&](const std::string& name, std::function<void(TJson&)> edit) {
    // The edit is made at once on a copy of the state, so no case sees the changes of another.
    // Only writing the JSON and building the save from it wait for the worker.
    TJson s = state;
    edit(s);
    out.push_back({"out of range", name, [s](const std::string& game) {
                     const std::string file = game + "/save.json";
                     WriteText(file, s.dump(1));
                     // gamedata gives the save right lengths and structure, so these cases reach
                     // the code that handles the values rather than fail in the reader.
                     Shell(Quote(Settings.Gamedata) + " build " + Quote(file) + " " +
                           Quote(game + "/Save01.lsd") + " >/dev/null 2>&1");
                   }});
  };
  auto& party = state["LcfgPartyInfo"];
  (void)party;
  for (int member : {0, 3, 9, 255, 65535}) {
    json("party member " + std::to_string(member), [member](TJson& s) {
      // The new id joins the members already there. MemberCount is set to match, so that the id is
      // the only thing wrong.
      s["LcfgPartyInfo"]["Members"].push_back(member);
      s["LcfgPartyInfo"]["MemberCount"] = s["LcfgPartyInfo"]["Members"].size();
    });
    json("only party member " + std::to_string(member), [member](TJson& s) {
      // The braces make a JSON array of one element, not a plain number.
      s["LcfgPartyInfo"]["Members"] = {member};
      s["LcfgPartyInfo"]["MemberCount"] = 1;
    });
  }
  json("five members", [](TJson& s) {
    // Repeats two ids to reach five entries, so the length of the list is what is unusual here.
    s["LcfgPartyInfo"]["Members"] = {1, 2, 1, 2, 1};
    s["LcfgPartyInfo"]["MemberCount"] = 5;
  });
  // Four items in five slots make 20 cases. Each replaces one entry in place, so there is no count
  // to keep in step.
  for (int item : {14, 999, 58884, 65535})
    for (int slot = 0; slot < 5; ++slot)
      json("equipment " + std::to_string(item) + " in slot " + std::to_string(slot),
           [item, slot](TJson& s) { s["LcfgPlayer"][0]["Equipment"][slot] = item; });
  for (int skill : {0, 40, 999, 65535})
    json("skill " + std::to_string(skill), [skill](TJson& s) {
      // This goes to the second actor record, while the equipment cases change the first.
      s["LcfgPlayer"][1]["Skills"].push_back(skill);
      s["LcfgPlayer"][1]["SkillCount"] = s["LcfgPlayer"][1]["Skills"].size();
    });
  for (int item : {0, 14, 999, 65535})
    json("item " + std::to_string(item), [item](TJson& s) {
      // The ids, counts and uses are parallel lists, one entry for each item, so all three are
      // replaced together and ItemCount follows.
      s["LcfgPartyInfo"]["ItemIDs"] = {item};
      s["LcfgPartyInfo"]["ItemCounts"] = {3};
      s["LcfgPartyInfo"]["ItemUses"] = {0};
      s["LcfgPartyInfo"]["ItemCount"] = 1;
    });
  for (int id : {3, 4, 100, 65535})
    json("actor record " + std::to_string(id), [id](TJson& s) {
      // Copies a complete record and changes only its ID, so nothing else in the record can be the
      // cause of a refusal.
      TJson actor = s["LcfgPlayer"][0];
      actor["ID"] = id;
      s["LcfgPlayer"].push_back(actor);
    });
  // Several unknown values at once, in the party as well as in the first actor, beside members 1
  // and 2. Dropping just one of them is not enough to pass UnknownIds.
  json("everything out of range", [](TJson& s) {
    s["LcfgPartyInfo"]["Members"] = {9, 1, 2};
    s["LcfgPartyInfo"]["MemberCount"] = 3;
    s["LcfgPlayer"][0]["Equipment"] = {58884, 58884, 58884, 58884, 58884};
    s["LcfgPlayer"][0]["Skills"] = {999, 1000};
    s["LcfgPlayer"][0]["SkillCount"] = 2;
  });
  json("on a map that does not exist", [](TJson& s) { s["LcfgParty"]["MapID"] = 99; });
  json("outside the map", [](TJson& s) {
    s["LcfgParty"]["X"] = 500;
    s["LcfgParty"]["Y"] = -500;
  });
  json("class that does not exist", [](TJson& s) { s["LcfgPlayer"][0]["JobID"] = 77; });
  json("no time stamp", [](TJson& s) { s["LcfgSaveHeader"]["TimeStamp"] = 0; });
  // Files that are no save file at all.
  bytes("not a save", "empty", {});
  // A well-formed header string, the length 10 and then ten letters, but that of another kind of
  // file. A check of the length alone would let it through.
  bytes("not a save", "the map tree's header",
        {10, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e'});
  for (int i = 0; i < 20; ++i) {
    // From 1 to 4096 bytes; the empty file has a case of its own above.
    TBytes b(1 + rng() % 4096);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    bytes("not a save", "random bytes " + std::to_string(i), b);
  }
  out.push_back({"not a file", "a folder",
                 [](const std::string& game) { fs::create_directory(game + "/Save01.lsd"); }});
  // This device gives zero bytes without end, so a reader that waits for the end of the file never
  // finishes.
  out.push_back({"not a file", "a link to /dev/zero", [](const std::string& game) {
                   fs::create_symlink("/dev/zero", game + "/Save01.lsd");
                 }});
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here, so a plain open ends in the time-out.
  out.push_back({"not a file", "a pipe",
                 [](const std::string& game) { mkfifo((game + "/Save01.lsd").c_str(), 0644); }});
  // The link exists but its target does not: a check that follows links sees no file, one that
  // looks at the link itself does.
  out.push_back({"not a file", "a link to nothing", [](const std::string& game) {
                   fs::create_symlink(game + "/nothing", game + "/Save01.lsd");
                 }});
  out.push_back({"not a file", "a file of 300 MB", [](const std::string& game) {
                   // The file has to exist before resize_file can stretch it. The size is 300 *
                   // 1048576 = 314572800 bytes, which take up hardly any disk space where the file
                   // system supports sparse files.
                   std::ofstream(game + "/Save01.lsd").close();
                   fs::resize_file(game + "/Save01.lsd", uint64_t{300} << 20);
                 }});
  return out;
}

// Continue on the title, slot 1 chosen; then, loaded or not, a while on the map, the menu and its
// screens (or back to the title). Only the first steps check anything: the rest never fails.
const char* kLoadScript =
    "until scene title\nwait 60\npress down\npress decision until scene save max 120\nwait 30\n"
    "press decision\nwait 200\nhold left 10\nhold up 10\npress decision\nwait 30\n"
    "press decision\nwait 30\npress cancel\nwait 40\npress decision\nwait 20\npress decision\n"
    "wait 20\npress cancel\nwait 10\npress down\nwait 10\npress decision\nwait 20\npress cancel\n"
    "wait 10\npress cancel\nwait 20\n";

// Result is the text the summary counts by, and Good is kept apart from it because one result can
// be met either way, as with a refusal that says nothing on stderr.
struct TOutcome {
  std::string Kind, Name, Result, Detail;
  bool Good = false;
};

// Puts the damaged slot into the worker's game folder, plays kLoadScript and judges the run by its
// status, log, stderr and dumped state. It empties the slot before and after, which is why the
// workers can keep one copy of the demo for all these cases.
TOutcome RunDamaged(const TDamaged& d, const std::string& dir, const TDatabaseIds& db) {
  const std::string game = dir + "/Game";
  std::error_code ec;
  // The slot may hold a file, a folder, a pipe, a link or nothing. remove_all covers a folder with
  // its contents and takes away a link without touching its target; the error code keeps a failure
  // from throwing.
  fs::remove_all(game + "/Save01.lsd", ec);
  fs::remove(game + "/Save01.lsd", ec);
  d.Write(game);
  const TRun run = Play(dir, kLoadScript);
  fs::remove_all(game + "/Save01.lsd", ec);
  fs::remove(game + "/Save01.lsd", ec);
  TOutcome o{d.Kind, d.Name, "", "", false};
  // This has to come before the test for 128 and above, because 124 + 128 = 252 would otherwise
  // count as a crash.
  if (run.Status == 124 || run.Status == 124 + 128) {
    o.Result = "hung";
  } else if (run.Status >= 128) {
    o.Result = "crashed";
    o.Detail = "signal " + std::to_string(run.Status - 128);
  } else if (run.Status == 2 && run.Has("fail line=4")) {
    o.Result = "looked like no save";
  } else if (run.Status != 0) {
    o.Result = "ended the game";
    o.Detail = run.Err.substr(0, run.Err.find('\n'));
  } else if (run.Has("load slot=1")) {
    std::vector<std::string> unknown;
    // A state file that is absent or cut short makes the parse throw. That counts against the
    // case, since the ids could not be checked.
    try {
      unknown = UnknownIds(TJson::parse(ReadText(dir + "/state.json")), db);
    } catch (const std::exception& e) {
      unknown.push_back(std::string("no state: ") + e.what());
    }
    if (!unknown.empty()) {
      o.Result = "ran with ids the database lacks";
      o.Detail = unknown.front();
    } else {
      // Both results are good: leaving out unknown ids is an accepted way to load, as long as none
      // is left in the state.
      o.Result = run.Has("load dropped") ? "loaded, ids dropped" : "loaded";
      o.Good = true;
    }
  } else if (run.Has("se Buzzer") && run.Has("scene title->save")) {
    o.Result = "refused in the save scene";
    // The buzzer alone is not enough; the refusal must also leave something on stderr.
    o.Good = !run.Err.empty();
    if (!o.Good) o.Detail = "nothing said on stderr";
  } else {
    o.Result = "other";
    o.Detail = run.Log.substr(0, 200);
  }
  return o;
}

// ---------------------------------------------------------------------------------------------
// Saving under faults

// The guard by the inn writes the journey into slot 1; then, saved or not, the scene is left.
std::string SaveScript() {
  // Takes the last "press decision" of the route as the one that confirms the save and replaces it
  // and all after it. If the route had none, rfind would return npos, substr would keep the whole
  // text and the new ending would be added to it.
  std::string route = ReadText(Settings.Routes + "/save.play");
  // The route ends on the map after its save; here the save may fail and keep the scene.
  const size_t cut = route.rfind("press decision\n");
  route = route.substr(0, cut) + "press decision\nwait 60\npress cancel\nwait 60\n";
  return route;
}

// RunFault writes the old save first, then calls Make, then starts the program with the words Make
// returned.
struct TFault {
  std::string Name;
  // Prepares the world (Dir holds Game, Package, home, start); gives the shell words for the run
  // and whether the program is a read-only copy.
  std::function<std::string(const std::string& dir)> Make;
  // Runs the shared copy from ReadOnlyKestrel instead of the program given on the command line.
  bool ReadOnlyProgram = false;
  bool OldSave = false;  // a save stands in slot 1 before
  // Off for the cases with a file-size limit, because that limit holds for every file the program
  // writes, the state dump included.
  bool Dump = true;
};

// The values after Make are ReadOnlyProgram, OldSave and Dump. In the limit cases bash counts
// ulimit -f in units of 1024 bytes, so 2 means 2048. Going past the limit normally kills a process
// with SIGXFSZ; the empty trap ignores that signal, also after exec, so the write fails with an
// error the program can report.
std::vector<TFault> Faults() {
  auto home = [](const std::string& dir) { return "export HOME=" + Quote(dir + "/home"); };
  return {
      {"a full disk (files may not grow past 1 KiB)",
       [](const std::string&) { return std::string("trap '' XFSZ; ulimit -f 1"); }, false, false,
       false},
      {"a full disk over an older save",
       [](const std::string&) { return std::string("trap '' XFSZ; ulimit -f 1"); }, false, true,
       false},
      {"a folder in place of the file",
       [](const std::string& dir) {
         fs::create_directory(dir + "/Game/Save01.lsd");
         return std::string();
       }},
      {"a link to /dev/full in place of the file",
       [](const std::string& dir) {
         // This device can be opened, but each write to it fails as if the disk were full, so the
         // error comes only after the open has succeeded.
         fs::create_symlink("/dev/full", dir + "/Game/Save01.lsd");
         return std::string();
       }},
      {"a link to a file in a folder that does not exist",
       [](const std::string& dir) {
         // The folder gone is never made, so nothing can be created through the link.
         fs::create_symlink(dir + "/gone/Save01.lsd", dir + "/Game/Save01.lsd");
         return std::string();
       }},
      {"a link to a save elsewhere (written through)",
       [](const std::string& dir) {
         // The link's target exists and can be written, so here the save can succeed.
         fs::create_directories(dir + "/elsewhere");
         std::ofstream(dir + "/elsewhere/Save01.lsd").close();
         fs::create_symlink(dir + "/elsewhere/Save01.lsd", dir + "/Game/Save01.lsd");
         return std::string();
       }},
      {"a pipe in place of the file",
       [](const std::string& dir) {
         // Opening a pipe for writing normally waits for a reader, and there is none, so a plain
         // open would hang until the time-out.
         mkfifo((dir + "/Game/Save01.lsd").c_str(), 0644);
         return std::string();
       }},
      {"a read-only file in place of the file",
       [](const std::string& dir) {
         std::ofstream(dir + "/Game/Save01.lsd").close();
         // Mode 0444 stops a write into the file itself, but not a rename over it, which needs
         // write permission on the folder instead. Root passes both checks.
         chmod((dir + "/Game/Save01.lsd").c_str(), 0444);
         return std::string();
       }},
      {"a temporary file left by a writer that died",
       [](const std::string& dir) {
         WriteText(dir + "/Game/.Save01.lsd.12345.tmp", "half a save");
         return std::string();
       }},
      {"a read-only program: saves go to the documents folder", home, true},
      {"a read-only program over an older save in the game folder", home, true, true},
      {"a read-only program without a home folder",
       [](const std::string&) { return std::string("unset HOME"); }, true},
      {"a read-only program whose documents folder is a file",
       [home](const std::string& dir) {
         // The home folder itself is in order, but a plain file bears the name Game in it, so no
         // folder of that name can be made.
         fs::create_directories(dir + "/home");
         WriteText(dir + "/home/Game", "not a folder");
         return home(dir);
       },
       true},
      {"a read-only program whose home folder does not exist",
       [](const std::string& dir) { return "export HOME=" + Quote(dir + "/no-home"); }, true},
      {"a read-only program whose home folder is a file",
       [](const std::string& dir) {
         WriteText(dir + "/homefile", "x");
         return "export HOME=" + Quote(dir + "/homefile");
       },
       true},
      {"a game folder without write permission (root may still write)",
       [](const std::string& dir) {
         // Without write permission on the folder no file can be created, renamed or removed in
         // it. RunFault gives the permission back after the run.
         chmod((dir + "/Game").c_str(), 0555);
         return std::string();
       }},
      {"a file-size limit just under the save's size, over an older save",
       [](const std::string&) { return std::string("trap '' XFSZ; ulimit -f 2"); }, false, true,
       false},
  };
}

// A read-only copy of kestrel, made before any worker starts: a program file being written while
// another thread starts a program could be held open in that program, and not start itself.
std::string ReadOnlyKestrel() {
  return Settings.Out + "/readonly/kestrel";
}

// Must run before the fault cases start, and one copy serves all workers, since they only execute
// it. The mode is set last, because the copy has to be written first.
void MakeReadOnlyKestrel() {
  fs::create_directories(Settings.Out + "/readonly");
  fs::copy_file(Settings.Kestrel, ReadOnlyKestrel(), fs::copy_options::overwrite_existing);
  chmod(ReadOnlyKestrel().c_str(), 0555);
}

// Needs a fresh copy of the demo in dir, because a case may leave links, pipes, old saves or
// temporary files behind. The save passed in is the one put into the slot when OldSave is set.
TOutcome RunFault(const TFault& f, const std::string& dir, const TBytes& save) {
  const std::string exe = f.ReadOnlyProgram ? ReadOnlyKestrel() : Settings.Kestrel;
  const std::string slot = dir + "/Game/Save01.lsd";
  if (f.OldSave) WriteBytes(slot, save);
  const std::string before = f.Make(dir);
  const TRun run = Play(dir, SaveScript(), before, f.Dump, exe);
  // Without write permission on Game, CopyDemo could not clear the folder for this worker's next
  // case.
  chmod((dir + "/Game").c_str(), 0755);
  TOutcome o{"fault", f.Name, "", "", false};
  const bool saved = run.Has("save slot=1");
  const bool failed = run.Has("save failed slot=1");
  // True when there was no old save to lose, when the slot still holds the same bytes, or when a
  // read-only program reported a save. Without an old save the slot is never read, which matters
  // for the pipe: reading that would block.
  const bool old = !f.OldSave || (fs::is_regular_file(slot) && ReadBytes(slot) == save) ||
                   (f.ReadOnlyProgram && saved);
  // A clean exit alone is not enough; the log must also show the return from the save scene to the
  // map.
  const bool goesOn = run.Status == 0 && run.Has("scene save->field");
  if (run.Status == 124 || run.Status >= 128) {
    o.Result = run.Status == 124 ? "hung" : "crashed";
  } else if (saved) {
    o.Result = "saved";
    o.Good = goesOn;
  } else if (failed) {
    o.Result = "refused: buzzer, help line, stderr";
    // All of these must hold together: the game goes on, the old save is unchanged, the buzzer
    // sounded and stderr names the slot.
    o.Good = goesOn && old && run.Has("se Buzzer") &&
             run.Err.find("kestrel: save slot 1: ") != std::string::npos;
    o.Detail = run.Err.substr(0, run.Err.find('\n'));
  } else {
    o.Result = "other (status " + std::to_string(run.Status) + ")";
    o.Detail = run.Err.substr(0, run.Err.find('\n'));
  }
  // Comes last so that it overrides a good result from above. The detail found before is kept
  // behind the new text.
  if (!old) {
    o.Good = false;
    o.Detail = "the older save was lost; " + o.Detail;
  }
  return o;
}

// ---------------------------------------------------------------------------------------------

// Each worker's world: a copy of the demo of its own.
std::string WorkerDir(int worker) {
  return Settings.Out + "/worker" + std::to_string(worker);
}

// Clears what an earlier case left, then copies from OUT/demo. After main has made that folder it
// is only read, so several workers can copy from it at once.
void CopyDemo(const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  fs::copy(Settings.Out + "/demo/Game", dir + "/Game", fs::copy_options::recursive);
  fs::copy(Settings.Out + "/demo/Package", dir + "/Package", fs::copy_options::recursive);
  fs::create_directories(dir + "/home");
}

// Shares the cases out among the worker threads and returns the outcomes in the order of the
// cases, whoever ran them. With freshWorld each case gets a new copy of the demo; without it each
// worker makes one copy, and run has to tidy up after itself. run must not let an exception out,
// since that would end the whole program from within a thread.
template <class T, class Fn>
std::vector<TOutcome> RunAll(const std::vector<T>& cases, Fn run, bool freshWorld) {
  // Full size from the start: each worker writes only to the places it has claimed and the vector
  // never grows, so no lock is needed.
  std::vector<TOutcome> outcomes(cases.size());
  std::atomic<size_t> next{0};
  std::mutex print;
  std::vector<std::thread> workers;
  for (int w = 0; w < Settings.Jobs; ++w)
    workers.emplace_back([&, w] {
      const std::string dir = WorkerDir(w);
      if (!freshWorld) CopyDemo(dir);
      // next++ hands each index to exactly one worker. With 3 cases and 4 workers, at least one
      // draws 3 or more and leaves without running anything.
      for (size_t i = next++; i < cases.size(); i = next++) {
        if (freshWorld) CopyDemo(dir);
        outcomes[i] = run(cases[i], dir);
        if (!outcomes[i].Good) {
          // The case's files stay for a look.
          const std::string keep = Settings.Out + "/bad/" + std::to_string(i);
          std::error_code ec;
          fs::create_directories(keep, ec);
          for (const char* f : {"run.log", "stderr.txt", "case.play", "run.sh"})
            fs::copy_file(dir + "/" + f, keep + "/" + f, fs::copy_options::overwrite_existing, ec);
        }
        // Only the progress lines need the lock. The figure is the case's index, not a count of
        // finished cases, so the lines may appear out of order.
        std::lock_guard lock(print);
        if ((i + 1) % 100 == 0) std::fprintf(stderr, "  %zu of %zu\n", i + 1, cases.size());
      }
    });
  // The outcomes are complete, and can be read without a lock, only once every worker has ended.
  for (std::thread& t : workers) t.join();
  return outcomes;
}

// The counts are sorted by result text, as the map keeps them. Cases met badly are always listed;
// those met well only with listEach, which main sets for the short list of faults and not for the
// many damaged saves.
void Summary(const char* title, const std::vector<TOutcome>& outcomes, bool listEach) {
  std::map<std::string, int> results;
  int good = 0;
  for (const TOutcome& o : outcomes) {
    ++results[o.Result];
    good += o.Good;
  }
  std::printf("%s: %zu, met well %d, badly %zu\n", title, outcomes.size(), good,
              outcomes.size() - static_cast<size_t>(good));
  for (const auto& [result, count] : results) std::printf("  %-40s %d\n", result.c_str(), count);
  for (const TOutcome& o : outcomes)
    if (listEach || !o.Good)
      std::printf("  %s %s: %s%s%s\n", o.Good ? "ok " : "BAD", o.Name.c_str(), o.Result.c_str(),
                  o.Detail.empty() ? "" : " -- ", o.Detail.c_str());
}

}  // namespace

// Exits with 0 when every case was met well, 1 when one was not or the preparation failed, and 2
// on too few arguments.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: hostile_saves KESTREL GAMEDATA ROUTES OUT [--jobs N] [--seed S]\n");
    return 2;
  }
  Settings.Kestrel = fs::absolute(argv[1]).string();
  Settings.Gamedata = fs::absolute(argv[2]).string();
  Settings.Routes = fs::absolute(argv[3]).string();
  Settings.Out = fs::absolute(argv[4]).string();
  // Options come in pairs, so a last word without a value is ignored, and an unknown option is
  // skipped together with its value.
  for (int i = 5; i + 1 < argc; i += 2) {
    // atoi gives 0 for text that is no number, and the max raises that to 1; without a worker no
    // case would run and every outcome would stay bad.
    if (std::string(argv[i]) == "--jobs") Settings.Jobs = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--seed")
      Settings.Seed = static_cast<uint32_t>(std::atoi(argv[i + 1]));
  }
  std::error_code ec;
  // Deletes all that OUT held before, so it must never be a folder with anything else in it.
  fs::remove_all(Settings.Out, ec);
  fs::create_directories(Settings.Out);
  if (Shell(Quote(Settings.Gamedata) + " gen-demo " + Quote(Settings.Out + "/demo") +
            " >/dev/null") != 0) {
    std::fprintf(stderr, "hostile_saves: gamedata gen-demo failed\n");
    return 1;
  }
  // The save the game itself writes, and the state it holds.
  const std::string base = Settings.Out + "/base";
  CopyDemo(base);
  // Plays the unchanged route on an undamaged copy. The save it writes is the source of all
  // damaged ones and also the old save in the fault cases.
  const TRun saved = Play(base, ReadText(Settings.Routes + "/save.play"));
  const TBytes save = ReadBytes(base + "/Game/Save01.lsd");
  // Stops here because everything after needs a real save; an empty one would also make the random
  // positions divide by zero.
  if (save.empty() || !saved.Has("save slot=1")) {
    std::fprintf(stderr, "hostile_saves: the save route wrote no save\n%s", saved.Err.c_str());
    return 1;
  }
  Shell(Quote(Settings.Gamedata) + " dump " + Quote(base + "/Game/Save01.lsd") + " >" +
        Quote(base + "/save.json"));
  const TJson state = TJson::parse(ReadText(base + "/save.json"));
  const TDatabaseIds db = ReadDatabaseIds(base + "/Game");

  // One generator serves all the random cases, and it is used up on this thread before the workers
  // start, so the number of jobs does not change the cases.
  std::mt19937 rng(Settings.Seed);
  const std::vector<TDamaged> damaged = MakeDamagedSaves(save, state, rng);
  std::fprintf(stderr, "%zu damaged saves, loaded through the title's continue...\n",
               damaged.size());
  const std::vector<TOutcome> loads = RunAll(
      damaged, [&](const TDamaged& d, const std::string& dir) { return RunDamaged(d, dir, db); },
      false);
  const std::vector<TFault> faults = Faults();
  MakeReadOnlyKestrel();
  std::fprintf(stderr, "%zu kinds of fault while saving...\n", faults.size());
  const std::vector<TOutcome> saves = RunAll(
      faults, [&](const TFault& f, const std::string& dir) { return RunFault(f, dir, save); },
      true);

  std::printf("\n");
  Summary("damaged saves loaded through the title's continue", loads, false);
  // For each kind, the number of cases first and the number met well second. A new entry starts at
  // 0 and 0.
  std::map<std::string, std::pair<int, int>> byKind;
  for (const TOutcome& o : loads) {
    byKind[o.Kind].first++;
    byKind[o.Kind].second += o.Good;
  }
  std::printf("  by kind of damage (cases, met well):\n");
  for (const auto& [kind, n] : byKind)
    std::printf("    %-20s %4d %4d\n", kind.c_str(), n.first, n.second);
  std::printf("\n");
  Summary("saving under kinds of fault", saves, true);
  const bool allGood =
      std::all_of(loads.begin(), loads.end(), [](const TOutcome& o) { return o.Good; }) &&
      std::all_of(saves.begin(), saves.end(), [](const TOutcome& o) { return o.Good; });
  std::printf("\nfiles of the cases met badly: %s/bad\n", Settings.Out.c_str());
  return allGood ? 0 : 1;
}
