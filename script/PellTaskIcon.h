#pragma once
// TASKICON: an icon in the desktop's notification area (the tray). The element's own widget never
// shows; enabling it puts the icon into the tray and disabling takes it out.
#include <QIcon>
#include <QPoint>
#include <QString>
#include <QWidget>

class QSystemTrayIcon;

class TPellTaskIcon : public QWidget {
  Q_OBJECT
 public:
  // The longest tool tip the tray takes.
  static constexpr int kMaxToolTip = 63;

  explicit TPellTaskIcon(QWidget* parent);
  ~TPellTaskIcon() override;

  bool Active() const { return IsActive; }
  // Puts the icon into the tray or takes it out. Active changes only when that succeeds: without
  // a tray on the desktop it stays false, and a later enable tries again.
  void SetActive(bool on);
  QIcon Icon() const { return TrayIcon; }
  void SetIcon(const QIcon& icon);
  QString TrayToolTip() const { return Tip; }
  // Cut to kMaxToolTip characters.
  void SetTrayToolTip(const QString& text);
  void setVisible(bool visible) override;

 Q_SIGNALS:
  // The left or right button released on the icon, with the mouse's screen position.
  void Clicked(Qt::MouseButton button, QPoint at);

 protected:
  bool event(QEvent* event) override;

 private:
  QSystemTrayIcon* Tray = nullptr;  // made when the icon first goes into the tray
  QIcon TrayIcon;
  QString Tip;
  bool IsActive = false;
};
