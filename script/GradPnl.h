#pragma once
// A panel painted as a colour gradient of a number of bands in one of sixteen directions.
#include "script/GraphicControl.h"

enum class TDirection {
  TopToBottom,
  BottomToTop,
  LeftToRight,
  RightToLeft,
  EdgesToCenter,
  CenterToEdges,
  HCenterToEdges,
  EdgesToHCenter,
  VCenterToEdges,
  EdgesToVCenter,
  TopLeft,
  BottomLeft,
  TopRight,
  BottomRight,
  EllipticIn,
  EllipticOut,
};

class TGradientPanel : public TGraphicControl {
  Q_OBJECT
 public:
  explicit TGradientPanel(QWidget* parent);
  uint32_t ColorFrom() const { return From; }
  uint32_t ColorTo() const { return To; }
  int ColorCount() const { return Count; }
  TDirection Direction() const { return Way; }
  void SetColorFrom(uint32_t color);
  void SetColorTo(uint32_t color);
  void SetColorCount(int count);  // one byte
  void SetDirection(TDirection direction);
  // Paints the gradient onto a device of the given size.
  void PaintTo(QPainter& painter, int width, int height) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  uint32_t From = 0xFF0000, To = 0;
  int Count = 64;
  TDirection Way = TDirection::TopToBottom;
};
