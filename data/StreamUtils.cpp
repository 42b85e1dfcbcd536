/*
 * Turns integers and strings into their compressed stream form and back. A string read gets its
 * length from ReadBerCount, which checks it against the bytes left before any are taken; integer
 * writes encode into a small stack buffer, then append it. A failed read throws EReadError and
 * does not rewind the reader.
 */
#include "data/StreamUtils.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "resources/ResourceStrings.h"

void TReader::Fail(const char* why) {
  throw EReadError(std::string("Stream read error: ") + why);
}

int32_t ReadBerIntegerSlow(TReader& r) {
  return ReadBerIntegerFrom(r);
}

int EncodeBerInteger(int32_t value, uint8_t* buf) {
  // Unsigned, so the shifts bring in zeros: -1 takes five bytes, 8F FF FF FF 7F.
  uint32_t v = static_cast<uint32_t>(value);
  int n = 1;
  // The highest non-zero group sets the length, and zero keeps n at 1. For 200 the groups are 1
  // and 72, giving 81 48.
  for (int k = 1; k <= 4; ++k)
    if ((v >> (7 * k)) != 0) n = k + 1;
  for (int k = n - 1; k >= 1; --k) *buf++ = static_cast<uint8_t>(((v >> (7 * k)) & 0x7Fu) | 0x80u);
  *buf = static_cast<uint8_t>(v & 0x7Fu);
  return n;
}

int BerIntegerSize(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  if (v < (1u << 7)) return 1;
  if (v < (1u << 14)) return 2;
  if (v < (1u << 21)) return 3;
  if (v < (1u << 28)) return 4;
  return 5;
}

void WriteBerInteger(TWriter& w, int32_t value, bool withLength) {
  // One byte for the count and up to five for the value.
  uint8_t buf[6];
  int n = EncodeBerInteger(value, buf + 1);
  if (withLength) {
    buf[0] = static_cast<uint8_t>(n);
    w.WriteBytes(buf, static_cast<size_t>(n) + 1);
  } else {
    w.WriteBytes(buf + 1, static_cast<size_t>(n));
  }
}

size_t ReadBerCount(TReader& r, size_t unitSize) {
  int32_t n = ReadBerInteger(r);
  if (n < 0) TReader::Fail("negative length or count");
  // Dividing the remainder avoids the overflow that multiplying n by unitSize could cause.
  if (unitSize != 0 && static_cast<size_t>(n) > r.Remaining() / unitSize)
    TReader::Fail("a length or count runs past the end of the data");
  return static_cast<size_t>(n);
}

void ReadBerString(TReader& r, std::string& s) {
  size_t n = ReadBerCount(r);
  const uint8_t* p = r.Take(n);
  s.assign(reinterpret_cast<const char*>(p), n);
}

std::string ReadBerString(TReader& r) {
  std::string s;
  ReadBerString(r, s);
  return s;
}

void WriteBerString(TWriter& w, const std::string& s) {
  WriteBerInteger(w, static_cast<int32_t>(s.size()));
  w.WriteBytes(s.data(), s.size());
}

void ReadFileHeader(TReader& r, const char* expected) {
  std::string header;
  try {
    header = ReadBerString(r);
  } catch (const EReadError&) {
    // Bytes that do not even hold a string are no more the right header than another string.
    throw EReadError(LoadResString(65295));
  }
  if (header != expected) throw EReadError(LoadResString(65295));
}
