#pragma once
// Input as the window system hands it over: mouse and key events enter Qt where a platform plugin
// would deliver them, at a window, and take the road a user's input takes from there (the widget
// under the mouse, the one holding the mouse, pop-up menus, windows blocked by a modal one, the
// application's event filters, shortcuts). Used by ravelin-run's robot and by the tests that
// work dialogs in-process.
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace WindowInput {

// The mouse moves to At (in Widget's coordinates) with Held buttons down.
void Move(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::NoButton);
// Button pressed, or released, at At; the mouse is there first. A press comes long enough after
// the last one that two presses never make a double click unless DoublePress says so.
void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// The button goes up where no window of the program is (the window it went down in is gone).
void Lift(Qt::MouseButton button);
// Move, press and release at At.
void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A click at the widget's centre.
void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);
// A left click at At and a second press in quick succession, which is a double click; Release
// ends it.
void DoublePress(QWidget* widget, QPoint at);
// DoublePress and its release.
void DoubleClick(QWidget* widget, QPoint at);
// A drag with the left button from Start to End (Widget's coordinates) in a few moves.
void Drag(QWidget* widget, QPoint start, QPoint end);

// A key pressed and released in Widget's window; the window's focus widget gets it. Text is what
// the key types (empty for keys that type nothing).
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = QString());
// A key named as a key sequence names it ("Return", "Escape", "Space", "F1", "A", "Ctrl+O");
// false for a name that is no key.
bool NamedKey(QWidget* widget, const QString& name);
// Text typed in Widget's window, one key for each character (a capital letter with Shift).
void Type(QWidget* widget, const QString& text);

}  // namespace WindowInput
