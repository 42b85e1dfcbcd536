#pragma once
// Three small instruments drawn into their own bitmaps: a scrolling trace on a grid, a 3D pie of
// a percentage and a segmented level bar.
#include <QImage>
#include <QTimer>

#include "script/GraphicControl.h"

class TScope : public TGraphicControl {
  Q_OBJECT
 public:
  explicit TScope(QWidget* parent);
  int Baseline() const { return BaselinePercent; }
  int Gridsize() const { return GridPixels; }
  bool Active() const { return Running; }
  int Interval() const { return IntervalTicks; }
  void SetBaseline(int percent);
  void SetGridsize(int pixels);  // rounded down to an even number
  void SetInterval(int tens);    // in 10 ms units
  void SetActive(bool on);
  int Position = 50;  // percent; plotted at the next tick
  uint32_t Color = 0, Gridcolor = 0x008000, Linecolor = 0x00FF00, Basecolor = 0x0000FF;
  // One timer period: scrolls the trace and plots Position.
  void Tick();
  const QImage& Bitmap() const { return Picture; }
  // Draws the grid and the base line afresh (after a colour change).
  void Redraw();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ComputeBaseRow();
  int BaselinePercent = 50, GridPixels = 16, IntervalTicks = 50;
  bool Running = false, Ready = false;
  int BaseRow = 0, Older = 0, Last = 0, Counter = 1;
  QImage Picture;
  QTimer Timer;
};

class TSimplePie : public TGraphicControl {
  Q_OBJECT
 public:
  explicit TSimplePie(QWidget* parent);
  int Position() const { return Percent; }
  void SetPosition(int percent);  // clamped to 0..100
  void SetBasecolor(uint32_t color);
  void SetUsedcolor(uint32_t color);
  const QImage& Bitmap() const { return Picture; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Redraw();
  int Percent = 64;
  uint32_t Base = 0xFF00FF, Used = 0xFF0000;
  QImage Picture;
};

class TIndicator : public TGraphicControl {
  Q_OBJECT
 public:
  explicit TIndicator(QWidget* parent);
  int Position() const { return Percent; }
  void SetPosition(int percent);  // clamped to 0..100
  void SetForeground(uint32_t color);
  void SetBackground(uint32_t color);
  // Draws the bar into its bitmap (done on every paint).
  const QImage& Draw();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int Percent = 0;
  uint32_t Foreground = 0x00FF00, Background = 0, Dark = DarkShade(0x00FF00);
  QImage Picture;
};

// Fills the area around `at` that is bounded by pixels of the colour `border` (4-connected).
void FloodFillBorder(QImage& image, QPoint at, QRgb border, QRgb fill);
