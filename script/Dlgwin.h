#pragma once
// The dialog windows of a script: the window class of every dialog that DIALOG CREATE makes, the
// ordered dialog list with its current dialog, and the reporting of user actions as events.
#include <QCursor>
#include <QDialog>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/PellHandle.h"
#include "script/ScriptEngine.h"

class QMenuBar;
class TPellButton;

class TAniCursor;
struct TDialogElement;

// A named style (DIALOG ADD STYLE).
struct TNamedStyle {
  std::string Name;  // upper-cased, at most 15 characters
  int32_t Background = -1;
  int32_t TextColor = -1;
  std::string FontName = "MS Sans Serif";
  int Size = 8;
  bool Bold = false, Italic = false, StrikeOut = false, Underline = false;
  int Alignment = 0;  // 0 left, 1 right, 2 centre
};

// Border of a dialog window, chosen by the CREATE style words.
enum class TBorderStyle { Single, ToolWindow, Sizeable, SizeToolWin, None };

class TPellDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TPellDialog(QWidget* owner);
  ~TPellDialog() override;

  // Where the elements live: the client area below the menu bar.
  QWidget* Surface() const { return SurfaceWidget; }
  int ClientWidth() const;
  int ClientHeight() const;
  // Sizes the window so that the client area gets this size (a fixed border keeps it fixed).
  void SetClientSize(int width, int height);
  void ApplyBorder();

  // Stores the upper-cased name as the pending event with this dialog's index.
  void PostDialogEvent(const std::string& name);
  // The click events: a control's own click (no mouse position), and a click that came through
  // a mouse-button-down handler (button word and position recorded).
  void ControlClickEvent(QObject* sender, const std::string& name);
  void MouseClickEvent(QObject* sender, const std::string& name, Qt::MouseButton button, QPoint at);
  void ButtonClickEvent(const std::string& elementName);
  // F1, Esc and Del released while the dialog has the keyboard: true when an event was posted.
  bool FormKeyUp(int key);
  // The button that Enter clicks: the focused button, or, while the focus is on no button, the
  // first button with DEFAULT; only one that can take the focus. Null when there is none.
  TPellButton* ActiveDefault() const;

  // The close request: CLOSE is posted, and the window closes only while may-close is set (or
  // the run is stopping). A secondary dialog that closes leaves the list and is freed; a modal
  // one is hidden; the main dialog stays open.
  void RequestClose();

  QMenuBar* MenuBar();
  QMenu* Popup() const { return PopupMenu; }
  // The dialog's pop-up menu; the previous one is freed.
  void SetPopup(QMenu* menu);

  // The element of that name (case-insensitive), or null.
  TDialogElement* FindElement(const std::string& name) const;
  TDialogElement* ElementOfWidget(const QObject* widget) const;
  // Frees the element (and every element placed on it).
  void RemoveElement(TDialogElement* element);
  // Elements in creation order.
  std::vector<std::unique_ptr<TDialogElement>> Elements;
  // The number of elements made so far, counted as the dialog's owned components.
  int ComponentCount() const { return static_cast<int>(Elements.size()); }

  std::vector<TNamedStyle> Styles;
  const TNamedStyle* FindStyle(const std::string& name) const;

  int FirstElementIndex = -1;
  std::string SavedPositionName;
  bool MayClose = true;
  bool Modal = false;
  bool Design = false;
  bool HelpKey = false;
  bool CancelKey = false;
  bool Shaped = false;
  bool ClickSurface = false;
  bool PaintReport = false;
  bool Resizable = false;
  bool AcceptDrops = false;
  TBorderStyle Border = TBorderStyle::Single;
  bool NoMinimize = false, NoSystemMenu = false, OnTop = false;

  // The sizing handle of a design-mode dialog (made by MakeDesignHandle), or null.
  TPellHandle* DesignHandle() const { return Handle; }
  void MakeDesignHandle();
  // Takes the design handle off its element, if any.
  void DetachDesignHandle();

  // Cuts the window to the outlines of its elements (see-through dialogs), or punches the
  // transparent pixels of its pictures out of it.
  void Reshape();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The dialog's focus moved (by the user, or by the script also while the window is not the
  // active one): an element with EXIT that the focus left for another control of this dialog
  // posts its EXIT. The window losing or gaining activation moves no focus.
  void FocusMoved(QObject* now);
  // The element (or the widget of the dialog) that a focused widget belongs to.
  QWidget* FocusedPart(QWidget* focus) const;
  bool CloseQuery();
  // Frees a closing secondary dialog: position saved, left the list, deleted later.
  void Release();
  void LayoutChildren();
  QWidget* SurfaceWidget;
  QPointer<QMenuBar> MenuBarWidget;
  QPointer<QMenu> PopupMenu;
  QPointer<TPellHandle> Handle;
  QPointer<QWidget> LastFocus;  // the dialog's focus widget as FocusMoved last saw it
  bool Released = false;
};

// The saved position of a dialog: 20 bytes, state byte (0 normal, 2 maximised), then top, left,
// width and height as 32-bit integers at offsets 4, 8, 12, 16.
void LoadDialogPos(TPellDialog& dialog);
void SaveDialogPos(TPellDialog& dialog);

// The dialog list of a run: Engine.Dialogs once the first dialog is created.
class TDialogList : public TScriptDialogs {
 public:
  TDialogList();
  ~TDialogList() override;

  bool Exists() const override;
  QWidget* CurrentWindow() const override { return Current(); }
  bool AssignElement(const std::string& name, const std::string& value) override;
  void ResetCursor() override;
  void CloseAll() override;
  bool ElementText(const std::string& name, std::string& text) const override;
  bool ElementBounds(const std::string& name, int (&bounds)[4]) const override;
  std::string FocusedElement() const override;
  TListElement* ListElement(const std::string& name) override;
  std::vector<std::string> TakeDroppedFiles() override;
  QWidget* ElementWidget(const std::string& name) const override;

  // The current dialog, or null when the current index lies outside the list (a dialog was
  // freed meanwhile).
  TPellDialog* Current() const;
  int CurrentIndex() const { return CurrentAt; }
  // Makes dialog Index current; a host that watches the runtime sees the current dialog by its
  // property "ravelinCurrent".
  void SelectDialog(int index);
  int IndexOf(const TPellDialog* dialog) const;
  int Count() const { return static_cast<int>(Dialogs.size()); }
  TPellDialog* At(int index) const;
  void Add(TPellDialog* dialog);
  void Remove(TPellDialog* dialog);

  // Mouse state kept by the runtime's event filter.
  bool MouseLeft = false, MouseMiddle = false, MouseRight = false;
  std::vector<std::string> DroppedFiles;
  bool ShuttingDown = false;
  // The accept-dropped-files and default-button flags of CREATE and ADD.
  bool AcceptDroppedFiles = false;
  bool DefaultButton = false;
  // The window class name for the next dialog (CREATE ... CLASS).
  std::string WindowClassName;
  // The cursor DIALOG CURSOR,CUSTOM loaded as cursor -22, when one is loaded (the current frame
  // of an animated one, which then plays in CustomAnimation); whether it is the application's
  // cursor, which DIALOG CURSOR with another word ends.
  std::optional<QCursor> CustomCursor;
  std::unique_ptr<TAniCursor> CustomAnimation;
  bool CustomCursorSelected = false;

 private:
  std::vector<QPointer<TPellDialog>> Dialogs;
  int CurrentAt = 0;
  std::unique_ptr<QObject> Filter;  // the one application event filter of the run
};

// The run's dialog list, made when the first dialog is created.
TDialogList& DialogList();
// The dialog list when one exists, else null.
TDialogList* ExistingDialogList();

// The screen's pixels per inch, and coordinates between the script's scale (OPTION SCALE) and
// the screen's.
int ScreenPixelsPerInch();
int ScaleToScreen(int value);
int ScaleToScript(int value);
// The height of one-line elements: pixels per inch / 6 + 2.
int LineHeight();
