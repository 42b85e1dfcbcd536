// Asset lookup over the game folder and the runtime package folder, the per-user setting of that
// folder, the settings files and the small helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "MediaTestUtils.h"
#include "media/FileUtils.h"
#include "media/HelperUtils.h"
#include "media/RuntimeData.h"
#include "media/UserSettings.h"

using namespace media_test;

namespace {

// Callers pass paths such as Picture/a.png without first making the folder, so they count on the
// helpers to create it.
void Touch(const std::string& fileName, const std::string& text = "x") {
  WriteBytes(fileName, TBytes(text.begin(), text.end()));
}

std::string ReadText(const std::string& fileName) {
  TBytes b = ReadBytes(fileName);
  return std::string(b.begin(), b.end());
}

// Every test keeps its per-user settings in a folder of its own.
class AssetLookup : public ::testing::Test {
 protected:
  // The settings root is redirected first so that nothing here reads or writes the real user's
  // settings. The override makes the package folder apply without going through the stored
  // setting.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", Config.Path().c_str(), 1);
    GameFolder = Game.Folder();
    OverrideRuntimePackagePath(Package.Folder());
  }
  // The override and the code page are process-wide and outlive the fixture object, so both are
  // put back for the next test. GameFolder needs no reset because SetUp assigns it anew.
  void TearDown() override {
    OverrideRuntimePackagePath("");
    SetGameCodePage("CP932");
  }
  TTempFolder Config, Game, Package;
};

}  // namespace

TEST_F(AssetLookup, TheGameSettingsFileChoosesTheCodePage) {
  EXPECT_TRUE(LoadGameCodePage());  // no settings file: Shift-JIS
  EXPECT_EQ(GameCodePage(), "CP932");
  // In Shift-JIS 0xE9 lies in the lead-byte range E0 to FC, so it opens a two-byte character.
  EXPECT_TRUE(IsGameLeadByte(0xE9));
  Touch(Game / "Kestrel.ini", "[Kestrel]\nCodePage=1252\n");
  EXPECT_TRUE(LoadGameCodePage());
  EXPECT_EQ(GameCodePage(), "CP1252");
  EXPECT_FALSE(IsGameLeadByte(0xE9));  // "\xE9" is one letter
  Touch(Game / "Kestrel.ini", "[Kestrel]\nCodePage=no-such-page\n");
  // A page that cannot be used is reported and also drops the 1252 loaded before: the result is
  // the default CP932, not the previous page.
  EXPECT_FALSE(LoadGameCodePage());
  EXPECT_EQ(GameCodePage(), "CP932");
}

TEST_F(AssetLookup, SearchOrder) {
  Touch(Game / "Picture/a.png");
  Touch(Game / "Picture/a.bmp");
  Touch(Game / "Picture/b.xyz");
  Touch(Package / "Picture/b.bmp");
  Touch(Package / "Picture/c.png");
  Touch(Package / "Picture/c.xyz");
  std::filesystem::create_directories(Game / "Picture/f.bmp");  // a folder is no file
  // The folder f.bmp has the extension that ranks first, so the lookup must pass over it and go on
  // to f.png.
  Touch(Game / "Picture/f.png");
  Touch(Game / "Sound/s.mid");
  Touch(Package / "Music/m.mp3");
  Touch(Game / "Music/m.wav");
  Touch(Game / "Picture/x.bmp.bmp");

  struct TCase {
    const char* Name;
    const char* Folder;
    const std::vector<std::string>& Extensions;
    std::string Expected;
  };
  // The folder outranks the extension: b.xyz in the game folder beats b.bmp in the package. Within
  // one folder the list's order decides, so a.bmp beats a.png. An extension is added even to a
  // name that seems to have one, so x.bmp finds x.bmp.bmp. Sound/s.mid does not count as a sound,
  // and an empty name gives an empty path instead of a folder.
  const TCase cases[] = {
      {"a", "Picture", ImageExtensions, Game / "Picture/a.bmp"},
      {"b", "Picture", ImageExtensions, Game / "Picture/b.xyz"},
      {"c", "Picture", ImageExtensions, Package / "Picture/c.png"},
      {"f", "Picture", ImageExtensions, Game / "Picture/f.png"},
      {"m", "Music", MusicExtensions, Game / "Music/m.wav"},
      // A missing asset is named where the game folder would hold it.
      {"s", "Sound", SoundExtensions, Game / "Sound/s"},
      {"missing", "Picture", ImageExtensions, Game / "Picture/missing"},
      {"x.bmp", "Picture", ImageExtensions, Game / "Picture/x.bmp.bmp"},
      {"A", "Picture", ImageExtensions, Game / "Picture/A"},  // case follows the file system
      {"", "Picture", ImageExtensions, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FindAssetFile(c.Name, c.Folder, c.Extensions), c.Expected) << c.Name;

  EXPECT_EQ(MovieExtensions, (std::vector<std::string>{"avi", "mpg"}));
}

TEST_F(AssetLookup, NamesFromGameDataAreConverted) {
  // The second byte of the first character is 0x5C, the ASCII backslash. Code that looked for path
  // separators before converting would split the name there.
  const std::string sjis = "\x83\x5c\x83\x74\x83\x67";  // "ソフト" in Shift-JIS
  Touch(Game / "CharSet/\u30bd\u30d5\u30c8.png");
  EXPECT_EQ(GameNameToFileName(sjis), "\u30bd\u30d5\u30c8");
  EXPECT_EQ(FindAssetFile(sjis, "CharSet", ImageExtensions),
            Game / "CharSet/\u30bd\u30d5\u30c8.png");
  EXPECT_EQ(GameNameToFileName("plain_Name-1"), "plain_Name-1");

  EXPECT_EQ(GameCodePage(), "CP932");
  // A refused page leaves the current one in force.
  EXPECT_FALSE(SetGameCodePage("no-such-code-page"));
  EXPECT_EQ(GameCodePage(), "CP932");
  ASSERT_TRUE(SetGameCodePage("1252"));
  EXPECT_EQ(GameCodePage(), "CP1252");
  Touch(Game / "FaceSet/caf\u00e9.bmp");
  // Under page 1252 the single byte E9 is é, so the name must be converted to UTF-8 before it can
  // match the file.
  EXPECT_EQ(FindAssetFile("caf\xe9", "FaceSet", ImageExtensions), Game / "FaceSet/caf\u00e9.bmp");
}

TEST_F(AssetLookup, TheCurrentFolderIsNeverSearched) {
  // Files of the folder the program was started from, under the names and in the folders assets
  // have: none of them is taken, with a package folder or without one.
  TTempFolder cwd;
  Touch(cwd / "Picture/e.png");
  Touch(cwd / "g");
  Touch(cwd / "Sound/Cursor.wav");
  Touch(cwd / "Cursor");
  const std::string old = std::filesystem::current_path();
  ASSERT_EQ(chdir(cwd.Path().c_str()), 0);
  for (const bool package : {true, false}) {
    SCOPED_TRACE(package);
    // The pass without a package is the delicate one: an empty folder put in front of
    // Picture/e.png would give a relative path, which the system resolves against the current
    // folder.
    OverrideRuntimePackagePath(package ? Package.Folder() : "");
    // The test program's folder has no "ZAR" folder and the setting is empty.
    if (!package) {
      ASSERT_EQ(GetRuntimePackagePath(), "");
    }
    EXPECT_EQ(FindAssetFile("e", "Picture", ImageExtensions), Game / "Picture/e");
    EXPECT_EQ(FindAssetFile("g", "Picture", ImageExtensions), Game / "Picture/g");
    EXPECT_EQ(FindAssetFile("Cursor", "Sound", SoundExtensions), Game / "Sound/Cursor");
  }
  // Later tests share this process, so the starting folder is restored, and before cwd goes out of
  // scope.
  ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST_F(AssetLookup, PackageFolderSetting) {
  // SetUp's override would hide the stored setting, so it is cleared first.
  OverrideRuntimePackagePath("");
  EXPECT_EQ(GetRuntimePackagePath(), "");
  SetRuntimePackagePath("/srv/stock");
  EXPECT_EQ(GetRuntimePackagePath(), "/srv/stock/");
  // The value is stored as given; the closing slash is added on reading. The key stands before any
  // section, which is why the write below names an empty section.
  EXPECT_EQ(ReadText(Config / "Veltrano/Plover2003.ini"), "RuntimePackagePath=/srv/stock\n");
  // Read on every call: a change in the store is seen at once.
  ASSERT_TRUE(
      WriteIniString(Config / "Veltrano/Plover2003.ini", "", "RuntimePackagePath", "/srv/other/"));
  EXPECT_EQ(GetRuntimePackagePath(), "/srv/other/");
  // The command line's folder stands in for the setting.
  OverrideRuntimePackagePath("/cmdline");
  EXPECT_EQ(GetRuntimePackagePath(), "/cmdline/");
}

TEST_F(AssetLookup, FullPackageFlag) {
  struct TCase {
    const char* Ini;
    bool Expected;
  };
  // The value is read as an integer and anything but zero is true: -1 counts, and so does $10,
  // hexadecimal for 16. Text that is no number, or no text, counts as zero. Section and key ignore
  // case and surrounding blanks, and the key counts only inside its own section.
  const TCase cases[] = {
      {nullptr, false},
      {"[Kestrel]\nFullPackageFlag=1\n", true},
      {"[Kestrel]\nFullPackageFlag=0\n", false},
      {"[kestrel]\r\n  fullpackageflag = 1 \r\n", true},
      {"[Kestrel]\nFullPackageFlag=-1\n", true},
      {"[Kestrel]\nFullPackageFlag=$10\n", true},
      {"[Kestrel]\nFullPackageFlag=true\n", false},
      {"[Kestrel]\nFullPackageFlag=\n", false},
      {"[Other]\nFullPackageFlag=1\n[Kestrel]\nGameTitle=x\n", false},
      {"FullPackageFlag=1\n", false},
  };
  for (const TCase& c : cases) {
    // Removing the file of the previous case is what makes the nullptr case run without one;
    // remove does not throw when there is nothing to delete.
    std::filesystem::remove(Game / "Kestrel.ini");
    if (c.Ini) Touch(Game / "Kestrel.ini", c.Ini);
    EXPECT_EQ(IsFullPackage(), c.Expected) << (c.Ini ? c.Ini : "no file");
  }
}

TEST(Settings, IniFilesKeepWhatTheyDoNotChange) {
  TTempFolder dir;
  const std::string file = dir / "sub/Settings.ini";
  EXPECT_EQ(ReadIniString(file, "A", "k", "default"), "default");
  Touch(file, "; comment\ntop = \"quoted value\" \n[Game]\nTitle=First\n\n[Other]\nx=1\n");
  EXPECT_EQ(ReadIniString(file, "", "TOP", ""), "quoted value");
  EXPECT_EQ(ReadIniString(file, "game", "title", ""), "First");
  // The key x exists only under Other, so a search that ran past the end of Game would return 1.
  EXPECT_EQ(ReadIniString(file, "Game", "x", "none"), "none");

  ASSERT_TRUE(WriteIniString(file, "Game", "Title", "Second"));
  ASSERT_TRUE(WriteIniString(file, "Game", "Added", "1"));
  ASSERT_TRUE(WriteIniString(file, "", "root", "r"));
  ASSERT_TRUE(WriteIniString(file, "New", "n", "2"));
  // Title is replaced in place, Added goes after the last key of Game and before the blank line,
  // root goes ahead of the first section, and New is appended after a blank line. The space after
  // the quoted value survives, as untouched lines are kept byte for byte.
  EXPECT_EQ(ReadText(file),
            "; comment\ntop = \"quoted value\" "
            "\nroot=r\n[Game]\nTitle=Second\nAdded=1\n\n[Other]\nx=1\n\n"
            "[New]\nn=2\n");

  // A store that cannot be written says so and leaves nothing behind.
  Touch(dir / "plainfile");
  // A regular file stands where the parent folder would have to be, so the folder cannot be
  // created.
  EXPECT_FALSE(WriteIniString(dir / "plainfile/x.ini", "", "k", "v"));

  TUserSettings settings("Software\\Company\\Product");
  EXPECT_EQ(settings.FileName(),
            std::string(std::getenv("XDG_CONFIG_HOME")) + "/Company/Product.ini");
}

TEST(Helpers, SmallHelpers) {
  // With the bounds reversed the lower one wins: 5 capped at 0 is 0, then raised to 10.
  EXPECT_EQ(LimitToRange(5, 10, 0), 10);
  EXPECT_EQ(LimitToRange(5, 0, 10), 5);
  EXPECT_EQ(LimitToRange(-1, 0, 10), 0);
  EXPECT_EQ(LimitToRange(11, 0, 10), 10);
  for (char c : {'A', 'Z', 'a', 'z', 'm'}) EXPECT_TRUE(IsLatinLetter(c)) << c;
  // The four punctuation marks are the direct neighbours of A, Z, a and z in ASCII, so they catch
  // a bound that is off by one.
  for (char c : {'0', '@', '[', '`', '{', ' ', '\xe9'}) EXPECT_FALSE(IsLatinLetter(c)) << c;

  TTempFolder dir;
  Touch(dir / "riff.wav", "RIFF....WAVE");
  Touch(dir / "short", "RIF");
  Touch(dir / "rifx", "RIFX");
  EXPECT_TRUE(IsRiffFile(dir / "riff.wav"));
  EXPECT_FALSE(IsRiffFile(dir / "short"));
  EXPECT_FALSE(IsRiffFile(dir / "rifx"));
  EXPECT_FALSE(IsRiffFile(dir / "missing"));
  EXPECT_FALSE(IsRiffFile(dir.Path()));

  EXPECT_EQ(AppendPathDelimiter("/a/b"), "/a/b/");
  EXPECT_EQ(AppendPathDelimiter("/a/b/"), "/a/b/");
  EXPECT_EQ(GetTempFolder(), AppendPathDelimiter(std::getenv("TMPDIR")));
  std::string exe = GetExeFolder();
  EXPECT_EQ(exe.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(exe + "test_media_assets"));

  // The documents folder of the XDG user directories, else the home folder.
  const std::string home = std::getenv("HOME");
  TTempFolder config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  // The new configuration folder has no user-dirs.dirs yet, so this is the fallback to the home
  // folder.
  EXPECT_EQ(GetPersonalFolder(), AppendPathDelimiter(home));
  Touch(config / "user-dirs.dirs",
        "# written by a tool\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/My "
        "Documents\"\n");
  EXPECT_EQ(GetPersonalFolder(), home + "/My Documents/");
  EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), home + "/Desk/");
  EXPECT_THROW(GetSpecialFolder(99), Exception);
}
