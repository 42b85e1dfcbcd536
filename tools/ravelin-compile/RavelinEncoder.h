#pragma once
// Compiling plain Ravelin script lines into the text that RunScript takes: the inverse of the
// runtime's decoding, in either line format.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class EEncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Digit format with the given 16-digit line key and 8-digit seed part. Lines end with CR LF.
std::string EncodeDigitScript(const std::vector<std::string>& lines, const std::string& key,
                              const std::string& seedPart);

// Legacy format with the given 8-digit seed part; nothing when some line would then hold a NUL,
// CR or LF byte.
std::optional<std::string> EncodeLegacyScript(const std::vector<std::string>& lines,
                                              const std::string& seedPart);

// Either format with a key and seed chosen for the text (the same text always gives the same
// output). In the legacy format the seed part is searched until no line holds a NUL, CR or LF
// byte; EEncodeError when there is none, or a line holds a NUL or a line break.
std::string EncodeScript(const std::vector<std::string>& lines, bool legacy);
