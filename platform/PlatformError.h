#pragma once
// A failure of a system library under the platform layer: the library's error code (0 when it
// gives none) and its own name or text for it, which callers put into their messages.
#include <stdexcept>
#include <string>

class EPlatformError : public std::runtime_error {
 public:
  EPlatformError(int theCode, const std::string& theName)
      : std::runtime_error(theName), Code(theCode), Name(theName) {}
  int Code;
  std::string Name;
};
