#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

std::vector<TShownBox> ShownBoxes;

namespace {

int RecordBox(const std::string& Caption, const std::string& Text, int Type) {
  ShownBoxes.push_back({Caption, Text, Type});
  return 1;
}

}  // namespace

std::vector<TShownBox> RunLines(const std::vector<std::string>& Lines, const char* Params) {
  ShownBoxes.clear();
  Engine.MessageBoxHandler = RecordBox;
  RunPlainScript(Params, Lines);
  return ShownBoxes;
}

void StartLine(const std::string& Text, size_t WordEnd) {
  Engine.ErrorCode = 0;
  Engine.Line = Text;
  Engine.Pos = WordEnd;
  Engine.ArgsRead = 0;
}

std::filesystem::path EmptyFolderForTest(const std::string& Prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (Prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
