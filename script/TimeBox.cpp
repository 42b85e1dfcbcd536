/*
 * One slot builds the caption, called once by the constructor and then by each timer tick; a mouse
 * press is passed on as Clicked.
 */
#include "script/TimeBox.h"

#include <QTime>

TTimeBox::TTimeBox(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  // Fills the caption at once; the first tick comes a second later.
  Timer1Timer();
  Timer.setInterval(1000);
  connect(&Timer, &QTimer::timeout, this, &TTimeBox::Timer1Timer);
  Timer.start();
}

void TTimeBox::Timer1Timer() {
  const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  setText(Seconds ? now : now.left(5));
}

void TTimeBox::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  Q_EMIT Clicked();
}
