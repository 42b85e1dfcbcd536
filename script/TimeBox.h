#pragma once
// A panel whose caption shows the current time, renewed every second.
#include <QLabel>
#include <QTimer>

class TTimeBox : public QLabel {
  Q_OBJECT
 public:
  explicit TTimeBox(QWidget* parent);
  bool Seconds = true;
  // Renews the caption (run by the timer each second).
  void Timer1Timer();

 Q_SIGNALS:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTimer Timer;
};
