#include <gtest/gtest.h>

#include "AtomicWriterCases.h"
#include "script/AtomicFile.h"

namespace {

INSTANTIATE_TEST_SUITE_P(Script, AtomicWriterTest,
                         testing::Values(TWriterUnderTest{
                             "WriteFileAtomically",
                             [](const std::string& path, const std::string& data) {
                               return WriteFileAtomically(path, data);
                             },
                             [](const std::string& path) {
                               return TAtomicFile::TemporaryPrefix(path);
                             },
                             [](const std::string& path, uint64_t limit) {
                               std::string data;
                               return ReadWholeFile(path, data, limit);
                             }}));

// A file opened for reading and then written goes on in a copy: through a link, the copy is of
// the file the link names, and the link stays.
class ScriptWriterTest : public AtomicWriterTest {};

TEST_F(ScriptWriterTest, CopyOfTheOldContentFollowsTheLink) {
  ASSERT_TRUE(WriteFileAtomically(Dir + "file.txt", "old"));
  ASSERT_EQ(symlink("file.txt", (Dir + "link.txt").c_str()), 0);
  TAtomicFile file;
  ASSERT_TRUE(file.Open(Dir + "link.txt", true));
  std::fseek(file.File(), 0, SEEK_END);
  ASSERT_TRUE(file.Write("+new"));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read(Dir + "file.txt"), "old+new");
  EXPECT_TRUE(S_ISLNK(ModeOf(Dir + "link.txt")));
}

}  // namespace
