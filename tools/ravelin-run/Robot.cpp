#include "Robot.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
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

// The widget that takes the keys of an element (an element may hand its focus to a child).
QWidget* KeyTarget(QWidget* w) {
  while (w->focusProxy()) w = w->focusProxy();
  return w;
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

// Chooses item Index of a list, tab strip or radio group with a click on it; a combo box's item
// is chosen as its list would choose it.
bool SelectItem(QWidget* w, int index) {
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    QListWidgetItem* item = list->item(index);
    if (!item) return false;
    list->scrollToItem(item);
    WindowInput::Click(list->viewport(), Centre(list->visualItemRect(item)));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (index < 0 || index >= combo->count()) return false;
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  } else if (auto* tabs = w->findChild<QTabBar*>()) {
    if (index < 0 || index >= tabs->count()) return false;
    WindowInput::Click(tabs, Centre(tabs->tabRect(index)));
  } else {
    const QList<QRadioButton*> buttons = w->findChildren<QRadioButton*>();
    if (index < 0 || index >= buttons.size()) return false;
    WindowInput::Click(buttons[index]);
  }
  return true;
}

void SetWidget(QWidget* widget, const QString& value) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
    text->setPlainText(value);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable())
      combo->setEditText(value);
    else
      combo->setCurrentText(value);
  } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    spin->setValue(value.toInt());
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    slider->setValue(value.toInt());
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
             button && button->isCheckable()) {
    button->setChecked(!value.isEmpty() && value != QLatin1String("0"));
  } else {
    widget->setProperty("text", value);
  }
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
    } else if (word == QLatin1String("click") && !rest.isEmpty()) {
      step.Action = TRobotStep::Click;
      step.Name = rest;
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
  // Pressed once the box runs its own loop.
  if (chosen) QTimer::singleShot(0, chosen, [chosen] { WindowInput::Click(chosen); });
}

void TRobot::StepDone() {
  ++Next;
  LastStepAt = Now();
  WaitingSince = -1;
}

void TRobot::Act() {
  if (Acting || Next >= Steps.size()) return;
  const TRobotStep& step = Steps[Next];
  // A box step is used by the box it answers; nothing is done while a box is up.
  if (step.Action == TRobotStep::Box || MessageBoxShown()) return;
  const qint64 now = Now();
  if (step.Action == TRobotStep::Wait) {
    if (now - LastStepAt >= step.Ms) StepDone();
    return;
  }
  // A step on a dialog is done while the script waits, never between two of its commands: where
  // it lands in the script is then the same on every run.
  if (!ScriptWaits()) return;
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
      // A modal dialog of the runtime's own (print, file, colour...): accepted or rejected as the
      // user would with its OK or Cancel button.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return false;
      if (step.Name == QLatin1String("accept"))
        dialog->accept();
      else
        dialog->reject();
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
  if (!element) return false;
  if (step.Action == TRobotStep::Set) {
    SetWidget(element, step.Text);
    return true;
  }
  // What the mouse and the keys reach must be on the screen.
  if (!element->isVisible()) return false;
  switch (step.Action) {
    case TRobotStep::Click:
      WindowInput::Click(element);
      break;
    case TRobotStep::Select:
      if (!SelectItem(element, step.Text.toInt())) {
        std::fprintf(stderr, "ravelin-run: %s has no item %s\n", step.Name.toUtf8().constData(),
                     step.Text.toUtf8().constData());
        HasFailed = true;
      }
      break;
    case TRobotStep::Check:
      if (auto* button = qobject_cast<QAbstractButton*>(element);
          button && button->isChecked() != (step.Text.toLower() == QLatin1String("on")))
        WindowInput::Click(button);
      break;
    case TRobotStep::Key: {
      QWidget* target = KeyTarget(element);
      target->setFocus();
      if (!WindowInput::NamedKey(target, step.Text)) {
        std::fprintf(stderr, "ravelin-run: no key %s\n", step.Text.toUtf8().constData());
        HasFailed = true;
      }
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
