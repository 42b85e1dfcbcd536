// The registry stand-in: its file format, values of a wrong size or type, case-insensitive names
// and the error codes of REGISTRY and @REGREAD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    Folder = EmptyFolderForTest("reg-");
    setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder;
};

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

}  // namespace
