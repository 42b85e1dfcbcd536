#pragma once
// The element classes of the dialogs. Most are thin subclasses of the standard Qt widgets; the
// picture, the framed group and the radio group with its own button layout, the edit box that is
// re-created when its kind of text changes, the status bar, the tab strip and the shape carry
// behaviour of their own.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>

#include "script/ExtProgressBar.h"
#include "script/GradPnl.h"
#include "script/PellBtn.h"
#include "script/PellTaskIcon.h"
#include "script/Scope.h"
#include "script/TimeBox.h"
#include "script/aniicon.h"

#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QTabBar;

// BITMAP: a picture drawn at (0, 0) in its own size or stretched to the element.
class TPellBitmap : public QWidget {
  Q_OBJECT
 public:
  explicit TPellBitmap(QWidget* parent);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return PictureImage; }
  // The picture was loaded as a bitmap (an icon is not one).
  bool PictureIsBitmap = false;
  void SetAutoSize(bool on);
  void SetStretch(bool on);
  bool AutoSize() const { return AutoSizeOn; }
  // Read by a see-through dialog: the pixels of the transparent colour (-1: the colour of the
  // top-left pixel) are left out of its window region.
  bool Transparent = false;
  int TransparentColor = -1;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Relayout();
  QImage PictureImage;
  bool AutoSizeOn = false;
  bool StretchOn = false;
};

// BUTTON: a push button; the dialog turns its click into the element's BUTTON event. Enter in its
// dialog clicks it while it is the active default (see TPellDialog::ActiveDefault): a button is
// never made the default by taking the focus alone.
class TPellButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TPellButton(QWidget* parent);
  void SetDefault(bool on);
  bool Default() const { return DefaultOn; }

 private:
  bool DefaultOn = false;
};

// CHECK: as on the platform of the scripts, a click anywhere on the element ticks it, not only on
// the box and its caption.
class TPellCheck : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};

class TPellCombo : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  bool SortedItems = false;
};

// LIST: lines with tab stops every TabWidth quarters of the font's average character width. Its
// selection changes only by the user or the script; SORTED keeps its lines in the order of the
// script's own sorted lists.
//
// As in a list box, every line is one line of the font high and as wide as the box (a longer
// line is cut at its edge, and there is no horizontal scroll bar): a line's place follows from
// its number alone. The view places, paints and finds its lines from that, where Qt's list view
// measures and places every line again after each change; so adding, changing or removing a
// line costs the same in a list of a hundred lines and of a hundred thousand.
class TPellList : public QListWidget {
  Q_OBJECT
 public:
  explicit TPellList(QWidget* parent);
  static constexpr int kTabWidth = 16;
  // The distance between two tab stops in pixels.
  qreal TabStopDistance() const;
  // The height of every line in pixels.
  int LineHeight() const;
  bool SortedItems = false;

  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;

 protected:
  // Getting the focus leaves the current line alone (Qt's list would make the first one current).
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  // These go to the base view past Qt's list view, whose own handling lays every line out again.
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

 private:
  // The line at that height of the view (its top at 0), clamped to the lines; -1 without any.
  int LineAtY(int y) const;
  // After lines were inserted or removed from line First on.
  void LinesMoved(int first);
  mutable int CachedLineHeight = 0;
};

// EDIT: one line, or several with MULTI. The inner editor is made again whenever a flag that
// shapes it changes, keeping the text.
class TPellEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text WRITE SetText)
 public:
  explicit TPellEdit(QWidget* parent);
  QString Text() const;
  void SetText(const QString& text);
  void SetWordWrap(bool on);
  void SetWantReturns(bool on);
  void SetWantTabs(bool on);
  void SetScrollBars(bool on);
  void SetPassword(bool on);
  void SetReadOnly(bool on);
  bool WantReturns() const { return Multi; }
  // The editor that shows the text (a QLineEdit, or a QPlainTextEdit with WantReturns).
  QWidget* Editor() const { return EditorWidget; }
  void SetTextColor(const QColor& color, const QColor& background);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Stores a flag that shapes the editor; a change makes the editor again.
  void ChangeFlag(bool& flag, bool on);
  void Recreate();
  QPointer<QWidget> EditorWidget;
  bool Wrap = false, Multi = false, Tabs = false, Scroll = false, Password = false;
  bool ReadOnlyOn = false;
};

// The frame of GROUP and RADIO: a rectangle with the caption on it at x = 8.
class TPellCustomGroup : public QWidget {
  Q_OBJECT
 public:
  explicit TPellCustomGroup(QWidget* parent);
  QString Caption() const { return CaptionText; }
  void SetCaption(const QString& caption);
  // Where children go: the client rectangle inset by 2 (the 3D look).
  QRect ChildArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  virtual void Realign() {}

 private:
  QString CaptionText;
};

class TPellGroup : public TPellCustomGroup {
  Q_OBJECT
 public:
  using TPellCustomGroup::TPellCustomGroup;
};

// One button of a RADIO; a click anywhere on it chooses it.
class TPellGroupBtn : public QRadioButton {
  Q_OBJECT
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};

// The radio group: Items, ItemIndex (-1 = none) and buttons laid out in columns.
class TPellRadioGroup : public TPellCustomGroup {
  Q_OBJECT
 public:
  explicit TPellRadioGroup(QWidget* parent);
  const QStringList& Items() const { return ItemTexts; }
  void SetItems(const QStringList& items);
  int ItemIndex() const { return Index; }
  void SetItemIndex(int index);
  int Columns = 1;
  const std::vector<TPellGroupBtn*>& Buttons() const { return ButtonList; }

 Q_SIGNALS:
  // A button was chosen by the user (not while the group updates its own buttons).
  void Clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void Realign() override { ArrangeButtons(); }

 private:
  void UpdateButtons();
  void ArrangeButtons();
  QStringList ItemTexts;
  int Index = -1;
  std::vector<TPellGroupBtn*> ButtonList;
  bool Updating = false;
};

class TPellRadio : public TPellRadioGroup {
  Q_OBJECT
 public:
  using TPellRadioGroup::TPellRadioGroup;
};

// TRACKBAR: range 0 to 100, page size 10.
class TPellTrackbar : public QSlider {
  Q_OBJECT
 public:
  explicit TPellTrackbar(QWidget* parent);

 protected:
  // A press beside the thumb pages towards the press wherever it lands on the element, the tick
  // marks included, as the platform's track bar does; Qt's slider pages only on its thin groove.
  void mousePressEvent(QMouseEvent* event) override;
};

class TPellSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TPellSpinEdit(QWidget* parent);
};

// CALENDAR: a month grid.
class TPellCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  explicit TPellCalendar(QWidget* parent);
};

// COLORGRID: the sixteen basic colours in a 4 x 4 grid; one is the foreground colour.
class TPellColorGrd : public QWidget {
  Q_OBJECT
 public:
  explicit TPellColorGrd(QWidget* parent);
  int ForegroundIndex() const { return Foreground; }
  void SetForegroundIndex(int index);

 Q_SIGNALS:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int Foreground = 0;
};

// STATUS: a bar along the bottom of its parent showing one text.
class TPellStatus : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text WRITE SetText)
 public:
  explicit TPellStatus(QWidget* parent, bool sizeGrip);
  QString Text() const;
  void SetText(const QString& text);
  // Lies along the parent's bottom edge, as wide as the parent.
  void Align();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* Label;
};

// TAB: a strip of tabs over a framed page; elements put on it stay whatever tab is chosen.
class TPellTab : public QWidget {
  Q_OBJECT
 public:
  explicit TPellTab(QWidget* parent);
  QTabBar* Bar() const { return TabBar; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // These go to the base view past Qt's list view, whose own handling lays every line out again.
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* TabBar;
};

// TEXT: a label.
class TPellText : public QLabel {
  Q_OBJECT
 public:
  explicit TPellText(QWidget* parent);
  void SetAutoSize(bool on);
  bool AutoSize() const { return AutoSizeOn; }
  // Fits an auto-sized label to its text.
  void Fit();

 private:
  bool AutoSizeOn = false;
};

// SHAPE: 0 rectangle, 1 square, 2 rounded rectangle, 3 rounded square, 4 ellipse, 5 circle;
// the odd kinds use a centred square of side min(width, height).
class TPellShape : public QWidget {
  Q_OBJECT
 public:
  explicit TPellShape(QWidget* parent);
  int ShapeKind = 0;
  QColor Fill = Qt::white;
  QColor Line = Qt::black;
  bool Transparent = false;
  int TransparentColor = -1;
  // The shape's outline in element coordinates.
  QPainterPath Outline() const;

 Q_SIGNALS:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// The display controls as dialog elements.
class TPellTimeBox : public TTimeBox {
  Q_OBJECT
 public:
  explicit TPellTimeBox(QWidget* parent) : TTimeBox(parent) {}
};

class TPellScope : public TScope {
  Q_OBJECT
 public:
  explicit TPellScope(QWidget* parent) : TScope(parent) {}
};

class TPellPieChart : public TSimplePie {
  Q_OBJECT
 public:
  explicit TPellPieChart(QWidget* parent) : TSimplePie(parent) {}
};

class TPellIndicator : public TIndicator {
  Q_OBJECT
 public:
  explicit TPellIndicator(QWidget* parent) : TIndicator(parent) {}
};

class TPellProgress : public TwyrExtProgressBar {
  Q_OBJECT
 public:
  explicit TPellProgress(QWidget* parent) : TwyrExtProgressBar(parent) {}
};

// A gradient that may fill its dialog's client area, following it when it is resized.
class TPellGradient : public TGradientPanel {
  Q_OBJECT
 public:
  explicit TPellGradient(QWidget* parent) : TGradientPanel(parent) {}
  void FitToParent();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Fitted = false;
};

class TPellAniIcon : public TAniIcon {
  Q_OBJECT
 public:
  explicit TPellAniIcon(QWidget* parent) : TAniIcon(parent) {}
};
