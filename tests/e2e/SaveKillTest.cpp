// A save killed at random moments while it writes: the slot always holds one whole save, the
// old one or a newer one, and it loads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "E2eSupport.h"

namespace e2e {
namespace {

// Starts the writer; returns its process id once it says it is ready.
pid_t StartWriter(const std::string& Dir, int First) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return -1;
  pid_t Pid = fork();
  if (Pid == 0) {
    dup2(Pipe[1], 1);
    close(Pipe[0]);
    close(Pipe[1]);
    std::string FirstText = std::to_string(First);
    execl(SAVE_WRITER_EXE, SAVE_WRITER_EXE, "write", Dir.c_str(), FirstText.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(Pipe[1]);
  char Ready[6] = {};
  size_t Got = 0;
  while (Got < 6) {
    ssize_t N = read(Pipe[0], Ready + Got, 6 - Got);
    if (N <= 0) break;
    Got += static_cast<size_t>(N);
  }
  close(Pipe[0]);
  return Got == 6 ? Pid : -1;
}

int CheckSlot(const std::string& Dir) {
  CommandResult R = RunCommand(std::string(SAVE_WRITER_EXE) + " check " + Dir);
  return R.Status == 0 ? std::stoi(R.Output) : -1;
}

TEST(SaveKill, ASaveKilledWhileItWritesLeavesAWholeSave) {
  TempDir Dir;
  // The old save.
  pid_t First = StartWriter(Dir.Path(), 0);
  ASSERT_GT(First, 0);
  int Last = -1;
  while (Last < 0) Last = CheckSlot(Dir.Path());
  kill(First, SIGKILL);
  waitpid(First, nullptr, 0);
  Last = CheckSlot(Dir.Path());
  ASSERT_GE(Last, 0);

  std::mt19937 Random(12345);
  constexpr int kKills = 100;
  int Newer = 0;
  for (int I = 1; I <= kKills; ++I) {
    const int Base = I * 1000000;
    pid_t Pid = StartWriter(Dir.Path(), Base);
    ASSERT_GT(Pid, 0);
    usleep(std::uniform_int_distribution<int>(0, 30000)(Random));
    kill(Pid, SIGKILL);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the writer ended on its own";
    const int Now = CheckSlot(Dir.Path());
    SCOPED_TRACE(I);
    // The old save, or one this writer finished.
    ASSERT_TRUE(Now == Last || Now >= Base) << Now << " after " << Last;
    if (Now != Last) ++Newer;
    Last = Now;
  }
  // The kills came at different moments of the writing: some writers got a save through.
  EXPECT_GT(Newer, 0);
  RecordProperty("kills", kKills);
  RecordProperty("newer", Newer);
  std::printf("%d kills, %d of them after a newer save was through\n", kKills, Newer);
}

}  // namespace
}  // namespace e2e
