// The registry stand-in: its file format, values of a wrong size or type, case-insensitive names
// and the error codes of REGISTRY and @REGREAD.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/AtomicFile.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRegistry.h"

namespace {

namespace fs = std::filesystem;

class ScriptRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) OldConfig = old;
    setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
  }
  void TearDown() override {
    if (OldConfig)
      setenv("XDG_CONFIG_HOME", OldConfig->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  std::optional<std::string> OldConfig;
  const test_support::TTempFolder Scratch{"reg"};
  const fs::path Folder = Scratch.Path();
};

// Ends the test program when the guarded steps have not returned within a generous time: a
// registry change must never hang on its lock.
class TWatchdog {
 public:
  explicit TWatchdog(std::string what) : What(std::move(what)), Thread([this] { Watch(); }) {}
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> hold(Lock);
      Done = true;
    }
    Wake.notify_one();
    Thread.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> hold(Lock);
    if (!Wake.wait_for(hold, std::chrono::seconds(30), [this] { return Done; })) {
      std::fprintf(stderr, "%s did not return\n", What.c_str());
      std::_Exit(1);
    }
  }
  std::string What;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  std::thread Thread;
};

// A process that stays alive until it is killed, for locks held by another process.
class TOtherProcess {
 public:
  TOtherProcess() {
    Pid = fork();
    if (Pid == 0) {
      for (;;) pause();
    }
  }
  ~TOtherProcess() { End(); }
  void End() {
    if (Pid <= 0) return;
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
  }
  pid_t Pid = -1;
};

std::string ThisHost() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}

TEST_F(ScriptRegistry, TextFormatRoundTrip) {
  const std::string text =
      "REGEDIT4\n"
      "\n[A\\B]\n"
      "\"quote\\\"back\\\\slash\"=\"line\\r\\nbreak\"\n"
      "@=dword:ffffffff\n"
      "\"bin\"=hex:00,7f,ff\n"
      "\"empty\"=hex:\n"
      "\"expand\"=hex(2):41,00\n"
      "\"nul inside\"=hex(1):41,00,42,00\n";
  const auto entries = ParseRegistryText(text);
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_FALSE(entries[0].Name);
  EXPECT_EQ(entries[1].Name, "quote\"back\\slash");
  EXPECT_EQ(entries[1].Value, (TRegistryValue{kRegText, std::string("line\r\nbreak\0", 12)}));
  EXPECT_EQ(entries[2].Name, "");
  EXPECT_EQ(entries[2].Value, (TRegistryValue{kRegNumber, "\xff\xff\xff\xff"}));
  EXPECT_EQ(entries[3].Value, (TRegistryValue{kRegBinary, std::string("\0\x7f\xff", 3)}));
  EXPECT_EQ(entries[4].Value, (TRegistryValue{kRegBinary, ""}));
  EXPECT_EQ(entries[5].Value, (TRegistryValue{kRegExpandText, std::string("A\0", 2)}));
  EXPECT_EQ(FormatRegistryText(entries), text);
}

TEST_F(ScriptRegistry, LinesThatDoNotReadAreLeftOut) {
  const auto entries = ParseRegistryText(
      "\"before any key\"=\"x\"\n"
      "[K]\n"
      "\"short\"=dword:123\n"
      "\"long\"=dword:123456789\n"
      "\"letters\"=dword:1234567g\n"
      "\"badhex\"=hex:1,2xx\n"
      "\"bigbyte\"=hex:100\n"
      "\"open\"=\"no end\n"
      "\"trailing\"=\"x\"y\n"
      "noquote=\"x\"\n"
      "\"type\"=hex():00\n"
      "[]\n"
      "\"after bad key\"=\"x\"\n"
      "\"ok\"=\"fine\"\r\n");
  ASSERT_EQ(entries.size(), 1u);  // only the key K itself
  EXPECT_EQ(entries[0].Key, "K");
}

TEST_F(ScriptRegistry, ValuesOfAWrongSizeOrTypeGiveTheDefault) {
  const std::string key = "Software\\T";
  ASSERT_TRUE(RegistryWriteValue(1, key, "short", {kRegNumber, "\x01\x02"}));
  ASSERT_TRUE(RegistryWriteValue(1, key, "multi", {7, std::string("a\0b\0\0", 5)}));
  ASSERT_TRUE(RegistryWriteValue(1, key, "big", {kRegBinary, std::string(300, 'x')}));
  const auto boxes = RunLines({"INFO [@REGREAD(CURUSER,Software\\T,short,d1)][@OK()]",
                               "INFO [@REGREAD(CURUSER,Software\\T,multi,d2)][@OK()]",
                               "INFO [@REGREAD(CURUSER,Software\\T,big,d3)][@OK()]",
                               "REGISTRY WRITE,CURUSER,Software\\T,multi,x"});
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].Text, "[d1][]");
  EXPECT_EQ(boxes[1].Text, "[d2][]");
  EXPECT_EQ(boxes[2].Text, "[d3][]");  // more than the 256-byte registry buffer
  EXPECT_EQ(Engine.ErrorCode, 14);     // a value of a type scripts cannot write
}

TEST_F(ScriptRegistry, NamesIgnoreCaseAndKeepTheirSpelling) {
  ASSERT_TRUE(RegistryWriteValue(3, "Soft\\Key", "Name", {kRegText, std::string("1\0", 2)}));
  ASSERT_TRUE(RegistryWriteValue(3, "SOFT\\key\\", "NAME", {kRegText, std::string("2\0", 2)}));
  EXPECT_TRUE(RegistryKeyExists(3, "soft\\KEY"));
  EXPECT_FALSE(RegistryKeyExists(3, "soft\\KEY\\other"));
  EXPECT_FALSE(RegistryKeyExists(1, "Soft"));  // another root, another file
  const auto names = RegistryValueNames(3, "soft\\key");
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, std::vector<std::string>{"Name"});
  EXPECT_EQ(RegistryReadValue(3, "Soft\\Key", "name")->Data, std::string("2\0", 2));
  std::string file;
  ASSERT_TRUE(ReadWholeFile((Folder / "Tavish" / "HKEY_LOCAL_MACHINE.reg").string(), file));
  EXPECT_EQ(file, "REGEDIT4\n\n[Soft]\n\n[Soft\\Key]\n\"Name\"=\"2\"\n");
  // Names with the characters the settings paths use.
  ASSERT_TRUE(RegistryWriteValue(3, "Soft\\a/b%2F", "c\\d/%", {kRegText, std::string("x\0", 2)}));
  EXPECT_EQ(*RegistrySubKeys(3, "Soft"), (std::vector<std::string>{"a/b%2F", "Key"}));
  EXPECT_EQ(*RegistryValueNames(3, "Soft\\A/B%2f"), std::vector<std::string>{"c\\d/%"});
  // A key with keys below it stays; an empty one goes.
  EXPECT_FALSE(RegistryDeleteKey(3, "Soft"));
  EXPECT_TRUE(RegistryDeleteValue(3, "soft\\key", "NAME"));
  EXPECT_FALSE(RegistryDeleteValue(3, "soft\\key", "NAME"));
  EXPECT_TRUE(RegistryDeleteKey(3, "soft\\key"));
  EXPECT_FALSE(RegistryKeyExists(3, "Soft\\Key"));
  EXPECT_TRUE(RegistryKeyExists(3, "Soft"));
}

// The file a sequence of writes, creations and deletions leaves: keys ordered by their stored
// form, values after their key, every type in its own spelling.
TEST_F(ScriptRegistry, TheFileLayoutOfMixedWrites) {
  const std::string text("t\0", 2);
  ASSERT_TRUE(RegistryWriteValue(1, "Zeta", "z", {kRegText, text}));
  ASSERT_TRUE(RegistryWriteValue(1, "alpha\\beta", "", {kRegNumber, "\x01\x02\x03\x04"}));
  ASSERT_TRUE(RegistryWriteValue(1, "a-b", "bin", {kRegBinary, std::string("\0\xff", 2)}));
  ASSERT_TRUE(RegistryWriteValue(1, "a", "B", {kRegText, text}));
  ASSERT_TRUE(RegistryWriteValue(1, "A\\b", "%K", {kRegText, text}));
  ASSERT_TRUE(RegistryWriteValue(1, "a", "a", {kRegExpandText, text}));
  ASSERT_TRUE(RegistryCreateKey(1, "a\\c\\d"));
  ASSERT_TRUE(RegistryCreateKey(1, "Zeta"));
  ASSERT_TRUE(RegistryWriteValue(1, "x/y", "q\"uote", {kRegText, std::string("l\r\n\0", 4)}));
  ASSERT_TRUE(RegistryWriteValue(1, "x%y", "\xe9t\xe9", {kRegText, text}));
  ASSERT_TRUE(RegistryDeleteValue(1, "zeta", "Z"));
  std::string file;
  ASSERT_TRUE(ReadWholeFile(RegistryFileName(1), file));
  EXPECT_EQ(file,
            "REGEDIT4\n"
            "\n[Zeta]\n"
            "\n[a-b]\n\"bin\"=hex:00,ff\n"
            "\n[a]\n\"B\"=\"t\"\n\"a\"=hex(2):74,00\n"
            "\n[a\\b]\n\"%K\"=\"t\"\n"
            "\n[a\\c]\n"
            "\n[a\\c\\d]\n"
            "\n[alpha]\n"
            "\n[alpha\\beta]\n@=dword:04030201\n"
            "\n[x%y]\n\"\xe9t\xe9\"=\"t\"\n"
            "\n[x/y]\n\"q\\\"uote\"=\"l\\r\\n\"\n");
}

TEST_F(ScriptRegistry, CommandErrors) {
  struct {
    std::string Line;
    int Error;
  } cases[] = {
      {"REGISTRY WRITE,CURUSER,,v,1", 2},
      {"REGISTRY WRITE", 2},
      {"REGISTRY", 2},
      {"REGISTRY READ,CURUSER,k,v", 14},
      {"REGISTRY WRITE,HKCU,k,v,1", 14},
      {"REGISTRY WRITE,CURUSER,k,v,x,DWORD", 14},
      {"REGISTRY WRITE,CURUSER,k,v,1|x,BINARY", 14},
      {"REGISTRY WRITE,CURUSER,k,v,1|256,BINARY", 14},
      {"REGISTRY WRITE,CURUSER,k,v,1,QWORD", 14},
      {"INFO @REGREAD(HKCU,k,v)", 11},
      {"INFO @REGREAD(CURUSER,,v)", 11},
      {"LIST CREATE,1\nLIST REGKEYS,1,CURUSER", 2},
      {"LIST CREATE,1\nLIST REGKEYS,1,HKCU,k", 14},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t nl; (nl = c.Line.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(c.Line.substr(at, nl - at));
    lines.push_back(c.Line.substr(at));
    RunLines(lines);
    EXPECT_EQ(Engine.ErrorCode, c.Error) << c.Line;
  }
  // Writing and deleting report through the OK flag.
  RunLines({"REGISTRY DELETE,CURUSER,No\\Such,v"});
  EXPECT_FALSE(Engine.OkFlag);
  RunLines({"REGISTRY WRITE,CURUSER,A,v,1", "REGISTRY DELETE,CURUSER,A"});
  EXPECT_TRUE(Engine.OkFlag);
  RunLines({"LIST CREATE,1", "LIST REGVALS,1,CURUSER,No\\Such"});
  EXPECT_FALSE(Engine.OkFlag);
}

// Whatever sits at the lock beside the registry file, a write returns within the lock's bounded
// wait: it fails through the OK flag while something it may not remove is there or a running
// writer holds the lock, and goes ahead over a lock whose writer is gone or that names no writer
// and is older than the wait.
TEST_F(ScriptRegistry, WritesEndWhateverHoldsTheLock) {
  RunLines({"REGISTRY WRITE,CURUSER,A,v,old"});
  ASSERT_TRUE(Engine.OkFlag);
  const std::string file = RegistryFileName(1);
  const std::string lock = file + ".lock";
  std::string before;
  ASSERT_TRUE(ReadWholeFile(file, before));
  TOtherProcess running;
  TOtherProcess ended;
  const pid_t endedPid = ended.Pid;
  ended.End();
  const auto writeLock = [&](const std::string& text) { std::ofstream(lock) << text; };
  const auto age = [&](int seconds) {
    fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
  };
  const struct {
    const char* What;
    std::function<void()> Make;
    bool Ok;
  } cases[] = {
      {"a folder", [&] { fs::create_directories(lock + "/inside"); }, false},
      {"a link", [&] { fs::create_symlink(file, lock); }, false},
      {"a running writer's lock",
       [&] { writeLock(std::to_string(running.Pid) + "\nTavish\n" + ThisHost() + "\n"); }, false},
      {"an old lock of a running writer",
       [&] {
         writeLock(std::to_string(running.Pid) + "\nTavish\n" + ThisHost() + "\n");
         age(60);
       },
       false},
      {"the lock of a writer that has gone",
       [&] { writeLock(std::to_string(endedPid) + "\nTavish\n" + ThisHost() + "\n"); }, true},
      {"an empty lock", [&] { writeLock(""); }, true},
      {"a garbage lock", [&] { writeLock("\x01\x02 not a lock\n\n"); }, true},
      {"an old garbage lock",
       [&] {
         writeLock("garbage");
         age(3600);
       },
       true},
      {"a garbage lock from the future",
       [&] {
         writeLock("garbage");
         age(-3600);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Make();
    {
      const TWatchdog watchdog(std::string("REGISTRY WRITE over ") + c.What);
      RunLines({"REGISTRY WRITE,CURUSER,A,v,new"});
    }
    EXPECT_EQ(Engine.OkFlag, c.Ok);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(file, after));
    if (c.Ok) {
      EXPECT_NE(after, before);
      EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));  // the writer's own lock is gone too
    } else {
      EXPECT_EQ(after, before);
      EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));  // not ours to remove
    }
    // The file is never left half-locked: reads still work, and once the lock is cleared the
    // next write goes through.
    EXPECT_EQ(Evaluate("@REGREAD(CURUSER,A,v)"), c.Ok ? "new" : "old");
    fs::remove_all(lock);
    RunLines({"REGISTRY WRITE,CURUSER,A,v,old"});
    ASSERT_TRUE(Engine.OkFlag);
  }
}

}  // namespace
