/*
 * Reports mouse presses as clicks and supplies the rounding and frame drawing helpers for painted
 * controls.
 */
#include "script/GraphicControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

void TGraphicControl::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // Any button counts, and no release is awaited.
  Q_EMIT Clicked();
}

int RoundEven(double value) {
  // So 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));  // the default rounding mode is to nearest-even
}

void Draw3DFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  // Drawn second, this colour takes the top-right and bottom-left corners.
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}
