// FILE, DIRECTORY and BINFILE in-process: the OK flag and error codes of each failure, the
// guards against deleting whole trees, writes through temporary files, and the trash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/AtomicFile.h"
#include "script/FileOperations.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

namespace {

namespace fs = std::filesystem;

class CommandsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    OldFolder = fs::current_path();
    fs::current_path(Folder);
  }
  void TearDown() override {
    fs::current_path(OldFolder);
    // A test may take the folder's own permissions away; the folder is removed after this.
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
  }
  static void Write(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(name).parent_path().empty() ? "."
                                                                : fs::path(name).parent_path());
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string Read(const std::string& name) {
    std::string text;
    ReadWholeFile(name, text);
    return text;
  }
  // The error code a script ended with (0 when it ran to its end).
  static int ErrorOf(const std::vector<std::string>& lines) {
    RunLines(lines);
    return Engine.ErrorCode;
  }
  // The OK flag after the script's last line, which must not fail.
  static bool OkAfter(const std::vector<std::string>& lines) {
    RunLines(lines);
    EXPECT_EQ(Engine.ErrorCode, 0);
    return Engine.OkFlag;
  }
  const test_support::TTempFolder Scratch{"files"};
  const fs::path Folder = Scratch.Path();
  fs::path OldFolder;
};

TEST_F(CommandsFiles, BinFileErrors) {
  Write("f.bin", "abc");
  struct {
    std::vector<std::string> Lines;
    int Error;
  } cases[] = {
      {{"BINFILE WRITE,1,TEXT,x"}, 13},  // not open
      {{"BINFILE SEEK,2,0"}, 13},
      {{"BINFILE CLOSE,3"}, 13},
      {{"INFO @BINFILE(POS,1)"}, 13},
      {{"BINFILE OPEN,0,f.bin"}, 14},
      {{"BINFILE OPEN,5,f.bin"}, 14},
      {{"BINFILE OPEN,x,f.bin"}, 14},
      {{"BINFILE APPEND,1"}, 14},
      {{"BINFILE"}, 2},
      {{"BINFILE OPEN,1,f.bin,EAD"}, 13},  // found inside the mode words, but no mode
      {{"BINFILE OPEN,1,f.bin", "INFO @BINFILE(READ,5,TEXT,1)"}, 13},
      {{"BINFILE OPEN,1,f.bin", "INFO @BINFILE(READ,1,TEXT,0)"}, 13},
      {{"BINFILE OPEN,1,f.bin", "INFO @BINFILE(READ,1,OCTAL,1)"}, 13},
      {{"BINFILE OPEN,1,f.bin", "INFO @BINFILE(LENGTH,1)"}, 13},
      {{"BINFILE OPEN,1,f.bin", "BINFILE SEEK,1,4"}, 13},
      {{"BINFILE OPEN,1,f.bin", "BINFILE SEEK,1,two"}, 14},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,TEXT"}, 2},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,UTF8,x"}, 13},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,BINARY,1|256"}, 25},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,BINARY,1|x"}, 25},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,BINARY,-1"}, 25},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,HEX,1G"}, 25},
      {{"BINFILE OPEN,1,f.bin", "BINFILE WRITE,1,HEX,100"}, 25},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Lines), c.Error) << c.Lines.back();
  EXPECT_EQ(Read("f.bin"), "abc");  // none of them wrote anything
}

TEST_F(CommandsFiles, BinFileReadsAreBoundedByTheFile) {
  Write("f.bin", "abc");
  const auto boxes = RunLines({"BINFILE OPEN,1,f.bin", "INFO [@BINFILE(READ,1,TEXT,2147483647)]",
                               "INFO [@BINFILE(READ,1,TEXT,5)][@BINFILE(EOF,1)]"});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Text, "[abc]");
  EXPECT_EQ(boxes[1].Text, "[][1]");
}

TEST_F(CommandsFiles, BinFileWritesReplaceTheFileWhenClosed) {
  Write("f.bin", "old");
  EXPECT_TRUE(OkAfter({"BINFILE OPEN,1,f.bin,CREATE", "BINFILE WRITE,1,TEXT,new",
                       "INFO @BINFILE(SIZEOF,1)", "STOP"}));
  // The run's end closed it.
  EXPECT_EQ(Read("f.bin"), "new");
  EXPECT_EQ(ShownBoxes.at(0).Text, "3");
  // While open, the old content stays in place; a run that ends in an error still closes it.
  const auto boxes =
      RunLines({"BINFILE OPEN,1,f.bin,WRITE", "BINFILE WRITE,1,TEXT,changed",
                "BINFILE OPEN,2,f.bin", "INFO @BINFILE(READ,2,TEXT,100)", "GOTO nowhere"});
  EXPECT_EQ(boxes.at(0).Text, "new");
  EXPECT_EQ(Read("f.bin"), "changed");
  // A missing file cannot be opened for reading; a folder cannot be made.
  EXPECT_FALSE(OkAfter({"BINFILE OPEN,1,missing.bin"}));
  EXPECT_FALSE(OkAfter({"BINFILE OPEN,1,no/such/folder.bin,CREATE"}));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(CommandsFiles, OkFlagOfFileOperations) {
  Write("a.txt", "a");
  Write("dir/b.txt", "b");
  struct {
    std::vector<std::string> Lines;
    bool Ok;
  } cases[] = {
      {{"FILE COPY,missing.txt,x.txt"}, false},
      {{"FILE COPY,a.txt,c.txt"}, true},
      {{"FILE COPY,*.none,c.txt"}, false},  // nothing matches
      {{"FILE DELETE,c.txt"}, true},
      {{"FILE DELETE,c.txt"}, false},
      {{"DIRECTORY DELETE,a.txt"}, false},  // not a folder
      {{"DIRECTORY DELETE,nothing"}, false},
      {{"DIRECTORY RENAME,dir,a.txt"}, false},  // the new name is taken
      {{"DIRECTORY CREATE,a.txt"}, false},
      {{"DIRECTORY CHANGE,nothing"}, false},
      {{"FILE SETATTR,missing.txt,+R"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(OkAfter(c.Lines), c.Ok) << c.Lines.back();
  EXPECT_EQ(Read("a.txt"), "a");
  EXPECT_EQ(Read("dir/b.txt"), "b");
}

TEST_F(CommandsFiles, WordErrors) {
  Write("a.txt", "a");
  EXPECT_EQ(ErrorOf({"FILE MOVE,a.txt,b.txt"}), 14);
  EXPECT_EQ(ErrorOf({"FILE COPY,a.txt,b.txt,QUIETLY"}), 14);
  EXPECT_EQ(ErrorOf({"FILE COPY,a.txt"}), 2);
  EXPECT_EQ(ErrorOf({"FILE DELETE"}), 2);
  EXPECT_EQ(ErrorOf({"FILE SETATTR,a.txt,+X"}), 13);
  EXPECT_EQ(ErrorOf({"DIRECTORY REMOVE,x"}), 14);
  EXPECT_EQ(ErrorOf({"DIRECTORY DELETE"}), 2);
  EXPECT_EQ(ErrorOf({"DIRECTORY RENAME,a"}), 2);
  EXPECT_EQ(ErrorOf({"DIRECTORY"}), 2);
  EXPECT_TRUE(fs::exists("a.txt"));
}

TEST_F(CommandsFiles, ReadOnlyAttribute) {
  Write("a.txt", "a");
  EXPECT_TRUE(OkAfter({"FILE SETATTR,a.txt,+RA"}));
  EXPECT_EQ(fs::status("a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_TRUE(OkAfter({"FILE SETATTR,a.txt,H-R"}));
  EXPECT_NE(fs::status("a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(CommandsFiles, SetDateAndTheListedDate) {
  Write("a.txt", "a");
  EXPECT_TRUE(OkAfter({"FILE SETDATE,a.txt,1/2/2005,13:14:15"}));
  struct stat st;
  ASSERT_EQ(stat("a.txt", &st), 0);
  EXPECT_EQ(st.st_mtime, 1104671655);  // 2005-01-02 13:14:15 UTC
  // Either part may be left as the file has it.
  EXPECT_TRUE(OkAfter({"FILE SETDATE,a.txt,,10:00"}));
  ASSERT_EQ(stat("a.txt", &st), 0);
  EXPECT_EQ(st.st_mtime, 1104660000);
  EXPECT_TRUE(OkAfter({"FILE SETDATE,a.txt,3/4/2006"}));
  ASSERT_EQ(stat("a.txt", &st), 0);
  EXPECT_EQ(st.st_mtime, 1141466400);
  EXPECT_EQ(ErrorOf({"FILE SETDATE,a.txt,31/31/2006"}), 14);
  EXPECT_EQ(ErrorOf({"FILE SETDATE,a.txt,,25:00"}), 14);
  EXPECT_FALSE(OkAfter({"FILE SETDATE,missing.txt,1/1/2001"}));
  // Listings give the date-time value, to the two seconds of packed dates.
  EXPECT_TRUE(OkAfter({"FILE SETDATE,a.txt,1/2/2005,13:14:15"}));
  const auto boxes = RunLines({"INFO @FILE(a.txt,TZF)"});
  EXPECT_EQ(boxes.at(0).Text, "a.txt|1|38354.6");
}

TEST_F(CommandsFiles, TheRootTopLevelFoldersCurrentFolderAndHomeAreNeverDeleted) {
  Write("sub/deeper/x.txt", "x");
  setenv("HOME", (Folder / "sub").c_str(), 1);
  for (const char* kept :
       {"", " ", "/", "//", "/.", "/..", "/tmp/..", "///./", "/tmp", "/tmp/", "/tmp/../tmp",
        "/usr/", ".", "./", "..", "../", "sub/..", "sub", "sub/deeper/../../sub/"})
    EXPECT_TRUE(IsProtectedFromDelete(kept)) << kept;
  for (const char* other : {"a", "./a", "sub/deeper", "sub/deeper/..x"})
    EXPECT_FALSE(IsProtectedFromDelete(other)) << other;
}

// Each way a delete could reach beyond the entry it names, tried in a scratch tree: the entry
// and the rest of the tree stay, and the OK flag is cleared as for any other failure. Wildcards
// that match top-level folders use ones that nobody but the system can touch anyway.
TEST_F(CommandsFiles, DeletesStayInsideTheNamedPath) {
  const std::string trash = (Folder / "trash").string();
  setenv("XDG_DATA_HOME", trash.c_str(), 1);
  Write("work/keep.txt", "k");
  Write("work/inner/keep.txt", "k");
  Write("target/precious.txt", "p");
  fs::create_directory_symlink(Folder / "target", "work/link");
  fs::current_path("work/inner");
  for (const char* line :
       {"FILE DELETE,.", "FILE DELETE,..", "DIRECTORY DELETE,.", "DIRECTORY DELETE,..",
        "DIRECTORY DELETE,../", "FILE DELETE,..,ALLOWUNDO", "DIRECTORY DELETE,..,ALLOWUNDO",
        "FILE DELETE,/pro?", "FILE DELETE,/sy*", "DIRECTORY DELETE,/proc/"}) {
    EXPECT_FALSE(OkAfter({line})) << line;
    EXPECT_EQ(Read("keep.txt"), "k") << line;
    EXPECT_EQ(Read("../keep.txt"), "k") << line;
  }
  EXPECT_FALSE(fs::exists(trash));
  fs::current_path(Folder);
  // A trailing slash on a link to a folder names the link: it goes, its target stays whole.
  EXPECT_TRUE(OkAfter({"DIRECTORY DELETE,work/link/"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status("work/link")));
  EXPECT_EQ(Read("target/precious.txt"), "p");
  fs::create_directory_symlink(Folder / "target", "work/link");
  EXPECT_TRUE(OkAfter({"FILE DELETE,work/link/"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status("work/link")));
  EXPECT_EQ(Read("target/precious.txt"), "p");
  // A recursive delete of a folder holding a link removes the link, not what it names.
  fs::create_directory_symlink(Folder / "target", "work/inner/link");
  EXPECT_TRUE(OkAfter({"DIRECTORY DELETE,work"}));
  EXPECT_FALSE(fs::exists("work"));
  EXPECT_EQ(Read("target/precious.txt"), "p");
}

TEST_F(CommandsFiles, ConfirmAndUndo) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  Write("keep.txt", "k");
  const std::string trash = (Folder / "data").string();
  setenv("XDG_DATA_HOME", trash.c_str(), 1);
  // The first box answers "Yes" only when the handler says so: RunLines answers 1 (not Yes).
  RunLines({"FILE DELETE,keep.txt,CONFIRM"});
  ASSERT_EQ(ShownBoxes.size(), 1u);
  EXPECT_EQ(ShownBoxes[0].Type, 36);
  EXPECT_TRUE(fs::exists("keep.txt"));
  EXPECT_TRUE(Engine.OkFlag);
  EXPECT_TRUE(OkAfter({"FILE DELETE,?.txt,ALLOWUNDO"}));
  EXPECT_FALSE(fs::exists("a.txt"));
  EXPECT_EQ(Read(trash + "/Trash/files/a.txt"), "a");
  EXPECT_EQ(Read(trash + "/Trash/files/b.txt"), "b");
  const std::string info = Read(trash + "/Trash/info/a.txt.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + (Folder / "a.txt").string() + "\nDeletionDate=", 0),
            0u)
      << info;
  // A second entry of the same name gets a name of its own.
  Write("a.txt", "again");
  EXPECT_TRUE(OkAfter({"FILE DELETE,a.txt,ALLOWUNDO"}));
  EXPECT_EQ(Read(trash + "/Trash/files/a.txt.2"), "again");
  unsetenv("XDG_DATA_HOME");
}

TEST_F(CommandsFiles, CopyKeepsTimeAndRefusesAFolderIntoItself) {
  Write("d/a.txt", "a");
  fs::last_write_time("d/a.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
  EXPECT_TRUE(OkAfter({"FILE COPY,d/a.txt,b.txt"}));
  EXPECT_EQ(fs::last_write_time("b.txt"), fs::last_write_time("d/a.txt"));
  EXPECT_FALSE(OkAfter({"FILE COPY,d,d/inner"}));
  EXPECT_FALSE(fs::exists("d/inner/inner"));
}

}  // namespace
