#include "Robot.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "InputFile.h"
#include "WindowInput.h"

namespace {

// A dialog step that cannot be carried out for this long ends the run.
constexpr qint64 kStuckMs = 30000;

const struct {
  const char* Name;
  int Code;
} kButtonNames[] = {{"OK", 1},  {"CANCEL", 2}, {"ABORT", 3}, {"RETRY", 4},    {"IGNORE", 5},
                    {"YES", 6}, {"NO", 7},     {"TRY", 10},  {"CONTINUE", 11}};

int ButtonCode(const QString& name) {
  for (const auto& b : kButtonNames)
    if (name.compare(QLatin1String(b.Name), Qt::CaseInsensitive) == 0) return b.Code;
  return 0;
}

// One line: CR LF, CR and LF all shown as \n.
QString OneLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  text.replace(QChar(u'\r'), QStringLiteral("\\n"));
  text.replace(QChar(u'\n'), QStringLiteral("\\n"));
  return text;
}

std::vector<QWidget*> ScriptWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMessageBox*>(w)) out.push_back(w);
  return out;
}

// True while the script waits (WAIT, a modal dialog of its own): the runtime says so on its event
// log object. A modal form or dialog of the runtime (an input box, a file dialog) is a wait too.
bool ScriptWaits() {
  const QObject* log =
      qApp->findChild<QObject*>(QStringLiteral("RavelinEventLog"), Qt::FindDirectChildrenOnly);
  if (log && log->property("waiting").toBool()) return true;
  return QApplication::activeModalWidget() != nullptr;
}

// The window of the script's current dialog, else the active window, else the last one.
QWidget* CurrentDialog() {
  const std::vector<QWidget*> windows = ScriptWindows();
  for (QWidget* w : windows)
    if (w->property("ravelinCurrent").toBool()) return w;
  QWidget* active = QApplication::activeWindow();
  if (active && !qobject_cast<QMessageBox*>(active)) return active;
  return windows.empty() ? nullptr : windows.back();
}

// A menu item of a script window by its caption without "&".
QAction* FindMenuItem(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(window)) continue;
    for (QAction* action : window->findChildren<QAction*>())
      if (action->objectName().compare(name, Qt::CaseInsensitive) == 0 && action->isEnabled())
        return action;
  }
  return nullptr;
}

// The element of that name: in the script's current dialog first, then in any window.
QWidget* FindElement(const QString& name) {
  std::vector<QWidget*> windows = ScriptWindows();
  for (QWidget* window : windows)
    if (window->property("ravelinCurrent").toBool()) {
      std::erase(windows, window);
      windows.insert(windows.begin(), window);
      break;
    }
  for (QWidget* window : windows) {
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0) return window;
    for (QWidget* child : window->findChildren<QWidget*>())
      if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  }
  return nullptr;
}

QPoint Centre(const QRect& r) {
  return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

// A menu item clicked as a user clicks it: in its open menu, or in the menu bar (which opens its
// menu first). False while it cannot be reached.
bool ClickMenuItem(QAction* action) {
  for (QObject* object : action->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(object); menu && menu->isVisible()) {
      WindowInput::Click(menu, Centre(menu->actionGeometry(action)));
      return true;
    }
    if (auto* bar = qobject_cast<QMenuBar*>(object); bar && bar->isVisible()) {
      WindowInput::Click(bar, Centre(bar->actionGeometry(action)));
      return true;
    }
  }
  // An item of a menu of the menu bar: the menu's title first.
  for (QObject* object : action->associatedObjects()) {
    auto* menu = qobject_cast<QMenu*>(object);
    if (!menu) continue;
    for (QObject* holder : menu->menuAction()->associatedObjects()) {
      auto* bar = qobject_cast<QMenuBar*>(holder);
      if (!bar || !bar->isVisible()) continue;
      WindowInput::Click(bar, Centre(bar->actionGeometry(menu->menuAction())));
      if (!menu->isVisible()) return false;
      WindowInput::Click(menu, Centre(menu->actionGeometry(action)));
      return true;
    }
  }
  return false;
}

// The window of a tray icon element (an element that holds a tray icon and never shows itself):
// the small window Qt makes for the icon and docks in the tray, found by its class, its tool tip
// and its place on the screen. Null while the icon is not in the tray.
QWidget* TrayWindow(QWidget* element) {
  auto* tray = element->findChild<QSystemTrayIcon*>(QString(), Qt::FindDirectChildrenOnly);
  if (!tray || !tray->isVisible()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QSystemTrayIconSys") && w->isVisible() && w->toolTip() == tray->toolTip() &&
        QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) == tray->geometry())
      return w;
  return nullptr;
}

// What the mouse reaches of an element: the element itself, or a tray icon's window.
QWidget* MouseTarget(QWidget* element) {
  if (element->findChild<QSystemTrayIcon*>(QString(), Qt::FindDirectChildrenOnly))
    return TrayWindow(element);
  return element;
}

// The item an element shows as chosen: a list's current line, a tab strip's tab, a combo box's
// item, a radio group's checked button; -2 for an element that has no items.
int ChosenItem(QWidget* w) {
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->currentRow();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex();
  if (auto* tabs = w->findChild<QTabBar*>()) return tabs->currentIndex();
  const QList<QRadioButton*> buttons = w->findChildren<QRadioButton*>();
  if (buttons.isEmpty()) return -2;
  for (qsizetype i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

int ItemCount(QWidget* w) {
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->count();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->count();
  if (auto* tabs = w->findChild<QTabBar*>()) return tabs->count();
  return static_cast<int>(w->findChildren<QRadioButton*>().size());
}

// A combo box's list opened with a click on its arrow, and the item clicked in it; nothing more
// where the list does not open (a disabled combo box).
void ChooseInComboList(QComboBox* combo, int index) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.subControls = QStyle::SC_All;
  const QRect arrow =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  WindowInput::Click(combo, arrow.isValid() ? Centre(arrow) : QPoint(combo->width() - 5, 5));
  QAbstractItemView* view = combo->view();
  if (!view || !view->isVisible()) return;
  const QModelIndex item =
      combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
  view->scrollTo(item);
  WindowInput::Click(view->viewport(), Centre(view->visualRect(item)));
}

// Chooses item Index of a list, tab strip, combo box or radio group with the mouse, as a user
// would: a click on the line, on the tab, on the radio button, or in the combo box's opened list.
void SelectItem(QWidget* w, int index) {
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    QListWidgetItem* item = list->item(index);
    list->scrollToItem(item);
    WindowInput::Click(list->viewport(), Centre(list->visualItemRect(item)));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    ChooseInComboList(combo, index);
  } else if (auto* tabs = w->findChild<QTabBar*>()) {
    WindowInput::Click(tabs, Centre(tabs->tabRect(index)));
  } else {
    WindowInput::Click(w->findChildren<QRadioButton*>()[index]);
  }
}

// The widget that takes the text typed into an element: a line or text editor, a spin box's
// editor, an editable combo box's; null for an element that takes no typed text.
QWidget* TypingTarget(QWidget* element) {
  QWidget* w = element;
  while (w->focusProxy()) w = w->focusProxy();
  if (auto* combo = qobject_cast<QComboBox*>(w))
    return combo->isEditable() ? combo->lineEdit() : nullptr;
  if (qobject_cast<QAbstractSpinBox*>(w)) return w->findChild<QLineEdit*>();
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
      qobject_cast<QTextEdit*>(w))
    return w;
  return nullptr;
}

bool ReadOnly(QWidget* editor) {
  for (QWidget* w = editor; w; w = w->parentWidget()) {
    if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly()) return true;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w); plain && plain->isReadOnly()) return true;
    if (auto* text = qobject_cast<QTextEdit*>(w); text && text->isReadOnly()) return true;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && spin->isReadOnly()) return true;
    if (w->isWindow()) break;
  }
  return false;
}

// The button of a dialog's button box that accepts it (OK, Open, Print, Yes) or rejects it
// (Cancel, No); null when it has no button box.
QAbstractButton* DialogButton(QDialog* dialog, bool accept) {
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
    if (!box->isVisible()) continue;
    for (QAbstractButton* button : box->buttons()) {
      const QDialogButtonBox::ButtonRole role = box->buttonRole(button);
      const bool wanted =
          accept ? role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole
                 : role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole;
      if (wanted && button->isVisible()) return button;
    }
  }
  return nullptr;
}

// A message box of the script is up: it is answered before anything else is done.
bool MessageBoxShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return true;
  return false;
}

// The steady clock of the robot's waits.
qint64 Now() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

}  // namespace

bool ReadRobotFile(const std::string& path, std::vector<TRobotStep>& steps, std::string& error) {
  std::string text, why;
  if (!ReadInputFile(path, text, why)) {
    error = path + ": cannot read the robot file: " + why;
    return false;
  }
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    QString line = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QString word = line.section(u' ', 0, 0).toLower();
    const QString rest = line.section(u' ', 1).trimmed();
    TRobotStep step;
    step.LineNumber = number;
    if (word == QLatin1String("box")) {
      step.Action = TRobotStep::Box;
      step.Name = rest;
      if (!rest.isEmpty() && ButtonCode(rest) == 0) {
        error = path + ":" + std::to_string(number) + ": unknown button " + rest.toStdString();
        return false;
      }
    } else if ((word == QLatin1String("click") || word == QLatin1String("dblclick")) &&
               !rest.isEmpty()) {
      step.Action = word == QLatin1String("click") ? TRobotStep::Click : TRobotStep::DoubleClick;
      step.Name = rest;
    } else if (word == QLatin1String("rclick") && !rest.isEmpty()) {
      step.Action = TRobotStep::RightClick;
      const QStringList parts = rest.split(u' ', Qt::SkipEmptyParts);
      bool valid = parts.size() == 1 || parts.size() == 3;
      step.At = parts.size() == 3;
      if (step.At) {
        bool y = false;
        step.X = parts[1].toInt(&valid);
        step.Y = parts[2].toInt(&y);
        valid = valid && y;
      }
      if (!valid) {
        error = path + ":" + std::to_string(number) + ": not a robot step: " + raw;
        return false;
      }
      step.Name = parts[0];
    } else if (word == QLatin1String("set") && !rest.isEmpty()) {
      step.Action = TRobotStep::Set;
      step.Name = rest.section(u' ', 0, 0);
      step.Text = rest.section(u' ', 1);
    } else if ((word == QLatin1String("select") || word == QLatin1String("check") ||
                word == QLatin1String("key")) &&
               !rest.section(u' ', 1).isEmpty()) {
      step.Action = word == QLatin1String("select")  ? TRobotStep::Select
                    : word == QLatin1String("check") ? TRobotStep::Check
                                                     : TRobotStep::Key;
      step.Name = rest.section(u' ', 0, 0);
      step.Text = rest.section(u' ', 1).trimmed();
      bool valid = true;
      if (step.Action == TRobotStep::Select) step.Text.toInt(&valid);
      const QString state = step.Text.toLower();
      if (!valid || (step.Action == TRobotStep::Check && state != QLatin1String("on") &&
                     state != QLatin1String("off"))) {
        error = path + ":" + std::to_string(number) + ": not a robot step: " + raw;
        return false;
      }
    } else if (word == QLatin1String("wait") && !rest.isEmpty()) {
      bool valid = false;
      step.Action = TRobotStep::Wait;
      step.Ms = rest.toInt(&valid);
      if (!valid || step.Ms < 0) {
        error = path + ":" + std::to_string(number) + ": not a robot step: " + raw;
        return false;
      }
    } else if (word == QLatin1String("snap") && !rest.isEmpty()) {
      step.Action = TRobotStep::Snap;
      step.Name = rest;
    } else if (word == QLatin1String("dialog") && (rest.toLower() == QLatin1String("accept") ||
                                                   rest.toLower() == QLatin1String("reject"))) {
      step.Action = TRobotStep::Dialog;
      step.Name = rest.toLower();
    } else if (word == QLatin1String("drag") && !rest.isEmpty()) {
      step.Action = TRobotStep::Drag;
      const QStringList parts = rest.split(u' ', Qt::SkipEmptyParts);
      bool valid = parts.size() == 5;
      int* const values[] = {&step.X, &step.Y, &step.ToX, &step.ToY};
      for (int i = 0; valid && i < 4; ++i) *values[i] = parts[i + 1].toInt(&valid);
      if (!valid) {
        error = path + ":" + std::to_string(number) + ": not a robot step: " + raw;
        return false;
      }
      step.Name = parts[0];
    } else if (word == QLatin1String("close") && rest.isEmpty()) {
      step.Action = TRobotStep::Close;
    } else {
      error = path + ":" + std::to_string(number) + ": not a robot step: " + raw;
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

TRobot::TRobot(std::vector<TRobotStep> s) : Steps(std::move(s)) {
  qApp->installEventFilter(this);
  LastStepAt = Now();
  // The robot acts whenever the application processes its messages: in the script's waits, in
  // its modal loops. The timer only wakes a modal loop that has nothing else to do.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
          [this] { Act(); });
  auto* timer = new QTimer(this);
  timer->start(10);
}

bool TRobot::eventFilter(QObject* watched, QEvent* event) {
  // The runtime names every event the script reads on its event log object.
  if (event->type() == QEvent::DynamicPropertyChange &&
      watched->objectName() == QLatin1String("RavelinEventLog") &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "event" &&
      watched->property("event").isValid()) {
    const QString line = QStringLiteral("event %1").arg(watched->property("event").toString());
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  }
  if (event->type() == QEvent::Show) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && !box->property("robotSeen").toBool()) {
      box->setProperty("robotSeen", true);
      AnswerBox(box);
    }
  }
  return false;
}

void TRobot::AnswerBox(QMessageBox* box) {
  const QString line = QStringLiteral("box %1 %2 | %3")
                           .arg(box->property("ravelinType").toInt())
                           .arg(OneLine(box->windowTitle()), OneLine(box->text()));
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);

  QString wanted;
  if (Next < Steps.size() && Steps[Next].Action == TRobotStep::Box) {
    wanted = Steps[Next].Name;
    StepDone();
  }
  QAbstractButton* chosen = nullptr;
  for (QAbstractButton* button : box->buttons()) {
    const bool first = button->property("ravelinOrder").toInt() == 0;
    if (wanted.isEmpty() ? first : button->property("ravelinCode").toInt() == ButtonCode(wanted))
      chosen = button;
  }
  if (!chosen) {
    std::fprintf(stderr, "ravelin-run: the box has no button %s\n", wanted.toUtf8().constData());
    HasFailed = true;
    if (!box->buttons().isEmpty()) chosen = box->buttons().front();
  }
  // Pressed once the box runs its own loop; a button still held from the last click goes up
  // first, as the user's does before they reach for the box.
  if (chosen) {
    QPointer<QAbstractButton> button(chosen);
    QTimer::singleShot(0, chosen, [this, button] {
      ReleaseHeldButton();
      if (button) WindowInput::Click(button);
    });
  }
}

void TRobot::StepDone() {
  ++Next;
  LastStepAt = Now();
  WaitingSince = -1;
}

void TRobot::Fail(const QString& why) {
  std::fprintf(stderr, "ravelin-run: robot step on line %d: %s\n", Steps[Next].LineNumber,
               why.toUtf8().constData());
  HasFailed = true;
}

void TRobot::ReleaseHeldButton() {
  if (Held.Button == Qt::NoButton) return;
  const Qt::MouseButton button = Held.Button;
  Held.Button = Qt::NoButton;
  if (Held.Window)
    WindowInput::Release(Held.Window, Held.At, button);
  else
    WindowInput::Lift(button);
}

void TRobot::Act() {
  if (Acting || MessageBoxShown()) return;
  // The robot's turn: while the script waits, the application processing its messages once (a
  // pass of WAIT, a turn of a modal loop). It does one thing per turn: the release that ends the
  // last click, or the next step.
  const bool waits = ScriptWaits();
  if (Held.Button != Qt::NoButton) {
    if (waits) ReleaseHeldButton();
    return;
  }
  if (Next >= Steps.size()) return;
  const TRobotStep& step = Steps[Next];
  // A box step is used by the box it answers.
  if (step.Action == TRobotStep::Box) return;
  const qint64 now = Now();
  if (step.Action == TRobotStep::Wait) {
    if (now - LastStepAt >= step.Ms) StepDone();
    return;
  }
  // A step on a dialog is done while the script waits, never between two of its commands: where
  // it lands in the script is then the same on every run.
  if (!waits) return;
  Acting = true;
  const bool done = DialogStep(step);
  Acting = false;
  if (done) {
    StepDone();
  } else if (WaitingSince < 0) {
    WaitingSince = now;
  } else if (now - WaitingSince > kStuckMs) {
    std::fprintf(stderr, "ravelin-run: robot step on line %d found nothing to act on\n",
                 step.LineNumber);
    std::fflush(stdout);
    std::_Exit(3);
  }
}

bool TRobot::DialogStep(const TRobotStep& step) {
  switch (step.Action) {
    case TRobotStep::Dialog: {
      // A modal dialog of the runtime's own (print, file, colour...): its OK or Cancel button
      // clicked, or, where it has none, Enter or Esc pressed in it.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return false;
      const bool accept = step.Name == QLatin1String("accept");
      if (QAbstractButton* button = DialogButton(dialog, accept)) {
        // A button that cannot be pressed yet (nothing chosen) is waited for.
        if (!button->isEnabled()) return false;
        WindowInput::Click(button);
      } else {
        WindowInput::NamedKey(dialog, accept ? QStringLiteral("Return") : QStringLiteral("Escape"));
      }
      return true;
    }
    case TRobotStep::Close: {
      // The current dialog's close box: the window system asks the window to close.
      QWidget* dialog = CurrentDialog();
      if (!dialog || !dialog->windowHandle()) return false;
      dialog->windowHandle()->close();
      return true;
    }
    case TRobotStep::Snap: {
      QWidget* dialog = CurrentDialog();
      if (!dialog) return false;
      const QImage picture = dialog->grab().toImage();
      if (!picture.save(step.Name, "PNG")) {
        std::fprintf(stderr, "ravelin-run: cannot write %s\n", step.Name.toUtf8().constData());
        HasFailed = true;
      }
      const QString line = QStringLiteral("snap %1x%2").arg(picture.width()).arg(picture.height());
      std::printf("%s\n", line.toUtf8().constData());
      std::fflush(stdout);
      return true;
    }
    default:
      break;
  }
  QWidget* element = FindElement(step.Name);
  if (!element && step.Action == TRobotStep::Click) {
    QAction* item = FindMenuItem(step.Name);
    return item && ClickMenuItem(item);
  }
  return element && ElementStep(step, element);
}

bool TRobot::ElementStep(const TRobotStep& step, QWidget* element) {
  if (step.Action == TRobotStep::Key) {
    // The key goes to the element's window, where whatever holds the focus takes it.
    QWidget* window = element->window();
    if (!window->isVisible()) return false;
    if (!WindowInput::NamedKey(window, step.Text)) Fail(QStringLiteral("no key ") + step.Text);
    return true;
  }
  // What the mouse reaches must be on the screen.
  QWidget* target = MouseTarget(element);
  if (!target || !target->isVisible()) return false;
  switch (step.Action) {
    case TRobotStep::Click:
    case TRobotStep::RightClick:
    case TRobotStep::DoubleClick: {
      const QPoint at = step.At ? QPoint(step.X, step.Y) : Centre(target->rect());
      const Qt::MouseButton button =
          step.Action == TRobotStep::RightClick ? Qt::RightButton : Qt::LeftButton;
      Held = {target->window(), target->mapTo(target->window(), at), button};
      if (step.Action == TRobotStep::DoubleClick)
        WindowInput::DoublePress(target, at);
      else
        WindowInput::Press(target, at, button);
      break;
    }
    case TRobotStep::Set: {
      // Typed: the editor focused by a click, its text selected and cleared, then the keys.
      QWidget* editor = TypingTarget(element);
      if (!editor) {
        Fail(step.Name + QStringLiteral(" takes no typed text"));
      } else if (!editor->isEnabled()) {
        Fail(step.Name + QStringLiteral(" is disabled"));
      } else if (ReadOnly(editor)) {
        Fail(step.Name + QStringLiteral(" is read-only"));
      } else if (editor->isVisible()) {
        WindowInput::Click(editor);
        if (editor->window()->focusWidget() != editor) {
          Fail(step.Name + QStringLiteral(" did not take the focus"));
          break;
        }
        WindowInput::NamedKey(editor, QStringLiteral("Ctrl+A"));
        WindowInput::NamedKey(editor, QStringLiteral("Backspace"));
        WindowInput::Type(editor, step.Text);
      } else {
        return false;
      }
      break;
    }
    case TRobotStep::Select: {
      const int index = step.Text.toInt();
      if (index < 0 || index >= ItemCount(element)) {
        Fail(step.Name + QStringLiteral(" has no item ") + step.Text);
        break;
      }
      SelectItem(element, index);
      if (ChosenItem(element) != index)
        Fail(element->isEnabled() ? step.Name + QStringLiteral(" did not take item ") + step.Text
                                  : step.Name + QStringLiteral(" is disabled"));
      break;
    }
    case TRobotStep::Check: {
      auto* button = qobject_cast<QAbstractButton*>(element);
      const bool on = step.Text.toLower() == QLatin1String("on");
      if (!button) {
        Fail(step.Name + QStringLiteral(" cannot be ticked"));
        break;
      }
      if (button->isChecked() != on) WindowInput::Click(button);
      if (button->isChecked() != on)
        Fail(button->isEnabled() ? step.Name + QStringLiteral(" did not change")
                                 : step.Name + QStringLiteral(" is disabled"));
      break;
    }
    case TRobotStep::Drag:
      WindowInput::Drag(element, QPoint(step.X, step.Y), QPoint(step.ToX, step.ToY));
      break;
    default:
      break;
  }
  return true;
}
