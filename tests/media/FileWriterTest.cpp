/*
 * Runs the shared atomic-writer cases against ReplaceFileContents, then checks what they leave to
 * this file: making missing folders on request, and refusals by writers and readers. The shared
 * cases reach the code only through the name and three callables given below. The refusal tests
 * walk a table of paths and expect the exception's message to hold both the quoted path and the
 * reason.
 */
#include <gtest/gtest.h>

#include "AtomicWriterCases.h"
#include "media/FileUtils.h"
#include "media/SysUtils.h"

namespace {

INSTANTIATE_TEST_SUITE_P(Media, AtomicWriterTest,
                         testing::Values(TWriterUnderTest{
                             "ReplaceFileContents",
                             [](const std::string& path, const std::string& data) {
                               return ReplaceFileContents(path, data);
                             },
                             [](const std::string& path) { return TemporaryFilePrefix(path); },
                             [](const std::string& path, uint64_t limit) {
                               // The callable answers yes or no, so a refusal to read becomes
                               // false; an exception of another type still escapes and fails the
                               // case.
                               try {
                                 ReadWholeFile(path, limit);
                                 return true;
                               } catch (const EFOpenError&) {
                                 return false;
                               }
                             }}));

// Save folders are the program's own: their writer makes them when they are missing.
class SaveFolderWriterTest : public AtomicWriterTest {};

TEST_F(SaveFolderWriterTest, MissingFolderIsMadeWhenTheCallerAsks) {
  // Two nested folders, so making just the last level would not be enough.
  const std::string path = Dir + "saves/slot/Save01.lsd";
  ASSERT_TRUE(ReplaceFileContents(path, "save", TMissingFolder::kMake));
  EXPECT_EQ(Read(path), "save");
}

TEST(FileWriter, RefusalNamesTheFileAndTheReason) {
  const std::string folder = testing::TempDir();
  const struct {
    // TempDir ends in a separator, so the bare folder is a path with an empty last part.
    std::string Path;
    const char* Reason;
  } cases[] = {{folder, "no file name"},
               {folder + "/.", "it is a folder"},
               {folder + "/no-such-folder/x.bin", "its folder does not exist"}};
  for (const auto& c : cases) {
    try {
      WriteStringToFile(c.Path, "x");
      ADD_FAILURE() << c.Path;
    } catch (const EWriteError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"" + c.Path + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
  }
}

// Readers that open a file as a stream (pictures) refuse what is no regular file the same way.
TEST_F(SaveFolderWriterTest, ReadRefusalsNameTheFileAndTheReason) {
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened it
  // before checking its kind could hang here.
  ASSERT_EQ(mkfifo((Dir + "pipe.png").c_str(), 0644), 0);
  // One byte over the limit of 99 passed below.
  ASSERT_TRUE(ReplaceFileContents(Dir + "big.lmu", std::string(100, 'x')));
  const struct {
    std::string Path;
    const char* Reason;
    bool Stream;
  } cases[] = {{Dir + "pipe.png", "it is a named pipe (FIFO)", true},
               {Dir + "pipe.png", "it is a named pipe (FIFO)", false},
               {Dir, "it is a folder", true},
               {Dir + "big.lmu", "larger than 99 bytes", false}};
  for (const auto& c : cases) {
    try {
      if (c.Stream)
        OpenInputFile(c.Path);
      else
        ReadWholeFile(c.Path, 99);
      ADD_FAILURE() << c.Path;
    } catch (const EFOpenError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"" + c.Path + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
  }
}

}  // namespace
