// Animated-cursor files made by the test, read and played frame by frame; malformed ones refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "AniIconFixtures.h"
#include "script/aniicon.h"

using namespace ani_test;

namespace {

void App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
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

namespace {

// A parent in one colour that counts the paints of its own area.
class TCountingParent : public QWidget {
 public:
  TCountingParent() {
    resize(64, 64);
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(0, 255, 0)));
  }
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++Paints; }
};

// An icon of one frame: a red square in the middle of an otherwise clear 16 x 16 image.
QByteArray HollowIcon() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) image.setPixelColor(x, y, Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "ICO");
  return bytes;
}

TEST(AniIcon, SeeThroughIconShowsItsParentAndHasItRepaintUnderIt) {
  App();
  TAniParts parts;
  parts.Frames = {HollowIcon(), HollowIcon()};
  parts.FrameCount = 2;
  for (const bool seeThrough : {false, true}) {
    SCOPED_TRACE(seeThrough);
    TCountingParent parent;
    auto* icon = new TAniIcon(&parent);
    icon->setGeometry(10, 10, 32, 32);
    icon->setAutoFillBackground(true);
    icon->setPalette(QPalette(QColor(0, 0, 255)));
    icon->AniFile().LoadFromBytes(MakeAni(parts));
    icon->SetTransparent(seeThrough);
    parent.show();
    QApplication::processEvents();
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10 + 8, 10 + 8), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(10 + 1, 10 + 1), seeThrough ? QColor(0, 255, 0) : QColor(0, 0, 255));
    // A new frame has the parent repaint the area under a see-through icon.
    const int before = parent.Paints;
    icon->TimerTick();
    icon->SetFrame(1);
    QApplication::processEvents();
    EXPECT_EQ(parent.Paints > before, seeThrough);
  }
}

TEST(AniIcon, DesignModeShowsADashedOutline) {
  App();
  TAniIcon icon(nullptr);
  icon.resize(32, 32);
  const QImage plain = icon.grab().toImage();
  icon.Designing = true;
  const QImage outlined = icon.grab().toImage();
  int black = 0, other = 0;
  for (int x = 0; x < 32; ++x) {
    (outlined.pixelColor(x, 0) == QColor(Qt::black) ? black : other)++;
    (outlined.pixelColor(x, 31) == QColor(Qt::black) ? black : other)++;
  }
  // Dashes: black and gaps along the edges, nothing drawn inside.
  EXPECT_GT(black, 16);
  EXPECT_GT(other, 0);
  EXPECT_EQ(outlined.pixelColor(16, 16), plain.pixelColor(16, 16));
  EXPECT_NE(plain.pixelColor(0, 0), QColor(Qt::black));
}

}  // namespace
