#pragma once
// The sizing handle of a design-mode dialog: laid over one element at a time, it draws four
// corner squares around it and turns mouse drags and arrow keys into new bounds for it.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class QRubberBand;

class TPellHandle : public QWidget {
  Q_OBJECT
 public:
  // Where a point lies on the handle: the whole (move), a corner or an edge.
  enum TZone {
    kMove = 0,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
    kTop,
    kLeft,
    kBottom,
    kRight,
  };

  // Made without an element, disabled and hidden; Owner is the dialog.
  explicit TPellHandle(QWidget* owner);
  ~TPellHandle() override;

  QWidget* Child() const { return Attached; }
  // Lays the handle over the element (2 pixels around it) and takes the mouse.
  void AttachTo(QWidget* element);
  void Detach();
  // Moves and resizes the attached element by the same differences, then the handle; without an
  // element nothing moves.
  void SetBounds(int left, int top, int width, int height);
  void SetBounds(const QRect& bounds) {
    SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
  }
  bool Dragging() const { return IsDragging; }
  // The frame that shows the bounds a drag would give (empty when none is shown), in the
  // parent's coordinates.
  QRect FeedbackFrame() const { return Feedback; }

  // The zone of a point in a handle of that size: corners before edges.
  static TZone ZoneAt(QSize size, QPoint at);
  // The handle's bounds after a drag in a zone from Start to End (points in the handle's
  // coordinates at the drag start): even positions, the element at least 5 pixels each way.
  static QRect DragBounds(TZone zone, const QRect& bounds, QPoint start, QPoint end);
  // The cursor shown over a zone.
  static Qt::CursorShape ZoneCursor(TZone zone);

 Q_SIGNALS:
  // A drag ended with the left button (whether or not it moved anything).
  void MouseUp();
  // A key released on the handle (Qt key code).
  void KeyUp(int key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // The point held within the parent's client area.
  QPoint ClampToParent(QPoint at) const;
  void ShowFeedback(const QRect& bounds);
  void RemoveFeedback();
  // Hands a press or release that is not the handle's to what lies under it.
  void PassOn(QMouseEvent* event);
  void DefaultCursor();

  QWidget* Owner;
  QPointer<QWidget> Attached;
  QPoint Start;
  bool IsDragging = false;
  TZone Zone = kMove;
  QRect Feedback;
  // The screen-wide inverting frame of the platform has no counterpart here: a rubber band on the
  // parent shows the new bounds instead.
  QPointer<QRubberBand> Band;
};
