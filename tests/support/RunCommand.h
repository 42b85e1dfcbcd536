#pragma once
// Runs a command line through the shell for tests of the command-line tools, and gives back its
// exit status and standard output (standard error goes to the test's own stderr).
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct TCommandResult {
  int Status = -1;
  std::string Output;
};

inline TCommandResult RunCommand(const std::string& commandLine) {
  TCommandResult result;
  FILE* p = popen(commandLine.c_str(), "r");
  if (!p) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) result.Output.append(buf, n);
  int status = pclose(p);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
