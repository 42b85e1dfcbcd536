// The sizing handle of design-mode dialogs on plain widgets: its zones, the bounds a drag gives,
// the mouse and arrow keys, the corner squares and the clicks it hands on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

#include <memory>
#include <vector>

#include "script/PellHandle.h"

namespace {

void App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

using Z = TPellHandle::TZone;

// A widget that keeps the presses it gets.
class TPressRecorder : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<QPoint> Presses;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    Presses.push_back(event->position().toPoint());
  }
};

class PellHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    Parent = std::make_unique<QWidget>();
    Parent->setGeometry(100, 100, 200, 100);
    Parent->setAutoFillBackground(true);
    Parent->setPalette(QPalette(Qt::white));
    Element = new QWidget(Parent.get());
    Element->setGeometry(10, 10, 60, 24);
    Element->setAutoFillBackground(true);
    Element->setPalette(QPalette(QColor(0, 0, 255)));
    Other = new TPressRecorder(Parent.get());
    Other->setGeometry(150, 50, 30, 30);
    Handle = new TPellHandle(Parent.get());
    Parent->show();
    QApplication::processEvents();
  }

  // A mouse event in the handle's coordinates.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(Handle->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Handle, &event);
  }
  // Move there, press, move to the end and release, as a user drags.
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void Key(QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(Handle, &event);
  }

  std::unique_ptr<QWidget> Parent;
  QWidget* Element = nullptr;
  TPressRecorder* Other = nullptr;
  TPellHandle* Handle = nullptr;
};

TEST(PellHandleZones, CornersWinOverEdges) {
  const QSize size(65, 29);
  const struct {
    QPoint At;
    Z Zone;
  } cases[] = {
      {{0, 0}, Z::kTopLeft},       {{3, 3}, Z::kTopLeft},   {{64, 28}, Z::kBottomRight},
      {{61, 25}, Z::kBottomRight}, {{64, 0}, Z::kTopRight}, {{0, 28}, Z::kBottomLeft},
      {{30, 0}, Z::kTop},          {{30, 28}, Z::kBottom},  {{0, 10}, Z::kLeft},
      {{64, 10}, Z::kRight},       {{30, 10}, Z::kMove},    {{4, 4}, Z::kMove},
      {{60, 24}, Z::kMove},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPellHandle::ZoneAt(size, c.At), c.Zone) << c.At.x() << "," << c.At.y();
}

TEST(PellHandleZones, DragBoundsSnapToEvenPositions) {
  // The handle of an element at (10, 10), 60 x 24.
  const QRect handle(8, 8, 65, 29);
  const struct {
    Z Zone;
    QPoint Start, End;
    QRect Bounds;
  } cases[] = {
      {Z::kMove, {30, 10}, {37, 13}, {14, 10, 65, 29}},
      {Z::kBottomRight, {63, 27}, {73, 33}, {8, 8, 73, 33}},
      {Z::kTopLeft, {1, 1}, {-3, -5}, {4, 2, 69, 35}},
      {Z::kTopRight, {63, 1}, {65, 5}, {8, 12, 65, 25}},
      {Z::kBottomLeft, {1, 27}, {11, 29}, {18, 8, 55, 29}},
      {Z::kTop, {30, 1}, {30, -1}, {8, 6, 65, 31}},
      {Z::kLeft, {1, 10}, {4, 10}, {10, 8, 63, 29}},
      {Z::kBottom, {30, 27}, {30, 28}, {8, 8, 65, 29}},
      {Z::kRight, {63, 10}, {67, 10}, {8, 8, 67, 29}},
      // Past the opposite corner: the element keeps 5 x 5 pixels.
      {Z::kBottomRight, {63, 27}, {-100, -100}, {8, 8, 10, 10}},
      {Z::kTopLeft, {1, 1}, {200, 200}, {206, 206, 10, 10}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPellHandle::DragBounds(c.Zone, handle, c.Start, c.End), c.Bounds)
        << "zone " << c.Zone;
}

TEST_F(PellHandle, AttachLaysItOverTheElementAndTakesTheMouse) {
  EXPECT_FALSE(Handle->isVisible());
  EXPECT_FALSE(Handle->isEnabled());
  Handle->AttachTo(Element);
  EXPECT_TRUE(Handle->isVisible());
  EXPECT_TRUE(Handle->isEnabled());
  EXPECT_EQ(Handle->geometry(), QRect(8, 8, 65, 29));
  EXPECT_EQ(QWidget::mouseGrabber(), Handle);
  EXPECT_EQ(Handle->Child(), Element);
  Handle->Detach();
  EXPECT_FALSE(Handle->isVisible());
  EXPECT_EQ(Handle->Child(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PellHandle, SettingItsBoundsMovesTheElementByTheSameDifferences) {
  Handle->SetBounds(0, 0, 5, 5);
  EXPECT_EQ(Element->geometry(), QRect(10, 10, 60, 24));  // no element: nothing moves
  Handle->AttachTo(Element);
  Handle->SetBounds(20, 30, 75, 19);
  EXPECT_EQ(Element->geometry(), QRect(22, 32, 70, 14));
  EXPECT_EQ(Handle->geometry(), QRect(20, 30, 75, 19));
}

TEST_F(PellHandle, CornerDragResizesWithFeedbackAndReportsOnRelease) {
  Handle->AttachTo(Element);
  int mouseUps = 0;
  QObject::connect(Handle, &TPellHandle::MouseUp, [&] { ++mouseUps; });
  Mouse(QEvent::MouseMove, {63, 27}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Handle->cursor().shape(), Qt::SizeFDiagCursor);
  Mouse(QEvent::MouseButtonPress, {63, 27}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(Handle->Dragging());
  Mouse(QEvent::MouseMove, {73, 33}, Qt::NoButton, Qt::LeftButton);
  // The frame shows where the element's edges would go.
  EXPECT_EQ(Handle->FeedbackFrame(), QRect(QPoint(10, 10), QPoint(78, 38)));
  auto* band = Parent->findChild<QRubberBand*>();
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  EXPECT_EQ(Element->geometry(), QRect(10, 10, 60, 24));
  Mouse(QEvent::MouseButtonRelease, {73, 33}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Element->geometry(), QRect(10, 10, 68, 28));
  EXPECT_EQ(mouseUps, 1);
  EXPECT_FALSE(Handle->Dragging());
  EXPECT_FALSE(band->isVisible());
  EXPECT_TRUE(Handle->FeedbackFrame().isNull());
  EXPECT_EQ(Handle->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PellHandle, MoveDragSnapsAndStaysInsideTheParent) {
  Handle->AttachTo(Element);
  Drag({30, 10}, {37, 13});
  EXPECT_EQ(Element->geometry(), QRect(16, 12, 60, 24));
  // A drag far beyond the parent's right edge counts as ending on it: the point is held at
  // x = 200 - 14 of the handle, so the handle moves by 156 and snaps to 170.
  Drag({30, 10}, {1000, 10});
  EXPECT_EQ(Handle->geometry().topLeft(), QPoint(170, 10));
}

TEST_F(PellHandle, DragEndingWhereItStartedChangesNothingButReports) {
  Handle->AttachTo(Element);
  int mouseUps = 0;
  QObject::connect(Handle, &TPellHandle::MouseUp, [&] { ++mouseUps; });
  Drag({30, 10}, {30, 10});
  EXPECT_EQ(Element->geometry(), QRect(10, 10, 60, 24));
  EXPECT_EQ(mouseUps, 1);
}

TEST_F(PellHandle, ArrowKeysMoveByOnePixelAndReportOnRelease) {
  Handle->AttachTo(Element);
  std::vector<int> keyUps;
  QObject::connect(Handle, &TPellHandle::KeyUp, [&](int key) { keyUps.push_back(key); });
  const struct {
    int Key;
    QPoint At;
  } steps[] = {{Qt::Key_Left, {9, 10}},
               {Qt::Key_Up, {9, 9}},
               {Qt::Key_Right, {10, 9}},
               {Qt::Key_Down, {10, 10}}};
  for (const auto& s : steps) {
    Key(QEvent::KeyPress, s.Key);
    EXPECT_EQ(Element->pos(), s.At);
    Key(QEvent::KeyRelease, s.Key);
  }
  EXPECT_EQ(keyUps, (std::vector<int>{Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}));
  EXPECT_EQ(Element->size(), QSize(60, 24));
}

TEST_F(PellHandle, PressOutsideTheElementGoesToWhatLiesBeneath) {
  Handle->AttachTo(Element);
  // (158, 58) of the parent lies on the other widget, 8 pixels into it.
  const QPoint onOther = QPoint(158, 58) - Handle->pos();
  Mouse(QEvent::MouseButtonPress, onOther, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(Other->Presses.size(), 1u);
  EXPECT_EQ(Other->Presses[0], QPoint(8, 8));
  EXPECT_FALSE(Handle->Dragging());
  // A right-button press on the element is not the handle's either.
  Mouse(QEvent::MouseButtonPress, {30, 10}, Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(Handle->Dragging());
}

TEST_F(PellHandle, DrawsFourBlackCornerSquaresOnly) {
  Handle->AttachTo(Element);
  QApplication::processEvents();
  const QImage shot = Parent->grab().toImage();
  // Corners of the element's rectangle grown by 2: (8, 8) to (71, 35).
  for (const QPoint p :
       {QPoint(8, 8), QPoint(12, 12), QPoint(67, 8), QPoint(71, 12), QPoint(8, 31), QPoint(71, 35)})
    EXPECT_EQ(shot.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
  // Between the squares the element and the parent show through.
  EXPECT_EQ(shot.pixelColor(40, 20), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(40, 8), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(13, 13), QColor(0, 0, 255));
}

}  // namespace
