#pragma once
// A failure of a system library under the platform layer: the library's error code (0 when it
// gives none) and its own name or text for it, which callers put into their messages.
#include <stdexcept>
#include <string>

class EPlatformError : public std::runtime_error {
 public:
  EPlatformError(int TheCode, const std::string& TheName)
      : std::runtime_error(TheName), Code(TheCode), Name(TheName) {}
  int Code;
  std::string Name;
};
