// A program for the script cases that start programs: child OUTFILE CODE [ARGS...] writes the
// name of its working folder, its nice value and then each argument on a line of OUTFILE, and
// ends with exit code CODE. The nice value is told relative to RAVELIN_TEST_BASE_NICE (that of the
// test run, which may itself run under nice); the lowest priority, 19, is told as it is.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 101;
  char folder[4096];
  std::string name = getcwd(folder, sizeof folder) ? folder : "?";
  name = name.substr(name.rfind('/') + 1);
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  const char* base = std::getenv("RAVELIN_TEST_BASE_NICE");
  if (base && nice != 19) nice -= std::atoi(base);
  std::fprintf(out, "%s\n%d\n", name.c_str(), nice);
  for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return std::atoi(argv[2]);
}
