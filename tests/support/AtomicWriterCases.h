#pragma once
// The cases every whole-file writer and reader of the project must pass, whichever library it
// lives in: include this header in one source file of a test program and instantiate
// AtomicWriterTest with the writer and reader under test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"

struct TWriterUnderTest {
  std::string Name;
  // Writes Data as the whole content of Path; false when the write was refused or failed.
  std::function<bool(const std::string& path, const std::string& data)> Write;
  // The start of the names of the writer's temporary files for Path.
  std::function<std::string(const std::string& path)> TemporaryPrefix;
  // Reads Path whole, holding it to Limit bytes; false when the read was refused or failed.
  std::function<bool(const std::string& path, uint64_t limit)> Read;
};

inline std::ostream& operator<<(std::ostream& out, const TWriterUnderTest& writer) {
  return out << writer.Name;
}

class AtomicWriterTest : public testing::TestWithParam<TWriterUnderTest> {
 protected:
  void SetUp() override { OldMask = umask(022); }
  void TearDown() override { umask(OldMask); }

  bool Write(const std::string& path, const std::string& data) {
    return GetParam().Write(path, data);
  }
  static std::string Read(const std::string& path) { return test_support::ReadText(path); }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode;
  }
  // Every name in the scratch folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TTempFolder Scratch{"writer"};
  const std::string Dir = Scratch.Folder();
  mode_t OldMask = 0;
};

TEST_P(AtomicWriterTest, NewFileHonoursTheUmaskAndLeavesNoTemporaryFile) {
  umask(027);
  ASSERT_TRUE(Write(Dir + "new.txt", "one"));
  EXPECT_EQ(Read(Dir + "new.txt"), "one");
  EXPECT_EQ(ModeOf(Dir + "new.txt") & 0777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_P(AtomicWriterTest, ReplacedFileKeepsItsOwnPermissions) {
  ASSERT_TRUE(Write(Dir + "kept.txt", "old"));
  chmod((Dir + "kept.txt").c_str(), 0600);
  ASSERT_TRUE(Write(Dir + "kept.txt", "new"));
  EXPECT_EQ(Read(Dir + "kept.txt"), "new");
  EXPECT_EQ(ModeOf(Dir + "kept.txt") & 0777, 0600u);
}

TEST_P(AtomicWriterTest, TargetsThatAreNoRegularFileAreRefusedAndLeftAsTheyWere) {
  ASSERT_EQ(mkdir((Dir + "folder").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((Dir + "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (Dir + "device").c_str()), 0);
  ASSERT_EQ(symlink((Dir + "nothing-here").c_str(), (Dir + "dangling").c_str()), 0);
  EXPECT_FALSE(Write(Dir + "folder", "x"));
  EXPECT_TRUE(S_ISDIR(ModeOf(Dir + "folder")));
  EXPECT_FALSE(Write(Dir + "pipe", "x"));  // refused without opening, so it does not block
  EXPECT_TRUE(S_ISFIFO(ModeOf(Dir + "pipe")));
  EXPECT_FALSE(Write(Dir + "device", "x"));
  EXPECT_TRUE(S_ISLNK(ModeOf(Dir + "device")));
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_FALSE(Write(Dir + "dangling", "x"));
  EXPECT_TRUE(S_ISLNK(ModeOf(Dir + "dangling")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"dangling", "device", "folder", "pipe"}));
}

TEST_P(AtomicWriterTest, SymbolicLinkIsWrittenThroughAndStaysALink) {
  ASSERT_EQ(mkdir((Dir + "real").c_str(), 0755), 0);
  ASSERT_TRUE(Write(Dir + "real/file.txt", "old"));
  ASSERT_EQ(symlink("real/file.txt", (Dir + "link.txt").c_str()), 0);
  ASSERT_TRUE(Write(Dir + "link.txt", "new"));
  EXPECT_TRUE(S_ISLNK(ModeOf(Dir + "link.txt")));
  EXPECT_EQ(Read(Dir + "real/file.txt"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.txt", "real"}));
}

TEST_P(AtomicWriterTest, MissingFolderIsAnErrorAndIsNotMade) {
  EXPECT_FALSE(Write(Dir + "missing/file.txt", "x"));
  EXPECT_FALSE(std::filesystem::exists(Dir + "missing"));
  ASSERT_TRUE(Write(Dir + "plain", "x"));
  EXPECT_FALSE(Write(Dir + "plain/below.txt", "y"));  // a file stands where the folder would be
  EXPECT_EQ(Read(Dir + "plain"), "x");
}

TEST_P(AtomicWriterTest, LongestFileNamesCanBeWritten) {
  for (size_t length : {250u, 255u}) {
    const std::string name = Dir + std::string(length, 'n');
    EXPECT_TRUE(Write(name, "long")) << length;
    EXPECT_TRUE(Write(name, "again")) << length;
    EXPECT_EQ(Read(name), "again") << length;
  }
}

TEST_P(AtomicWriterTest, TemporaryNamesAreShortAndTheTargetsOwn) {
  const std::string prefix = GetParam().TemporaryPrefix(Dir + "save.dat");
  EXPECT_EQ(prefix[0], '.');
  EXPECT_LE(prefix.size(), 24u);
  EXPECT_EQ(prefix, GetParam().TemporaryPrefix("elsewhere/save.dat"));
  EXPECT_NE(prefix, GetParam().TemporaryPrefix(Dir + "save.bak"));
}

TEST_P(AtomicWriterTest, StaleTemporaryFilesOfTheSameTargetAreRemovedOnTheNextWrite) {
  // A writer that died: the process of a child that has already been reaped.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(getppid());
  const std::string mine = GetParam().TemporaryPrefix(Dir + "save.dat");
  const std::string other = GetParam().TemporaryPrefix(Dir + "other.dat");
  for (const std::string& name : {mine + dead + "-a1b2c3", mine + alive + "-d4e5f6",
                                  other + dead + "-a1b2c3", std::string("save.dat.XXXXXX")})
    std::ofstream(Dir + name) << "left";
  ASSERT_TRUE(Write(Dir + "save.dat", "data"));
  std::vector<std::string> left = {mine + alive + "-d4e5f6", other + dead + "-a1b2c3", "save.dat",
                                   "save.dat.XXXXXX"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(), left);
}

TEST_P(AtomicWriterTest, ReadsTakeOnlyRegularFilesWithinTheirLimit) {
  ASSERT_TRUE(Write(Dir + "ten.bin", "0123456789"));
  ASSERT_EQ(mkfifo((Dir + "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (Dir + "endless").c_str()), 0);
  ASSERT_EQ(symlink("ten.bin", (Dir + "link").c_str()), 0);
  const auto& read = GetParam().Read;
  EXPECT_TRUE(read(Dir + "ten.bin", 10));
  EXPECT_TRUE(read(Dir + "link", 10));
  EXPECT_FALSE(read(Dir + "ten.bin", 9));
  EXPECT_FALSE(read(Dir + "pipe", 1 << 20));  // refused at once, never waited on
  EXPECT_FALSE(read(Dir + "endless", 1 << 20));
  EXPECT_FALSE(read(Dir, 1 << 20));
  EXPECT_FALSE(read(Dir + "missing", 1 << 20));
}
