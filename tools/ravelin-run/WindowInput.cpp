#include "WindowInput.h"

#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// The entry points of Qt Gui where synthetic window-system input comes in (Qt's own test library
// declares them the same way): the event is delivered at once, as a platform plugin delivers it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);

namespace WindowInput {

namespace {

// Time stamps of the mouse events: the same on every run, and far enough apart between presses
// that two clicks never count as a double click.
constexpr int kDoubleClickGap = 1000;
int Clock = 0;
// The buttons held now, as the window system keeps them.
Qt::MouseButtons Held;

void Mouse(QWidget* widget, QPoint at, QEvent::Type type, Qt::MouseButton button) {
  QWidget* top = widget->window();
  if (!top->windowHandle()) top->winId();
  QWindow* window = top->windowHandle();
  if (!window) return;
  const QPointF local = QPointF(widget->mapTo(top, at));
  const QPointF global = window->mapToGlobal(local);
  if (type == QEvent::MouseButtonPress) Held |= button;
  if (type == QEvent::MouseButtonRelease) Held &= ~button;
  Clock += 1;
  qt_handleMouseEvent(window, local, global, Held, button, type, Qt::NoModifier, Clock);
}

}  // namespace

void Move(QWidget* widget, QPoint at, Qt::MouseButtons held) {
  Held = held;
  Mouse(widget, at, QEvent::MouseMove, Qt::NoButton);
}

void Press(QWidget* widget, QPoint at, Qt::MouseButton button) {
  Clock += kDoubleClickGap;
  Move(widget, at, Held);
  Mouse(widget, at, QEvent::MouseButtonPress, button);
}

void Release(QWidget* widget, QPoint at, Qt::MouseButton button) {
  Move(widget, at, Held);
  Mouse(widget, at, QEvent::MouseButtonRelease, button);
}

void Lift(Qt::MouseButton button) {
  Held &= ~button;
}

void Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  QPointer<QWidget> guard(widget);
  Press(widget, at, button);
  // The press may have taken the widget away (a dialog closed by it); the button still goes up.
  if (guard)
    Release(widget, at, button);
  else
    Lift(button);
}

void Click(QWidget* widget, Qt::MouseButton button) {
  Click(widget, QPoint(widget->width() / 2, widget->height() / 2), button);
}

void DoublePress(QWidget* widget, QPoint at) {
  QPointer<QWidget> guard(widget);
  Click(widget, at);
  if (!guard) return;
  // The second press follows at once, where the first one was.
  Move(widget, at, Held);
  Mouse(widget, at, QEvent::MouseButtonPress, Qt::LeftButton);
}

void DoubleClick(QWidget* widget, QPoint at) {
  QPointer<QWidget> guard(widget);
  DoublePress(widget, at);
  if (guard)
    Release(widget, at);
  else
    Lift(Qt::LeftButton);
}

void Drag(QWidget* widget, QPoint start, QPoint end) {
  QPointer<QWidget> guard(widget);
  Press(widget, start);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps && guard; ++i)
    Move(widget, start + (end - start) * i / kSteps, Qt::LeftButton);
  if (guard)
    Release(widget, end);
  else
    Lift(Qt::LeftButton);
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* top = widget->window();
  if (!top->windowHandle()) top->winId();
  QPointer<QWindow> window = top->windowHandle();
  if (!window) return;
  qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
  if (window) qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
}

bool NamedKey(QWidget* widget, const QString& name) {
  const QKeySequence sequence = QKeySequence::fromString(name);
  if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) return false;
  const QKeyCombination combination = sequence[0];
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  const int key = combination.key();
  // What the key types: its character for a printable key without Ctrl, Alt or Meta.
  QString text;
  if (key == Qt::Key_Space)
    text = QStringLiteral(" ");
  else if (key == Qt::Key_Return || key == Qt::Key_Enter)
    text = QStringLiteral("\r");
  else if (key == Qt::Key_Escape)
    text = QString(QChar(27));
  else if (key == Qt::Key_Tab)
    text = QStringLiteral("\t");
  else if (key >= 0x20 && key < 0x7F)
    text = (modifiers & Qt::ShiftModifier) ? QString(QChar(key)) : QString(QChar(key)).toLower();
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) text.clear();
  Key(widget, key, modifiers, text);
  return true;
}

void Type(QWidget* widget, const QString& text) {
  QPointer<QWidget> guard(widget);
  for (qsizetype i = 0; i < text.size() && guard; ++i) {
    // A character outside the basic plane is one key of two code units.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString typed = text.mid(i, length);
    i += length - 1;
    const QChar c = typed[0];
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Latin-1 keys are named by their capital letter; what lies beyond types through a key that
    // has no name of its own.
    int key = Qt::Key_unknown;
    if (length == 1 && c.unicode() < 0x100) key = c.toUpper().unicode();
    if (c.isUpper() && c.unicode() < 0x80) modifiers = Qt::ShiftModifier;
    Key(widget, key, modifiers, typed);
  }
}

}  // namespace WindowInput
