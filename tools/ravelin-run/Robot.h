#pragma once
// The robot of ravelin-run: it prints every message box the script shows, answers it, and works
// the script's dialogs as a user would, following the steps of a robot file. Every step is mouse
// and key input that enters through the window system's event path (WindowInput.h); the robot
// never sets a value or raises a signal of an element itself.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

struct TRobotStep {
  enum TKind {
    Box,
    Click,
    RightClick,
    DoubleClick,
    Set,
    Select,
    Check,
    Key,
    Close,
    Wait,
    Snap,
    Dialog,
    Drag
  } Action = Box;
  // BUTTON of box; NAME of click, rclick, dblclick, set, select, check, key and drag; FILE of
  // snap; ACCEPT or REJECT of dialog
  QString Name;
  QString Text;  // TEXT of set, INDEX of select, ON or OFF of check, KEY of key
  int Ms = 0;    // of wait
  // Of rclick: the point (X, Y) in the element's coordinates, when At is set. Of drag: from
  // (X, Y) to (ToX, ToY).
  bool At = false;
  int X = 0, Y = 0, ToX = 0, ToY = 0;
  int LineNumber = 0;
};

// Reads a robot file; false and a message that names the file on a bad line.
bool ReadRobotFile(const std::string& path, std::vector<TRobotStep>& steps, std::string& error);

class TRobot : public QObject {
 public:
  explicit TRobot(std::vector<TRobotStep> steps);
  // Steps not used when the script ended, and whether a step could not be carried out.
  size_t StepsLeft() const { return Steps.size() - Next; }
  bool Failed() const { return HasFailed; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AnswerBox(class QMessageBox* box);
  // Called whenever the application processes its messages: carries out at most one step, or
  // the release that ends the last one.
  void Act();
  // The next step on a dialog; false while it finds nothing to act on.
  bool DialogStep(const TRobotStep& step);
  // A step on an element: false while it finds nothing to act on.
  bool ElementStep(const TRobotStep& step, QWidget* element);
  void StepDone();
  // The step cannot do what it says (the element takes no such input, or did not take it): the
  // run fails, and the robot goes on with the next step.
  void Fail(const QString& why);
  // The mouse button held since the last click step, let go at the robot's next turn.
  void ReleaseHeldButton();
  std::vector<TRobotStep> Steps;
  size_t Next = 0;
  bool HasFailed = false;
  bool Acting = false;
  // A click's button stays down until the robot's next turn (a pass of the script's wait later),
  // as a user's click lasts longer than the script takes to read what its press posted.
  struct THeldButton {
    QPointer<QWidget> Window;  // the window the button went down in
    QPoint At;                 // in the window's coordinates
    Qt::MouseButton Button = Qt::NoButton;
  } Held;
  // When the last step was done (a wait counts from there), and since when the next one has
  // found nothing to act on; milliseconds of a steady clock.
  qint64 LastStepAt = 0;
  qint64 WaitingSince = -1;
};
