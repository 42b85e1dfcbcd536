// LIST and the list functions in-process: error codes, the saved file's bytes, list elements of
// a dialog, and the clipboard object's nesting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "StandInDialogs.h"
#include "script/AtomicFile.h"
#include "script/Commands.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/PellClipboard.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

namespace {

namespace fs = std::filesystem;

int ErrorOf(const std::vector<std::string>& lines) {
  RunLines(lines);
  return Engine.ErrorCode;
}

// Each case is a script whose last line is meant to fail. Code 4 covers a list that does not
// exist, a number that cannot be created and an unknown LIST word, 2 a missing parameter, and 19 a
// bad index: with the single item a only index 0 exists, so SEEK to 1 or -1 fails.
TEST(CommandsList, Errors) {
  struct {
    std::vector<std::string> Lines;
    int Error;
  } cases[] = {
      {{"LIST ADD,1,x"}, 4},
      {{"LIST CREATE,1", "LIST CREATE,1"}, 4},
      {{"LIST CREATE,0"}, 4},
      {{"LIST CREATE,17"}, 4},
      {{"LIST CREATE,name"}, 4},
      {{"LIST CREATE,1", "LIST SHUFFLE,1"}, 4},
      {{"LIST CREATE,1", "LIST EATE,1"}, 4},  // inside the keyword string, at no keyword
      {{"LIST"}, 2},
      {{"LIST ADD"}, 2},
      {{"LIST CREATE,1", "LIST ADD,1,a", "LIST SEEK,1,1"}, 19},
      {{"LIST CREATE,1", "LIST ADD,1,a", "LIST SEEK,1,-1"}, 19},
      {{"LIST CREATE,1", "LIST ADD,1,a", "LIST SEEK,1,x"}, 19},
      {{"LIST CREATE,1", "LIST DELETE,1"}, 19},
      {{"LIST CREATE,1", "%A = @ITEM(1,5)", "LIST INSERT,1,x"}, 19},
      {{"LIST CREATE,1", "LIST APPEND,1,2"}, 4},
      {{"LIST CREATE,1", "LIST APPEND,1"}, 2},
      {{"LIST CREATE,1", "LIST LOADFILE,1"}, 2},
      {{"LIST CREATE,1", "LIST SAVEFILE,1"}, 2},
      {{"LIST CREATE,1", "LIST CLOSE,1", "LIST ADD,1,x"}, 4},
      {{"INFO @COUNT(1)"}, 4},
      {{"INFO @COUNT(name)"}, 4},
      {{"INFO @TEXT()"}, 4},
      {{"INFO @NEXT(16)"}, 4},
  };
  // Each call must start without the lists of the call before: were list 1 still there, LIST
  // CREATE,1 would fail with 4 and the cases that expect 2 or 19 could not pass.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Lines), c.Error) << c.Lines.back();
}

// Follows the current index through one script, so each box depends on the lines before it. @ITEM
// does more than read: it moves the index to the number given, even past the end.
TEST(CommandsList, IndexRules) {
  const auto boxes = RunLines({
      "LIST CREATE,1",
      "LIST ADD,1,a",
      "LIST ADD,1,b",
      "LIST SEEK,1,1",
      // Deleting the last item moves the index back; deleting another keeps it.
      "LIST DELETE,1",
      "INFO @INDEX(1) @TEXT(1)",
      // PUT without a valid current item adds.
      "%A = @ITEM(1,4)",
      "LIST PUT,1,c",
      "INFO @INDEX(1) @TEXT(1)",
      // CLEAR returns to 0; INSERT at the end appends.
      "LIST CLEAR,1",
      "LIST INSERT,1,z",
      "INFO @INDEX(1) @TEXT(1) [@ITEM(1,3)][@OK()]",
      // ASSIGN takes another list's items or the text itself.
      "LIST CREATE,2",
      "LIST ASSIGN,2,1",
      "LIST ASSIGN,1,17",
      "INFO @TEXT(2)/@TEXT(1)",
  });
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].Text, "0 a");
  // @ITEM(1,4) set the index to 4 while the list held only a. PUT then added c as the second item
  // and left the index at 4.
  EXPECT_EQ(boxes[1].Text, "4 a\r\nc");
  // The functions are worked out from left to right: @INDEX gives 0 before @ITEM(1,3) moves the
  // index, and @OK is empty because that item does not exist.
  EXPECT_EQ(boxes[2].Text, "0 z [][]");
  EXPECT_EQ(boxes[3].Text, "z/17");
}

TEST(CommandsList, SavedFilesEndEveryLineWithCrLf) {
  const fs::path folder = fs::temp_directory_path() / "list-save";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "out.txt").string();
  std::ofstream(folder / "in.txt", std::ios::binary) << "x\ny\r\nz\rlast";
  RunLines({"LIST CREATE,1", "LIST LOADFILE,1," + (folder / "in.txt").string(),
            "LIST SAVEFILE,1," + file, "LIST LOADFILE,1," + (folder / "in.txt").string() + "|5",
            "INFO @TEXT(1)", "LIST LOADFILE,1," + (folder / "none.txt").string(),
            "INFO [@OK()] @COUNT(1)"});
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, text));
  // LF, CRLF and a lone CR each ended a line on loading, giving four items. Saving writes CRLF
  // after the last one too, while @TEXT puts none there.
  EXPECT_EQ(text, "x\r\ny\r\nz\r\nlast\r\n");
  ASSERT_EQ(ShownBoxes.size(), 2u);
  EXPECT_EQ(ShownBoxes[0].Text, "z\r\nlast");  // from byte 5 on
  EXPECT_EQ(ShownBoxes[1].Text, "[] 2");       // a missing file leaves the list
  // Just in.txt and out.txt remain, so saving left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  fs::remove_all(folder);
}

TEST(CommandsList, ElementsOfTheCurrentDialog) {
  RunLines({"REM"});
  auto owned = std::make_unique<TStandInDialogs>();
  // Taken before the move: the pointer changes hands but the object stays where it is, so e is
  // valid until Dialogs is reset at the end.
  TStandInList& e = owned->List;
  Engine.Dialogs = std::move(owned);
  RunCommandLine(CmdList, "LIST ADD,Box,b");
  RunCommandLine(CmdList, "LIST ADD,Box,a");
  RunCommandLine(CmdList, "LIST DROPFILES,Box");
  EXPECT_EQ(e.Lines, (std::vector<std::string>{"b", "a", "/a/one", "/b/two"}));
  EXPECT_EQ(e.Selected, 0);
  // @ITEM selects index 2 as it reads, so @INDEX after it gives 2 and the DELETE below removes
  // /a/one. /b/two then slides into index 2, and the selection stays there.
  EXPECT_EQ(Evaluate("@ITEM(Box,2)|@INDEX(Box)|@COUNT(Box)"), "/a/one|2|4");
  RunCommandLine(CmdList, "LIST DELETE,Box");
  EXPECT_EQ(e.Lines, (std::vector<std::string>{"b", "a", "/b/two"}));
  EXPECT_EQ(e.Selected, 2);
  // Sorting and reversing are for script lists only.
  RunCommandLine(CmdList, "LIST SORT,Box");
  EXPECT_EQ(Engine.ErrorCode, 4);
  RunCommandLine(CmdList, "LIST REVERSE,Box");
  EXPECT_EQ(Engine.ErrorCode, 4);
  RunCommandLine(CmdList, "LIST ADD,Other,x");
  EXPECT_EQ(Engine.ErrorCode, 4);
  Engine.Dialogs.reset();
}

TEST(PellClipboard, NestedOpensEmptyOnce) {
  ASSERT_NE(EnsureApplication(), nullptr);
  QClipboard* system = QApplication::clipboard();
  auto* before = new QMimeData;
  before->setText(QStringLiteral("old"));
  before->setData(QStringLiteral("application/x-old"), "o");
  // The clipboard takes ownership of before, so the test must not delete it.
  system->setMimeData(before);

  TPellClipboard clipboard;
  clipboard.Close();  // not open: ignored
  EXPECT_EQ(clipboard.OpenCount(), 0);
  clipboard.Open();
  clipboard.Open();
  // Writes inside the openings gather in one set: second replaces first because both are text,
  // while x-mine, another format, stays beside it.
  EXPECT_TRUE(clipboard.SetAsText("first"));
  EXPECT_TRUE(clipboard.SetBuffer(QStringLiteral("application/x-mine"), "m"));
  EXPECT_TRUE(clipboard.SetAsText("second"));
  EXPECT_EQ(clipboard.OpenCount(), 2);
  clipboard.Close();
  EXPECT_EQ(clipboard.OpenCount(), 1);
  clipboard.Close();
  EXPECT_EQ(clipboard.OpenCount(), 0);
  const QMimeData* now = system->mimeData();
  EXPECT_EQ(now->text(), QStringLiteral("second"));
  EXPECT_TRUE(now->hasFormat(QStringLiteral("application/x-mine")));
  EXPECT_FALSE(now->hasFormat(QStringLiteral("application/x-old")));
  // Outside an opening every write replaces the whole clipboard.
  EXPECT_TRUE(clipboard.SetAsText("alone"));
  EXPECT_FALSE(clipboard.HasFormat(QStringLiteral("application/x-mine")));
  EXPECT_EQ(clipboard.GetAsText(), "alone");
  EXPECT_TRUE(clipboard.Clear());
  EXPECT_FALSE(clipboard.HasFormat(kClipboardText));
  EXPECT_EQ(clipboard.GetAsText(), "");
}

}  // namespace
