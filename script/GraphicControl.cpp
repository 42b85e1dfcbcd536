#include "script/GraphicControl.h"

#include <QMouseEvent>

#include <cmath>

void TGraphicControl::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  Q_EMIT Clicked();
}

int RoundEven(double value) {
  return static_cast<int>(std::nearbyint(value));  // the default rounding mode is to nearest-even
}
