#pragma once
// The base of the display controls painted by the runtime itself: a widget that reports a mouse
// press as a click. Colours are script colour values (red in the low byte).
#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

#include <cstdint>

class TGraphicControl : public QWidget {
  Q_OBJECT
 public:
  explicit TGraphicControl(QWidget* parent) : QWidget(parent) {}

 Q_SIGNALS:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The dark shade of a colour: every byte shifted right by one bit.
inline uint32_t DarkShade(uint32_t color) {
  return (color >> 1) & 0x7F7F7F7Fu;
}

// Rounds half to even, as the processor does by default.
int RoundEven(double value);

// A one-pixel 3D frame just inside a rectangle: one colour along the top and left edges, the
// other along the bottom and right.
void Draw3DFrame(QPainter& painter, const QRect& r, const QColor& topLeft,
                 const QColor& bottomRight);
