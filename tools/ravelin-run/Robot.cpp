#include "Robot.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "InputFile.h"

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

// True while an event the script has not read waits (the runtime's event log says so).
bool EventPending() {
  const QObject* log =
      qApp->findChild<QObject*>(QStringLiteral("RavelinEventLog"), Qt::FindDirectChildrenOnly);
  return log && log->property("pending").toBool();
}

// True while the script waits for an event (WAIT EVENT, a modal dialog).
bool ScriptWaiting() {
  const QObject* log =
      qApp->findChild<QObject*>(QStringLiteral("RavelinEventLog"), Qt::FindDirectChildrenOnly);
  return log && log->property("waiting").toBool();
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

void SendKey(QWidget* w, const QString& key) {
  const QKeySequence sequence = QKeySequence::fromString(key);
  if (sequence.isEmpty()) return;
  const QKeyCombination combination = sequence[0];
  QWidget* target = KeyTarget(w);
  target->setFocus();
  const QString text = combination.keyboardModifiers() & ~Qt::ShiftModifier ? QString()
                       : QKeySequence(combination.key()).toString().size() == 1
                           ? QKeySequence(combination.key()).toString()
                           : QString();
  QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers(), text);
  QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers(), text);
  QCoreApplication::sendEvent(target, &press);
  if (target) QCoreApplication::sendEvent(target, &release);
}

// Selects item Index of a list, combo box, radio group or tab strip as a user would.
bool SelectItem(QWidget* w, int index) {
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    list->setCurrentRow(index);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  } else if (auto* tabs = w->findChild<QTabBar*>()) {
    tabs->setCurrentIndex(index);
  } else {
    const QList<QRadioButton*> buttons = w->findChildren<QRadioButton*>();
    if (index < 0 || index >= buttons.size()) return false;
    buttons[index]->click();
  }
  return true;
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

void ClickWidget(QWidget* w) {
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->click();
    return;
  }
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

// The widget a mouse event at a global point goes to: the one holding the mouse, else the one
// pressed until the button is released (as the window system keeps it), else the innermost one
// under the point in that window.
QWidget* MouseTarget(QWidget* window, QPoint global, QWidget* pressed) {
  if (QWidget* grabber = QWidget::mouseGrabber()) return grabber;
  if (pressed) return pressed;
  QWidget* under = window->childAt(window->mapFromGlobal(global));
  return under ? under : window;
}

void SendMouse(QWidget* window, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  static QPointer<QWidget> pressed;
  QWidget* target = MouseTarget(window, global, pressed);
  if (type == QEvent::MouseButtonPress) pressed = target;
  if (type == QEvent::MouseButtonRelease) pressed = nullptr;
  const QPointF local = target->mapFromGlobal(QPointF(global));
  QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// A drag with the left button as a user makes it: the mouse moves to the start, is pressed,
// moves to the end in a few steps and is released there.
void DragWidget(QWidget* widget, QPoint start, QPoint end) {
  QWidget* window = widget->window();
  const QPoint from = widget->mapToGlobal(start), to = widget->mapToGlobal(end);
  SendMouse(window, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  SendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    const QPoint at = from + (to - from) * i / kSteps;
    SendMouse(window, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  SendMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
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
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { TryDialogStep(); });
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
  if (Next < Steps.size() && Steps[Next].Action == TRobotStep::Box) wanted = Steps[Next++].Name;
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
  if (chosen) QTimer::singleShot(0, chosen, [chosen] { chosen->click(); });
}

void TRobot::TryDialogStep() {
  if (Next >= Steps.size() || Steps[Next].Action == TRobotStep::Box) {
    WaitingSince = -1;
    return;
  }
  if (QApplication::activeModalWidget() &&
      qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
    return;
  const TRobotStep& step = Steps[Next];
  // A step on a script dialog is done while the script waits for an event (or shows a modal
  // form) and has read the last one: no event of the robot's replaces another before the script
  // sees it, and the dialog is as the script left it.
  const bool onDialog = step.Action != TRobotStep::Wait && step.Action != TRobotStep::Dialog;
  const bool ready =
      !onDialog || (!EventPending() && (ScriptWaiting() || QApplication::activeModalWidget()));
  bool done = false;
  if (!ready) {
    // Not yet: the script is busy or has an event to read.
  } else if (step.Action == TRobotStep::Dialog) {
    // A modal dialog of the runtime's own (print, file, colour...): accepted or rejected as the
    // user would with its OK or Cancel button.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (step.Name == QLatin1String("accept"))
        dialog->accept();
      else
        dialog->reject();
      done = true;
    }
  } else if (step.Action == TRobotStep::Close) {
    // The current dialog's close box.
    if (QWidget* dialog = CurrentDialog()) {
      dialog->close();
      done = true;
    }
  } else if (step.Action == TRobotStep::Wait) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (WaitUntil < 0) WaitUntil = now + step.Ms;
    if (now < WaitUntil) return;
    WaitUntil = -1;
    done = true;
  } else if (step.Action == TRobotStep::Snap) {
    if (QWidget* dialog = CurrentDialog()) {
      const QImage picture = dialog->grab().toImage();
      if (!picture.save(step.Name, "PNG")) {
        std::fprintf(stderr, "ravelin-run: cannot write %s\n", step.Name.toUtf8().constData());
        HasFailed = true;
      }
      const QString line = QStringLiteral("snap %1x%2").arg(picture.width()).arg(picture.height());
      std::printf("%s\n", line.toUtf8().constData());
      std::fflush(stdout);
      done = true;
    }
  } else if (QAction* item = step.Action == TRobotStep::Click && !FindElement(step.Name)
                                 ? FindMenuItem(step.Name)
                                 : nullptr) {
    item->trigger();
    done = true;
  } else if (QWidget* element = FindElement(step.Name)) {
    switch (step.Action) {
      case TRobotStep::Click:
        ClickWidget(element);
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
          button->click();
        break;
      case TRobotStep::Key:
        SendKey(element, step.Text);
        break;
      case TRobotStep::Drag:
        DragWidget(element, QPoint(step.X, step.Y), QPoint(step.ToX, step.ToY));
        break;
      default:
        SetWidget(element, step.Text);
        break;
    }
    done = true;
  }
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (done) {
    ++Next;
    WaitingSince = -1;
  } else if (WaitingSince < 0) {
    WaitingSince = now;
  } else if (now - WaitingSince > kStuckMs) {
    std::fprintf(stderr, "ravelin-run: robot step on line %d found nothing to act on\n",
                 step.LineNumber);
    std::fflush(stdout);
    std::_Exit(3);
  }
}
