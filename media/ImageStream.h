#pragma once
// Bounded reading of an image stream for the picture readers: every read is checked against what
// the stream still holds, and a short read raises the reader's own "invalid file" message.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <string>

#include "media/SysUtils.h"

class TImageStreamReader {
 public:
  TImageStreamReader(std::istream& Stream, const char* InvalidMessage)
      : Stream_(Stream), Invalid_(InvalidMessage) {
    std::streampos here = Stream_.tellg();
    if (here != std::streampos(-1)) {
      Stream_.seekg(0, std::ios::end);
      std::streampos end = Stream_.tellg();
      Stream_.seekg(here);
      if (end != std::streampos(-1) && end >= here) Remaining_ = static_cast<uint64_t>(end - here);
    }
    Stream_.clear();
  }

  // Bytes left from the current position (a very large number for a stream that cannot tell).
  uint64_t Remaining() const { return Remaining_; }

  [[noreturn]] void Fail() const { throw EInvalidGraphic(Invalid_); }

  void Read(void* Dest, size_t Count) {
    if (Count > Remaining_) Fail();
    Stream_.read(static_cast<char*>(Dest), static_cast<std::streamsize>(Count));
    if (static_cast<size_t>(Stream_.gcount()) != Count) Fail();
    Consume(Count);
  }

  // Reads up to Count bytes; gives how many were read.
  size_t ReadSome(void* Dest, size_t Count) {
    if (Count > Remaining_) Count = static_cast<size_t>(Remaining_);
    Stream_.read(static_cast<char*>(Dest), static_cast<std::streamsize>(Count));
    size_t got = static_cast<size_t>(Stream_.gcount());
    Consume(got);
    Stream_.clear();
    return got;
  }

  void Skip(uint64_t Count) {
    if (Count > Remaining_) Fail();
    if (Remaining_ != kUnknown) {
      Stream_.seekg(static_cast<std::streamoff>(Count), std::ios::cur);
      if (!Stream_) Fail();
      Consume(Count);
      return;
    }
    char scratch[4096];
    while (Count > 0) {
      size_t n = Count < sizeof(scratch) ? static_cast<size_t>(Count) : sizeof(scratch);
      Read(scratch, n);
      Count -= n;
    }
  }

  uint8_t U8() {
    uint8_t b;
    Read(&b, 1);
    return b;
  }
  uint16_t LE16() {
    uint8_t b[2];
    Read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  uint32_t LE32() {
    uint8_t b[4];
    Read(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  uint32_t BE32() {
    uint8_t b[4];
    Read(b, 4);
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
  }

 private:
  static constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();
  void Consume(uint64_t Count) {
    if (Remaining_ != kUnknown) Remaining_ -= Count;
  }
  std::istream& Stream_;
  const char* Invalid_;
  uint64_t Remaining_ = kUnknown;
};
