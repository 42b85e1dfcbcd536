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
pid_t StartWriter(const std::string& dir, int first) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::string firstText = std::to_string(first);
    execl(SAVE_WRITER_EXE, SAVE_WRITER_EXE, "write", dir.c_str(), firstText.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char ready[6] = {};
  size_t got = 0;
  while (got < 6) {
    ssize_t n = read(fds[0], ready + got, 6 - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  return got == 6 ? pid : -1;
}

int CheckSlot(const std::string& dir) {
  TCommandResult r = RunCommand(std::string(SAVE_WRITER_EXE) + " check " + dir);
  return r.Status == 0 ? std::stoi(r.Output) : -1;
}

TEST(SaveKill, ASaveKilledWhileItWritesLeavesAWholeSave) {
  TTempDir dir;
  // The old save.
  pid_t first = StartWriter(dir.Path(), 0);
  ASSERT_GT(first, 0);
  int last = -1;
  while (last < 0) last = CheckSlot(dir.Path());
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  last = CheckSlot(dir.Path());
  ASSERT_GE(last, 0);

  std::mt19937 random(12345);
  constexpr int kKills = 100;
  int newer = 0;
  for (int i = 1; i <= kKills; ++i) {
    const int base = i * 1000000;
    pid_t pid = StartWriter(dir.Path(), base);
    ASSERT_GT(pid, 0);
    if (i % 10 == 0) {
      // Every tenth writer is killed only once a save of its own is through, so that the run
      // shows newer saves surviving the kill however slow the machine is.
      while (CheckSlot(dir.Path()) < base) usleep(1000);
    } else {
      usleep(std::uniform_int_distribution<int>(0, 30000)(random));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    const int now = CheckSlot(dir.Path());
    SCOPED_TRACE(i);
    // The old save, or one this writer finished.
    ASSERT_TRUE(now == last || now >= base) << now << " after " << last;
    if (now != last) ++newer;
    last = now;
  }
  // Some writers got a save through before the kill.
  EXPECT_GE(newer, kKills / 10);
  RecordProperty("kills", kKills);
  RecordProperty("newer", newer);
  std::printf("%d kills, %d of them after a newer save was through\n", kKills, newer);
}

}  // namespace
}  // namespace e2e
