/*
 * Draws a scrolling trace, a pie with a side wall and a meter of stacked bars, each into an
 * off-screen image that paintEvent copies to the widget. The trace's image is its only record of
 * past values: a timer shifts it left and adds the newest value at the right, while a resize or a
 * new baseline or grid size redraws it empty. The pie is redrawn by its setters and on resize, so
 * painting only copies it. The meter's setters just request a repaint, and the image is built
 * again during each paint.
 */
#include "script/Scope.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <vector>

#include "script/ScriptApp.h"

namespace {

QPen PenOf(uint32_t color) {
  QPen pen(DisplayColor(color));
  pen.setWidth(1);
  return pen;
}

// At least 1 x 1 even for an empty widget, since a QPainter cannot open on a null image.
QImage NewBitmap(QSize size) {
  QImage image(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

}  // namespace

// Fills outwards from the seed through the four direct neighbours until it meets the border
// colour; a seed outside the image or on the border fills nothing. An explicit stack keeps large
// areas from causing deep recursion.
void FloodFillBorder(QImage& image, QPoint at, QRgb border, QRgb fill) {
  const int w = image.width(), h = image.height();
  if (!image.rect().contains(at)) return;
  // Forcing full alpha on both sides makes the border test compare red, green and blue only.
  border |= 0xFF000000u;
  fill |= 0xFF000000u;
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::vector<QPoint> stack{at};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h) continue;
    // The marks are what ends the loop: filled pixels are not border pixels, so neighbours would
    // otherwise push each other forever.
    uint8_t& mark = seen[static_cast<size_t>(p.y()) * w + p.x()];
    if (mark || (image.pixel(p) | 0xFF000000u) == border) continue;
    mark = 1;
    image.setPixel(p, fill);
    stack.push_back({p.x() + 1, p.y()});
    stack.push_back({p.x() - 1, p.y()});
    stack.push_back({p.x(), p.y() + 1});
    stack.push_back({p.x(), p.y() - 1});
  }
}

// ---- TScope

TScope::TScope(QWidget* parent) : TGraphicControl(parent) {
  resize(208, 120);
  Timer.setInterval(IntervalTicks * 10);
  connect(&Timer, &QTimer::timeout, this, &TScope::Tick);
  Ready = true;
  ComputeBaseRow();
  Redraw();
}

void TScope::ComputeBaseRow() {
  // Rows count down from the top: at height 120 and 25 percent this is 120 - 30 = row 90.
  BaseRow = height() - RoundEven(height() * 0.01 * BaselinePercent);
}

void TScope::SetBaseline(int percent) {
  BaselinePercent = percent;
  ComputeBaseRow();
  if (Ready) Redraw();
  update();
}

void TScope::SetGridsize(int pixels) {
  // Kept even because a tick scrolls two pixels and the vertical lines are counted in ticks; 7
  // becomes 6, and 1 becomes 0, which draws no grid.
  GridPixels = pixels & ~1;
  ComputeBaseRow();
  if (Ready) Redraw();
  update();
}

void TScope::SetInterval(int tens) {
  Timer.stop();
  ComputeBaseRow();
  // The unit is 10 ms. A negative value is stored as given but runs the timer at 0.
  Timer.setInterval(std::max(tens, 0) * 10);
  IntervalTicks = tens;
  if (Running) Timer.start();
}

void TScope::SetActive(bool on) {
  ComputeBaseRow();
  Timer.setInterval(std::max(IntervalTicks, 0) * 10);
  Running = on;
  if (on)
    Timer.start();
  else
    Timer.stop();
}

void TScope::Redraw() {
  Picture = NewBitmap(size());
  const int w = Picture.width(), h = Picture.height();
  QPainter p(&Picture);
  p.fillRect(Picture.rect(), DisplayColor(Color));
  p.setPen(PenOf(Gridcolor));
  if (GridPixels > 0) {
    // Starts at the right edge, where Tick adds new columns, so that the spacing carries on across
    // the seam.
    for (int x = w - 1; x > 0; x -= GridPixels) p.drawLine(x, 0, x, h - 1);
    for (int y = BaseRow + GridPixels, previous = BaseRow; previous < h;
         previous = y, y += GridPixels)
      p.drawLine(0, y, w - 1, y);
    for (int y = BaseRow - GridPixels, previous = BaseRow; previous > 0;
         previous = y, y -= GridPixels)
      p.drawLine(0, y, w - 1, y);
  }
  p.setPen(PenOf(Basecolor));
  p.drawLine(0, BaseRow, w - 1, BaseRow);
  // The next trace starts from the baseline, and the count restarts to match the grid line just
  // drawn at the right edge.
  Older = Last = BaseRow;
  Counter = 1;
}

void TScope::Tick() {
  if (Picture.size() != size()) Redraw();
  const int w = Picture.width(), h = Picture.height();
  {
    QPainter p(&Picture);
    // The shift goes through a separate copy because source and target overlap.
    const QImage copy = Picture.copy(2, 0, w - 2, h);
    p.drawImage(0, 0, copy);
    p.fillRect(w - 2, 0, 2, h, DisplayColor(Color));
    p.setPen(PenOf(Gridcolor));
    // Two pixels a tick make half the grid size in ticks one full cell: with size 10, a line is
    // drawn at every fifth tick.
    if (Counter == GridPixels / 2) {
      p.drawLine(w - 1, 0, w - 1, h - 1);
      Counter = 0;
    }
    ++Counter;
    if (GridPixels > 0) {
      for (int y = BaseRow + GridPixels; y < h; y += GridPixels) p.drawLine(w - 2, y, w - 1, y);
      for (int y = BaseRow - GridPixels; y > 0; y -= GridPixels) p.drawLine(w - 2, y, w - 1, y);
    }
    p.setPen(PenOf(Basecolor));
    p.drawLine(w - 2, BaseRow, w - 1, BaseRow);
    const int now = h - RoundEven(h * 0.01 * Position);
    p.setPen(PenOf(Linecolor));
    // The previous tick drew Older at w - 2, and the shift has moved it to w - 4, so the new
    // stretch joins the old one there. Drawn last, the trace lies over the grid and baseline.
    const QPoint points[] = {{w - 4, Older}, {w - 2, Last}, {w - 1, now}};
    p.drawPolyline(points, 3);
    Older = Last;
    Last = now;
  }
  update();
}

void TScope::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(rect(), Picture);
}

void TScope::resizeEvent(QResizeEvent* event) {
  TGraphicControl::resizeEvent(event);
  ComputeBaseRow();
  if (Ready) Redraw();
}

// ---- TSimplePie

TSimplePie::TSimplePie(QWidget* parent) : TGraphicControl(parent) {
  resize(128, 64);
  Redraw();
}

void TSimplePie::SetPosition(int percent) {
  Percent = std::clamp(percent, 0, 100);
  Redraw();
  update();
}

void TSimplePie::SetBasecolor(uint32_t color) {
  Base = color;
  Redraw();
  update();
}

void TSimplePie::SetUsedcolor(uint32_t color) {
  Used = color;
  Redraw();
  update();
}

void TSimplePie::Redraw() {
  Picture = NewBitmap(size());
  const int w = width(), h = height();
  QPainter p(&Picture);
  p.fillRect(Picture.rect(), DisplayColor(0x8000000F));
  // The outline must stay pure black without antialiasing, because the fills below stop only at
  // exactly that colour.
  p.setPen(QPen(Qt::black, 1));
  // Corners are given as (left, top, right, bottom) with right and bottom outside the figure.
  p.setBrush(DisplayColor(Base));
  p.drawEllipse(QRect(QPoint(1, 1), QPoint(w - 1, h - 12)).adjusted(0, 0, -1, -1));
  p.setBrush(Qt::NoBrush);
  const int ry = (h - 12) / 2, rx = (w - 1) / 2;
  // The lower half of the same ellipse, 11 pixels further down, forms the bottom edge of the side
  // wall.
  p.drawArc(QRect(QPoint(1, 12), QPoint(w - 1, h - 1)).adjusted(0, 0, -1, -1), 180 * 16, 180 * 16);
  p.drawLine(1, ry + 12, 1, ry + 1);
  p.drawLine(w - 1, ry + 12, w - 1, ry + 1);
  const QPoint centre(rx + 1, ry + 1);
  p.drawLine(centre, QPoint(1, ry + 1));
  // A percent is 2 pi / 100. The slice starts at the left and runs clockwise: at 128 x 64 the
  // centre is (64, 27), so 25 percent ends at the top (64, 1) and 50 at the right (127, 27).
  const double angle = Percent * 0.06283185307179586;
  const QPoint end(RoundEven(rx + 1 - std::cos(angle) * rx),
                   RoundEven(ry + 1 - std::sin(angle) * ry));
  p.drawLine(centre, end);
  const QRgb black = qRgb(0, 0, 0);
  // Past the half the slice's end lies on the front rim, and this edge splits the wall into a used
  // and an unused part.
  if (Percent > 51) p.drawLine(end, end + QPoint(0, 11));
  // The painter is closed first, as the fills read and write the image's pixels directly.
  p.end();
  // The seeds lie one pixel inside the outline; where this rasteriser put the outline on the
  // seed itself, the seed moves toward the centre until it is inside.
  auto fill = [&](QPoint seed, uint32_t color) {
    const int step = seed.x() < rx ? 1 : -1;
    for (int tries = 0; tries < 3 && Picture.valid(seed) && Picture.pixel(seed) == black; ++tries)
      seed.rx() += step;
    FloodFillBorder(Picture, seed, black, DisplayColor(color).rgb());
  };
  // The first seed lies just above the slice's starting line. The wall is seeded at its right end
  // for the used part and its left end for the rest; up to 51 percent nothing divides it, so the
  // left seed colours all of it.
  if (Percent > 0) fill({2, ry}, Used);
  if (Percent > 51) fill({w - 2, ry + 12}, DarkShade(Used));
  if (Percent < 98) fill({2, ry + 12}, DarkShade(Base));
}

void TSimplePie::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}

void TSimplePie::resizeEvent(QResizeEvent* event) {
  TGraphicControl::resizeEvent(event);
  Redraw();
}

// ---- TIndicator

TIndicator::TIndicator(QWidget* parent) : TGraphicControl(parent) {
  resize(32, 128);
}

void TIndicator::SetPosition(int percent) {
  Percent = std::clamp(percent, 0, 100);
  update();
}

void TIndicator::SetForeground(uint32_t color) {
  Foreground = color;
  // Derived here, so the unlit bars follow each change of the foreground.
  Dark = DarkShade(color);
  update();
}

void TIndicator::SetBackground(uint32_t color) {
  Background = color;
  update();
}

// The returned reference is to the member image, which the next call replaces.
const QImage& TIndicator::Draw() {
  Picture = NewBitmap(size());
  const int w = width(), h = height();
  QPainter p(&Picture);
  p.fillRect(Picture.rect(), DisplayColor(Background));
  const int rows = h / 3;
  // Index of the first lit bar, counted from the top: at height 128 there are 42 rows, and 25
  // percent gives 40 * 0.75 = 30, so bars 30 to 40 are lit. At 0 percent it is 40, which leaves
  // the bottom bar lit.
  const int lit = RoundEven((rows - 2) * 0.01 * (100 - Percent));
  if (rows < 2) return Picture;
  for (int i = 0; i <= rows - 2; ++i) {
    p.setPen(PenOf(i >= lit ? Foreground : Dark));
    // Two lines out of three leave a gap between bars, and each bar is split in halves around
    // column w / 2.
    for (int y : {3 * i + 2, 3 * i + 3}) {
      p.drawLine(w / 2 - 1, y, 4, y);
      p.drawLine(w / 2 + 1, y, w - 5, y);
    }
  }
  return Picture;
}

void TIndicator::paintEvent(QPaintEvent*) {
  Draw();
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}
