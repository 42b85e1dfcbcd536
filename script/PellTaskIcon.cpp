#include "script/PellTaskIcon.h"

#include <QCursor>
#include <QEvent>
#include <QSystemTrayIcon>

TPellTaskIcon::TPellTaskIcon(QWidget* parent) : QWidget(parent) {
  QWidget::setVisible(false);
}

TPellTaskIcon::~TPellTaskIcon() {
  SetActive(false);
}

void TPellTaskIcon::SetActive(bool on) {
  if (on == IsActive) return;
  if (!on) {
    if (Tray) Tray->hide();
    IsActive = false;
    return;
  }
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  if (!Tray) {
    Tray = new QSystemTrayIcon(this);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      // A left click comes as a trigger, a right one as a request for the context menu.
      if (r == QSystemTrayIcon::Trigger) Q_EMIT Clicked(Qt::LeftButton, QCursor::pos());
      if (r == QSystemTrayIcon::Context) Q_EMIT Clicked(Qt::RightButton, QCursor::pos());
    });
  }
  Tray->setIcon(TrayIcon);
  Tray->setToolTip(Tip);
  Tray->show();
  IsActive = Tray->isVisible();
}

void TPellTaskIcon::SetIcon(const QIcon& icon) {
  TrayIcon = icon;
  if (IsActive && Tray) Tray->setIcon(icon);
}

void TPellTaskIcon::SetTrayToolTip(const QString& text) {
  const QString tip = text.left(kMaxToolTip);
  if (tip == Tip) return;
  Tip = tip;
  if (IsActive && Tray) Tray->setToolTip(Tip);
}

void TPellTaskIcon::setVisible(bool) {
  // The element is only its tray entry: its widget stays hidden whatever is asked.
  QWidget::setVisible(false);
}

bool TPellTaskIcon::event(QEvent* event) {
  if (event->type() == QEvent::ToolTipChange) SetTrayToolTip(toolTip());
  if (event->type() == QEvent::EnabledChange) SetActive(isEnabled());
  return QWidget::event(event);
}
