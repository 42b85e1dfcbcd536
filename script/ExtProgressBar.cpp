/*
 * Paints a progress bar from a range, a position and two colours. The setters store their value
 * and request a repaint; paintEvent works out the filled length afresh each time, so no pixel
 * state is kept between paints.
 */
#include "script/ExtProgressBar.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>

#include "script/ScriptApp.h"

TwyrExtProgressBar::TwyrExtProgressBar(QWidget* parent) : TGraphicControl(parent) {}

void TwyrExtProgressBar::SetMin(int value) {
  SetRange(value, High);
}

void TwyrExtProgressBar::SetMax(int value) {
  SetRange(Low, value);
}

void TwyrExtProgressBar::SetRange(int low, int high) {
  // Equal bounds pass this check; paintEvent then draws the background alone.
  if (high < low) throw std::invalid_argument("TwyrExtProgressBar property out of range");
  if (low == Low && high == High) return;
  if (low < Low) Value = low;
  Low = low;
  High = high;
  update();
}

void TwyrExtProgressBar::SetPosition(int value) {
  // The bar holds its position within the range, as the platform's bar does.
  Value = std::clamp(value, Low, High);
  update();
}

void TwyrExtProgressBar::SetSmooth(bool on) {
  SmoothBar = on;
  update();
}

void TwyrExtProgressBar::SetOrientation(int orientation) {
  Vertical = orientation ? 1 : 0;
  update();
}

void TwyrExtProgressBar::SetColor(uint32_t color) {
  Back = color;
  update();
}

void TwyrExtProgressBar::SetSelectionColor(uint32_t color) {
  Bar = color;
  update();
}

void TwyrExtProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), DisplayColor(Back));
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  const int span = High - Low;
  // An empty range would divide by zero below.
  if (span <= 0 || inner.isEmpty()) return;
  const int length = Vertical ? inner.height() : inner.width();
  // Widened because the product can exceed an int; position 50 of 0 to 100 on 200 pixels fills
  // 100.
  const int filled = static_cast<int>(static_cast<long long>(Value - Low) * length / span);
  const QColor bar = DisplayColor(Bar);
  // Blocks are two thirds of the bar's thickness with a gap of two pixels.
  const int thickness = Vertical ? inner.width() : inner.height();
  // A thickness of 18 gives blocks of 12, starting every 14 pixels; a smooth bar is one block.
  const int block = SmoothBar ? length : std::max(2, thickness * 2 / 3);
  const int gap = SmoothBar ? 0 : 2;
  for (int at = 0; at < filled; at += block + gap) {
    // Cuts the last block at the filled length: with 100 filled, the block at 98 is 2 pixels.
    const int size = std::min(block, filled - at);
    // Vertical bars grow upwards from the bottom edge.
    if (Vertical)
      p.fillRect(inner.left(), inner.bottom() + 1 - at - size, inner.width(), size, bar);
    else
      p.fillRect(inner.left() + at, inner.top(), size, inner.height(), bar);
  }
}
