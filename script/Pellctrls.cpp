#include "script/Pellctrls.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextOption>

#include <algorithm>
#include <climits>

// ---- TPellBitmap

TPellBitmap::TPellBitmap(QWidget* parent) : QWidget(parent) {}

void TPellBitmap::SetPicture(const QImage& picture) {
  PictureImage = picture;
  Relayout();
}

void TPellBitmap::SetAutoSize(bool on) {
  if (AutoSizeOn == on) return;
  AutoSizeOn = on;
  Relayout();
}

void TPellBitmap::SetStretch(bool on) {
  if (StretchOn == on) return;
  StretchOn = on;
  Relayout();
}

void TPellBitmap::Relayout() {
  if (AutoSizeOn && PictureImage.width() > 0 && PictureImage.height() > 0)
    resize(PictureImage.size());
  // Opaque only when a bitmap covers the whole element.
  setAttribute(Qt::WA_OpaquePaintEvent, PictureIsBitmap && PictureImage.width() >= width() &&
                                            PictureImage.height() >= height());
  update();
}

void TPellBitmap::paintEvent(QPaintEvent*) {
  if (PictureImage.isNull()) return;
  QPainter painter(this);
  if (StretchOn)
    painter.drawImage(rect(), PictureImage);
  else
    painter.drawImage(0, 0, PictureImage);
}

// ---- TPellButton

TPellButton::TPellButton(QWidget* parent) : QPushButton(parent) {
  // The dialog decides what Enter clicks; Qt's own rule would make the first button the default.
  setAutoDefault(false);
}

void TPellButton::SetDefault(bool on) {
  DefaultOn = on;
  setDefault(on);
}

// ---- TPellList

namespace {

// Draws a line's text with the list's tab stops.
class TTabStopDelegate : public QStyledItemDelegate {
 public:
  explicit TTabStopDelegate(TPellList* list) : QStyledItemDelegate(list), List(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The background, the selection and the focus frame as the style draws them.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabStopDistance(List->TabStopDistance());
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(item.rect.adjusted(margin, 0, -margin, 0)), text, layout);
    painter->restore();
  }

 private:
  TPellList* List;
};

}  // namespace

TPellList::TPellList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TTabStopDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Removed lines are gone from the model only after rowsAboutToBeRemoved.
  connect(model(), &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex&, int first, int) { LinesMoved(first); });
}

qreal TPellList::TabStopDistance() const {
  return kTabWidth * fontMetrics().averageCharWidth() / 4.0;
}

int TPellList::LineHeight() const {
  if (CachedLineHeight == 0) {
    // The height the style gives a line of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("Xg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    CachedLineHeight = std::max(
        1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
  }
  return CachedLineHeight;
}

int TPellList::LineAtY(int y) const {
  if (count() == 0) return -1;
  return std::clamp((y + verticalOffset()) / LineHeight(), 0, count() - 1);
}

QRect TPellList::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model() || index.row() >= count()) return {};
  return QRect(0, index.row() * LineHeight() - verticalOffset(), viewport()->width(), LineHeight());
}

QModelIndex TPellList::indexAt(const QPoint& point) const {
  const int y = point.y() + verticalOffset();
  if (point.x() < 0 || point.x() >= viewport()->width() || y < 0) return {};
  const int row = y / LineHeight();
  return row < count() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void TPellList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.row() >= count()) return;
  const int line = LineHeight(), top = index.row() * line, height = viewport()->height();
  const int offset = verticalOffset();
  // The view scrolls by whole lines: the line at its top is shown whole.
  auto down = [line](int y) { return std::max(0, y) / line * line; };
  auto up = [line](int y) { return (std::max(0, y) + line - 1) / line * line; };
  int to = offset;
  switch (hint) {
    case PositionAtTop:
      to = top;
      break;
    case PositionAtBottom:
      to = up(top + line - height);
      break;
    case PositionAtCenter:
      to = down(top + line / 2 - height / 2);
      break;
    case EnsureVisible:
      if (top < offset)
        to = top;
      else if (top + line > offset + height)
        to = up(top + line - height);
      break;
  }
  verticalScrollBar()->setValue(to);
}

void TPellList::doItemsLayout() {
  // Nothing to place: only the scroll range follows the number of lines.
  QAbstractItemView::doItemsLayout();
}

void TPellList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TPellList::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    CachedLineHeight = 0;
    updateGeometries();
  }
  QListWidget::changeEvent(event);
}

void TPellList::paintEvent(QPaintEvent* event) {
  if (count() == 0) return;
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int first = LineAtY(area.top()), last = LineAtY(area.bottom());
  const QModelIndex current = currentIndex();
  const bool active = isActiveWindow();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
    if (!(model()->flags(index) & Qt::ItemIsEnabled)) option.state &= ~QStyle::State_Enabled;
    if (active) option.state |= QStyle::State_Active;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

void TPellList::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
}

void TPellList::scrollContentsBy(int dx, int dy) {
  QAbstractItemView::scrollContentsBy(dx, dy);
}

void TPellList::updateGeometries() {
  const int height = viewport()->height();
  verticalScrollBar()->setSingleStep(LineHeight());
  verticalScrollBar()->setPageStep(std::max(1, height / LineHeight()) * LineHeight());
  verticalScrollBar()->setRange(0, std::max(0, count() * LineHeight() - height));
  QAbstractItemView::updateGeometries();
}

int TPellList::horizontalOffset() const {
  return 0;
}

int TPellList::verticalOffset() const {
  return verticalScrollBar()->value();
}

bool TPellList::isIndexHidden(const QModelIndex&) const {
  return false;
}

QModelIndex TPellList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  if (count() == 0) return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  const int page = std::max(1, viewport()->height() / LineHeight());
  int row = current;
  switch (action) {
    case MoveUp:
    case MoveLeft:
    case MovePrevious:
      row = current < 0 ? 0 : current - 1;
      break;
    case MoveDown:
    case MoveRight:
    case MoveNext:
      row = current + 1;
      break;
    case MovePageUp:
      row = current - page;
      break;
    case MovePageDown:
      row = current < 0 ? page - 1 : current + page;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = count() - 1;
      break;
  }
  return model()->index(std::clamp(row, 0, count() - 1), 0, rootIndex());
}

void TPellList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect area = rect.normalized();
  if (count() == 0 || area.bottom() + verticalOffset() < 0 ||
      area.top() + verticalOffset() >= count() * LineHeight()) {
    selectionModel()->select(QItemSelection(), command);
    return;
  }
  const QModelIndex from = model()->index(LineAtY(area.top()), 0, rootIndex());
  const QModelIndex to = model()->index(LineAtY(area.bottom()), 0, rootIndex());
  selectionModel()->select(QItemSelection(from, to), command);
}

QRegion TPellList::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid()) continue;
    const QRect top = visualRect(range.topLeft()), bottom = visualRect(range.bottomRight());
    region += top.united(bottom);
  }
  return region;
}

void TPellList::rowsInserted(const QModelIndex& parent, int start, int end) {
  // The base view's own handling, without the list view's: that one measures and places every
  // line again.
  QAbstractItemView::rowsInserted(parent, start, end);
  LinesMoved(start);
}

void TPellList::LinesMoved(int first) {
  updateGeometries();
  // Only the lines on the screen are painted again, and only when they moved.
  if (first * LineHeight() - verticalOffset() < viewport()->height()) viewport()->update();
}

void TPellList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void TPellList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// ---- TPellEdit

TPellEdit::TPellEdit(QWidget* parent) : QWidget(parent) {
  Recreate();
}

QString TPellEdit::Text() const {
  if (auto* line = qobject_cast<QLineEdit*>(EditorWidget)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(EditorWidget)) return plain->toPlainText();
  return {};
}

void TPellEdit::SetText(const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(EditorWidget)) line->setText(text);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(EditorWidget)) plain->setPlainText(text);
}

void TPellEdit::ChangeFlag(bool& flag, bool on) {
  if (flag == on) return;
  flag = on;
  Recreate();
}

void TPellEdit::SetWordWrap(bool on) {
  ChangeFlag(Wrap, on);
}

void TPellEdit::SetWantReturns(bool on) {
  ChangeFlag(Multi, on);
}

void TPellEdit::SetWantTabs(bool on) {
  ChangeFlag(Tabs, on);
}

void TPellEdit::SetScrollBars(bool on) {
  ChangeFlag(Scroll, on);
}

void TPellEdit::SetPassword(bool on) {
  ChangeFlag(Password, on);
}

void TPellEdit::SetReadOnly(bool on) {
  ChangeFlag(ReadOnlyOn, on);
}

void TPellEdit::SetTextColor(const QColor& color, const QColor& background) {
  QPalette p = palette();
  if (color.isValid()) p.setColor(QPalette::Text, color);
  if (background.isValid()) p.setColor(QPalette::Base, background);
  setPalette(p);
}

void TPellEdit::Recreate() {
  const QString text = Text();
  const bool hadFocus = EditorWidget && EditorWidget->hasFocus();
  delete EditorWidget;
  if (Multi) {
    auto* plain = new QPlainTextEdit(this);
    plain->setLineWrapMode(Wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    plain->setVerticalScrollBarPolicy(Scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    plain->setHorizontalScrollBarPolicy(Scroll && !Wrap ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
    plain->setTabChangesFocus(!Tabs);
    plain->setReadOnly(ReadOnlyOn);
    plain->setPlainText(text);
    EditorWidget = plain;
  } else {
    auto* line = new QLineEdit(text, this);
    if (Password) {
      line->setEchoMode(QLineEdit::Password);
      line->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    line->setReadOnly(ReadOnlyOn);
    EditorWidget = line;
  }
  EditorWidget->installEventFilter(this);
  EditorWidget->setGeometry(rect());
  setFocusProxy(EditorWidget);
  setFocusPolicy(EditorWidget->focusPolicy());
  EditorWidget->show();
  if (hadFocus) EditorWidget->setFocus();
}

void TPellEdit::resizeEvent(QResizeEvent*) {
  if (EditorWidget) EditorWidget->setGeometry(rect());
}

bool TPellEdit::eventFilter(QObject* watched, QEvent* event) {
  // A one-line edit takes no Tab unless it asks for it.
  if (watched == EditorWidget && event->type() == QEvent::KeyPress && Tabs && !Multi &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
    if (auto* line = qobject_cast<QLineEdit*>(EditorWidget)) line->insert(QStringLiteral("\t"));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- TPellCustomGroup

TPellCustomGroup::TPellCustomGroup(QWidget* parent) : QWidget(parent) {}

void TPellCustomGroup::SetCaption(const QString& caption) {
  CaptionText = caption;
  Realign();
  update();
}

QRect TPellCustomGroup::ChildArea() const {
  return rect().adjusted(2, 2, -2, -2);
}

void TPellCustomGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int h = fontMetrics().boundingRect(QStringLiteral("0")).height();
  QRect frame = rect();
  if (!CaptionText.isEmpty()) frame.setTop(h / 2 - 1);
  // The 3D look: a highlight frame one pixel right and down, then the shadow frame, one pixel
  // smaller at the right and bottom.
  const QPalette& p = palette();
  painter.setPen(p.color(QPalette::Light));
  painter.drawRect(frame.adjusted(1, 1, -1, -1));
  painter.setPen(p.color(QPalette::Dark));
  painter.drawRect(frame.adjusted(0, 0, -2, -2));
  if (!CaptionText.isEmpty()) {
    const QRect text = fontMetrics().boundingRect(CaptionText).translated(8, 0);
    const QRect box(8, 0, text.width(), fontMetrics().height());
    painter.fillRect(box, p.color(backgroundRole()));
    painter.setPen(p.color(foregroundRole()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CaptionText);
  }
}

void TPellCustomGroup::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    Realign();
    update();
  }
  QWidget::changeEvent(event);
}

// ---- TPellRadioGroup

TPellRadioGroup::TPellRadioGroup(QWidget* parent) : TPellCustomGroup(parent) {}

void TPellRadioGroup::SetItems(const QStringList& items) {
  ItemTexts = items;
  Index = std::min(Index, static_cast<int>(ItemTexts.size()) - 1);
  UpdateButtons();
}

void TPellRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, static_cast<int>(ButtonList.size()) - 1);
  if (index == Index) return;
  Updating = true;
  if (Index >= 0 && Index < static_cast<int>(ButtonList.size()))
    ButtonList[static_cast<size_t>(Index)]->setChecked(false);
  Index = index;
  if (Index >= 0) ButtonList[static_cast<size_t>(Index)]->setChecked(true);
  Updating = false;
}

void TPellRadioGroup::UpdateButtons() {
  while (ButtonList.size() < static_cast<size_t>(ItemTexts.size())) {
    auto* button = new TPellGroupBtn(this);
    // The group keeps one button checked itself, so that it can also check none.
    button->setAutoExclusive(false);
    button->setEnabled(isEnabled());
    button->setFont(font());
    button->hide();
    QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
      if (Updating) return;
      const auto at = std::find(ButtonList.begin(), ButtonList.end(), button);
      if (at == ButtonList.end()) return;
      Updating = true;
      for (TPellGroupBtn* other : ButtonList) other->setChecked(other == button);
      Updating = false;
      Index = static_cast<int>(at - ButtonList.begin());
      Q_EMIT Clicked();
    });
    ButtonList.push_back(button);
  }
  while (ButtonList.size() > static_cast<size_t>(ItemTexts.size())) {
    delete ButtonList.back();
    ButtonList.pop_back();
  }
  Updating = true;
  for (size_t i = 0; i < ButtonList.size(); ++i) {
    ButtonList[i]->setText(ItemTexts[static_cast<qsizetype>(i)]);
    ButtonList[i]->setChecked(static_cast<int>(i) == Index);
  }
  Updating = false;
  ArrangeButtons();
}

void TPellRadioGroup::ArrangeButtons() {
  if (ButtonList.empty()) return;
  const int h = fontMetrics().height();
  const int count = static_cast<int>(ButtonList.size());
  const int columns = std::max(Columns, 1);
  const int rows = (count + columns - 1) / columns;
  const int columnWidth = (width() - 10) / columns;
  const int space = height() - h - 5;
  const int rowHeight = space / rows;
  const int topOffset = space % rows / 2 + h + 1;
  for (int i = 0; i < count; ++i) {
    TPellGroupBtn* button = ButtonList[static_cast<size_t>(i)];
    button->setGeometry(i / rows * columnWidth + 8, i % rows * rowHeight + topOffset, columnWidth,
                        rowHeight);
    button->show();
  }
}

void TPellRadioGroup::resizeEvent(QResizeEvent*) {
  ArrangeButtons();
}

void TPellRadioGroup::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange)
    for (TPellGroupBtn* button : ButtonList) button->setEnabled(isEnabled());
  TPellCustomGroup::changeEvent(event);
}

// ---- TPellTrackbar, TPellSpinEdit, TPellCalendar

namespace {

int ScrollArrowHeight() {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace

TPellTrackbar::TPellTrackbar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  resize(150, ScrollArrowHeight());
  setRange(0, 100);
  setPageStep(10);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(10);
}

void TPellTrackbar::mousePressEvent(QMouseEvent* event) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect handle =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  QPointF at = event->position();
  if (!handle.contains(at.toPoint())) {
    if (orientation() == Qt::Horizontal)
      at.setY(groove.center().y());
    else
      at.setX(groove.center().x());
  }
  QMouseEvent onGroove(event->type(), at, event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
  onGroove.setTimestamp(event->timestamp());
  QSlider::mousePressEvent(&onGroove);
  event->setAccepted(onGroove.isAccepted());
}

TPellSpinEdit::TPellSpinEdit(QWidget* parent) : QSpinBox(parent) {
  resize(100, ScrollArrowHeight());
  setRange(INT_MIN, INT_MAX);
}

TPellCalendar::TPellCalendar(QWidget* parent) : QCalendarWidget(parent) {
  resize(100, ScrollArrowHeight());
}

// ---- TPellColorGrd

namespace {

// The sixteen colours of the grid, in the platform's order.
const QColor kGridColors[16] = {
    QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
    QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(192, 192, 192),
    QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
    QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
};

QRect GridCell(const QRect& area, int index) {
  const int w = area.width() / 4, h = area.height() / 4;
  return QRect(index % 4 * w, index / 4 * h, w, h);
}

}  // namespace

TPellColorGrd::TPellColorGrd(QWidget* parent) : QWidget(parent) {}

void TPellColorGrd::SetForegroundIndex(int index) {
  Foreground = std::clamp(index, 0, 15);
  update();
}

void TPellColorGrd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < 16; ++i) {
    const QRect cell = GridCell(rect(), i);
    painter.fillRect(cell, kGridColors[i]);
    if (i == Foreground) {
      painter.setPen(Qt::black);
      painter.drawRect(cell.adjusted(1, 1, -2, -2));
      painter.setPen(Qt::white);
      painter.drawRect(cell.adjusted(2, 2, -3, -3));
    }
  }
}

void TPellColorGrd::mousePressEvent(QMouseEvent* event) {
  for (int i = 0; i < 16; ++i)
    if (GridCell(rect(), i).contains(event->position().toPoint())) SetForegroundIndex(i);
  Q_EMIT Clicked();
}

// ---- TPellStatus

TPellStatus::TPellStatus(QWidget* parent, bool sizeGrip) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  Label = new QLabel(this);
  Label->setTextFormat(Qt::PlainText);
  Label->setIndent(2);
  QSizeGrip* grip = sizeGrip ? new QSizeGrip(this) : nullptr;
  const int h = fontMetrics().height() + 6;
  resize(parent ? parent->width() : 100, h);
  Label->setGeometry(0, 0, width() - (grip ? h : 0), h);
  if (grip) grip->setGeometry(width() - h, 0, h, h);
  if (parent) parent->installEventFilter(this);
  Align();
}

QString TPellStatus::Text() const {
  return Label->text();
}

void TPellStatus::SetText(const QString& text) {
  Label->setText(text);
}

void TPellStatus::Align() {
  QWidget* p = parentWidget();
  if (!p) return;
  setGeometry(0, p->height() - height(), p->width(), height());
  const int h = height();
  const bool grip = findChild<QSizeGrip*>() != nullptr;
  Label->setGeometry(0, 0, width() - (grip ? h : 0), h);
  if (auto* g = findChild<QSizeGrip*>()) g->setGeometry(width() - h, 0, h, h);
}

bool TPellStatus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Align();
  return QWidget::eventFilter(watched, event);
}

// ---- TPellTab

TPellTab::TPellTab(QWidget* parent) : QWidget(parent) {
  TabBar = new QTabBar(this);
  TabBar->setDrawBase(false);
  TabBar->setExpanding(false);
}

void TPellTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect page = rect().adjusted(0, TabBar->sizeHint().height(), -1, -1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(page);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(page.bottomLeft(), page.bottomRight());
  painter.drawLine(page.topRight(), page.bottomRight());
}

void TPellTab::resizeEvent(QResizeEvent*) {
  TabBar->setGeometry(0, 0, width(), TabBar->sizeHint().height());
}

// ---- TPellText

TPellText::TPellText(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TPellText::SetAutoSize(bool on) {
  AutoSizeOn = on;
  Fit();
}

void TPellText::Fit() {
  if (!AutoSizeOn) return;
  // The width follows the text; the height stays (one line by default).
  resize(std::max(fontMetrics().size(0, text()).width(), 1), height());
}

// ---- TPellShape

TPellShape::TPellShape(QWidget* parent) : QWidget(parent) {}

QPainterPath TPellShape::Outline() const {
  QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (ShapeKind % 2 == 1) {
    const qreal side = std::min(box.width(), box.height());
    box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  }
  QPainterPath path;
  if (ShapeKind >= 4) {
    path.addEllipse(box);
  } else if (ShapeKind >= 2) {
    const qreal corner = std::min(width(), height()) / 4;
    path.addRoundedRect(box, corner / 2, corner / 2);
  } else {
    path.addRect(box);
  }
  return path;
}

void TPellShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Line);
  painter.setBrush(Fill);
  painter.drawPath(Outline());
}

void TPellShape::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  Q_EMIT Clicked();
}

// ---- TPellGradient

void TPellGradient::FitToParent() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  if (!Fitted) parent->installEventFilter(this);
  Fitted = true;
  setGeometry(parent->rect());
}

bool TPellGradient::eventFilter(QObject* watched, QEvent* event) {
  if (Fitted && watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return TGradientPanel::eventFilter(watched, event);
}
