/*
 * Turns what happens in the dialogs' windows into script events, and keeps the list of dialogs
 * those events are numbered by. One application-wide event filter reads mouse buttons and key
 * releases, finds the element or surface concerned and hands it to its dialog, which posts the
 * event and sets Engine.LastClick. Closing runs from closeEvent through CloseQuery to Release,
 * which saves the position, leaves the list and schedules deletion. Layout comes before Reshape,
 * because the window mask is built from where the elements lie. The list sits in Engine.Dialogs:
 * DialogList() creates it, while ExistingDialogList() may give null, so event code checks for
 * that.
 */
#include "script/Dlgwin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "script/DialogElements.h"
#include "script/PellHandle.h"
#include "script/Pellctrls.h"
#include "script/ScriptApp.h"
#include "script/ScriptColors.h"
#include "script/ScriptRegistry.h"
#include "script/ScriptUtils.h"
#include "script/aniicon.h"

namespace {

constexpr int kKeyF1 = 112, kKeyEscape = 27, kKeyDelete = 46;
constexpr int kMinDialogLimit = 2048;

// The platform key code of a Qt key, for the keys that dialogs report.
int PlatformKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_F1:
      return kKeyF1;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Delete:
      return kKeyDelete;
    default:
      // 0 stands for a key that dialogs do not report; the event filter then leaves the release
      // alone.
      return 0;
  }
}

// The one event filter of a run, on the application: the three mouse flags, the clicks that
// elements report through the mouse, and the dialogs' key preview.
class TRuntimeEventFilter : public QObject {
 public:
  explicit TRuntimeEventFilter(TDialogList& list) : List(list) {}

 protected:
  // Mouse events are observed and passed on, since false lets Qt deliver them. A key release is
  // swallowed only when FormKeyUp says that the dialog used it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool down = event->type() == QEvent::MouseButtonPress;
        if (down)
          ReportMouseDown(watched, mouse);
        else
          ReportClick(watched, mouse);
        switch (mouse->button()) {
          case Qt::LeftButton:
            List.MouseLeft = down;
            break;
          case Qt::RightButton:
            List.MouseRight = down;
            break;
          case Qt::MiddleButton:
            List.MouseMiddle = down;
            break;
          default:
            break;
        }
        break;
      }
      case QEvent::KeyRelease: {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* dialog = widget ? qobject_cast<TPellDialog*>(widget->window()) : nullptr;
        if (dialog && List.IndexOf(dialog) >= 0) {
          const int key = PlatformKeyCode(static_cast<QKeyEvent*>(event)->key());
          if (key != 0 && dialog->FormKeyUp(key)) return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  // What a mouse event on Watched lands on: the element that the widget belongs to (an element may
  // be made of several widgets), or the dialog's surface itself; null elsewhere (another window,
  // the design handle, which hands on what is not its own).
  QWidget* PressedPart(QObject* watched, TPellDialog*& dialog) const {
    // Climbs from the widget to the nearest parent that is an element or the surface, so a press
    // on an inner widget counts for its element. The menu bar is neither and gives null. Dialog
    // may be set even when the result is null, so callers test the result.
    auto* widget = qobject_cast<QWidget*>(watched);
    dialog = widget ? qobject_cast<TPellDialog*>(widget->window()) : nullptr;
    if (!dialog || List.IndexOf(dialog) < 0 || qobject_cast<TPellHandle*>(widget)) return nullptr;
    for (QWidget* w = widget; w && w != dialog; w = w->parentWidget())
      if (w == dialog->Surface() || dialog->ElementOfWidget(w)) return w;
    return nullptr;
  }

  // The mouse-button-down handler: an element (or the dialog's surface) that reports its clicks
  // through it posts its event with the button and the position. The press goes on to the
  // element all the same; it never reaches the surface under an element.
  void ReportMouseDown(QObject* watched, QMouseEvent* mouse) {
    TPellDialog* dialog = nullptr;
    QWidget* part = PressedPart(watched, dialog);
    if (!part) return;
    // Set before the report is looked up, because an element without a mouse event may still have
    // a click event. Pressing another button while the left one is held clears it, which cancels
    // the click.
    Pressed = mouse->button() == Qt::LeftButton ? part : nullptr;
    const QVariant report = part->property("ravelinMouseEvent");
    if (!report.isValid()) return;
    // The position arrives relative to the inner widget that was hit; the script gets it relative
    // to the whole element.
    const QPoint at = static_cast<QWidget*>(watched)->mapTo(part, mouse->position().toPoint());
    dialog->MouseClickEvent(part, QStringToAnsi(report.toString()), mouse->button(), at);
  }

  // The click handler of an element that has no click of its own: the left button pressed on it
  // and released over it.
  void ReportClick(QObject* watched, QMouseEvent* mouse) {
    TPellDialog* dialog = nullptr;
    QWidget* part = PressedPart(watched, dialog);
    if (!part || mouse->button() != Qt::LeftButton || part != Pressed) return;
    Pressed = nullptr;
    const QVariant report = part->property("ravelinClickEvent");
    const QPoint at = static_cast<QWidget*>(watched)->mapTo(part, mouse->position().toPoint());
    // Qt keeps sending mouse events to the pressed widget while the button is held, so a release
    // elsewhere still arrives here. The rectangle test is what drops a press that was dragged off
    // the element.
    if (report.isValid() && part->rect().contains(at))
      dialog->ControlClickEvent(part, QStringToAnsi(report.toString()));
  }

  TDialogList& List;
  // A QPointer, because the script may remove the element between press and release; it then turns
  // null and no part matches it.
  QPointer<QWidget> Pressed;  // where the left button went down
};

std::string UpperName(const std::string& name) {
  return UpperCase(name);
}

// The opaque pixels of a picture (every colour but the transparent one, -1 the colour of the
// top-left pixel) as a region: a rectangle one pixel high per run.
QRegion OpaqueRegion(const QImage& picture, int transparentColor) {
  // The fixed 32-bit format lets each row be read as QRgb values below. A null picture gives an
  // empty region.
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return {};
  QRgb transparent;
  if (transparentColor == -1)
    transparent = image.pixel(0, 0);
  else
    transparent = DisplayColor(transparentColor).rgb();
  // Collected row by row and left to right, with at least one transparent pixel between two runs
  // of a row: setRects needs rectangles sorted this way that neither overlap nor touch sideways.
  std::vector<QRect> runs;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    // Each round skips transparent pixels, then measures a run of others. With T transparent, the
    // row T T A A T A gives the runs x=2 width 2 and x=5 width 1. Setting the top byte on both
    // sides leaves alpha out of the comparison.
    while (x < image.width()) {
      while (x < image.width() && (row[x] | 0xFF000000u) == (transparent | 0xFF000000u)) ++x;
      const int start = x;
      while (x < image.width() && (row[x] | 0xFF000000u) != (transparent | 0xFF000000u)) ++x;
      // A row that ends in transparent pixels leaves start at the image width, and no empty
      // rectangle is added for it.
      if (x > start) runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

}  // namespace

// ---- TPellDialog

TPellDialog::TPellDialog(QWidget* owner) : QDialog(owner) {
  SurfaceWidget = new QWidget(this);
  SurfaceWidget->setObjectName(QStringLiteral("RavelinDialogSurface"));
  // Lets eventFilter below see the surface's paint events, from which PAINT is posted.
  SurfaceWidget->installEventFilter(this);
  setModal(false);
  ApplyBorder();
}

TPellDialog::~TPellDialog() {
  // The widget's own destructor clears its focus, which the window reports as a focus move; by
  // then this dialog is no more than a widget, so it must hear nothing of it.
  if (QWindow* window = windowHandle()) disconnect(window, nullptr, this, nullptr);
}

int TPellDialog::ClientWidth() const {
  return SurfaceWidget->width();
}

int TPellDialog::ClientHeight() const {
  return SurfaceWidget->height();
}

// Takes the size of the surface and adds the menu bar's height to the window. With a bar 24 pixels
// high, 300 x 200 makes a window of 300 x 224, and LayoutChildren gives the surface its 200 back.
void TPellDialog::SetClientSize(int width, int height) {
  const int menu = MenuBarWidget ? MenuBarWidget->sizeHint().height() : 0;
  // A window's pixels are held in memory: a dialog is kept within twice the screen (at least
  // kMinDialogLimit) so that a wild size cannot take all memory.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize area = screen ? screen->geometry().size() : QSize();
  // A 1920 x 1080 screen allows 3840 x 2160. With no screen the empty QSize holds -1, so the fixed
  // limit wins. Negative sizes asked for become 0.
  const int maxWidth = std::max(2 * area.width(), kMinDialogLimit);
  const int maxHeight = std::max(2 * area.height(), kMinDialogLimit);
  const QSize size(std::clamp(width, 0, maxWidth), std::clamp(height, 0, maxHeight) + menu);
  if (Border == TBorderStyle::Sizeable || Border == TBorderStyle::SizeToolWin) {
    // setFixedSize pins both the minimum and the maximum, so limits left by an earlier fixed
    // border must be lifted before resize can take effect.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
  } else {
    setFixedSize(size);
  }
  // Called directly because a resize event does not come when the size stays the same, and comes
  // late for a hidden window.
  LayoutChildren();
}

void TPellDialog::ApplyBorder() {
  Qt::WindowFlags flags = Qt::Window;
  switch (Border) {
    case TBorderStyle::None:
      flags |= Qt::FramelessWindowHint;
      break;
    case TBorderStyle::ToolWindow:
    case TBorderStyle::SizeToolWin:
      // Assigned rather than added: tool windows take none of the system menu and minimise options
      // that the cases below look at.
      flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case TBorderStyle::Sizeable:
      // A sizeable window gets the maximise button and then, by falling through, everything a
      // single border has.
      flags |= Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
      [[fallthrough]];
    case TBorderStyle::Single:
      flags |= Qt::WindowTitleHint;
      if (!NoSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (!NoMinimize) flags |= Qt::WindowMinimizeButtonHint;
      break;
  }
  if (OnTop) flags |= Qt::WindowStaysOnTopHint;
  // Read before setWindowFlags, which hides the window; without the show below, a visible dialog
  // would vanish when its border changes.
  const bool visible = isVisible();
  setWindowFlags(flags);
  setSizeGripEnabled(false);
  if (visible) show();
}

void TPellDialog::PostDialogEvent(const std::string& name) {
  TDialogList* list = ExistingDialogList();
  // The event carries the dialog's place in the list. A dialog that is not listed, or a missing
  // list, counts as 0.
  PostScriptEvent(UpperName(name), list ? std::max(list->IndexOf(this), 0) : 0);
}

void TPellDialog::ControlClickEvent(QObject*, const std::string& name) {
  DetachDesignHandle();
  PostDialogEvent(name);
  // Clears the button and position left by an earlier mouse event, so that the script does not
  // take them for this click's.
  Engine.LastClick = TScriptClick();
}

void TPellDialog::MouseClickEvent(QObject*, const std::string& name, Qt::MouseButton button,
                                  QPoint at) {
  DetachDesignHandle();
  PostDialogEvent(name);
  TScriptClick click;
  click.X = at.x();
  click.Y = at.y();
  // A button other than the right or middle one is reported as LEFT.
  click.Button = button == Qt::RightButton    ? "RIGHT"
                 : button == Qt::MiddleButton ? "CENTER"
                                              : "LEFT";
  Engine.LastClick = click;
}

void TPellDialog::ButtonClickEvent(const std::string& elementName) {
  // An element named OK posts OKBUTTON. The event is posted before done, so it is already there
  // when the code that showed a modal dialog goes on.
  ControlClickEvent(nullptr, elementName + "BUTTON");
  if (Modal) {
    Modal = false;
    done(QDialog::Accepted);
  }
}

// True tells the event filter to swallow the release. F1 and Esc count only when the dialog has
// its help or cancel key, Delete only in design mode. Esc also ends a modal dialog as rejected.
bool TPellDialog::FormKeyUp(int key) {
  if (key == kKeyF1 && HelpKey) {
    ControlClickEvent(nullptr, "HELPBUTTON");
  } else if (key == kKeyEscape && CancelKey) {
    ControlClickEvent(nullptr, "CANCELBUTTON");
    if (Modal) {
      Modal = false;
      done(QDialog::Rejected);
    }
  } else if (key == kKeyDelete && Design) {
    ControlClickEvent(nullptr, "DELETE");
  } else {
    return false;
  }
  return true;
}

TPellButton* TPellDialog::ActiveDefault() const {
  auto canTakeFocus = [](const TPellButton* button) {
    return button->isVisible() && button->isEnabled() && button->focusPolicy() != Qt::NoFocus;
  };
  // A focused button takes Enter ahead of the default one. The window remembers its focus widget
  // even when that is hidden or disabled; then the result is null, and the default buttons are not
  // tried.
  if (auto* focused = qobject_cast<TPellButton*>(focusWidget()))
    return canTakeFocus(focused) ? focused : nullptr;
  for (const auto& e : Elements)
    if (auto* button = qobject_cast<TPellButton*>(e->Widget.data());
        button && button->Default() && canTakeFocus(button))
      return button;
  return nullptr;
}

QWidget* TPellDialog::FocusedPart(QWidget* focus) const {
  // An element may consist of several widgets, so the focus is traced up to the element's own
  // widget. Focus outside the elements is returned unchanged.
  for (QWidget* w = focus; w && w != this; w = w->parentWidget())
    if (ElementOfWidget(w)) return w;
  return focus;
}

void TPellDialog::FocusMoved(QObject* object) {
  auto* now = qobject_cast<QWidget*>(object);
  // The window itself holds the focus when no control does (the focused one hidden): nothing has
  // taken it yet.
  if (!now || now == this || now->window() != this) return;
  QWidget* before = LastFocus;
  // Stored before the checks below, so the next move is compared with this widget whether or not
  // an exit event is posted. The first focus has nothing before it and reports nothing.
  LastFocus = now;
  if (!before) return;
  QWidget* left = FocusedPart(before);
  // Moving between two inner widgets of one element is not leaving it.
  if (left == FocusedPart(now)) return;
  const QVariant exit = left->property("ravelinExitEvent");
  if (exit.isValid()) ControlClickEvent(left, QStringToAnsi(exit.toString()));
}

// Asking has a side effect: CLOSE is posted when no other event is waiting. The close is then
// allowed if the dialog may close, the run is stopping or the session is ending.
bool TPellDialog::CloseQuery() {
  if (Engine.PendingEvent.empty()) PostDialogEvent("CLOSE");
  TDialogList* list = ExistingDialogList();
  return MayClose || Engine.StopFlag || (list && list->ShuttingDown);
}

void TPellDialog::RequestClose() {
  close();
}

void TPellDialog::closeEvent(QCloseEvent* event) {
  if (Released) {
    event->accept();
    return;
  }
  // Comes before Release, which takes the dialog off the list: CLOSE still carries the dialog's
  // own index.
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  TDialogList* list = ExistingDialogList();
  const bool isMain = list && list->IndexOf(this) == 0;
  // A stopping run releases whichever dialog it is, also a modal or the main one. Otherwise a
  // dialog at index 1 or higher that is not modal is released, a modal one is hidden, and index 0
  // stays.
  if (Engine.StopFlag || (!isMain && !Modal)) {
    event->accept();
    Release();
  } else if (Modal) {
    // Only hidden: the modal loop ends and the dialog can be shown again.
    Modal = false;
    event->accept();
    done(QDialog::Rejected);
  } else {
    // The main dialog stays open while the run goes on; the script sees CLOSE and decides.
    event->ignore();
  }
}

void TPellDialog::Release() {
  if (Released) return;
  // Set first, so that a second call returns at once and a further close event is simply accepted.
  Released = true;
  // Saved while the window is still shown and its frame can be measured.
  if (!SavedPositionName.empty()) SaveDialogPos(*this);
  setAcceptDrops(false);
  if (TDialogList* list = ExistingDialogList()) {
    list->DroppedFiles.clear();
    list->Remove(this);
  }
  hide();
  // Freed once the handler that closed it has returned; the list no longer knows it.
  deleteLater();
}

void TPellDialog::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is masked out, so Enter on the keypad works like the main one, while
  // Shift, Ctrl or Alt with Enter clicks nothing.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Esc is the script's to report (CANCELBUTTON), never a silent close.
  if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    event->accept();
    return;
  }
  // Enter clicks the active default button and nothing else: with no such button it does nothing
  // (a modal dialog stays open).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    TPellButton* button = modifiers == Qt::NoModifier ? ActiveDefault() : nullptr;
    if (button) {
      event->accept();
      button->click();
    } else {
      // Not passed to QDialog, whose own handling of Enter would look for a default push button to
      // click.
      event->ignore();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void TPellDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window (made again when the border changes) tells every move of its focus, also one the
  // script makes while another window is the active one.
  if (QWindow* window = windowHandle())
    connect(window, &QWindow::focusObjectChanged, this, &TPellDialog::FocusMoved,
            Qt::UniqueConnection);
  // Runs at each show, including the one ApplyBorder makes, so the stored place is applied again
  // then.
  if (!SavedPositionName.empty()) LoadDialogPos(*this);
  if (TDialogList* list = ExistingDialogList(); list && list->AcceptDroppedFiles)
    AcceptDrops = true;
  setAcceptDrops(AcceptDrops);
  if (width() > 0 && height() > 0) Reshape();
}

void TPellDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Must precede Reshape, which reads the menu bar's geometry and the elements' positions from
  // this layout.
  LayoutChildren();
  if (Resizable && ExistingDialogList() && ExistingDialogList()->Exists()) {
    Reshape();
    PostDialogEvent("RESIZE");
  }
}

void TPellDialog::LayoutChildren() {
  int top = 0;
  if (MenuBarWidget) {
    top = MenuBarWidget->sizeHint().height();
    MenuBarWidget->setGeometry(0, 0, width(), top);
  }
  // The surface takes what the menu bar leaves, and height 0 when the window is lower than the
  // bar.
  SurfaceWidget->setGeometry(0, top, width(), std::max(height() - top, 0));
}

void TPellDialog::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptDrops && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TPellDialog::dropEvent(QDropEvent* event) {
  if (!AcceptDrops) return;
  std::vector<std::string> files;
  // Links that are not local files are left out. DRAGDROP is posted even if that leaves the list
  // empty.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(QStringToAnsi(url.toLocalFile()));
  event->acceptProposedAction();
  // Stored before the event is posted, so the script finds the names when it handles DRAGDROP.
  // They replace those of an earlier drop.
  if (TDialogList* list = ExistingDialogList()) list->DroppedFiles = std::move(files);
  PostDialogEvent("DRAGDROP");
}

bool TPellDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == SurfaceWidget && PaintReport) {
    PostDialogEvent("PAINT");
  }
  return QDialog::eventFilter(watched, event);
}

QMenuBar* TPellDialog::MenuBar() {
  if (!MenuBarWidget) {
    MenuBarWidget = new QMenuBar(this);
    // Keeps the bar inside the window: SetClientSize and LayoutChildren both reserve its height
    // there.
    MenuBarWidget->setNativeMenuBar(false);
    MenuBarWidget->show();
  }
  return MenuBarWidget;
}

void TPellDialog::SetPopup(QMenu* menu) {
  // The old menu is deleted from the event loop, since it may still be handling the choice that
  // led here. Null just takes the popup away; a new menu must not be the one already set.
  if (PopupMenu) PopupMenu->deleteLater();
  PopupMenu = menu;
}

TDialogElement* TPellDialog::FindElement(const std::string& name) const {
  for (const auto& e : Elements)
    if (SameText(e->Name, name)) return e.get();
  return nullptr;
}

TDialogElement* TPellDialog::ElementOfWidget(const QObject* widget) const {
  // Matches an element's own widget, not the widgets inside it; callers that start from an inner
  // widget climb its parents.
  for (const auto& e : Elements)
    if (e->Widget == widget) return e.get();
  return nullptr;
}

void TPellDialog::RemoveElement(TDialogElement* element) {
  // Elements placed on it go with it: their widgets are children of its widget.
  std::vector<const TDialogElement*> gone{element};
  // Follows each element's chain of containers. With an EDIT in a GROUP on a TAB, removing the TAB
  // finds the GROUP directly and the EDIT through it.
  for (const auto& e : Elements)
    for (const TDialogElement* c = e->Container; c; c = c->Container)
      if (c == element) gone.push_back(e.get());
  if (element->Widget) {
    element->Widget->hide();
    element->Widget->deleteLater();
  }
  // The chains are walked before anything is erased, because Container points at records that are
  // freed here. The caller's element pointer is dead afterwards.
  std::erase_if(Elements, [&](const auto& e) {
    return std::find(gone.begin(), gone.end(), e.get()) != gone.end();
  });
}

const TNamedStyle* TPellDialog::FindStyle(const std::string& name) const {
  for (const TNamedStyle& s : Styles)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

void TPellDialog::MakeDesignHandle() {
  if (Handle) return;
  Handle = new TPellHandle(this);
  // A drag or an arrow key on the handle tells the script which element changed.
  auto report = [this] {
    // Checked when the signal arrives, as the handle may have been detached by then. An element
    // named PIC reports PICCHANGE.
    if (!Handle || !Handle->Child()) return;
    if (const TDialogElement* e = ElementOfWidget(Handle->Child()))
      PostDialogEvent(e->Name + "CHANGE");
  };
  connect(Handle, &TPellHandle::MouseUp, this, report);
  connect(Handle, &TPellHandle::KeyUp, this, [report](int key) {
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
      report();
  });
}

void TPellDialog::DetachDesignHandle() {
  if (Design && Handle) Handle->Detach();
}

void TPellDialog::Reshape() {
  const bool anyPicture = std::any_of(Elements.begin(), Elements.end(), [](const auto& e) {
    auto* bitmap = qobject_cast<TPellBitmap*>(e->Widget);
    return bitmap && bitmap->isVisible() && bitmap->PictureIsBitmap && bitmap->Transparent;
  });
  // With nothing to cut out, an earlier mask is removed so that the full window shows again.
  if (!Shaped && !anyPicture) {
    clearMask();
    return;
  }
  // A shaped dialog starts empty apart from its menu bar and gains the elements. Any other starts
  // as the full window and loses the transparent parts of its bitmaps.
  QRegion region;
  if (Shaped) {
    if (MenuBarWidget) region += MenuBarWidget->geometry();
  } else {
    region = QRegion(rect());
  }
  for (const auto& e : Elements) {
    QWidget* w = e->Widget;
    // Visibility is asked relative to the dialog, so elements count even before the dialog itself
    // is on screen.
    if (!w || !w->isVisibleTo(this)) continue;
    const QPoint at = w->mapTo(this, QPoint(0, 0));
    auto* bitmap = qobject_cast<TPellBitmap*>(w);
    if (bitmap && bitmap->PictureIsBitmap && bitmap->Transparent) {
      const QRegion opaque =
          OpaqueRegion(bitmap->Picture(), bitmap->TransparentColor).translated(at) &
          QRegion(QRect(at, w->size()));
      // The bitmap's whole rectangle goes out first and its opaque pixels come back. A 100 x 50
      // bitmap whose left 60 columns are opaque leaves a hole 40 pixels wide. The opaque part was
      // clipped to the widget, so a larger picture adds nothing outside it.
      if (!Shaped) region -= QRect(at, w->size());
      region += opaque;
    } else if (!Shaped) {
      continue;
    } else if (auto* pie = qobject_cast<TSimplePie*>(w)) {
      // The pie keeps the pixels of its picture that differ from the top-left one (the face).
      region += OpaqueRegion(pie->Bitmap(), -1).translated(at);
    } else if (auto* shape = qobject_cast<TPellShape*>(w); shape && shape->Transparent) {
      region += QRegion(shape->Outline().toFillPolygon().toPolygon()).translated(at);
    } else {
      region += QRect(at, w->size());
    }
  }
  setMask(region);
}

// ---- Saved position

namespace {

constexpr int kCurrentUser = 1;

// The saved position is a 20-byte record: the window state in byte 0, zeros in 1 to 3, then top,
// left, width and height as 4-byte integers from offsets 4, 8, 12 and 16. The caller keeps the
// offset within it.
void PutInt(std::string& data, size_t at, int32_t value) {
  std::memcpy(data.data() + at, &value, 4);
}

int32_t GetInt(const std::string& data, size_t at) {
  int32_t value;
  std::memcpy(&value, data.data() + at, 4);
  return value;
}

std::string RegistryKeyPath() {
  std::string key = Engine.Settings.RegistryKey;
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

}  // namespace

void LoadDialogPos(TPellDialog& dialog) {
  // When nothing usable is stored the zeros remain; the height of 0 then fails the check below and
  // the window is left as it is.
  std::string data(20, '\0');
  const auto stored = RegistryReadValue(kCurrentUser, RegistryKeyPath(), dialog.SavedPositionName);
  // Any other size is not a position this runtime wrote.
  if (stored && stored->Data.size() == 20) data = stored->Data;
  const int32_t top = GetInt(data, 4), left = GetInt(data, 8);
  const int32_t width = GetInt(data, 12), height = GetInt(data, 16);
  if (height <= 40) return;
  QPoint at = dialog.pos();
  at.setY(top);
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  // A left edge beyond the screen is dropped but the top is still used: on a screen 1920 wide, a
  // stored left of 2500 keeps the present x.
  if (!screen || left < screen->geometry().width()) at.setX(left);
  dialog.move(at);
  if (dialog.Resizable) {
    QSize size = dialog.size();
    if (width > 40) size.setWidth(width);
    size.setHeight(height);
    dialog.resize(size);
  }
  // Applied last, so that the move and resize above act on the normal window.
  if (data[0] == 2) dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
}

void SaveDialogPos(TPellDialog& dialog) {
  std::string data(20, '\0');
  // The old record is the starting point: a dialog closed while maximised changes just the state
  // byte and keeps the place and size of its last normal save.
  const auto stored = RegistryReadValue(kCurrentUser, RegistryKeyPath(), dialog.SavedPositionName);
  if (stored && stored->Data.size() == 20) data = stored->Data;
  const bool maximised = dialog.windowState() & Qt::WindowMaximized;
  data[0] = maximised ? 2 : 0;
  data[1] = data[2] = data[3] = 0;
  if (!maximised) {
    // The position includes the frame and the size does not, matching what move and resize expect
    // when it is loaded.
    const QRect frame = dialog.frameGeometry();
    PutInt(data, 4, frame.top());
    PutInt(data, 8, frame.left());
    PutInt(data, 12, dialog.width());
    PutInt(data, 16, dialog.height());
  }
  RegistryWriteValue(kCurrentUser, RegistryKeyPath(), dialog.SavedPositionName,
                     TRegistryValue{kRegBinary, data});
}

// ---- TDialogList

TDialogList::TDialogList() {
  // Without an application there is no filter, and mouse flags and element clicks are not
  // reported.
  if (QApplication* app = EnsureApplication()) {
    Filter = std::make_unique<TRuntimeEventFilter>(*this);
    app->installEventFilter(Filter.get());
    // The session is ending: from here on CloseQuery lets the dialogs close. The filter is the
    // connection's context, so the connection ends with it.
    QObject::connect(app, &QGuiApplication::commitDataRequest, Filter.get(), [this] {
      ShuttingDown = true;
      if (TPellDialog* d = Current()) d->PostDialogEvent("CLOSE");
    });
  }
}

TDialogList::~TDialogList() {
  for (auto& d : Dialogs) delete d.data();
  ResetCursor();
}

bool TDialogList::Exists() const {
  // Entries are QPointers and turn null when a dialog is deleted elsewhere, so the count alone
  // does not show that one is alive. At may give null within the range for the same reason.
  return std::any_of(Dialogs.begin(), Dialogs.end(), [](const auto& d) { return !d.isNull(); });
}

TPellDialog* TDialogList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Dialogs[static_cast<size_t>(index)];
}

TPellDialog* TDialogList::Current() const {
  return At(CurrentAt);
}

void TDialogList::SelectDialog(int index) {
  CurrentAt = index;
  // Marks the selected dialog and unmarks the others. An index without a dialog leaves none
  // marked, and Current then gives null.
  for (int i = 0; i < Count(); ++i)
    if (TPellDialog* d = At(i)) d->setProperty("ravelinCurrent", i == index);
}

int TDialogList::IndexOf(const TPellDialog* dialog) const {
  for (size_t i = 0; i < Dialogs.size(); ++i)
    if (Dialogs[i] == dialog) return static_cast<int>(i);
  return -1;
}

void TDialogList::Add(TPellDialog* dialog) {
  Dialogs.emplace_back(dialog);
  SelectDialog(Count() - 1);
}

void TDialogList::Remove(TPellDialog* dialog) {
  // Later dialogs move down: with 0, 1 and 2 listed, removing 1 makes 2 the new 1. Dead entries go
  // too, and the main dialog becomes current.
  std::erase_if(Dialogs, [dialog](const auto& d) { return d == dialog || d.isNull(); });
  SelectDialog(0);
}

bool TDialogList::AssignElement(const std::string& name, const std::string& value) {
  TPellDialog* dialog = Current();
  return dialog && SetDialogElement(*dialog, name, value);
}

void TDialogList::ResetCursor() {
  CustomCursorSelected = false;
  // Override cursors belong to QApplication, so without one there are none to take back. They form
  // a stack, which the loop empties.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TDialogList::CloseAll() {
  // Goes from the last to the first, because a released dialog leaves the list and shifts those
  // after it. Each is looked up anew, since events handled meanwhile may have removed others.
  for (int i = Count() - 1; i >= 0; --i) {
    QPointer<TPellDialog> dialog = At(i);
    if (!dialog) continue;
    dialog->close();
    Delay(100);
  }
  // Deletes those whose close was refused or that were just hidden. Released dialogs are no longer
  // listed, so none is deleted twice.
  for (auto& d : Dialogs) delete d.data();
  Dialogs.clear();
  CurrentAt = 0;
  // Frees at once the dialogs that Release had left to deleteLater.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TDialogList::ElementText(const std::string& name, std::string& text) const {
  TPellDialog* dialog = Current();
  return dialog && GetDialogElementText(*dialog, name, text);
}

bool TDialogList::ElementBounds(const std::string& name, int (&bounds)[4]) const {
  TPellDialog* dialog = Current();
  return dialog && DialogElementBounds(*dialog, name, true, bounds);
}

std::string TDialogList::FocusedElement() const {
  TPellDialog* dialog = Current();
  if (!dialog) return {};
  // The dialog's own focus, which it keeps whether or not its window is the active one.
  for (QWidget* w = dialog->focusWidget(); w && w != dialog; w = w->parentWidget())
    if (TDialogElement* e = dialog->ElementOfWidget(w)) return e->Name;
  return {};
}

TListElement* TDialogList::ListElement(const std::string& name) {
  TPellDialog* dialog = Current();
  TDialogElement* e = dialog ? dialog->FindElement(name) : nullptr;
  // A name of another kind gives null, just like an unknown one. The element stays the dialog's,
  // and the pointer is good until it is removed.
  if (e && (e->Kind == TElementKind::List || e->Kind == TElementKind::Combo)) return e;
  return nullptr;
}

std::vector<std::string> TDialogList::TakeDroppedFiles() {
  // Hands the names over and leaves the list empty, so a second call gets nothing until the next
  // drop.
  return std::exchange(DroppedFiles, {});
}

QWidget* TDialogList::ElementWidget(const std::string& name) const {
  TPellDialog* dialog = Current();
  TDialogElement* e = dialog ? dialog->FindElement(name) : nullptr;
  return e ? e->Widget.data() : nullptr;
}

TDialogList& DialogList() {
  // Creates the list at first use, replacing anything else held there. Event handlers use
  // ExistingDialogList instead, so that asking does not create one.
  if (auto* list = dynamic_cast<TDialogList*>(Engine.Dialogs.get())) return *list;
  Engine.Dialogs = std::make_unique<TDialogList>();
  return static_cast<TDialogList&>(*Engine.Dialogs);
}

TDialogList* ExistingDialogList() {
  return dynamic_cast<TDialogList*>(Engine.Dialogs.get());
}

// ---- Scale and colours

int ScreenPixelsPerInch() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

int ScaleToScreen(int value) {
  const int s = Engine.Settings.Scale;
  if (s == 0) return value;
  // With Scale 96 on a 144 dpi screen, 100 becomes 150. The product is formed in 64 bits so that
  // it cannot overflow, and the division truncates.
  return static_cast<int>(static_cast<long long>(value) * ScreenPixelsPerInch() / s);
}

int ScaleToScript(int value) {
  const int s = Engine.Settings.Scale;
  if (s == 0) return value;
  // The way back may lose a pixel: with Scale 96 at 120 dpi, 5 becomes 6 on the screen, and 6
  // comes back as 4.
  return static_cast<int>(static_cast<long long>(value) * s / ScreenPixelsPerInch());
}

int LineHeight() {
  // A sixth of an inch plus 2 pixels: 18 at 96 dpi, 26 at 144.
  return ScreenPixelsPerInch() / 6 + 2;
}
