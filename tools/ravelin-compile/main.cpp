// ravelin-compile: plain Ravelin script text to the compiled text that RunScript takes.
#include <cstdio>
#include <cstring>
#include <string>

#include "ravelin-compile/RavelinEncoder.h"
#include "script/AtomicFile.h"
#include "script/ScriptLoader.h"

namespace {

// Returns the exit status for a bad command line, 2, so that main can return the call directly;
// failures to read, encode or write give 1.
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
    // A trailing -o with no value fails the i + 1 test, falls through to the '-' check below and
    // ends in the usage text.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      // The ++i consumes the value, so an output name may itself begin with '-'; a repeated -o
      // replaces the earlier name.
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

  std::string text, why;
  if (!ReadWholeFile(input, text, kWholeFileLimit, &why)) {
    std::fprintf(stderr, "ravelin-compile: %s: cannot read the script: %s\n", input.c_str(),
                 why.c_str());
    return 1;
  }
  // This check must come before the c_str() call below: a C string ends at its first NUL, so the
  // rest of the script would be dropped silently.
  if (text.find('\0') != std::string::npos) {
    std::fprintf(stderr, "ravelin-compile: %s: not a plain script: it holds a NUL byte\n",
                 input.c_str());
    return 1;
  }
  std::string compiled;
  try {
    // Encoding finishes in memory before the output is touched, so an EEncodeError leaves an
    // existing file as it was.
    compiled = EncodeScript(SplitScriptText(text.c_str()), legacy);
  } catch (const EEncodeError& e) {
    std::fprintf(stderr, "ravelin-compile: %s: %s\n", input.c_str(), e.what());
    return 1;
  }
  // Written through a temporary file, so a failure leaves any old file whole.
  if (!WriteFileAtomically(output, compiled)) {
    std::fprintf(stderr, "ravelin-compile: %s: cannot write the compiled script\n", output.c_str());
    return 1;
  }
  return 0;
}
