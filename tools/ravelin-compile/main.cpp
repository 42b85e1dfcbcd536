// ravelin-compile: plain Ravelin script text to the compiled text that RunScript takes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "ravelin-compile/RavelinEncoder.h"
#include "script/ScriptLoader.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ravelin-compile PLAIN -o OUT [--legacy]\n"
               "  PLAIN     plain script text, one script line a line (LF or CR LF)\n"
               "  -o OUT    the compiled script to write\n"
               "  --legacy  write the legacy line format (its seed is chosen so that no line\n"
               "            holds a NUL, CR or LF byte) instead of the digit format\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  bool legacy = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "--legacy") == 0) {
      legacy = true;
    } else if (argv[i][0] == '-' || !input.empty()) {
      return Usage();
    } else {
      input = argv[i];
    }
  }
  if (input.empty() || output.empty()) return Usage();

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ravelin-compile: cannot read %s\n", input.c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find('\0') != std::string::npos) {
    std::fprintf(stderr, "ravelin-compile: %s holds a NUL byte\n", input.c_str());
    return 1;
  }
  std::string compiled;
  try {
    compiled = EncodeScript(SplitScriptText(text.c_str()), legacy);
  } catch (const EEncodeError& e) {
    std::fprintf(stderr, "ravelin-compile: %s: %s\n", input.c_str(), e.what());
    return 1;
  }
  // Written beside the target and renamed over it, so a failure leaves any old file whole.
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(compiled.data(), static_cast<std::streamsize>(compiled.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "ravelin-compile: cannot write %s\n", output.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "ravelin-compile: cannot write %s\n", output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
