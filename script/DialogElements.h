#pragma once
// The element kinds of the dialogs: how DIALOG ADD makes each kind, and what setting, reading,
// clearing, moving and the state changes do for it.
#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

#include "script/ScriptEngine.h"

class TPellDialog;

// The kinds, in the order of their words in the kind keyword string.
enum class TElementKind {
  Button,
  Edit,
  Text,
  TaskIcon,
  Check,
  Group,
  Progress,
  Status,
  List,
  Tab,
  Bitmap,
  Radio,
  Combo,
  BitBtn,
  Trackbar,
  Spin,
  Calendar,
  Time,
  Scope,
  PieChart,
  Level,
  AniIcon,
  ColorGrid,
  Gradient,
  Shape,
};

// One element of a dialog. The widget belongs to its parent widget (the dialog's surface or a
// container element); the record belongs to the dialog.
struct TDialogElement : TListElement {
  TElementKind Kind = TElementKind::Text;
  std::string Name;
  QPointer<QWidget> Widget;
  TDialogElement* Container = nullptr;  // the TAB, RADIO or GROUP it lies on, or null
  bool Vertical = false;                // a vertical trackbar keeps 100 - value

  // LIST and COMBO as the LIST command and the list functions see them.
  std::vector<std::string> Items() const override;
  size_t ItemCount() const override;
  std::string ItemText(int index) const override;
  void SetItems(const std::vector<std::string>& items) override;
  void InsertItem(int index, const std::string& text) override;
  void ReplaceItem(int index, const std::string& text) override;
  void RemoveItem(int index) override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  bool Sorted() const override;
  size_t ItemBytes() const override;

 private:
  void SetItemsInOrder(const std::vector<std::string>& items);
  size_t HeldBytes = 0;  // what the items hold, kept by every change of them
};

// The options of one DIALOG ADD: the parameters after the kind word, taken one at a time.
class TOptionReader {
 public:
  explicit TOptionReader(std::vector<std::string> options) : Options(std::move(options)) {}
  bool AtEnd() const { return Next >= Options.size(); }
  // The next parameter, "" when none is left.
  std::string NextOptionWord();
  // The next parameter as a whole number; Default when it is empty or not one.
  int NextOptionInt(int defaultValue);
  // The next parameter trimmed; Default when it is empty.
  std::string NextOptionText(const std::string& defaultValue);

 private:
  std::vector<std::string> Options;
  size_t Next = 0;
};

// A kind word's place in the kind keyword string
// "STYLEBUTTONEDITEXTASKICONCHECKGROUPROGRESSTATUSLISTABITMAPMENURADIOCOMBOBITBTNTRACKBARSPIN
// CALENDARTIMESCOPEPIECHARTLEVELANIICONCOLORGRIDGRADIENTSHAPE": STYLE 1, BUTTON 6, ... SHAPE 145;
// 0 for a word that is no kind. STYLE and MENU are handled by the DIALOG command itself.
int FindKindWord(const std::string& upperWord);
constexpr int kKindStyle = 1;
constexpr int kKindMenu = 59;

// Creates the element of the kind at that keyword position from the remaining options. Errors
// are set as the script's error codes.
void CreateDialogElement(TPellDialog& dialog, int kindPosition, TOptionReader& reader);

bool SetDialogElement(TPellDialog& dialog, const std::string& name, const std::string& value);
// The element's value as text; false (error 23 for the caller) for a kind without one or a name
// that is not found.
bool GetDialogElementText(const TPellDialog& dialog, const std::string& name, std::string& text);
// False when the name is no element or its kind cannot be cleared.
bool ClearDialogElement(TPellDialog& dialog, const std::string& name, bool selectedOnly);
// Code 0 focus, 1 enable, 2 disable, 3 show, 4 hide, 5 attach, 6 detach; false for a name that
// is no element.
bool ChangeElementState(TPellDialog& dialog, const std::string& name, int code);
bool RemoveDialogElement(TPellDialog& dialog, const std::string& name);
// Reads into or sets from top, left, width and height (the dialog itself for an empty name);
// false for a name that is not a valid identifier.
bool DialogElementBounds(TPellDialog& dialog, const std::string& name, bool read, int (&bounds)[4]);
// Loads a picture file ("name|offset") into a BITMAP; true when one was loaded.
bool LoadElementPicture(TDialogElement& element, const std::string& value);

// A cursor word: 1 the hand cursor, -1 to -22 the standard cursors; 0 for a word that is none.
int CursorFromName(const std::string& word);
// The number of a GRADIENT direction word by its first nine letters, or -1.
int GradientDirectionOf(const std::string& upperWord);
// The Qt shape of a cursor number (the default arrow for those it has no shape for).
Qt::CursorShape CursorShapeOf(int cursor);
// The cursor of a cursor number: for -22 (CUSTOM) the cursor that DIALOG CURSOR,CUSTOM loaded,
// the size-all cursor while none is loaded; else its shape.
QCursor CursorOf(int cursor);
// Gives an element the cursor of that number; it follows a later DIALOG CURSOR,CUSTOM.
void SetElementCursor(QWidget* widget, int cursor);
// Gives every element whose cursor is -22 the custom cursor as it is now.
void RefreshCustomCursors();
constexpr int kCustomCursor = -22;

// A valid identifier: a letter or "_", then letters, digits and "_".
bool IsValidIdent(std::string_view name);
