// The private-profile reader and writer: lookups, in-place updates that keep everything else,
// refused names and values, and the file round trip through a temporary file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ScriptTestSupport.h"
#include "script/AtomicFile.h"
#include "script/IniFile.h"

namespace {

namespace fs = std::filesystem;

const char kSample[] =
    "; comment = not a key\r\n"
    "top=ignored\r\n"
    "[ Main ]\r\n"
    "Name = Value with blanks  \r\n"
    "Quoted=\"  kept  \"\r\n"
    "Single='x'\r\n"
    "Odd=\"x'\r\n"
    "NoEquals\r\n"
    "Empty=\r\n"
    "\r\n"
    "[main]\r\n"
    "Second=shadowed\r\n"
    "[Open\r\n"
    "k=in open\r\n";

TEST(IniFile, Lookup) {
  struct {
    const char* Section;
    const char* Key;
    std::optional<std::string> Value;
  } cases[] = {
      {"main", "name", "Value with blanks"},
      {" MAIN ", " NAME ", "Value with blanks"},
      {"Main", "Quoted", "  kept  "},
      {"Main", "Single", "x"},
      {"Main", "Odd", "\"x'"},
      {"Main", "Empty", ""},
      {"Main", "NoEquals", std::nullopt},  // a line without "=" has no value
      {"Main", "Second", std::nullopt},    // only the first section of a name is searched
      {"Main", "; comment", std::nullopt},
      {"", "top", std::nullopt},  // keys above every section belong to none
      {"Open", "k", "in open"},   // a header without "]" takes the rest of the line
      {"Missing", "Name", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IniLookup(kSample, c.Section, c.Key), c.Value) << c.Section << "/" << c.Key;
}

TEST(IniFile, UpdatesKeepTheRestOfTheText) {
  struct {
    const char* Before;
    const char* Section;
    const char* Key;
    const char* Value;
    const char* After;
  } cases[] = {
      // In place, keeping the key's spelling and the CR LF line ends.
      {"[A]\r\n;c\r\nKey = 1\r\nz=2\r\n", "a", "KEY", "new", "[A]\r\n;c\r\nKey=new\r\nz=2\r\n"},
      // A new key goes after the section's last line that is not blank.
      {"[A]\nx=1\n; note\n\n[B]\n", "A", "y", "2", "[A]\nx=1\n; note\ny=2\n\n[B]\n"},
      {"[A]", "A", "y", "2", "[A]\r\ny=2\r\n"},
      {"[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      // A new section at the end, in the text's own line ends.
      {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"[A]\nx=1", "S", "k", "", "[A]\nx=1\n[S]\nk=\n"},
      // A key line without "=" gets its value.
      {"[A]\r\nflag\r\n", "A", "FLAG", "on", "[A]\r\nflag=on\r\n"},
  };
  for (const auto& c : cases) {
    const auto after = IniUpdate(c.Before, c.Section, c.Key, c.Value);
    ASSERT_TRUE(after) << c.Before;
    EXPECT_EQ(*after, c.After) << c.Before;
  }
}

TEST(IniFile, RefusesWhatALineCannotHold) {
  EXPECT_FALSE(IniUpdate("", "S", "k", "two\r\nlines"));
  EXPECT_FALSE(IniUpdate("", "S", "k\n[T]", "v"));
  EXPECT_FALSE(IniUpdate("", "S]", "k", "v"));
  EXPECT_FALSE(IniUpdate("", "S", "a=b", "v"));
  EXPECT_FALSE(IniUpdate("", "S", ";k", "v"));
  EXPECT_FALSE(IniUpdate("", "S", "[k", "v"));
  EXPECT_FALSE(IniUpdate("", " ", "k", "v"));
  EXPECT_FALSE(IniUpdate("", "S", "", "v"));
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  const test_support::TTempFolder Scratch{"ini"};
  const fs::path Folder = Scratch.Path();
};

TEST_F(IniFileOnDisk, ReadAndWrite) {
  const std::string file = (Folder / "a.ini").string();
  // A missing file gives the default without its trailing blanks.
  EXPECT_EQ(ReadIniString(file, "S", "k", "dflt  ", 256), "dflt");
  ASSERT_TRUE(WriteIniString(file, "S", "k", "value"));
  ASSERT_TRUE(WriteIniString(file, "s", "K", "changed"));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, text));
  EXPECT_EQ(text, "[S]\r\nk=changed\r\n");
  EXPECT_EQ(ReadIniString(file, "S", "k", "", 256), "changed");
  // The size counts the terminating NUL of the platform's buffer.
  EXPECT_EQ(ReadIniString(file, "S", "k", "", 4), "cha");
  EXPECT_EQ(ReadIniString(file, "S", "k", "", 1), "");
  // Only the file itself is left in the folder, with its permissions kept.
  chmod(file.c_str(), 0640);
  ASSERT_TRUE(WriteIniString(file, "S", "x", "1"));
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

TEST_F(IniFileOnDisk, AFailedWriteLeavesTheOldFile) {
  const std::string file = (Folder / "a.ini").string();
  ASSERT_TRUE(WriteIniString(file, "S", "k", "v"));
  EXPECT_FALSE(WriteIniString(file, "S", "k", "bad\nvalue"));
  EXPECT_FALSE(WriteIniString((Folder / "no-folder" / "a.ini").string(), "S", "k", "v"));
  EXPECT_FALSE(WriteIniString(Folder.string(), "S", "k", "v"));  // a folder, not a file
  EXPECT_EQ(ReadIniString(file, "S", "k", "", 256), "v");
}

}  // namespace
