/*
 * Packs byte arrays into nested RIFF chunks: U32 and Chunk do the encoding, and MakeAni puts
 * header, optional tables and icons in order.
 */
#pragma once
// Animated-cursor files made from their parts, for the tests and the fuzz target's seeds.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

namespace ani_test {

// Lowest byte first, as RIFF stores numbers: 36 becomes 24 00 00 00 in hex.
inline void U32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The size counts the data alone, without the eight bytes of id and size.
inline QByteArray Chunk(const char* id, const QByteArray& data) {
  QByteArray out(id, 4);
  U32(out, static_cast<uint32_t>(data.size()));
  return out + data;
}

// A 16 x 16 icon file in one colour.
inline QByteArray IconFile(QColor color) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "ICO");
  return bytes;
}

// FrameCount goes into the header as given, not taken from Frames, so a file can claim more frames
// than it holds. An empty Rate or Seq leaves its chunk out.
struct TAniParts {
  std::vector<QByteArray> Frames;
  uint32_t FrameCount = 0;
  uint32_t DisplayRate = 4;
  QByteArray Rate, Seq;
  bool Info = false;
};

inline QByteArray MakeAni(const TAniParts& parts) {
  // Nine 32-bit fields make 36 bytes, and the first field states that size.
  QByteArray anih;
  for (uint32_t v :
       {36u, parts.FrameCount, parts.FrameCount, 0u, 0u, 0u, 0u, parts.DisplayRate, 1u})
    U32(anih, v);
  QByteArray body("ACON", 4);
  if (parts.Info)
    body += Chunk("LIST", QByteArray("INFO", 4) + Chunk("INAM", QByteArray("Spin\0\0", 6)) +
                              Chunk("IART", QByteArray("Us\0\0", 4)));
  body += Chunk("anih", anih);
  if (!parts.Rate.isEmpty()) body += Chunk("rate", parts.Rate);
  if (!parts.Seq.isEmpty()) body += Chunk("seq ", parts.Seq);
  QByteArray frames("fram", 4);
  for (const QByteArray& f : parts.Frames) frames += Chunk("icon", f);
  body += Chunk("LIST", frames);
  return Chunk("RIFF", body);
}

}  // namespace ani_test
