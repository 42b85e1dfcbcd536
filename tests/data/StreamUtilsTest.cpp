/*
 * Pins down the byte formats that the data classes build on: variable-length integers,
 * length-prefixed strings, the bounded reader and whole-file access. Values go out through a
 * TWriter and the resulting bytes come back through a TReader, so a change to one side alone
 * breaks a round trip or an exact byte comparison. Truncated or oversized input must raise an
 * exception instead of giving a partial value. The file test works in its own temporary folder.
 */
#include "TempFolder.h"
#include "data/StreamUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Encode(int32_t v, bool withLength = false) {
  TWriter w;
  WriteBerInteger(w, v, withLength);
  return w.Bytes();
}

struct TBerCase {
  int32_t Value;
  std::vector<uint8_t> Bytes;
};

TEST(CompressedInteger, EncodesAndDecodesEachWidth) {
  // The rows sit on both sides of each width limit. A byte carries 7 bits, highest group first,
  // and its top bit says that another follows: 300 is 2 * 128 + 44, hence 0x82, 0x2C. Negative
  // values are encoded as their unsigned 32-bit pattern, so they take five bytes.
  const TBerCase cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {300, {0x82, 0x2C}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {2097151, {0xFF, 0xFF, 0x7F}},
      {2097152, {0x81, 0x80, 0x80, 0x00}},
      {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
      {268435456, {0x81, 0x80, 0x80, 0x80, 0x00}},
      {INT32_MAX, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
      {-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {INT32_MIN, {0x88, 0x80, 0x80, 0x80, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(Encode(c.Value), c.Bytes);
    EXPECT_EQ(BerIntegerSize(c.Value), static_cast<int>(c.Bytes.size()));
    TReader r(c.Bytes);
    EXPECT_EQ(ReadBerInteger(r), c.Value);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(CompressedInteger, LengthFormPutsTheByteCountFirst) {
  EXPECT_EQ(Encode(300, true), (std::vector<uint8_t>{0x02, 0x82, 0x2C}));
  EXPECT_EQ(Encode(-1, true), (std::vector<uint8_t>{0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST(CompressedInteger, ReadingKeepsOnlyTheLow32Bits) {
  // Six groups: the bits shifted out at the top are lost, as when the writer overflowed.
  std::vector<uint8_t> bytes{0xFF, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F};
  // The last five groups alone already supply 32 one bits; the first group would land at bit 35
  // and above.
  TReader r(bytes);
  EXPECT_EQ(ReadBerInteger(r), -1);
  // A leading 0x80 group adds nothing.
  std::vector<uint8_t> padded{0x80, 0x80, 0x05};
  TReader p(padded);
  EXPECT_EQ(ReadBerInteger(p), 5);
}

TEST(CompressedInteger, TruncatedIntegerIsAReadError) {
  // Both bytes have the continuation bit set, so the reader must ask for a third one.
  std::vector<uint8_t> bytes{0x81, 0x80};
  TReader r(bytes);
  EXPECT_THROW(ReadBerInteger(r), EReadError);
}

TEST(LengthPrefixedString, RoundTripsBytes) {
  TWriter w;
  // The explicit length of 7 keeps the embedded zero byte, which a plain literal would stop at.
  // With the two length bytes and the empty string, the total is 1 + 7 + 1 = 9.
  WriteBerString(w, std::string("H\xE9ros\0x", 7));
  WriteBerString(w, "");
  EXPECT_EQ(w.Bytes().size(), 9u);
  TReader r(w.Bytes());
  EXPECT_EQ(ReadBerString(r), std::string("H\xE9ros\0x", 7));
  EXPECT_EQ(ReadBerString(r), "");
  EXPECT_TRUE(r.AtEnd());
}

TEST(LengthPrefixedString, LengthPastTheEndIsRefusedBeforeAllocating) {
  const std::vector<std::vector<uint8_t>> bad = {
      {0x05, 'a', 'b'},                     // 5 bytes announced, 2 present
      {0x8F, 0xFF, 0xFF, 0xFF, 0x7F},       // -1
      {0x87, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},  // 2 GB
  };
  for (const auto& b : bad) {
    TReader r(b);
    EXPECT_THROW(ReadBerString(r), EReadError);
  }
}

TEST(Reader, SubViewIsConfinedToItsLength) {
  std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
  TReader r(bytes);
  r.Skip(1);
  TReader sub = r.Sub(2);
  EXPECT_EQ(sub.ReadByte(), 2);
  EXPECT_EQ(sub.ReadByte(), 3);
  EXPECT_THROW(sub.ReadByte(), EReadError);
  EXPECT_EQ(r.Position(), 1u);  // the outer view has not moved
  // One byte has been skipped, so four remain and a view of five must be refused.
  EXPECT_THROW(r.Sub(5), EReadError);
}

TEST(WholeFile, WriteReplacesThroughARenameAndReadGivesItBack) {
  test_support::TTempFolder folder("whole-file");
  std::string dir = folder.Path();
  std::string path = dir + "/whole-file-test.bin";
  WriteWholeFile(path, {1, 2, 3});
  // The second content is shorter than the first, so a leftover byte 3 would show up in the read.
  WriteWholeFile(path, {4, 5});
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{4, 5}));
  EXPECT_THROW(ReadWholeFile(dir + "/no-such-file"), EFOpenError);
  // A path below a plain file cannot be written: the write fails and says so, and the file
  // that stands in the way is left whole.
  EXPECT_THROW(WriteWholeFile(path + "/x.bin", {1}), EWriteError);
  EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{4, 5}));
}

}  // namespace
