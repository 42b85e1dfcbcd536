#pragma once
// The flat glyph button: a picture with an optional caption under it, flat until the mouse is
// over it, raised while hot, sunken while pressed or held down, and an embossed grey glyph of its
// own making while disabled. One button at a time is the hot one.
#include <QImage>
#include <QWidget>

class TPellBitBtn : public QWidget {
  Q_OBJECT
 public:
  explicit TPellBitBtn(QWidget* parent);
  ~TPellBitBtn() override;
  QString Caption() const { return Text; }
  void SetCaption(const QString& text);
  const QImage& Glyph() const { return GlyphImage; }
  void SetGlyph(const QImage& glyph);
  void SetDown(bool down);
  bool Down() const { return IsDown; }
  bool Hot() const { return IsHot; }
  bool Pressed() const { return IsPressed; }
  // The disabled look of the glyph (image 1 of the button's list).
  const QImage& DisabledGlyph() const { return Disabled; }
  // The button that last showed the hover frame, or none.
  static TPellBitBtn* HotButton();

 Q_SIGNALS:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildImages();
  void Leave();
  QString Text;
  QImage GlyphImage, Normal, Disabled;
  bool IsPressed = false, IsHot = false, IsDown = false, GlyphOnly = true;
};

// Makes the disabled look of a glyph: the colour of its top-left pixel and white stay as the
// background, every other pixel is embossed in the highlight and shadow colours on button face.
QImage EmbossedGlyph(const QImage& glyph, QColor face, QColor highlight, QColor shadow);

// Every hint of the runtime is shown in the status bar's font (the runtime's hint window).
void InstallHintWindow();
