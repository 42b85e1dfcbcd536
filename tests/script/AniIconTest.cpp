// Animated-cursor files made by the test, read and played frame by frame; malformed ones refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "script/aniicon.h"

namespace {

void App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

void U32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

QByteArray Chunk(const char* id, const QByteArray& data) {
  QByteArray out(id, 4);
  U32(out, static_cast<uint32_t>(data.size()));
  return out + data;
}

// A 16 x 16 icon file in one colour.
QByteArray IconFile(QColor color) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "ICO");
  return bytes;
}

struct TAniParts {
  std::vector<QByteArray> Frames;
  uint32_t FrameCount = 0;
  uint32_t DisplayRate = 4;
  QByteArray Rate, Seq;
  bool Info = false;
};

QByteArray MakeAni(const TAniParts& parts) {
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

TEST(AniIcon, FramesAreReadAndPlayedInOrder) {
  App();
  const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
  TAniParts parts;
  for (QColor c : colors) parts.Frames.push_back(IconFile(c));
  ASSERT_GE(parts.Frames[0].size(), 766);
  parts.FrameCount = 3;
  parts.Info = true;
  QByteArray rates;
  for (uint32_t r : {2u, 4u, 6u}) U32(rates, r);
  parts.Rate = rates;
  TAniIconFile file;
  file.LoadFromBytes(MakeAni(parts));
  EXPECT_EQ(file.Header().Frames, 3u);
  ASSERT_EQ(file.FrameCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(file.Frame(i).pixelColor(8, 8), colors[i]) << i;
  EXPECT_EQ(file.Rate(2), 6u);
  // Frame 0 lasts while its rate (2) is at least the tick counter: one tick, then the next.
  EXPECT_FALSE(file.Advance());
  EXPECT_TRUE(file.Advance());
  EXPECT_EQ(file.CurrentFrame(), 1);
  int ticks = 0;
  while (!file.Advance()) ++ticks;
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(file.CurrentFrame(), 2);
  while (!file.Advance()) {
  }
  EXPECT_EQ(file.CurrentFrame(), 0);  // a frame without an icon sends it back to the first
  EXPECT_EQ(file.SetFrame(70), 0);
  EXPECT_EQ(file.SetFrame(2), 2);
  EXPECT_EQ(file.SetFrame(5), 0);

  TAniIcon control(nullptr);
  control.AniFile().LoadFromBytes(MakeAni(parts));
  control.SetFrame(1);
  EXPECT_EQ(control.grab().toImage().pixelColor(8, 8), QColor(Qt::green));
}

TEST(AniIcon, ShortFrameEndsTheList) {
  App();
  TAniParts parts;
  parts.Frames = {IconFile(Qt::red), QByteArray(100, 'x'), IconFile(Qt::blue)};
  parts.FrameCount = 3;
  TAniIconFile file;
  file.LoadFromBytes(MakeAni(parts));
  EXPECT_EQ(file.FrameCount(), 1);
  EXPECT_EQ(file.Frame(0).pixelColor(8, 8), QColor(Qt::red));
}

TEST(AniIcon, MalformedFilesAreRefusedSafely) {
  App();
  TAniParts big;
  big.Frames = {IconFile(Qt::red)};
  big.FrameCount = 100000;  // far beyond the frame and rate tables
  big.Rate = QByteArray(4000, '\x7f');
  big.Seq = QByteArray(4000, '\x01');
  QByteArray farOffset = IconFile(Qt::red);
  farOffset[18] = '\x7f';  // the image offset of the entry far beyond the chunk
  TAniParts offset;
  offset.Frames = {farOffset};
  offset.FrameCount = 1;
  const QByteArray whole = MakeAni(big);
  const QByteArray cases[] = {
      QByteArray(), QByteArray("RIFF"), whole.left(30),         whole.left(whole.size() / 2),
      whole,        MakeAni(offset),    QByteArray(64, '\xff'),
  };
  for (const QByteArray& bytes : cases) {
    TAniIconFile file;
    file.LoadFromBytes(bytes);
    EXPECT_LE(file.FrameCount(), TAniIconFile::kMaxFrames);
    for (int i = 0; i < 200; ++i) file.Advance();
  }
  TAniIconFile file;
  file.LoadFromBytes(whole);
  EXPECT_EQ(file.Rate(0), 0x7f7f7f7fu);
  EXPECT_EQ(file.Rate(127), 0x7f7f7f7fu);
  EXPECT_EQ(file.Step(127), 0x01010101u);
  EXPECT_EQ(file.FrameCount(), 1);
}

TEST(AniIcon, OnlyAniFilesLoad) {
  App();
  QTemporaryDir dir;
  TAniIconFile file;
  EXPECT_FALSE(file.LoadFromFile(dir.filePath("missing.ani")));
  QFile other(dir.filePath("spin.cur"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("RIFF");
  other.close();
  EXPECT_FALSE(file.LoadFromFile(other.fileName()));
  EXPECT_FALSE(file.Loaded());
}

}  // namespace
