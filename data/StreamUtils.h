#pragma once
// The two stream primitives of every data and save file: the compressed integer (a 32-bit value in
// 7-bit groups, most significant first, bit 7 set on every byte but the last) and the
// length-prefixed string. Reading goes through a bounded view of bytes; every read that would pass
// the end raises EReadError, so no reader ever looks outside its data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "media/FileUtils.h"
#include "media/SysUtils.h"

// A read-only view of bytes with a position. Copying it is cheap; Sub() gives a view confined to
// the next n bytes, which is how a chunk's payload is read without letting it see past its length.
class TReader {
 public:
  TReader() = default;
  TReader(const uint8_t* data, size_t size) : Begin(data), Pos(data), End(data + size) {}
  explicit TReader(const std::vector<uint8_t>& bytes) : TReader(bytes.data(), bytes.size()) {}

  size_t Position() const { return static_cast<size_t>(Pos - Begin); }
  size_t Size() const { return static_cast<size_t>(End - Begin); }
  size_t Remaining() const { return static_cast<size_t>(End - Pos); }
  bool AtEnd() const { return Pos >= End; }

  void Seek(size_t position) {
    if (position > Size()) Fail("seek past the end of the data");
    Pos = Begin + position;
  }
  void Skip(size_t n) {
    if (n > Remaining()) Fail("data ends early");
    Pos += n;
  }
  uint8_t ReadByte() {
    if (Pos == End) Fail("data ends early");
    return *Pos++;
  }
  void ReadBytes(void* dest, size_t n) {
    if (n > Remaining()) Fail("data ends early");
    if (n) std::memcpy(dest, Pos, n);
    Pos += n;
  }
  // The next n bytes, in place; the position moves past them.
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) Fail("data ends early");
    const uint8_t* p = Pos;
    Pos += n;
    return p;
  }
  // A view of the next n bytes on its own (position 0); this view's position does not move.
  TReader Sub(size_t n) const {
    if (n > Remaining()) Fail(kLengthPastEnd);
    return TReader(Pos, n);
  }
  const uint8_t* Current() const { return Pos; }

  [[noreturn]] static void Fail(const char* why);
  // What Fail is given for a length that runs past the end of the data.
  static constexpr const char* kLengthPastEnd = "a length runs past the end of the data";

 private:
  const uint8_t* Begin = nullptr;
  const uint8_t* Pos = nullptr;
  const uint8_t* End = nullptr;
};

// A growing byte buffer with a write position at its end.
class TWriter {
 public:
  // Whether records cut their per-condition and per-attribute sets as they save (as the editor
  // does), or write them as they are held (how a dumped file is built again byte for byte).
  bool TrimSets = true;
  // Whether records write the chunks their marks name as the marks say (how a dumped file is
  // built again as it was), or every field by its save default alone, as the program writes.
  bool FollowMarks = false;

  std::vector<uint8_t>& Bytes() { return Output; }
  const std::vector<uint8_t>& Bytes() const { return Output; }
  size_t Position() const { return Output.size(); }
  void WriteByte(uint8_t b) { Output.push_back(b); }
  void WriteBytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    Output.insert(Output.end(), p, p + n);
  }
  void WriteZeros(size_t n) { Output.resize(Output.size() + n, 0); }
  // Puts n bytes in front of what stands from position on (used to put a length before a payload
  // whose size was only known after writing it).
  void InsertAt(size_t position, const uint8_t* data, size_t n) {
    Output.insert(Output.begin() + static_cast<std::ptrdiff_t>(position), data, data + n);
  }

 private:
  std::vector<uint8_t> Output;
};

// Compressed integers. Reading has no byte limit: bits shifted out beyond 32 are lost, so a
// negative number written in 5 bytes reads back unchanged.
// From any source of bytes with ReadByte (which raises at the end of the data).
template <class TSource>
int32_t ReadBerIntegerFrom(TSource& source) {
  uint32_t result = 0;
  for (;;) {
    uint8_t b = source.ReadByte();
    result = (result << 7) | (b & 0x7Fu);
    if ((b & 0x80u) == 0) break;
  }
  return static_cast<int32_t>(result);
}
int32_t ReadBerIntegerSlow(TReader& r);
inline int32_t ReadBerInteger(TReader& r) {
  // Most integers in data files are below 128: one byte, no loop.
  if (!r.AtEnd() && *r.Current() < 0x80) return r.ReadByte();
  return ReadBerIntegerSlow(r);
}
// Writes the value in 1 to 5 bytes; WithLength puts one byte holding that count in front (the
// chunk length and payload of an integer field).
void WriteBerInteger(TWriter& w, int32_t value, bool withLength = false);
// Number of bytes the value takes.
int BerIntegerSize(int32_t value);
// Encodes into buf (at least 5 bytes); returns the count.
int EncodeBerInteger(int32_t value, uint8_t* buf);

// A compressed integer that counts bytes (or elements of at least unitSize bytes each) still to
// come: a negative count, or one that the remaining data cannot hold, is a read error.
size_t ReadBerCount(TReader& r, size_t unitSize = 1);

// Length-prefixed strings: a compressed byte count, then the bytes, no terminator.
std::string ReadBerString(TReader& r);
void ReadBerString(TReader& r, std::string& s);
void WriteBerString(TWriter& w, const std::string& s);

// The header string a data file begins with: anything else, or bytes that do not even hold a
// string, raises EReadError with the string table's text 65295.
void ReadFileHeader(TReader& r, const char* expected);
