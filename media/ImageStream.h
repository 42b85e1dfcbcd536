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
  TImageStreamReader(std::istream& stream, const char* invalidMessage)
      : Stream(stream), Invalid(invalidMessage) {
    std::streampos here = Stream.tellg();
    if (here != std::streampos(-1)) {
      Stream.seekg(0, std::ios::end);
      std::streampos end = Stream.tellg();
      Stream.seekg(here);
      if (end != std::streampos(-1) && end >= here) BytesLeft = static_cast<uint64_t>(end - here);
    }
    Stream.clear();
  }

  // Bytes left from the current position (a very large number for a stream that cannot tell).
  uint64_t Remaining() const { return BytesLeft; }

  [[noreturn]] void Fail() const { throw EInvalidGraphic(Invalid); }

  void Read(void* dest, size_t count) {
    if (count > BytesLeft) Fail();
    Stream.read(static_cast<char*>(dest), static_cast<std::streamsize>(count));
    if (static_cast<size_t>(Stream.gcount()) != count) Fail();
    Consume(count);
  }

  // Reads up to Count bytes; gives how many were read.
  size_t ReadSome(void* dest, size_t count) {
    if (count > BytesLeft) count = static_cast<size_t>(BytesLeft);
    Stream.read(static_cast<char*>(dest), static_cast<std::streamsize>(count));
    size_t got = static_cast<size_t>(Stream.gcount());
    Consume(got);
    Stream.clear();
    return got;
  }

  void Skip(uint64_t count) {
    if (count > BytesLeft) Fail();
    if (BytesLeft != kUnknown) {
      Stream.seekg(static_cast<std::streamoff>(count), std::ios::cur);
      if (!Stream) Fail();
      Consume(count);
      return;
    }
    char scratch[4096];
    while (count > 0) {
      size_t n = count < sizeof(scratch) ? static_cast<size_t>(count) : sizeof(scratch);
      Read(scratch, n);
      count -= n;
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
  void Consume(uint64_t count) {
    if (BytesLeft != kUnknown) BytesLeft -= count;
  }
  std::istream& Stream;
  const char* Invalid;
  uint64_t BytesLeft = kUnknown;
};
