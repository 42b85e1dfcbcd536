#pragma once
// The one reader of ravelin-run's input files (the script, the robot file), shared by the program
// and the robot module: the whole file, or the reason in English when it is missing, no regular
// file or cannot be read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

inline bool ReadInputFile(const std::string& path, std::string& text, std::string& why) {
  text.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = errno == ENOENT ? "it does not exist" : std::strerror(errno);
    return false;
  }
  struct stat st;
  why.clear();
  if (fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    why = "it is a folder";
  else if (!S_ISREG(st.st_mode))
    why = "it is not a regular file";
  char buffer[1 << 16];
  while (why.empty()) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return why.empty();
}
