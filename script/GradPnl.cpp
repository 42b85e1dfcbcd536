/*
 * Paints a gradient as plain colour fills laid beside or over one another. A setter that changes a
 * value calls update(), which schedules paintEvent, and that passes the widget's size to PaintTo.
 * PaintTo chooses the start and end colours, swapped where Reversed says so, derives a step per
 * band and draws the bands in rising order, because later ones can cover earlier ones. The strip
 * directions then get a closing fill in the end colour.
 */
#include "script/GradPnl.h"

#include <QPainter>

#include <cstdlib>

#include "script/ScriptApp.h"

namespace {

// A Windows-style MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  // Adding half the divisor first rounds halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
  // and -5 gives -3.
  const long long magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

// A figure given as (left, top, right, bottom) drawn without outline covers left..right-2 and
// top..bottom-2: the right and bottom edges stay outside, and so does the missing pen.
QRect Area(int left, int top, int right, int bottom) {
  // The mirrored strips of PaintTo pass their top below their bottom, or left beyond right, and
  // rely on normalized() to turn them over.
  return QRect(QPoint(left, top), QPoint(right - 2, bottom - 2)).normalized();
}

// These directions swap the colours so that one set of shapes serves both ways: BottomToTop is
// still drawn from the top, but begins with To.
bool Reversed(TDirection d) {
  using D = TDirection;
  switch (d) {
    case D::BottomToTop:
    case D::RightToLeft:
    case D::CenterToEdges:
    case D::HCenterToEdges:
    case D::VCenterToEdges:
    case D::TopLeft:
    case D::BottomLeft:
    case D::TopRight:
    case D::BottomRight:
    case D::EllipticOut:
      return true;
    default:
      return false;
  }
}

}  // namespace

TGradientPanel::TGradientPanel(QWidget* parent) : TGraphicControl(parent) {}

void TGradientPanel::SetColorFrom(uint32_t color) {
  if (color != From) From = color, update();
}

void TGradientPanel::SetColorTo(uint32_t color) {
  if (color != To) To = color, update();
}

void TGradientPanel::SetColorCount(int count) {
  // Only the low byte is kept, so 256 becomes 0 and -1 becomes 255.
  count &= 0xFF;
  if (count != Count) Count = count, update();
}

void TGradientPanel::SetDirection(TDirection direction) {
  if (direction != Way) Way = direction, update();
}

void TGradientPanel::PaintTo(QPainter& p, int W, int H) const {
  using D = TDirection;
  const QColor start = DisplayColor(Reversed(Way) ? To : From);
  const QColor end = DisplayColor(Reversed(Way) ? From : To);
  const int n = Count;
  auto band = [&](int i) {
    // With one band the divisor n - 1 would be zero. From two bands up, band 0 is exactly start
    // and band n - 1 exactly end; with n = 5, a channel running from 0 to 255 is 64 in band 1.
    if (n < 2) return start;
    auto channel = [&](int a, int b) { return a + MulDiv(i, b - a, n - 1); };
    return QColor(channel(start.red(), end.red()), channel(start.green(), end.green()),
                  channel(start.blue(), end.blue()));
  };
  // One slice more than the bands is reserved on each side that they advance from: height 100 with
  // 4 bands gives a step of 20, or 10 when they close in from both sides.
  double dx = 0, dy = 0;
  switch (Way) {
    case D::TopToBottom:
    case D::BottomToTop:
      dy = double(H) / (n + 1);
      break;
    case D::LeftToRight:
    case D::RightToLeft:
      dx = double(W) / (n + 1);
      break;
    case D::HCenterToEdges:
    case D::EdgesToHCenter:
      dy = double(H) / (2 * n + 2);
      break;
    case D::VCenterToEdges:
    case D::EdgesToVCenter:
      dx = double(W) / (2 * n + 2);
      break;
    case D::TopLeft:
    case D::BottomLeft:
    case D::TopRight:
    case D::BottomRight:
      dx = double(W) / (n + 1);
      dy = double(H) / (n + 1);
      break;
    default:
      dx = double(W) / (2 * n + 2);
      dy = double(H) / (2 * n + 2);
      break;
  }
  // Each edge is computed afresh from the band number, so truncation does not add up and
  // neighbouring bands agree on their common edge.
  auto X = [&](double k) { return static_cast<int>(k * dx); };
  auto Y = [&](double k) { return static_cast<int>(k * dy); };
  p.setPen(Qt::NoPen);
  // Ellipses leave the corners uncovered, so the start colour has to lie beneath them.
  if (Way == D::EllipticIn || Way == D::EllipticOut) p.fillRect(Area(0, 0, W + 1, H + 1), start);
  for (int i = 0; i < n; ++i) {
    const QColor c = band(i);
    auto fill = [&](int l, int t, int r, int b) { p.fillRect(Area(l, t, r, b), c); };
    switch (Way) {
      case D::TopToBottom:
      case D::BottomToTop:
        // With a step of 20, band 0 ends at row 18 and band 1 begins at row 19, so the strips meet
        // without a gap.
        fill(0, Y(i) - 1, W + 1, Y(i + 1));
        break;
      case D::LeftToRight:
      case D::RightToLeft:
        fill(X(i) - 1, 0, X(i + 1), H + 1);
        break;
      case D::EdgesToCenter:
      case D::CenterToEdges:
        // Each box covers the middle of the one before, leaving only a ring of it visible; drawing
        // in another order would hide bands.
        fill(X(i) - 1, Y(i) - 1, W - X(i) + 1, H - Y(i) + 1);
        break;
      case D::HCenterToEdges:
      case D::EdgesToHCenter:
        fill(0, Y(i) - 1, W + 1, Y(i + 1));
        fill(0, H - Y(i) + 1, W + 1, H - Y(i + 1));
        break;
      case D::VCenterToEdges:
      case D::EdgesToVCenter:
        fill(X(i) - 1, 0, X(i + 1), H + 1);
        fill(W - X(i) + 1, 0, W - X(i + 1), H + 1);
        break;
      case D::TopLeft:
        fill(0, 0, W - X(i) + 1, H - Y(i) + 1);
        break;
      case D::BottomLeft:
        fill(0, Y(i) - 1, W - X(i) + 1, H + 1);
        break;
      case D::TopRight:
        fill(X(i) - 1, 0, W + 1, H - Y(i) + 1);
        break;
      case D::BottomRight:
        fill(X(i) - 1, Y(i) - 1, W + 1, H + 1);
        break;
      case D::EllipticIn:
      case D::EllipticOut:
        p.setBrush(c);
        p.drawEllipse(Area(X(i) - 1, Y(i) - 1, W - X(i), H - Y(i)));
        break;
    }
  }
  auto fillEnd = [&](int l, int t, int r, int b) { p.fillRect(Area(l, t, r, b), end); };
  switch (Way) {
    case D::TopToBottom:
    case D::BottomToTop:
      fillEnd(0, Y(n) - 1, W + 1, H + 1);
      break;
    case D::LeftToRight:
    case D::RightToLeft:
      fillEnd(X(n) - 1, 0, W + 1, H + 1);
      break;
    case D::HCenterToEdges:
    case D::EdgesToHCenter:
      fillEnd(0, Y(n) - 1, W + 1, H / 2);
      // The lower half runs on over the last mirrored band, which from two bands up already has
      // the end colour.
      fillEnd(0, H / 2 - 1, W + 1, H - Y(n - 1) + 1);
      break;
    case D::VCenterToEdges:
    case D::EdgesToVCenter:
      fillEnd(X(n) - 1, 0, W / 2, H + 1);
      fillEnd(W / 2 - 1, 0, W - X(n - 1) + 1, H + 1);
      break;
    default:
      break;
  }
}

void TGradientPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintTo(p, width(), height());
}
