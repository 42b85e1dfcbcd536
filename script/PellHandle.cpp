#include "script/PellHandle.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>

namespace {

// A point this close to an edge of the handle lies on that edge.
constexpr int kNear = 4;
// The corner squares, and the margin of the handle around its element.
constexpr int kSquare = 5;
constexpr int kMargin = 2;
// The handle is its element plus this much each way.
constexpr int kExtra = 5;
// The smallest element a drag leaves.
constexpr int kMinElement = 5;

// A position moved to the grid of even pixels: v + 2 rounded down to an even number.
int Snap(int v) {
  return (v + 2) & ~1;  // two's complement: rounds negative values down as well
}

QMouseEvent Relocated(const QMouseEvent& event, QPointF local) {
  return QMouseEvent(event.type(), local, event.globalPosition(), event.button(), event.buttons(),
                     event.modifiers());
}

}  // namespace

TPellHandle::TPellHandle(QWidget* owner) : QWidget(owner), Owner(owner) {
  setObjectName(QString());
  setEnabled(false);
  hide();
  // Laid over its element without a background of its own: only the squares are drawn.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

TPellHandle::~TPellHandle() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
  delete Band.data();
}

void TPellHandle::AttachTo(QWidget* element) {
  if (!element || element == Attached) return;
  Detach();
  setParent(element->parentWidget());
  setEnabled(true);
  show();
  raise();
  const QRect box = element->geometry();
  setGeometry(box.left() - kMargin, box.top() - kMargin, box.width() + kExtra,
              box.height() + kExtra);
  Attached = element;
  IsDragging = false;
  grabMouse();
}

void TPellHandle::Detach() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
  RemoveFeedback();
  IsDragging = false;
  setEnabled(false);
  hide();
  // Back to the dialog, which owns the handle, until the next element.
  if (parentWidget() != Owner) setParent(Owner);
  Attached = nullptr;
  Feedback = QRect();
}

void TPellHandle::SetBounds(int left, int top, int width, int height) {
  if (!Attached) return;
  const QRect old = geometry();
  const QRect box = Attached->geometry();
  Attached->setGeometry(box.left() + left - old.left(), box.top() + top - old.top(),
                        box.width() + width - old.width(), box.height() + height - old.height());
  setGeometry(left, top, width, height);
}

TPellHandle::TZone TPellHandle::ZoneAt(QSize size, QPoint at) {
  const bool left = at.x() < kNear, top = at.y() < kNear;
  const bool right = at.x() >= size.width() - kNear, bottom = at.y() >= size.height() - kNear;
  if (left && top) return kTopLeft;
  if (right && bottom) return kBottomRight;
  if (right && top) return kTopRight;
  if (left && bottom) return kBottomLeft;
  if (top) return kTop;
  if (bottom) return kBottom;
  if (left) return kLeft;
  if (right) return kRight;
  return kMove;
}

QRect TPellHandle::DragBounds(TZone zone, const QRect& bounds, QPoint start, QPoint end) {
  const int l = bounds.left(), t = bounds.top(), w = bounds.width(), h = bounds.height();
  const int dx = end.x() - start.x(), dy = end.y() - start.y();
  // The new left and top edges, and the new right and bottom ones as widths and heights.
  const int left = Snap(dx + l) - 2, top = Snap(dy + t) - 2;
  const int grownWidth = w + l - Snap(dx + l) + 2, grownHeight = h + t - Snap(dy + t) + 2;
  const int width = Snap(dx + w) - 3, height = Snap(dy + h) - 3;
  QRect out = bounds;
  auto set = [&](int newLeft, int newTop, int newWidth, int newHeight) {
    out = QRect(newLeft, newTop, newWidth, newHeight);
  };
  switch (zone) {
    case kMove:
      set(left, top, w, h);
      break;
    case kTopLeft:
      set(left, top, grownWidth, grownHeight);
      break;
    case kTopRight:
      set(l, top, width, grownHeight);
      break;
    case kBottomLeft:
      set(left, t, grownWidth, height);
      break;
    case kBottomRight:
      set(l, t, width, height);
      break;
    case kTop:
      set(l, top, w, grownHeight);
      break;
    case kLeft:
      set(left, t, grownWidth, h);
      break;
    case kBottom:
      set(l, t, w, height);
      break;
    case kRight:
      set(l, t, width, h);
      break;
  }
  // The element under the handle keeps at least 5 x 5 pixels.
  out.setWidth(std::max(out.width(), kMinElement + kExtra));
  out.setHeight(std::max(out.height(), kMinElement + kExtra));
  return out;
}

Qt::CursorShape TPellHandle::ZoneCursor(TZone zone) {
  switch (zone) {
    case kTopLeft:
    case kBottomRight:
      return Qt::SizeFDiagCursor;
    case kTopRight:
    case kBottomLeft:
      return Qt::SizeBDiagCursor;
    case kTop:
    case kBottom:
      return Qt::SizeVerCursor;
    case kLeft:
    case kRight:
      return Qt::SizeHorCursor;
    case kMove:
      break;
  }
  return Qt::ArrowCursor;
}

void TPellHandle::paintEvent(QPaintEvent*) {
  if (!Attached) return;
  QPainter p(this);
  // The element's rectangle grown by the margin, in the handle's coordinates.
  const QRect grown(0, 0, Attached->width() + 2 * kMargin, Attached->height() + 2 * kMargin);
  const int right = grown.right() - kSquare + 1, bottom = grown.bottom() - kSquare + 1;
  for (const QPoint corner :
       {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
    p.fillRect(QRect(corner, QSize(kSquare, kSquare)), Qt::black);
}

QPoint TPellHandle::ClampToParent(QPoint at) const {
  const QWidget* parent = parentWidget();
  if (!parent) return at;
  return QPoint(std::clamp(at.x(), -x(), std::max(-x(), parent->width() - x())),
                std::clamp(at.y(), -y(), std::max(-y(), parent->height() - y())));
}

void TPellHandle::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QRect grown =
      Attached ? QRect(0, 0, Attached->width() + 2 * kMargin, Attached->height() + 2 * kMargin)
               : QRect();
  // Only the left button drags; the others go on to what lies beneath, as any press outside.
  if (Attached && grown.contains(at) && event->button() == Qt::LeftButton) {
    Start = at;
    IsDragging = true;
    return;
  }
  DefaultCursor();
  PassOn(event);
}

void TPellHandle::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && !IsDragging) {
    Start = at;
    IsDragging = true;
    return;
  }
  if (!(event->buttons() & Qt::LeftButton) && QWidget::mouseGrabber() == this) releaseMouse();
  const TZone here = ZoneAt(size(), at);
  if (IsDragging) {
    at = ClampToParent(at);
    setCursor(Zone == kMove ? Qt::DragMoveCursor : ZoneCursor(Zone));
    ShowFeedback(DragBounds(Zone, geometry(), Start, at));
  } else {
    Zone = here;
    setCursor(ZoneCursor(here));
  }
}

void TPellHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!IsDragging || event->button() != Qt::LeftButton) {
    PassOn(event);
    return;
  }
  const QPoint at = ClampToParent(event->position().toPoint());
  if (at != Start) SetBounds(DragBounds(Zone, geometry(), Start, at));
  RemoveFeedback();
  IsDragging = false;
  DefaultCursor();
  if (QWidget::mouseGrabber() == this) releaseMouse();
  Q_EMIT MouseUp();
}

void TPellHandle::keyPressEvent(QKeyEvent* event) {
  const QRect box = geometry();
  switch (event->key()) {
    case Qt::Key_Left:
      SetBounds(box.translated(-1, 0));
      break;
    case Qt::Key_Up:
      SetBounds(box.translated(0, -1));
      break;
    case Qt::Key_Right:
      SetBounds(box.translated(1, 0));
      break;
    case Qt::Key_Down:
      SetBounds(box.translated(0, 1));
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  update();
  event->accept();
}

void TPellHandle::keyReleaseEvent(QKeyEvent* event) {
  Q_EMIT KeyUp(event->key());
  QWidget::keyReleaseEvent(event);
}

void TPellHandle::ShowFeedback(const QRect& bounds) {
  QWidget* parent = parentWidget();
  if (!parent) return;
  // The frame lies just inside the handle's margin: where the element's edges would go.
  const QRect frame(QPoint(bounds.left() + 2, bounds.top() + 2),
                    QPoint(bounds.left() + bounds.width() - 3, bounds.top() + bounds.height() - 3));
  if (!Band) Band = new QRubberBand(QRubberBand::Rectangle, parent);
  if (Band->parentWidget() != parent) Band->setParent(parent);
  Band->setGeometry(frame);
  Band->show();
  Band->raise();
  Feedback = frame;
}

void TPellHandle::RemoveFeedback() {
  if (Feedback.isNull()) return;
  Feedback = QRect();
  if (Band) Band->hide();
  if (QWidget* parent = parentWidget()) parent->update();
  update();
}

void TPellHandle::PassOn(QMouseEvent* event) {
  QWidget* parent = parentWidget();
  if (!parent) return;
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton &&
      event->button() != Qt::MiddleButton)
    return;
  const QPointF inParent = event->position() + QPointF(pos());
  for (QObject* object : parent->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child == this || qobject_cast<TPellHandle*>(child) || child == Band.data() ||
        child->isWindow() || !child->isVisible())
      continue;
    if (!child->geometry().contains(inParent.toPoint())) continue;
    QMouseEvent moved = Relocated(*event, inParent - QPointF(child->pos()));
    QCoreApplication::sendEvent(child, &moved);
    return;
  }
  QMouseEvent moved = Relocated(*event, inParent);
  QCoreApplication::sendEvent(parent, &moved);
}

void TPellHandle::DefaultCursor() {
  unsetCursor();
}
