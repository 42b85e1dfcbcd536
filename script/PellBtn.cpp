/*
 * Draws a button by hand from three flags: pressed, hot and down. Mouse events, SetDown and a
 * change of the enabled state alter the flags and ask for a repaint, and paintEvent turns them
 * into a frame, a shift and a choice of picture. The normal and disabled pictures are made once,
 * when the glyph is set. A pointer shared by all the buttons names the hot one, so that a button
 * gaining the mouse can first make the previous one drop its frame.
 */
#include "script/PellBtn.h"

#include "script/GraphicControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace {

QPointer<TPellBitBtn>& CurrentHot() {
  static QPointer<TPellBitBtn> hot;
  return hot;
}

// A glyph drawn transparently leaves out the colour of its bottom-left pixel.
QImage Masked(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  if (out.isNull()) return out;
  // Alpha is forced to opaque on both sides of the comparison, so pixels count as equal by colour
  // alone. The key colour is read before the loop, which may clear that very pixel.
  const QRgb transparent = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if ((out.pixel(x, y) | 0xFF000000u) == transparent) out.setPixel(x, y, 0);
  return out;
}

}  // namespace

QImage EmbossedGlyph(const QImage& glyph, QColor face, QColor highlight, QColor shadow) {
  // RGB32 makes every pixel opaque, so the colours below can be compared as whole values.
  const QImage source = glyph.convertToFormat(QImage::Format_RGB32);
  if (source.isNull()) return source;
  const QRgb t = source.pixel(0, 0);
  // The monochrome picture: true where a pixel is neither white nor the background colour.
  const int w = source.width(), h = source.height();
  QImage result(w, h, QImage::Format_RGB32);
  result.fill(face);
  auto ink = [&](int x, int y) {
    const QRgb c = source.pixel(x, y);
    return c != t && c != qRgb(255, 255, 255);
  };
  // The highlight goes down first, one pixel right and below, and the shadow pass then covers it
  // where the two meet. For ink at (3,3) and (4,4), the highlight of the first lands on (4,4) and
  // is overwritten by the shadow of the second. Ink in the last row or column gets no highlight,
  // as it would fall outside the picture.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(x, y) && x + 1 < w && y + 1 < h) result.setPixelColor(x + 1, y + 1, highlight);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(x, y)) result.setPixelColor(x, y, shadow);
  return result;
}

TPellBitBtn::TPellBitBtn(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 40, 40);
  // Without tracking, Qt sends move events only while a mouse button is held, and the hover frame
  // would not appear.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

TPellBitBtn::~TPellBitBtn() {
  // The QPointer would clear itself only later, in the base class destructors. Clearing it here
  // keeps HotButton from returning a half-destroyed button.
  if (CurrentHot() == this) CurrentHot() = nullptr;
}

TPellBitBtn* TPellBitBtn::HotButton() {
  return CurrentHot();
}

void TPellBitBtn::SetCaption(const QString& text) {
  if (text == Text) return;
  Text = text;
  GlyphOnly = text.isEmpty();
  update();
}

void TPellBitBtn::SetGlyph(const QImage& glyph) {
  GlyphImage = glyph;
  BuildImages();
  update();
}

void TPellBitBtn::SetDown(bool down) {
  IsDown = down;
  // Leave does nothing while the button is down, so the hover flag may be out of date and is taken
  // afresh from the pointer's position.
  IsHot = QApplication::widgetAt(QCursor::pos()) == this;
  update();
}

void TPellBitBtn::BuildImages() {
  // An empty glyph keeps the old pictures, but paintEvent does not draw them because it tests
  // GlyphImage first.
  if (GlyphImage.height() < 1) return;
  const QPalette pal = palette();
  Normal = Masked(GlyphImage);
  const QImage embossed = EmbossedGlyph(GlyphImage, pal.color(QPalette::Button),
                                        pal.color(QPalette::Light), pal.color(QPalette::Dark));
  // The embossed picture's background is the button face: it is left out when drawn.
  Disabled = embossed.convertToFormat(QImage::Format_ARGB32);
  const QRgb face = pal.color(QPalette::Button).rgb();
  for (int y = 0; y < Disabled.height(); ++y)
    for (int x = 0; x < Disabled.width(); ++x)
      if (Disabled.pixel(x, y) == face) Disabled.setPixel(x, y, 0);
}

void TPellBitBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const QColor highlight = pal.color(QPalette::Light), shadow = pal.color(QPalette::Dark);
  const QRect r = rect();
  auto frame = [&](QColor topLeft, QColor bottomRight) { Draw3DFrame(p, r, topLeft, bottomRight); };
  // A pressed button loses its frame while the pointer is dragged off it, yet stays pressed. A
  // held-down one is sunken wherever the pointer is.
  if (IsDown || IsPressed) {
    if (IsHot || IsDown) frame(shadow, highlight);
  } else if (IsHot) {
    frame(highlight, shadow);
  }
  const int shift = IsDown ? 1 : 0;
  const int x = (width() - GlyphImage.width()) / 2;
  // In the default 40 by 40 button a 24-pixel glyph alone is drawn at (8,8). With a caption it
  // moves up to y = 2 and the text starts at 2 + 24 + 2 = 28.
  const int y = GlyphOnly ? (height() - GlyphImage.height()) / 2 : 2;
  if (!GlyphImage.isNull()) p.drawImage(x + shift, y + shift, isEnabled() ? Normal : Disabled);
  if (Text.isEmpty()) return;
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(Text);
  const QPoint at(width() / 2 - textWidth / 2 + shift, y + GlyphImage.height() + 2 + shift);
  const QRect box(at, QSize(textWidth, metrics.height()));
  if (isEnabled()) {
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, Text);
  } else {
    // Disabled text is embossed like the glyph: highlight one pixel right and below, then shadow
    // over it.
    p.setPen(highlight);
    p.drawText(box.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, Text);
    p.setPen(shadow);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, Text);
  }
}

void TPellBitBtn::mousePressEvent(QMouseEvent*) {
  if (!isEnabled() || IsDown) return;
  IsPressed = true;
  update();
}

void TPellBitBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (!isEnabled() || IsDown) return;
  // The state is reset before the signal goes out, so a handler of Clicked finds the button
  // already released. A release outside the button clears the press without a click.
  const bool wasPressed = IsPressed;
  IsPressed = false;
  update();
  if (wasPressed && rect().contains(event->position().toPoint())) Q_EMIT Clicked();
}

void TPellBitBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!isEnabled() || !QApplication::activeWindow()) return;
  if (rect().contains(event->position().toPoint())) {
    TPellBitBtn* other = CurrentHot();
    // Must come before this button is recorded, since Leave clears the shared pointer when it
    // names the button being left.
    if (other && other != this) other->Leave();
    if (!IsHot) {
      IsHot = true;
      update();
      CurrentHot() = this;
    }
  } else if (IsHot) {
    IsHot = false;
    update();
    CurrentHot() = nullptr;
  }
}

void TPellBitBtn::Leave() {
  if (!isEnabled() || !IsHot || IsDown) return;
  IsHot = false;
  update();
  if (CurrentHot() == this) CurrentHot() = nullptr;
}

void TPellBitBtn::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Leave();
}

void TPellBitBtn::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    // Leave ignores a disabled button, so the flags and the shared pointer are cleared directly. A
    // button that was held down is up when it is enabled again.
    IsPressed = IsDown = IsHot = false;
    if (CurrentHot() == this) CurrentHot() = nullptr;
    update();
  }
}

void InstallHintWindow() {
  QToolTip::setFont(QApplication::font("QStatusBar"));
}
