// The display controls drawn to images at their own sizes and values, their pixels probed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <memory>
#include <stdexcept>

#include "script/ExtProgressBar.h"
#include "script/GradPnl.h"
#include "script/PellBtn.h"
#include "script/Scope.h"

namespace {

// QWidget objects need a live QApplication, so the one instance is made on the first call and an
// existing one is reused. argc and argv are static because QApplication keeps references to them
// for its whole life. The object is never deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QCoreApplication::instance()
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// Colours are packed with red in the low byte, blue in the third: 0xFF0000 gives QColor(0, 0,
// 255), which is blue, and 0x0000FF gives red.
QColor Rgb(uint32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// QWidget::grab renders through the widget's own painting, so the widget need not be shown first.
QImage Grab(QWidget& w) {
  return w.grab().toImage();
}

class DisplayControls : public ::testing::Test {
 protected:
  // Runs before each test body, so the application exists by the time a test constructs its first
  // widget.
  void SetUp() override { App(); }
};

TEST_F(DisplayControls, ScopeGridBaseLineAndTrace) {
  TScope scope(nullptr);
  scope.resize(100, 40);
  // The 15 asked for reads back as 14, and the probes rest on that spacing: rows 20 + 14 = 34 and
  // 20 - 14 = 6, columns 99 and 99 - 14 = 85.
  scope.SetGridsize(15);
  EXPECT_EQ(scope.Gridsize(), 14);
  const QImage& b = scope.Bitmap();
  // ASSERT rather than EXPECT, since the pixel probes below mean nothing on an image of another
  // size.
  ASSERT_EQ(b.size(), QSize(100, 40));
  // Base line at 40 - round(20) = 20, in the base colour; grid rows 14 apart from it.
  EXPECT_EQ(b.pixelColor(50, 20), Rgb(0x0000FF));
  EXPECT_EQ(b.pixelColor(50, 34), Rgb(0x008000));
  EXPECT_EQ(b.pixelColor(50, 6), Rgb(0x008000));
  EXPECT_EQ(b.pixelColor(99, 10), Rgb(0x008000));  // the rightmost grid column
  EXPECT_EQ(b.pixelColor(85, 10), Rgb(0x008000));
  EXPECT_EQ(b.pixelColor(50, 10), QColor(0, 0, 0));
  // The ticks are made by hand, so the result does not depend on elapsed time. Two ticks of two
  // pixels carry column 85 to 85 - 4 = 81.
  scope.Position = 100;
  scope.Tick();
  scope.Tick();
  // The trace climbs from the base line to the top at the right edge.
  EXPECT_EQ(scope.Bitmap().pixelColor(99, 0), Rgb(0x00FF00));
  // Everything moved two pixels left per tick: the old grid column at 85 is now at 81.
  EXPECT_EQ(scope.Bitmap().pixelColor(81, 10), Rgb(0x008000));
  EXPECT_EQ(scope.Bitmap().pixelColor(85, 10), QColor(0, 0, 0));
}

TEST_F(DisplayControls, ScopeIntervalAndActive) {
  TScope scope(nullptr);
  EXPECT_EQ(scope.size(), QSize(208, 120));
  // Setting the interval must not start the scope, and starting it must leave the interval as set.
  scope.SetInterval(1);
  EXPECT_FALSE(scope.Active());
  scope.SetActive(true);
  EXPECT_TRUE(scope.Active());
  EXPECT_EQ(scope.Interval(), 1);
}

TEST_F(DisplayControls, PieSectorsAndRim) {
  TSimplePie pie(nullptr);
  pie.resize(50, 50);
  // The test sets no colours, so these are the pie's defaults. The rim shades halve each channel:
  // 0xFF / 2 = 0x7F.
  const QColor base = Rgb(0xFF00FF), used = Rgb(0xFF0000);
  const QColor baseDark = Rgb(0x7F007F), usedDark = Rgb(0x7F0000);
  // ry = 19, rx = 24, centre (25, 20); the face spans rows 1..38, the rim 12 deep below.
  struct TProbe {
    // The used part starts at the left and sweeps over the top: 25 fills the upper left quarter,
    // 50 adds the upper right, 75 the lower right and 100 the lower left. The rim below follows
    // the face above it, so at 75 it is used at x = 40 and still base at x = 5.
    int Position;
    QPoint At;
    QColor Color;
  } kCases[] = {
      {0, {10, 15}, base},      {0, {40, 15}, base},       {0, {25, 44}, baseDark},
      {25, {10, 15}, used},     {25, {40, 15}, base},      {25, {10, 25}, base},
      {25, {25, 44}, baseDark}, {50, {40, 15}, used},      {50, {40, 25}, base},
      {75, {40, 25}, used},     {75, {10, 25}, base},      {75, {40, 38}, usedDark},
      {75, {5, 40}, baseDark},  {100, {10, 25}, used},     {100, {40, 25}, used},
      {100, {5, 40}, usedDark}, {100, {40, 38}, usedDark},
  };
  // One pie serves every case, so each SetPosition must also replace what the previous position
  // drew.
  for (const TProbe& c : kCases) {
    pie.SetPosition(c.Position);
    EXPECT_EQ(pie.Bitmap().pixelColor(c.At), c.Color)
        << "position " << c.Position << " at " << c.At.x() << "," << c.At.y();
  }
  // A position above the range is clamped to 100, not rejected.
  pie.SetPosition(150);
  EXPECT_EQ(pie.Position(), 100);
}

TEST_F(DisplayControls, PieRadiusEndIsRoundedHalfToEven) {
  // Ties are what set this apart from std::round, which would give 3 for 2.5 and -1 for -0.5.
  EXPECT_EQ(RoundEven(2.5), 2);
  EXPECT_EQ(RoundEven(3.5), 4);
  EXPECT_EQ(RoundEven(-0.5), 0);
}

TEST_F(DisplayControls, IndicatorSteps) {
  TIndicator level(nullptr);
  // Rows are 3 pixels high and counted from the top: row i is painted at y = 3i + 2 and 3i + 3,
  // with y = 3i + 4 left open. Row 8, the bottom one, starts at 26.
  level.resize(24, 30);  // ten rows, nine drawn
  const QColor fore = Rgb(0x00FF00), dark = Rgb(0x007F00), back(0, 0, 0);
  level.SetPosition(0);
  QImage shot = level.Draw();
  EXPECT_EQ(shot.pixelColor(6, 3 * 8 + 2), fore);  // the bottom row is always lit
  EXPECT_EQ(shot.pixelColor(6, 2), dark);
  EXPECT_EQ(shot.pixelColor(11, 2), dark);
  EXPECT_EQ(shot.pixelColor(12, 2), back);  // the middle column stays open
  EXPECT_EQ(shot.pixelColor(6, 4), back);   // the gap between rows
  level.SetPosition(100);
  shot = level.Draw();
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(shot.pixelColor(6, 3 * i + 3), fore) << i;
  // Rows from 8 - 4 = 4 downwards are lit, five in all with the bottom row that is lit even at 0.
  // Row 3 is therefore the last dark one.
  level.SetPosition(50);  // lit = round(8 * 0.5) = 4
  shot = level.Draw();
  EXPECT_EQ(shot.pixelColor(6, 3 * 3 + 2), dark);
  EXPECT_EQ(shot.pixelColor(6, 3 * 4 + 2), fore);
  level.resize(24, 5);  // one row: only the background
  shot = level.Draw();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(shot.pixelColor(x, y), back);
}

TEST_F(DisplayControls, ProgressColoursAndRange) {
  TwyrExtProgressBar bar(nullptr);
  bar.resize(150, 24);
  bar.SetColor(0x00FFFF);
  bar.SetSelectionColor(0xFF0000);
  bar.SetSmooth(true);
  // Half of 150 pixels is 75, so x = 10 lies well inside the filled part and x = 140 well beyond
  // it.
  bar.SetPosition(50);
  QImage shot = Grab(bar);
  EXPECT_EQ(shot.pixelColor(10, 12), Rgb(0xFF0000));
  EXPECT_EQ(shot.pixelColor(140, 12), Rgb(0x00FFFF));
  // Orientation 1 is vertical and fills from the bottom, so the selection colour is expected at y
  // = 140. The size is set after the orientation so that the probes have known dimensions.
  bar.SetOrientation(1);
  bar.resize(24, 150);
  shot = Grab(bar);
  EXPECT_EQ(shot.pixelColor(12, 140), Rgb(0xFF0000));
  EXPECT_EQ(shot.pixelColor(12, 10), Rgb(0x00FFFF));
  EXPECT_THROW(bar.SetMin(200), std::invalid_argument);
  try {
    bar.SetMax(-1);
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "TwyrExtProgressBar property out of range");
  }
  // The position was 50. Clamping it to the nearer end would give 10, but the expected result is
  // the new minimum.
  bar.SetRange(-10, 10);
  EXPECT_EQ(bar.Position(), -10);  // a lower minimum moves the position to it
  EXPECT_STREQ(TwyrExtProgressBar::Version(), "TwyrExtProgressBar v2.06");
}

QImage PaintGradient(TGradientPanel& panel, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // Gray is neither an end colour nor a blend of those used here, so a pixel the panel leaves
  // unpainted fails the comparison.
  image.fill(Qt::gray);
  QPainter p(&image);
  panel.PaintTo(p, w, h);
  return image;
}

TEST_F(DisplayControls, GradientEnds) {
  TGradientPanel panel(nullptr);
  panel.SetColorFrom(0x0000FF);  // red
  panel.SetColorTo(0xFF0000);    // blue
  panel.SetColorCount(8);
  const QColor red(255, 0, 0), blue(0, 0, 255);
  struct TProbe {
    TDirection Direction;
    QPoint First, Last;  // where the first and the last colour lie
    // Reversed directions keep the same two points and swap the expected colours: BottomToTop has
    // blue at row 0 and red at row 49. For the two corner directions the start colour, red, lies
    // in the named corner.
    QColor AtFirst, AtLast;
  } kCases[] = {
      {TDirection::TopToBottom, {25, 0}, {25, 49}, red, blue},
      {TDirection::BottomToTop, {25, 0}, {25, 49}, blue, red},
      {TDirection::LeftToRight, {0, 25}, {49, 25}, red, blue},
      {TDirection::RightToLeft, {0, 25}, {49, 25}, blue, red},
      {TDirection::EdgesToCenter, {0, 0}, {25, 25}, red, blue},
      {TDirection::CenterToEdges, {0, 0}, {25, 25}, blue, red},
      {TDirection::TopLeft, {49, 49}, {0, 0}, blue, red},
      {TDirection::BottomRight, {0, 0}, {49, 49}, blue, red},
  };
  for (const TProbe& c : kCases) {
    panel.SetDirection(c.Direction);
    const QImage shot = PaintGradient(panel, 50, 50);
    EXPECT_EQ(shot.pixelColor(c.First), c.AtFirst) << static_cast<int>(c.Direction);
    EXPECT_EQ(shot.pixelColor(c.Last), c.AtLast) << static_cast<int>(c.Direction);
  }
}

TEST_F(DisplayControls, GradientOfOneBand) {
  TGradientPanel panel(nullptr);
  panel.SetColorFrom(0x0000FF);
  panel.SetColorTo(0x00FF00);
  panel.SetColorCount(1);
  // One band in the start colour over the top half (step 50 / 2), the end colour below.
  const QImage shot = PaintGradient(panel, 50, 50);
  EXPECT_EQ(shot.pixelColor(10, 0), QColor(255, 0, 0));
  // Rows 23 and 24 pin the exact boundary: the band covers rows 0 to 23, one row fewer than the
  // step of 25.
  EXPECT_EQ(shot.pixelColor(10, 23), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(10, 24), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(49, 49), QColor(0, 255, 0));
}

TEST_F(DisplayControls, FloodFillStopsAtTheBorder) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  // With a one pixel pen the outline runs from 2 to 7 on both axes, and no brush is set, so the
  // inside stays white for the fill to start in.
  p.drawRect(2, 2, 5, 5);
  // The painter must let go of the image before the fill changes its pixels directly.
  p.end();
  FloodFillBorder(image, {4, 4}, qRgb(0, 0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixelColor(4, 4), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));
}

}  // namespace

namespace {

// The single red row on white makes the glyph's vertical place, and any recolouring, readable from
// one pixel.
QImage Glyph() {
  QImage glyph(8, 8, QImage::Format_RGB32);
  glyph.fill(Qt::white);
  for (int i = 0; i < 8; ++i) glyph.setPixelColor(i, 4, Qt::red);
  return glyph;
}

TEST_F(DisplayControls, BitButtonGlyphPlaceAndCaption) {
  TPellBitBtn button(nullptr);
  EXPECT_EQ(button.size(), QSize(40, 40));
  button.SetGlyph(Glyph());
  // Glyph only: centred both ways; its row 4 lies at 16 + 4.
  QImage shot = button.grab().toImage();
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
  // With a caption the glyph moves up to start at row 2 but stays centred across, so the red row
  // goes from y = 20 to y = 6.
  button.SetCaption(QStringLiteral("Go"));
  shot = button.grab().toImage();
  EXPECT_EQ(shot.pixelColor(20, 2 + 4), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(20, 20), QColor(Qt::red));
}

TEST_F(DisplayControls, BitButtonDisabledGlyphIsEmbossed) {
  const QColor face(192, 192, 192), light(255, 255, 255), dark(128, 128, 128);
  const QImage embossed = EmbossedGlyph(Glyph(), face, light, dark);
  // Red pixels turn into the dark shade, and white ones away from them take the face colour. The
  // light pixel at (3, 5) comes from the red one at (2, 4).
  EXPECT_EQ(embossed.pixelColor(3, 4), dark);
  EXPECT_EQ(embossed.pixelColor(3, 5), light);  // the highlight one pixel right and down
  EXPECT_EQ(embossed.pixelColor(3, 2), face);
  TPellBitBtn button(nullptr);
  button.SetGlyph(Glyph());
  button.setEnabled(false);
  const QImage shot = button.grab().toImage();
  EXPECT_NE(shot.pixelColor(20, 20), QColor(Qt::red));
}

TEST_F(DisplayControls, OneHotBitButton) {
  QWidget window;
  window.resize(100, 50);
  // The window owns both buttons and deletes them at the end of the test. The second is moved by
  // 50 because the buttons are 40 wide and would otherwise overlap.
  auto* first = new TPellBitBtn(&window);
  auto* second = new TPellBitBtn(&window);
  second->move(50, 0);
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  // sendEvent delivers the move synchronously, without a real cursor, so the hot state can be
  // checked right after the call.
  auto move = [](QWidget* w) {
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
  };
  move(first);
  EXPECT_TRUE(first->Hot());
  EXPECT_EQ(TPellBitBtn::HotButton(), first);
  // The first button gets no leave event from the test. It must lose its hot state merely because
  // another button became hot, as HotButton is shared by all of them.
  move(second);
  EXPECT_FALSE(first->Hot());
  EXPECT_TRUE(second->Hot());
  EXPECT_EQ(TPellBitBtn::HotButton(), second);
  // Disabling the hot button must clear the shared pointer as well as its own state, with no
  // further mouse event.
  second->setEnabled(false);
  EXPECT_FALSE(second->Hot());
  EXPECT_EQ(TPellBitBtn::HotButton(), nullptr);
}

TEST_F(DisplayControls, BitButtonClicksOnRelease) {
  TPellBitBtn button(nullptr);
  int clicks = 0;
  QObject::connect(&button, &TPellBitBtn::Clicked, [&] { ++clicks; });
  // Qt reports in buttons() the state after the event, so the left button is included on press and
  // absent on release, while button() names it in both.
  auto send = [&](QEvent::Type type) {
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &event);
  };
  send(QEvent::MouseButtonPress);
  EXPECT_TRUE(button.Pressed());
  send(QEvent::MouseButtonRelease);
  EXPECT_FALSE(button.Pressed());
  EXPECT_EQ(clicks, 1);
  button.SetDown(true);  // held down: the mouse does nothing
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  // The count is not reset, so 1 here means that the second press and release added nothing.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
