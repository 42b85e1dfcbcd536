#pragma once
// The robot of ravelin-run: it prints every message box the script shows, answers it, and works
// the script's dialogs as a user would, following the steps of a robot file. Its clicks and keys
// enter through the window system's event path (WindowInput.h).
#include <QObject>
#include <QString>

#include <string>
#include <vector>

struct TRobotStep {
  enum TKind { Box, Click, Set, Select, Check, Key, Close, Wait, Snap, Dialog, Drag } Action = Box;
  // BUTTON of box; NAME of click, set, select, check and key; FILE of snap; ACCEPT or REJECT of
  // dialog
  QString Name;
  QString Text;  // TEXT of set, INDEX of select, ON or OFF of check, KEY of key
  int Ms = 0;    // of wait
  // Of drag: from (X, Y) to (ToX, ToY), points in the element's coordinates.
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
  // Called whenever the application processes its messages: carries out at most one step.
  void Act();
  // The next step on a dialog; false while it finds nothing to act on.
  bool DialogStep(const TRobotStep& step);
  void StepDone();
  std::vector<TRobotStep> Steps;
  size_t Next = 0;
  bool HasFailed = false;
  bool Acting = false;
  // When the last step was done (a wait counts from there), and since when the next one has
  // found nothing to act on; milliseconds of a steady clock.
  qint64 LastStepAt = 0;
  qint64 WaitingSince = -1;
};
