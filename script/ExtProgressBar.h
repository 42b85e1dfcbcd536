#pragma once
// A progress bar with its own background and bar colours, smooth or in blocks, horizontal or
// vertical.
#include "script/GraphicControl.h"

class TwyrExtProgressBar : public TGraphicControl {
  Q_OBJECT
 public:
  explicit TwyrExtProgressBar(QWidget* parent);
  int Min() const { return Low; }
  int Max() const { return High; }
  int Position() const { return Value; }
  bool Smooth() const { return SmoothBar; }
  int Orientation() const { return Vertical; }  // 0 horizontal, 1 vertical
  uint32_t Color() const { return Back; }
  uint32_t SelectionColor() const { return Bar; }
  // Throws std::invalid_argument ("... property out of range") when max < min.
  void SetMin(int value);
  void SetMax(int value);
  void SetRange(int low, int high);
  void SetPosition(int value);
  void SetSmooth(bool on);
  void SetOrientation(int orientation);
  void SetColor(uint32_t color);
  void SetSelectionColor(uint32_t color);
  static const char* Version() { return "TwyrExtProgressBar v2.06"; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int Low = 0, High = 100, Value = 0;
  bool SmoothBar = false;
  int Vertical = 0;
  uint32_t Back = 0x8000000F, Bar = 0x8000000D;
};
