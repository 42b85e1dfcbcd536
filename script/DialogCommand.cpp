// DIALOG: creating dialog windows, adding elements, styles and menus, and acting on the current
// dialog and its elements. One row per sub-command word.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstring>

#include "script/DialogCommand.h"

#include "script/Commands.h"
#include "script/DialogElements.h"
#include "script/Dlgwin.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptColors.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/aniicon.h"

namespace {

// Code fills the low byte and Modifier a bit above it, so the two can be ORed into one number
// without overlap. A modifier word has Code 0, meaning it names no key by itself.
struct TShortcutKey {
  const char* Word;
  int Code;
  int Modifier;
};
constexpr TShortcutKey kShortcutKeyRows[] = {
    {"F1", 112, 0},       {"F2", 113, 0},      {"F3", 114, 0},     {"F4", 115, 0},
    {"F5", 116, 0},       {"F6", 117, 0},      {"F7", 118, 0},     {"F8", 119, 0},
    {"F9", 120, 0},       {"F10", 121, 0},     {"F11", 122, 0},    {"F12", 123, 0},
    {"SHIFT", 0, 0x2000}, {"CTRL", 0, 0x4000}, {"ALT", 0, 0x8000}, {"ESC", 27, 0},
    {"INS", 45, 0},       {"DEL", 46, 0},      {"HOME", 36, 0},    {"END", 35, 0},
    {"DOWN", 40, 0},      {"LEFT", 37, 0},     {"RIGHT", 39, 0},   {"TAB", 9, 0},
    {"BKSPACE", 8, 0},    {"SPACE", 32, 0},    {"PGUP", 33, 0},    {"UP", 38, 0},
    {"PGDN", 34, 0},      {"ENTER", 13, 0},
};
// The digits and letters at positions 1-36 have no rows: each gives its character code.
constexpr auto kShortcutKeys = KeywordTable(
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZF1F2F3F4F5F6F7F8F9F10F11F12SHIFTCTRLALTESCINSDELHOMEND"
    "OWNLEFTRIGHTABKSPACEPGUPGDNENTER",
    kShortcutKeyRows);
// The longest window class name that fits the window-creation parameters.
constexpr size_t kMaxClassName = 63;

// Every parameter left on the line.
std::vector<std::string> RemainingParameters() {
  std::vector<std::string> out;
  while (Engine.Pos < Engine.Line.size()) out.push_back(NextParameter());
  return out;
}

int NumberOrMinusOne() {
  // -1 stands in for what can't be read as a number; SubCreate and SubPopup take a negative
  // position as a request for a default place.
  return ParamToIntDef(NextParameter(), -1);
}

std::string WithoutAmpersands(std::string text) {
  std::erase(text, '&');
  return text;
}

// A menu item that reports its caption (without "&") + "MENU".
QAction* MenuItem(TPellDialog& dialog, QObject* parent, const std::string& caption) {
  auto* action = new QAction(AnsiToQString(caption), parent);
  const std::string event = WithoutAmpersands(caption) + "MENU";
  action->setObjectName(AnsiToQString(WithoutAmpersands(caption)));
  // The handler holds a guarded pointer, which turns null when the dialog is destroyed, and its
  // own copy of the event text. "&Open" reports "OpenMENU".
  QPointer<TPellDialog> owner(&dialog);
  QObject::connect(action, &QAction::triggered, action, [owner, event] {
    if (owner) owner->ControlClickEvent(nullptr, event);
  });
  return action;
}

// ---- Sub-commands that create

// What a CREATE style word does to the new dialog; Word is the whole word as written.
struct TStyleWordRow {
  const char* Word;
  void (*Apply)(TPellDialog& dialog, const std::string& word);
};

void StyleColor(TPellDialog& dialog, const std::string& word) {
  const size_t blank = word.find(' ');
  const int32_t color = blank == std::string::npos ? -1 : ColorFromName(word.substr(blank + 1));
  if (color == -1) {
    ScriptError(16);
    return;
  }
  QPalette palette = dialog.Surface()->palette();
  palette.setColor(QPalette::Window, DisplayColor(color));
  dialog.Surface()->setPalette(palette);
  dialog.Surface()->setAutoFillBackground(true);
}

constexpr TStyleWordRow kStyleWordRows[] = {
    {"CLICK", [](TPellDialog& d, const std::string&) { d.ClickSurface = true; }},
    {"DRAGDROP",
     [](TPellDialog& d, const std::string&) {
       DialogList().AcceptDroppedFiles = true;
       d.AcceptDrops = true;
     }},
    {"DESIGN",
     [](TPellDialog& d, const std::string&) {
       // DESIGN also switches on surface clicks. SAVEPOS and PAINT test this flag at the moment
       // they are applied, so they have an effect only if they stand before DESIGN on the line or
       // without it.
       d.Design = true;
       d.ClickSurface = true;
       d.MakeDesignHandle();
     }},
    {"NOMIN", [](TPellDialog& d, const std::string&) { d.NoMinimize = true; }},
    {"NOSYS", [](TPellDialog& d, const std::string&) { d.NoSystemMenu = true; }},
    {"SAVEPOS",
     [](TPellDialog& d, const std::string& w) {
       // "DialogPos" and the characters after the seventh of the word (none for SAVEPO).
       const std::string upper = UpperCase(w);
       // At most 15 characters of the tail are used: "SAVEPOSmain" gives "DialogPosMAIN". The size
       // test keeps substr from starting past the end, which would throw.
       if (!d.Design)
         d.SavedPositionName = "DialogPos" + (upper.size() > 7 ? upper.substr(7, 15) : "");
     }},
    {"SMALLCAP", [](TPellDialog& d, const std::string&) { d.Border = TBorderStyle::ToolWindow; }},
    {"ONTOP", [](TPellDialog& d, const std::string&) { d.OnTop = true; }},
    {"PAINT",
     [](TPellDialog& d, const std::string&) {
       if (!d.Design) d.PaintReport = true;
     }},
    {"RESIZABLE",
     [](TPellDialog& d, const std::string&) {
       d.Resizable = true;
       // The result depends on word order: SMALLCAP then RESIZABLE gives a sizeable tool window,
       // while RESIZABLE then SMALLCAP ends with Border ToolWindow and Resizable still true.
       d.Border = d.Border == TBorderStyle::ToolWindow ? TBorderStyle::SizeToolWin
                                                       : TBorderStyle::Sizeable;
     }},
    {"NOTITLE", [](TPellDialog& d, const std::string&) { d.Border = TBorderStyle::None; }},
    {"INVISIBLE", [](TPellDialog& d, const std::string&) { d.Shaped = true; }},
    {"COLOR ", StyleColor},
};
constexpr auto kStyleWords =
    KeywordTable("CLICKDRAGDROPDESIGNOMINOSYSAVEPOSMALLCAPONTOPAINTRESIZABLENOTITLEINVISIBLECOLOR ",
                 kStyleWordRows);

// A style word is looked up by its first six characters.
void ApplyStyleWord(TPellDialog& dialog, const std::string& word) {
  if (word.empty()) return;
  // The cut lets words with a tail find their row: "SAVEPOSMAIN" is looked up as "SAVEPO" and
  // "COLOR RED" as "COLOR " with its blank. The row gets the whole word, tail included.
  const std::string head = UpperCase(word).substr(0, 6);
  if (const TStyleWordRow* row = kStyleWords.At(FindKeyword(head, kStyleWords.Keywords)))
    row->Apply(dialog, word);
  else
    ScriptError(14);
}

void SubCreate(TPellDialog*) {
  TDialogList& list = DialogList();
  // Cleared first, so a class name from an earlier CREATE isn't carried over to a dialog that
  // gives none.
  list.WindowClassName.clear();
  const std::string title = NextParameter();
  // The order on the line is top, left, width, height. Declarators are evaluated one after the
  // other, which keeps these calls in that order; as arguments of one function call they could be
  // swapped.
  const int top = NumberOrMinusOne(), left = NumberOrMinusOne();
  const int width = NumberOrMinusOne(), height = NumberOrMinusOne();
  std::vector<std::string> styleWords;
  // CLASS may stand anywhere among the style words and is sorted out here; "CLASS Main" gives
  // "Main". The style words wait until the dialog exists.
  for (const std::string& p : RemainingParameters()) {
    if (SameText(p.substr(0, 5), "CLASS"))
      list.WindowClassName = TrimText(p.substr(5)).substr(0, kMaxClassName);
    else
      styleWords.push_back(p);
  }
  if (!EnsureApplication()) {
    // No window system: the dialog cannot be made.
    ScriptError(21);
    return;
  }
  // Looked up before Add, since afterwards the first dialog would find itself here. The first
  // dialog has no owner; later ones are owned by the dialog at index 0.
  TPellDialog* owner = list.At(0);
  auto* dialog = new TPellDialog(owner);
  if (!list.WindowClassName.empty())
    dialog->setProperty("ravelinWindowClass", AnsiToQString(list.WindowClassName));
  list.Add(dialog);
  // Only the script closes a secondary dialog.
  if (owner) dialog->MayClose = false;
  dialog->setWindowTitle(AnsiToQString(title));
  // Style words set fields such as Border and ClickSurface, so they come before the steps below
  // that depend on them. An unknown word is reported, but the dialog is already in the list and
  // stays.
  for (const std::string& word : styleWords) ApplyStyleWord(*dialog, word);
  dialog->Surface()->setProperty(
      "ravelinMouseEvent", dialog->ClickSurface ? QVariant(QStringLiteral("CLICK")) : QVariant());
  dialog->ApplyBorder();
  dialog->SetClientSize(ScaleToScreen(width), ScaleToScreen(height));
  // A negative top centres the dialog, and left is then ignored. The size must be set by now, as
  // it enters the sum: 400 wide on a 1920 wide screen at x 0 gives x 760.
  if (top < 0) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      dialog->move(area.x() + (area.width() - dialog->width()) / 2,
                   area.y() + (area.height() - dialog->height()) / 2);
    }
  } else {
    dialog->move(left, top);
  }
}

// One ADD can define several styles. A new one takes name, font, size, letters, background and
// text colour in this order, and an empty name ends the list.
void AddStyles(TPellDialog& dialog, TOptionReader& reader) {
  while (true) {
    std::string name = UpperCase(reader.NextOptionWord());
    if (name.empty()) return;
    name = name.substr(0, 15);
    if (dialog.FindStyle(name)) {
      ScriptError(3);
      continue;
    }
    TNamedStyle style;
    style.Name = name;
    style.FontName = reader.NextOptionText("MS Sans Serif").substr(0, 31);
    style.Size = reader.NextOptionInt(8);
    // The letters may come in any order and unknown ones are ignored; of L, R and C the last one
    // wins. "BIR" is bold, italic and right-aligned.
    for (char c : UpperCase(reader.NextOptionWord())) {
      switch (c) {
        case 'B':
          style.Bold = true;
          break;
        case 'I':
          style.Italic = true;
          break;
        case 'U':
          style.Underline = true;
          break;
        case 'S':
          style.StrikeOut = true;
          break;
        case 'L':
          style.Alignment = 0;
          break;
        case 'R':
          style.Alignment = 1;
          break;
        case 'C':
          style.Alignment = 2;
          break;
        default:
          break;
      }
    }
    const std::string back = reader.NextOptionWord();
    const std::string text = reader.NextOptionWord();
    style.Background = back.empty() ? -1 : ColorFromName(back);
    style.TextColor = text.empty() ? -1 : ColorFromName(text);
    if (style.Size < 6) {
      style.Size = 0;
      ScriptError(14);
    }
    dialog.Styles.push_back(style);
  }
}

void AddMenu(TPellDialog& dialog, TOptionReader& reader) {
  // Taken before MenuBar(), because the bar changes the window's height; the value is put back at
  // the end, after ProcessMessages has let pending events run.
  const int clientHeight = dialog.ClientHeight();
  QMenuBar* bar = dialog.MenuBar();
  const std::string title = reader.NextOptionWord();
  if (dialog.Design) {
    bar->addAction(MenuItem(dialog, bar, title));
  } else {
    QMenu* menu = bar->addMenu(AnsiToQString(title));
    while (true) {
      const std::string item = reader.NextOptionWord();
      if (item.empty()) break;
      // This bar is the position of '|' and hides the menu bar of the same name. "E&xit|Ctrl+X"
      // gives the caption "E&xit" and code 0x4058; without '|' the whole text is the caption.
      const size_t bar = item.find('|');
      QAction* action = MenuItem(dialog, menu, item.substr(0, bar));
      if (bar != std::string::npos) {
        const int code = ParseShortcutText(item.substr(bar + 1));
        if (code != 0) action->setShortcut(ShortcutKeySequence(code));
      }
      menu->addAction(action);
    }
  }
  ProcessMessages();
  // The menu bar grows the window; the client area keeps its height.
  dialog.SetClientSize(dialog.ClientWidth(), clientHeight);
}

void SubAdd(TPellDialog* dialog) {
  std::vector<std::string> options = RemainingParameters();
  if (options.empty()) return;
  TOptionReader reader(std::move(options));
  const int kind = FindKindWord(UpperCase(reader.NextOptionWord()));
  if (kind == 0) {
    ScriptError(14);
  } else if (kind == kKindStyle) {
    AddStyles(*dialog, reader);
  } else if (kind == kKindMenu) {
    AddMenu(*dialog, reader);
  } else {
    CreateDialogElement(*dialog, kind, reader);
  }
}

// ---- Sub-commands on elements

void SubTitle(TPellDialog* dialog) {
  dialog->setWindowTitle(AnsiToQString(NextParameter()));
}

void SubSet(TPellDialog* dialog) {
  const std::string name = NextParameter();
  const std::string value = NextParameter();
  // Both parameters are read before the error test, and an error from reading them keeps its own
  // code instead of being replaced by 23. ChangeState, Clear, SubRemove and SubSetPos do the same.
  if (Engine.ErrorCode == 0 && !SetDialogElement(*dialog, name, value)) ScriptError(23);
}

// The codes passed here are 0 focus, 1 enable, 2 disable and 5 attach; SubShow, SubHide and
// SubDetach pass 3, 4 and 6 to ChangeElementState directly.
void ChangeState(TPellDialog* dialog, int code) {
  const std::string name = NextParameter();
  if (Engine.ErrorCode == 0 && !ChangeElementState(*dialog, name, code)) ScriptError(23);
}

void SubFocus(TPellDialog* dialog) {
  ChangeState(dialog, 0);
}

void SubEnable(TPellDialog* dialog) {
  ChangeState(dialog, 1);
}

void SubDisable(TPellDialog* dialog) {
  ChangeState(dialog, 2);
}

void SubAttach(TPellDialog* dialog) {
  ChangeState(dialog, 5);
}

void SubDetach(TPellDialog* dialog) {
  ChangeElementState(*dialog, {}, 6);
}

void Clear(TPellDialog* dialog, bool selectedOnly) {
  const std::string name = NextParameter();
  if (Engine.ErrorCode == 0 && !ClearDialogElement(*dialog, name, selectedOnly)) ScriptError(23);
}

void SubClear(TPellDialog* dialog) {
  Clear(dialog, false);
}

void SubClearSel(TPellDialog* dialog) {
  Clear(dialog, true);
}

void SubRemove(TPellDialog* dialog) {
  const std::string name = NextParameter();
  if (Engine.ErrorCode == 0 && !RemoveDialogElement(*dialog, name)) ScriptError(23);
}

void SubSetPos(TPellDialog* dialog) {
  const std::string name = NextParameter();
  int bounds[4];
  for (int& b : bounds) b = NumberOrMinusOne();
  if (Engine.ErrorCode == 0 && !DialogElementBounds(*dialog, name, false, bounds)) ScriptError(23);
}

// ---- Sub-commands on the dialog

void SubSelect(TPellDialog*) {
  const int index = StrToIntCode(NextParameter());
  TDialogList& list = DialogList();
  if (index < 0 || index >= list.Count()) {
    ScriptError(18);
    return;
  }
  list.SelectDialog(index);
}

void SubClose(TPellDialog* dialog) {
  // SubCreate sets MayClose to false on owned dialogs, so closing has to be allowed here before it
  // is requested.
  dialog->MayClose = true;
  dialog->RequestClose();
}

void FocusFirstElement(TPellDialog& dialog) {
  const int index = dialog.FirstElementIndex;
  if (index > 0 && index < dialog.ComponentCount())
    if (QWidget* w = dialog.Elements[static_cast<size_t>(index)]->Widget) w->setFocus();
}

void SubShow(TPellDialog* dialog) {
  const std::string name = NextParameter();
  if (!name.empty()) {
    if (!ChangeElementState(*dialog, name, 3)) ScriptError(23);
    return;
  }
  // With no element name the dialog itself is shown. An event still pending from before is dropped
  // first, so the script doesn't take it for one of the window now shown.
  Engine.PendingEvent.clear();
  AnnouncePendingEvent(false);
  dialog->Modal = false;
  dialog->show();
  if (dialog->OnTop) dialog->raise();
  FocusFirstElement(*dialog);
}

void SubHide(TPellDialog* dialog) {
  const std::string name = NextParameter();
  if (!name.empty()) {
    if (!ChangeElementState(*dialog, name, 4)) ScriptError(23);
    return;
  }
  dialog->hide();
}

void SubShowModal(TPellDialog* dialog) {
  Engine.PendingEvent.clear();
  AnnouncePendingEvent(false);
  dialog->Modal = true;
  dialog->MayClose = true;
  // exec runs its own event loop, in which the dialog can be destroyed; the guard turns null then,
  // and the write after exec is left out.
  QPointer<TPellDialog> guard(dialog);
  const TScriptWaitMark mark;
  dialog->exec();
  if (guard) guard->Modal = false;
}

// A cursor file (.CUR, or an .ICO picture): the picture, with the hot spot of its first entry.
bool LoadCursorFile(const std::string& name, QCursor& cursor) {
  QFile file(AnsiToQString(ExpandScriptFileName(name)));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.read(qint64(4) << 20);
  QImage image;
  if (!image.loadFromData(bytes, "CUR") && !image.loadFromData(bytes, "ICO")) return false;
  int hotX = 0, hotY = 0;
  // In the CUR layout a 6-byte header is followed by the first entry, whose hot spot is at bytes
  // 10-11 and 12-13, low byte first; 14 bytes are needed to read both. The casts keep bytes above
  // 127 from being sign-extended. The limit keeps the spot from lying past the picture: 40 in a 32
  // pixel wide image becomes 31.
  if (bytes.size() >= 14) {
    auto u16 = [&](int at) {
      return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    };
    hotX = std::min(static_cast<int>(u16(10)), image.width() - 1);
    hotY = std::min(static_cast<int>(u16(12)), image.height() - 1);
  }
  cursor = QCursor(QPixmap::fromImage(image), hotX, hotY);
  return true;
}

void SetApplicationCursor(const QCursor& cursor) {
  // Qt keeps override cursors on a stack. Changing the top one instead of pushing another keeps
  // the stack from growing with each call, so one restore is enough.
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(cursor);
  else
    QApplication::setOverrideCursor(cursor);
}

void SubCursor(TPellDialog*) {
  const std::string word = UpperCase(NextParameter());
  if (Engine.ErrorCode != 0) return;
  const int cursor = CursorFromName(word);
  if (cursor == kCustomCursor) {
    const std::string file = RequiredParameter();
    if (Engine.ErrorCode != 0) return;
    // Installed as cursor -22 for the elements too; a file that does not load leaves -22 the
    // standard cursor and selects the default one. An animated cursor plays its frames, on the
    // elements and, while no other cursor is selected, as the application's cursor.
    TDialogList& list = DialogList();
    // The old animation goes first, so that its frames can't overwrite the cursor loaded below.
    list.CustomAnimation.reset();
    auto animation = std::make_unique<TAniCursor>();
    QCursor loaded;
    if (animation->Load(AnsiToQString(ExpandScriptFileName(file)))) {
      loaded = animation->Cursor();
      animation->OnFrame = [&list](const QCursor& frame) {
        // CustomCursor follows each frame even while another cursor is selected, for the elements
        // that use it. The captured reference holds because the list itself owns the animation.
        list.CustomCursor = frame;
        if (list.CustomCursorSelected) SetApplicationCursor(frame);
        RefreshCustomCursors();
      };
      list.CustomAnimation = std::move(animation);
    } else if (!LoadCursorFile(file, loaded)) {
      list.CustomCursor.reset();
      list.ResetCursor();
      RefreshCustomCursors();
      return;
    }
    list.CustomCursor = loaded;
    list.CustomCursorSelected = true;
    SetApplicationCursor(loaded);
    RefreshCustomCursors();
    return;
  }
  DialogList().CustomCursorSelected = false;
  if (cursor == 0) {
    DialogList().ResetCursor();
    return;
  }
  SetApplicationCursor(QCursor(CursorShapeOf(cursor)));
}

void SubPopup(TPellDialog* dialog) {
  const std::string items = NextParameter();
  const int top = NumberOrMinusOne();
  const int left = NumberOrMinusOne();
  if (Engine.ErrorCode != 0) return;
  auto* menu = new QMenu(dialog);
  menu->setObjectName(QStringLiteral("RavelinPopup"));
  size_t start = 0;
  while (true) {
    const size_t bar = items.find('|', start);
    menu->addAction(MenuItem(*dialog, menu, items.substr(start, bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  dialog->SetPopup(menu);
  // A negative left opens the menu at the mouse, whatever top is. Otherwise the point is relative
  // to the dialog's surface, not the screen; the line gives top first, while QPoint wants x first.
  const QPoint at = left < 0 ? QCursor::pos() : dialog->Surface()->mapToGlobal(QPoint(left, top));
  dialog->activateWindow();
  menu->popup(at);
}

struct TDialogSubCommand {
  const char* Word;
  void (*Handler)(TPellDialog* dialog);  // null dialog for CREATE
};

constexpr TDialogSubCommand kSubCommandRows[] = {
    {"TITLE", SubTitle},     {"SET", SubSet},
    {"FOCUS", SubFocus},     {"CLEAR", SubClear},
    {"REMOVE", SubRemove},   {"CLEARSEL", SubClearSel},
    {"SELECT", SubSelect},   {"CLOSE", SubClose},
    {"SETPOS", SubSetPos},   {"SHOW", SubShow},
    {"CURSOR", SubCursor},   {"HIDE", SubHide},
    {"ENABLE", SubEnable},   {"ADD", SubAdd},
    {"DISABLE", SubDisable}, {"CREATE", SubCreate},
    {"POPUP", SubPopup},     {"ATTACH", SubAttach},
    {"DETACH", SubDetach},   {"SHOWMODAL", SubShowModal},
};
// A new sub-command needs its letters in this string as well as a row above. Neighbouring words
// share letters: CLEAR and REMOVE in CLEAREMOVE, CLEARSEL and SELECT in CLEARSELECT.
constexpr auto kSubCommands = KeywordTable(
    "TITLESETFOCUSCLEAREMOVECLEARSELECTCLOSETPOSHOWCURSORHIDENABLEADDISABLECREATEPOPUPATTACHDET"
    "ACHSHOWMODAL",
    kSubCommandRows);

}  // namespace

int ParseShortcutText(const std::string& text) {
  int code = 0, modifiers = 0;
  size_t start = 0;
  // start goes to size + 1 after the last part, which ends the loop; an empty text makes one pass
  // and gives 0.
  while (start <= text.size()) {
    const size_t plus = text.find('+', start);
    const std::string part = UpperCase(TrimText(text.substr(start, plus - start)));
    start = plus == std::string::npos ? text.size() + 1 : plus + 1;
    if (part.empty()) continue;
    const int at = FindKeyword(part, kShortcutKeys.Keywords);
    if (const TShortcutKey* key = kShortcutKeys.At(at)) {
      // Modifiers add up, while a later key replaces an earlier one. "Ctrl+Shift+F5" gives 0x4000
      // | 0x2000 | 116, that is 0x6074.
      modifiers |= key->Modifier;
      if (key->Code != 0) code = key->Code;
    } else if (at >= 1 && at <= 36) {
      // A digit or a letter: its character code.
      code = static_cast<unsigned char>(kShortcutKeys.Keywords[static_cast<size_t>(at - 1)]);
    }
  }
  return code | modifiers;
}

QKeySequence ShortcutKeySequence(int code) {
  static const struct {
    int Code;
    Qt::Key Key;
  } kKeys[] = {{8, Qt::Key_Backspace}, {9, Qt::Key_Tab},     {13, Qt::Key_Return},
               {27, Qt::Key_Escape},   {32, Qt::Key_Space},  {33, Qt::Key_PageUp},
               {34, Qt::Key_PageDown}, {35, Qt::Key_End},    {36, Qt::Key_Home},
               {37, Qt::Key_Left},     {38, Qt::Key_Up},     {39, Qt::Key_Right},
               {40, Qt::Key_Down},     {45, Qt::Key_Insert}, {46, Qt::Key_Delete}};
  const int key = code & 0xFF;
  int qtKey = 0;
  // Qt's codes for digits and capital letters equal their characters, and its function keys are
  // consecutive: 116 gives Key_F1 + 4, which is F5. These groups and the table above don't
  // overlap, so the order of the tests doesn't matter.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) qtKey = key;
  if (key >= 112 && key <= 123) qtKey = Qt::Key_F1 + (key - 112);
  for (const auto& k : kKeys)
    if (k.Code == key) qtKey = k.Key;
  if (qtKey == 0) return {};
  int modifiers = 0;
  if (code & 0x2000) modifiers |= Qt::SHIFT;
  if (code & 0x4000) modifiers |= Qt::CTRL;
  if (code & 0x8000) modifiers |= Qt::ALT;
  return QKeySequence(qtKey | modifiers);
}

void CmdDialog() {
  const std::string word = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  const int at = FindKeyword(UpperCase(word), kSubCommands.Keywords);
  const TDialogSubCommand* row = kSubCommands.At(at);
  if (!row) {
    ScriptError(14);
    return;
  }
  // CREATE is handled before the current dialog is looked up, because it is the one command that
  // works without any. The other handlers can rely on a dialog being there after the check below;
  // SELECT too ends in error 22 when there is none.
  if (row->Handler == SubCreate) {
    SubCreate(nullptr);
    return;
  }
  TDialogList* list = ExistingDialogList();
  TPellDialog* dialog = list ? list->Current() : nullptr;
  if (!dialog) {
    ScriptError(22);
    return;
  }
  row->Handler(dialog);
}
