#pragma once
// The runtime's exception classes. Failures are reported by raising; every message is UTF-8 text
// fit to show to a person (stderr, a message box).
#include <stdexcept>
#include <string>

// The general exception: a message and nothing else.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // The file the failure concerns, when the reader or writer that failed knows it (empty
  // otherwise); the message stays the runtime's own text, for its message boxes.
  std::string FileName;
  // What the reader found wrong, in a few English words, when it knows more than its text says
  // ("the data chunk is cut short"); empty otherwise.
  std::string Reason;
};

// A stream could not give the bytes asked of it (end of data, bad length), or a data file is not
// what its reader expects.
class EReadError : public Exception {
 public:
  EReadError() : Exception("Stream read error") {}
  explicit EReadError(const std::string& message) : Exception(message) {}
};

// A stream could not be written.
class EWriteError : public Exception {
 public:
  explicit EWriteError(const std::string& message) : Exception(message) {}
};

// A file could not be opened; the message names it.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& message) : Exception(message) {}
  // Why it could not be opened, in a few English words ("it does not exist"); empty when the
  // message says no more than that it could not be.
  std::string Why;
};

// A picture file that cannot be decoded, or a bitmap of the wrong kind.
class EInvalidGraphic : public Exception {
 public:
  explicit EInvalidGraphic(const std::string& message) : Exception(message) {}
};

// The decoder of movies and MP3 music could not play a file: its error code and text.
class EDirectShowError : public Exception {
 public:
  EDirectShowError(int code, const std::string& text)
      : Exception("Erreur de DirectShow\r(" + text + ")"), Code(code) {}
  int Code;
};
