// libTavish.so as a host loads it: a script that shows no window loads neither the window module
// nor Qt's GUI libraries; the first script that needs the screen brings them in.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ravelin-compile/RavelinEncoder.h"

namespace {

using TRunScript = void (*)(const char* params, const char* script);

TRunScript LoadRunScript() {
  void* library = dlopen(TAVISH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << dlerror();
  return library ? reinterpret_cast<TRunScript>(dlsym(library, "RunScript")) : nullptr;
}

// True when a library whose file name holds the text is mapped into the process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TavishLibrary, WindowsComeOnlyWithTheFirstScriptThatNeedsThem) {
  const TRunScript run = LoadRunScript();
  ASSERT_NE(run, nullptr);
  const std::string folder = std::getenv("TMPDIR");
  const std::string out = folder + "/ravelin-library.txt";
  std::remove(out.c_str());

  // Counting, texts and files run on Qt Core alone.
  const std::string plain =
      EncodeScript({"%I = 0", "WHILE @GREATER(10,%I)", "%I = @SUCC(%I)", "WEND", "LIST CREATE,1",
                    "LIST ADD,1,count %I", "LIST SAVEFILE,1,%1"},
                   false);
  run(("host " + out).c_str(), plain.c_str());
  EXPECT_EQ(ReadFile(out), "count 10\r\n");
  EXPECT_FALSE(Mapped("libTavishGui.so"));
  EXPECT_FALSE(Mapped("libQt6Gui.so"));
  EXPECT_FALSE(Mapped("libQt6Widgets.so"));

  // The screen's width needs the window system (here Qt's offscreen platform).
  const std::string screen = EncodeScript(
      {"LIST CREATE,1", "LIST ADD,1,@SYSINFO(SCREENWIDTH)", "LIST SAVEFILE,1,%1"}, true);
  run(("host " + out).c_str(), screen.c_str());
  EXPECT_NE(ReadFile(out), "0\r\n");
  EXPECT_TRUE(Mapped("libTavishGui.so"));
  EXPECT_TRUE(Mapped("libQt6Widgets.so"));
  std::remove(out.c_str());
}

}  // namespace
