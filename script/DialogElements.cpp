// The element factory: the kind table with each kind's default size, parameters, option words
// and events. Kinds whose row has no maker are answered like an unknown kind.
#include "script/DialogElements.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <cctype>

#include "script/Dlgwin.h"
#include "script/Keywords.h"
#include "script/Pellctrls.h"
#include "script/ScriptApp.h"
#include "script/ScriptColors.h"
#include "script/ScriptUtils.h"

namespace {

// Six-letter slots after five filler characters, so a slot's number is (offset + 1) / 6: NONE__ at
// 5 is 1, ARROW_ at 11 is 2, HAND__ at 125 is 21. CursorFromName negates that number and
// CursorShapeOf indexes its table with it, so a slot may not be moved, dropped or given another
// length without changing both.
constexpr std::string_view kCursorNames =
    "_____NONE__ARROW_CROSS_IBEAM_SIZE__NESW__NS____NWSE__WE____UP____WAIT__DRAG__NODROPHSPLIT"
    "VSPLITMULTIDSQLW__NO____APPST_HELP__HAND__CUSTOM";
// Six-letter slots without filler; ShapeNumber divides the offset by six. RECTAN is 0, ROUNDR
// (offset 12) is 2 and CIRCLE (offset 30) is 5.
constexpr std::string_view kShapeWords = "RECTANSQUAREROUNDRROUNDSELLIPSCIRCLE";
// Nine-letter slots, short names padded with underscores. The slot number is cast straight to
// TDirection in GradientOption, so the order here has to stay that of the enumeration.
constexpr std::string_view kDirectionWords =
    "TOPTOBOTTBOTTOMTOTLEFTTORIGRIGHTTOLEEDGESTOCECENTERTOEHCENTERTOEDGESTOHCVCENTERTOEDGESTOVC"
    "TOPLEFT__BOTTOMLEFTOPRIGHT_BOTTOMRIGELLIPTICIELLIPTICO";

constexpr int kMaxFontPoints = 1000;

// What part of a style a kind takes.
enum : unsigned {
  // Single bits that ApplyStyle tests one by one. kStyleAll and kStyleNoAlignment are sums of them
  // (1+2+4+8 and 1+2+4), so a new part needs its own bit and both sums looked at again.
  kStyleBackground = 1,
  kStyleTextColor = 2,
  kStyleFont = 4,
  kStyleAlignment = 8,
  kStyleAll = 15,
  kStyleNoAlignment = 7,
};

// What a kind's maker works on: the new element, its dialog and the rest of the options.
struct TNewElement {
  // References to things owned elsewhere: the struct lives only for one CreateDialogElement call,
  // so a signal handler must capture the widget or a copied string, never this struct.
  TPellDialog& Dialog;
  TDialogElement& Element;
  // Shared with CreateDialogElement and moved on by every read, so a maker has to consume exactly
  // its own parameters; one read too many would swallow the hint or the first option.
  TOptionReader& Reader;
  int GivenWidth;       // as read (default included), scaled
  int GivenHeight;      // 0 keeps the element's own height
  std::string Picture;  // loaded once the options are read
};

// Reads the kind's parameters after the bounds and sets the element up.
using TMakeProc = QWidget* (*)(TNewElement&, QWidget* parent);
// Tries an upper-cased option word of the kind; false when it is none of its words.
using TOptionProc = bool (*)(TNewElement&, const std::string& word);
// Completes the element once its options are read.
using TFinishProc = void (*)(TNewElement&);

enum : unsigned {
  // The first element with this flag sets the dialog's FirstElementIndex.
  kWindowed = 1,
  kNoBounds = 2,        // no position parameters: only the name
  kOneOption = 4,       // reads one option word only
  kIgnoreUnknown = 8,   // words that are nothing are ignored without an error
  kOwnWordsFirst = 16,  // own words before cursor words, by their first six letters
  kContainer = 32,      // later elements may be put on it
  kNoHint = 64,         // its parameters end without a hint
};

// How an element of a design-mode dialog reports a click (its name + CLICK): through the
// mouse-button-down handler (button and position recorded), through its click handler, both, or
// not at all.
enum class TDesignClick { MouseDown, Click, Both, None };

// One row drives the whole life of a kind in CreateDialogElement: Make reads the parameters and
// builds the widget, Option is offered each option word, Finish runs after the last word. Option
// and Finish may be null; then the kind knows only style and cursor words, or needs no completion.
struct TKindRow {
  const char* Word;
  TElementKind Kind;
  unsigned Flags;
  int Width, Height;  // defaults; -1 for the line height, -8 for eight lines
  unsigned StyleParts;
  TMakeProc Make;  // null: not available in this build
  TOptionProc Option;
  TFinishProc Finish;
  TDesignClick Design;
};

// Script strings are ANSI, Qt wants QString; script text goes through here before it reaches a
// widget.
QString Q(const std::string& text) {
  return AnsiToQString(text);
}

// Goes by the widget's top-level window, so it works at any nesting depth. The result is null for
// a null widget or when that window is not a TPellDialog, and callers have to test it.
TPellDialog* DialogOf(QWidget* widget) {
  return widget ? qobject_cast<TPellDialog*>(widget->window()) : nullptr;
}

// The dialog's own icon (the program's, when it has none); a desktop icon of the style when
// neither has one, so that a tray entry is never empty.
QIcon DialogIcon(const TPellDialog& dialog) {
  QIcon icon = dialog.windowIcon();
  if (icon.isNull()) icon = dialog.style()->standardIcon(QStyle::SP_ComputerIcon);
  return icon;
}

// A click through the mouse-button-down handler (button word and position recorded).
void ReportMouseDown(TNewElement& n) {
  // Only a property is set and no signal is connected, so calling it twice, from a CLICK option
  // and again for design mode, leaves one entry.
  n.Element.Widget->setProperty("ravelinMouseEvent", Q(UpperCase(n.Element.Name) + "CLICK"));
}

// The dialog is looked up when the click happens rather than captured when the handler is
// connected; a widget that is then in no dialog posts nothing.
void PostClick(QWidget* widget, const std::string& event) {
  if (TPellDialog* dialog = DialogOf(widget)) dialog->ControlClickEvent(widget, event);
}

// Picks the signal that means a click for the widget's class; a class not named here falls back to
// the mouse-button-down property. Several of these signals report a change of value, not a press,
// so they also fire when code changes the value. The makers set their initial values before any
// option word is read, which keeps those from being posted as clicks.
void ConnectClick(TNewElement& n) {
  QWidget* w = n.Element.Widget;
  const std::string event = UpperCase(n.Element.Name) + "CLICK";
  // The widget is also the context object of each connection below, so the connection ends with it
  // and the captured pointer is not used after its deletion. The handler takes no arguments, which
  // lets one lambda serve signals of different signatures.
  auto post = [w, event] { PostClick(w, event); };
  if (auto* check = qobject_cast<QCheckBox*>(w))
    QObject::connect(check, &QCheckBox::toggled, w, post);
  else if (auto* radio = qobject_cast<TPellRadioGroup*>(w))
    QObject::connect(radio, &TPellRadioGroup::Clicked, w, post);
  else if (auto* list = qobject_cast<QListWidget*>(w))
    QObject::connect(list, &QListWidget::currentRowChanged, w, post);
  else if (auto* combo = qobject_cast<QComboBox*>(w))
    QObject::connect(combo, &QComboBox::currentIndexChanged, w, post);
  else if (auto* slider = qobject_cast<QSlider*>(w))
    QObject::connect(slider, &QSlider::valueChanged, w, post);
  else if (auto* spin = qobject_cast<QSpinBox*>(w))
    QObject::connect(spin, &QSpinBox::valueChanged, w, post);
  else if (auto* calendar = qobject_cast<QCalendarWidget*>(w))
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, w, post);
  else if (auto* shape = qobject_cast<TPellShape*>(w))
    QObject::connect(shape, &TPellShape::Clicked, w, post);
  else if (auto* grid = qobject_cast<TPellColorGrd*>(w))
    QObject::connect(grid, &TPellColorGrd::Clicked, w, post);
  else if (auto* control = qobject_cast<TGraphicControl*>(w))
    QObject::connect(control, &TGraphicControl::Clicked, w, post);
  else if (auto* glyph = qobject_cast<TPellBitBtn*>(w))
    QObject::connect(glyph, &TPellBitBtn::Clicked, w, post);
  else if (auto* ani = qobject_cast<TAniIcon*>(w))
    QObject::connect(ani, &TAniIcon::Clicked, w, post);
  else if (auto* time = qobject_cast<TTimeBox*>(w))
    QObject::connect(time, &TTimeBox::Clicked, w, post);
  else
    ReportMouseDown(n);
}

// The click handler of an element in a design-mode dialog: a button's click (by the mouse or the
// keys), a radio group's choice, and for every other kind the left button pressed on the element
// and released over it.
void ConnectDesignClick(TNewElement& n) {
  QWidget* w = n.Element.Widget;
  const std::string event = UpperCase(n.Element.Name) + "CLICK";
  auto post = [w, event] { PostClick(w, event); };
  // Unlike the toggled signal used in ConnectClick, clicked is not emitted when code calls
  // setChecked, so only an activation counts here. Testing QAbstractButton covers every class
  // derived from it at once.
  if (auto* button = qobject_cast<QAbstractButton*>(w))
    QObject::connect(button, &QAbstractButton::clicked, w, post);
  else if (auto* glyph = qobject_cast<TPellBitBtn*>(w))
    QObject::connect(glyph, &TPellBitBtn::Clicked, w, post);
  else if (auto* radio = qobject_cast<TPellRadioGroup*>(w))
    QObject::connect(radio, &TPellRadioGroup::Clicked, w, post);
  else
    w->setProperty("ravelinClickEvent", Q(event));
}

// Both takes the two branches in turn and None takes neither, which leaves the element without a
// design-mode report.
void ReportDesignClick(TNewElement& n, TDesignClick how) {
  if (how == TDesignClick::MouseDown || how == TDesignClick::Both) ReportMouseDown(n);
  if (how == TDesignClick::Click || how == TDesignClick::Both) ConnectDesignClick(n);
}

// The dialog posts it when its focus moves from the element to another control (see
// TPellDialog::FocusMoved).
void ConnectExit(TNewElement& n) {
  // The property holds the complete event name, so an element called Name1 yields NAME1EXIT.
  n.Element.Widget->setProperty("ravelinExitEvent", Q(UpperCase(n.Element.Name) + "EXIT"));
}

// Applies the parts of the style that the caller's mask lets through. A colour of -1 means not
// given and leaves the widget's own. Settings add up when an element names several styles: a later
// style can replace a colour or the font family, but it cannot switch off bold set by an earlier
// one.
void ApplyStyle(QWidget* w, const TNamedStyle& style, unsigned parts) {
  QPalette palette = w->palette();
  if ((parts & kStyleBackground) && style.Background != -1) {
    const QColor back = DisplayColor(style.Background);
    // Widget classes paint their background from different palette roles, so all three get the
    // colour; the text colour below is spread over three roles for the same reason.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
      palette.setColor(role, back);
    // Without this a plain child widget would not fill its area with the new Window colour and its
    // parent would show through.
    w->setAutoFillBackground(true);
  }
  if ((parts & kStyleTextColor) && style.TextColor != -1) {
    const QColor text = DisplayColor(style.TextColor);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(role, text);
  }
  w->setPalette(palette);
  if (parts & kStyleFont) {
    QFont font = w->font();
    font.setFamily(Q(style.FontName));
    // Glyphs are drawn into memory; a size beyond any screen is held at kMaxFontPoints.
    if (style.Size > 0) font.setPointSize(std::min(style.Size, kMaxFontPoints));
    // Attributes are only ever switched on; one that the style lacks keeps the value the widget's
    // font already had.
    if (style.Bold) font.setBold(true);
    if (style.Italic) font.setItalic(true);
    if (style.Underline) font.setUnderline(true);
    if (style.StrikeOut) font.setStrikeOut(true);
    w->setFont(font);
  }
  if (parts & kStyleAlignment) {
    // Labels are the only widgets aligned here; for others the alignment is passed over. 1 is
    // right, 2 is centred and every other value is left, in each case against the top edge.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const Qt::Alignment h = style.Alignment == 1   ? Qt::AlignRight
                              : style.Alignment == 2 ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
      label->setAlignment(h | Qt::AlignTop);
    }
  }
}

// Keeps empty parts and returns at least one: "A||B" gives "A", "" and "B", and an empty text
// gives one empty string. MakeSpin relies on this when it reads the first part; MakeRadio has to
// treat an empty text separately because of it.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    // When no separator is left, at is npos and the count npos - start is larger than what
    // remains; substr cuts it to the rest of the text.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

QStringList QList(const std::vector<std::string>& items) {
  QStringList out;
  for (const std::string& item : items) out << Q(item);
  return out;
}

// An empty or absent word gives -1, which callers take as "leave the control's own colour". The
// word is consumed either way, so the parameters after it keep their places.
int ColorParameter(TOptionReader& reader) {
  const std::string text = reader.NextOptionWord();
  return text.empty() ? -1 : ColorFromName(text);
}

// The display controls take their own colours from a style whose background is not -1.
void ApplyDisplayStyle(QWidget* w, const TNamedStyle& style) {
  // Runs for every kind after ApplyStyle. The rows of these four controls have no style parts, so
  // ApplyStyle changes nothing on them and their colours come from here alone. The numbers are
  // handed over as they are, without the DisplayColor step of the palette path.
  if (style.Background == -1) return;
  const auto back = static_cast<uint32_t>(style.Background);
  const auto text = static_cast<uint32_t>(style.TextColor);
  if (auto* scope = qobject_cast<TScope*>(w)) {
    scope->Color = back;
    scope->Linecolor = text;
    scope->Redraw();
  } else if (auto* level = qobject_cast<TIndicator*>(w)) {
    level->SetBackground(back);
    level->SetForeground(text);
  } else if (auto* pie = qobject_cast<TSimplePie*>(w)) {
    pie->SetBasecolor(back);
    pie->SetUsedcolor(text);
  } else if (auto* bar = qobject_cast<TwyrExtProgressBar*>(w)) {
    bar->SetColor(back);
    bar->SetSelectionColor(text);
  }
}

// ---- The makers, one per kind

QWidget* MakeBitmap(TNewElement& n, QWidget* parent) {
  auto* bitmap = new TPellBitmap(parent);
  // A width of 0 asks for the picture's own size.
  if (n.GivenWidth == 0) bitmap->SetAutoSize(true);
  // Only remembered here; FinishBitmap loads it, when STRETCH and INV words have already been
  // applied.
  n.Picture = n.Reader.NextOptionWord();
  return bitmap;
}

void FinishBitmap(TNewElement& n) {
  // No picture name is a valid case and leaves the bitmap empty. A failure to load is reported as
  // error 20 and caught here, so that the element is still completed and shown.
  if (n.Picture.empty()) return;
  try {
    LoadElementPicture(n.Element, n.Picture);
  } catch (...) {
    ScriptError(20);
  }
}

bool BitmapOption(TNewElement& n, const std::string& word) {
  // The casts in the option and finish procedures are unchecked: each is reached only through a
  // row of kKinds, after that row's own maker has created the widget. Sharing a procedure between
  // rows with different widget classes would break this.
  auto* bitmap = static_cast<TPellBitmap*>(n.Element.Widget.data());
  if (word == "STRETCH") {
    // none
    bitmap->SetStretch(true);
  } else if (word.rfind("INV", 0) == 0) {
    bitmap->Transparent = true;
    // The colour follows the first blank inside the same option word: for "INV RED" the blank is
    // at 3 and RED is looked up. Without a blank, TransparentColor keeps its value.
    const size_t blank = word.find(' ');
    if (blank != std::string::npos)
      bitmap->TransparentColor = ColorFromName(word.substr(blank + 1));
  } else if (word == "CLICK") {
    ReportMouseDown(n);
  } else {
    return false;
  }
  return true;
}

QWidget* MakeTab(TNewElement& n, QWidget* parent) {
  auto* tab = new TPellTab(parent);
  // An empty caption word still makes one tab with an empty caption, because SplitAt returns at
  // least one part.
  for (const std::string& caption : SplitAt(n.Reader.NextOptionWord(), '|'))
    tab->Bar()->addTab(Q(caption));
  return tab;
}

void FinishTab(TNewElement& n) {
  if (n.Dialog.Design) return;
  auto* tab = static_cast<TPellTab*>(n.Element.Widget.data());
  // Connected only now because QTabBar emits currentChanged when its first tab is added, which
  // would post a click while the dialog is being built. The event is named after the caption of
  // the chosen tab, not after the element: a tab captioned Files posts FILESCLICK.
  QObject::connect(tab->Bar(), &QTabBar::currentChanged, tab, [tab](int index) {
    PostClick(tab, UpperCase(QStringToAnsi(tab->Bar()->tabText(index))) + "CLICK");
  });
}

QWidget* MakeText(TNewElement& n, QWidget* parent) {
  auto* text = new TPellText(parent);
  text->setText(Q(n.Reader.NextOptionWord()));
  // Compares the scaled height, so the point where wrapping starts depends on the screen scaling
  // as well as on the script's number.
  if (n.GivenHeight > 29) text->setWordWrap(true);
  return text;
}

bool TextOption(TNewElement& n, const std::string& word) {
  if (word == "TRANSPARENT") {
    n.Element.Widget->setAutoFillBackground(false);
    n.Element.Widget->setAttribute(Qt::WA_TranslucentBackground);
  } else if (word == "CLICK") {
    ReportMouseDown(n);
  } else {
    return false;
  }
  return true;
}

void FinishText(TNewElement& n) {
  auto* text = static_cast<TPellText*>(n.Element.Widget.data());
  // Width 0, which is also the TEXT row's default, makes the label fit its text; a script that
  // gives a width fixes it.
  text->SetAutoSize(n.GivenWidth == 0);
}

QWidget* MakeStatus(TNewElement& n, QWidget*) {
  // The size grip is for dialogs the user can resize, that is, the two sizeable borders. The
  // parent argument is ignored: a status bar always sits on the dialog's surface.
  const bool grip =
      n.Dialog.Border == TBorderStyle::Sizeable || n.Dialog.Border == TBorderStyle::SizeToolWin;
  auto* status = new TPellStatus(n.Dialog.Surface(), grip);
  status->SetText(Q(n.Reader.NextOptionWord()));
  return status;
}

QWidget* MakeGroup(TNewElement& n, QWidget* parent) {
  auto* group = new TPellGroup(parent);
  group->SetCaption(Q(n.Reader.NextOptionWord()));
  return group;
}

QWidget* MakeShape(TNewElement& n, QWidget* parent) {
  auto* shape = new TPellShape(parent);
  // Fill is read before line. An empty word keeps the shape's own colour, so a script can give the
  // line colour alone by leaving the first word empty.
  if (const int fill = ColorParameter(n.Reader); fill != -1) shape->Fill = DisplayColor(fill);
  if (const int line = ColorParameter(n.Reader); line != -1) shape->Line = DisplayColor(line);
  return shape;
}

// A shape word's number, or -1.
int ShapeNumber(const std::string& word) {
  // Six letters decide, so ELLIPSE is cut to ELLIPS, found at 24 and gives 4. A match inside a
  // slot is refused: CTAN is found at 2, which is no multiple of six. A short beginning is
  // accepted, and ROUND finds the first slot it fits, 2.
  const std::string head = word.substr(0, 6);
  if (head.empty()) return -1;
  const size_t at = kShapeWords.find(head);
  if (at == std::string_view::npos || at % 6 != 0) return -1;
  return static_cast<int>(at / 6);
}

bool ShapeOption(TNewElement& n, const std::string& word) {
  auto* shape = static_cast<TPellShape*>(n.Element.Widget.data());
  // Shape words are tried before INV and CLICK; the number is stored as it comes from kShapeWords.
  if (const int number = ShapeNumber(word); number >= 0) {
    shape->ShapeKind = number;
  } else if (word.rfind("INV", 0) == 0) {
    shape->Transparent = true;
    const size_t blank = word.find(' ');
    if (blank != std::string::npos) shape->TransparentColor = ColorFromName(word.substr(blank + 1));
  } else if (word == "CLICK") {
    // In design mode the word is accepted without a connection, since ReportDesignClick sets up
    // the click for every element there.
    if (!n.Dialog.Design) ConnectClick(n);
  } else {
    return false;
  }
  // The branches above write plain fields, which do not repaint by themselves.
  shape->update();
  return true;
}

QWidget* MakeButton(TNewElement& n, QWidget* parent) {
  auto* button = new TPellButton(parent);
  const std::string caption = n.Reader.NextOptionWord();
  // A button without a caption shows its element name.
  button->setText(Q(caption.empty() ? n.Element.Name : caption));
  return button;
}

bool ButtonOption(TNewElement& n, const std::string& word) {
  if (word != "DEFAULT") return false;
  static_cast<TPellButton*>(n.Element.Widget.data())->SetDefault(true);
  // Tells the dialog list that a default button has been named, beside marking the button itself.
  DialogList().DefaultButton = true;
  return true;
}

void FinishButton(TNewElement& n) {
  // The two names also switch on the dialog's help and cancel keys. This comes before the
  // design-mode return so that it holds in both modes.
  if (SameText(n.Element.Name, "HELP")) n.Dialog.HelpKey = true;
  if (SameText(n.Element.Name, "CANCEL")) n.Dialog.CancelKey = true;
  if (n.Dialog.Design) return;
  auto* button = static_cast<TPellButton*>(n.Element.Widget.data());
  const std::string name = UpperCase(n.Element.Name);
  // The button's own path: ButtonClickEvent gets the bare upper-cased name, without the CLICK
  // ending that ControlClickEvent events carry.
  QObject::connect(button, &QPushButton::clicked, button, [button, name] {
    if (TPellDialog* dialog = DialogOf(button)) dialog->ButtonClickEvent(name);
  });
}

QWidget* MakeEdit(TNewElement& n, QWidget* parent) {
  auto* edit = new TPellEdit(parent);
  edit->SetText(Q(n.Reader.NextOptionWord()));
  // The EDIT row's default height is 0, and CreateDialogElement then keeps the widget's height.
  // Setting it here from the editor's size hint is what gives a plain edit its one-line height.
  edit->resize(edit->width(), edit->Editor()->sizeHint().height());
  return edit;
}

bool EditOption(TNewElement& n, const std::string& word) {
  auto* edit = static_cast<TPellEdit*>(n.Element.Widget.data());
  // Words are told apart by their first six letters.
  static const struct {
    const char* Head;
    void (TPellEdit::*Set)(bool);
  } kFlags[] = {{"PASSWO", &TPellEdit::SetPassword}, {"MULTI", &TPellEdit::SetWantReturns},
                {"WRAP", &TPellEdit::SetWordWrap},   {"SCROLL", &TPellEdit::SetScrollBars},
                {"READON", &TPellEdit::SetReadOnly}, {"TABS", &TPellEdit::SetWantTabs}};
  const std::string head = word.substr(0, 6);
  for (const auto& flag : kFlags) {
    if (head != flag.Head) continue;
    (edit->*flag.Set)(true);
    return true;
  }
  if (head != "EXIT") return false;
  if (!n.Dialog.Design) ConnectExit(n);
  return true;
}

QWidget* MakeCheck(TNewElement& n, QWidget* parent) {
  auto* check = new TPellCheck(parent);
  check->setText(Q(n.Reader.NextOptionWord()));
  // Any text in the second parameter ticks the box, even "0"; only an empty or missing one leaves
  // it clear.
  check->setChecked(!n.Reader.NextOptionWord().empty());
  return check;
}

// Shared by several kinds, as their only option word or as the last resort of their own procedure.
// In design mode it returns true without connecting, so that the word is not reported as unknown.
bool ClickOption(TNewElement& n, const std::string& word) {
  if (word != "CLICK") return false;
  if (!n.Dialog.Design) ConnectClick(n);
  return true;
}

QWidget* MakeRadio(TNewElement& n, QWidget* parent) {
  auto* radio = new TPellRadio(parent);
  radio->SetCaption(Q(n.Reader.NextOptionWord()));
  const std::string items = n.Reader.NextOptionWord();
  // An empty item text must give no items; SplitAt would return one empty string and so one blank
  // choice.
  const std::vector<std::string> list =
      items.empty() ? std::vector<std::string>() : SplitAt(items, '|');
  // Without a given height, each item gets 18 pixels and the caption one more line: three items
  // make 72. CreateDialogElement leaves this height alone because the given height is 0.
  if (n.GivenHeight == 0) radio->resize(radio->width(), 18 * (static_cast<int>(list.size()) + 1));
  radio->SetItems(QList(list));
  const std::string selected = n.Reader.NextOptionWord();
  // The loop does not stop at a match, so of two equal items the last is chosen. With no selection
  // text, or one that matches nothing, the index is not set.
  for (size_t i = 0; i < list.size(); ++i)
    if (!selected.empty() && SameText(list[i], selected)) radio->SetItemIndex(static_cast<int>(i));
  return radio;
}

QWidget* MakeList(TNewElement&, QWidget* parent) {
  return new TPellList(parent);
}

bool ListOption(TNewElement& n, const std::string& word) {
  auto* list = static_cast<TPellList*>(n.Element.Widget.data());
  if (word == "SORTED") {
    list->SortedItems = true;
    // Hands the present items back through SetItems, so that they are stored again with the sorted
    // flag already set.
    n.Element.SetItems(n.Element.Items());
  } else if (word == "CLICK") {
    if (!n.Dialog.Design) ConnectClick(n);
  } else if (word == "DBLCLICK") {
    // Accepted but not connected in design mode; returning true keeps it from counting as an
    // unknown word.
    if (n.Dialog.Design) return true;
    const std::string event = UpperCase(n.Element.Name) + "DBLCLICK";
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [list, event] { PostClick(list, event); });
  } else {
    return false;
  }
  return true;
}

QWidget* MakeCombo(TNewElement& n, QWidget* parent) {
  auto* combo = new TPellCombo(parent);
  // Editable at first so that the preset text may be something that is not in the list. NoInsert
  // stops Qt from adding typed text to the items when Enter is pressed.
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setEditText(Q(n.Reader.NextOptionWord()));
  return combo;
}

bool ComboOption(TNewElement& n, const std::string& word) {
  auto* combo = static_cast<TPellCombo*>(n.Element.Widget.data());
  if (word == "SORTED") {
    combo->SortedItems = true;
  } else if (word == "LIST") {
    // The text has to be read before the combo stops being editable, because the line edit that
    // holds it goes away. The matching item is then selected, ignoring case; with no match the
    // index is -1 and nothing is selected.
    const QString text = combo->currentText();
    combo->setEditable(false);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
  } else if (word == "CLICK") {
    if (!n.Dialog.Design) ConnectClick(n);
  } else if (word == "EXIT") {
    if (!n.Dialog.Design) ConnectExit(n);
  } else {
    return false;
  }
  return true;
}

QWidget* MakeTrackbar(TNewElement& n, QWidget* parent) {
  auto* track = new TPellTrackbar(parent);
  track->setValue(n.Reader.NextOptionInt(0));
  const int frequency = n.Reader.NextOptionInt(0);
  // A frequency of 0, also used when the parameter is missing, becomes a tick every 10.
  track->setTickInterval(frequency == 0 ? 10 : frequency);
  return track;
}

bool TrackbarOption(TNewElement& n, const std::string& word) {
  auto* track = static_cast<TPellTrackbar*>(n.Element.Widget.data());
  // Three letters decide, so VERTICAL and VERT are the same word.
  const std::string head = word.substr(0, 3);
  if (head == "CLI") {
    if (!n.Dialog.Design) ConnectClick(n);
  } else if (head == "VER") {
    // The sides are exchanged only on a real change of orientation, so that a repeated VERTICAL
    // does not turn the size back. A bar of 180 by 24 becomes 24 by 180. The exchange lasts
    // because CreateDialogElement has applied the bounds before it reads options.
    if (track->orientation() != Qt::Vertical) {
      track->setOrientation(Qt::Vertical);
      track->resize(track->height(), track->width());
      n.Element.Vertical = true;
    }
  } else if (head == "HOR") {
    if (track->orientation() != Qt::Horizontal) {
      track->setOrientation(Qt::Horizontal);
      track->resize(track->height(), track->width());
      n.Element.Vertical = false;
    }
  } else if (head == "RIG") {
    // Qt uses one value for ticks below a horizontal slider and right of a vertical one, and
    // another for above and left, so these two words work in both orientations.
    track->setTickPosition(QSlider::TicksBelow);
  } else if (head == "LEF") {
    track->setTickPosition(QSlider::TicksAbove);
  } else if (head == "BOT") {
    // Anything beginning with BOT puts ticks on both sides.
    track->setTickPosition(QSlider::TicksBothSides);
  } else {
    return false;
  }
  return true;
}

QWidget* MakeSpin(TNewElement& n, QWidget* parent) {
  auto* spin = new TPellSpinEdit(parent);
  const std::string range = n.Reader.NextOptionWord();
  const std::vector<std::string> parts = SplitAt(range, '|');
  // The range is "low|high" in one parameter: "1|10" sets both ends, "5" only the minimum, and
  // "10|5" only the maximum, 5. An empty range keeps the spin box's default limits.
  if (!range.empty()) {
    const int low = StrToIntCode(parts[0]);
    if (parts.size() < 2) {
      spin->setMinimum(low);
    } else {
      const int high = StrToIntCode(parts[1]);
      // A first number that is not below the second leaves only the maximum.
      if (low < high)
        spin->setRange(low, high);
      else
        spin->setMaximum(high);
    }
  }
  // Has to follow the range, because QSpinBox forces a value into the limits in force at that
  // moment.
  spin->setValue(n.Reader.NextOptionInt(0));
  return spin;
}

bool SpinOption(TNewElement& n, const std::string& word) {
  if (word == "NOEDIT") {
    auto* spin = static_cast<TPellSpinEdit*>(n.Element.Widget.data());
    // Makes the inner line edit read-only rather than the spin box, so typing is blocked while the
    // arrows still change the value.
    if (QLineEdit* line = spin->findChild<QLineEdit*>()) line->setReadOnly(true);
    return true;
  }
  return ClickOption(n, word);
}

QWidget* MakeCalendar(TNewElement& n, QWidget* parent) {
  auto* calendar = new TPellCalendar(parent);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  const int month = n.Reader.NextOptionInt(0);
  // A month outside 1 to 12, including the default 0, leaves the calendar's selected date as it
  // is.
  if (month >= 1 && month <= 12) {
    const QDate today = calendar->selectedDate();
    const QDate first(today.year(), month, 1);
    // The day is held to the length of the month: with the 31st selected, month 2 gives the 28th
    // or 29th. An impossible date would be invalid in QDate and not be selected.
    calendar->setSelectedDate(
        QDate(first.year(), month, std::min(today.day(), first.daysInMonth())));
  }
  return calendar;
}

bool CalendarOption(TNewElement& n, const std::string& word) {
  auto* calendar = static_cast<TPellCalendar*>(n.Element.Widget.data());
  if (word == "NOGRID")
    calendar->setGridVisible(false);
  else if (word == "NOBORDER")
    calendar->setStyleSheet(QStringLiteral("TPellCalendar { border: none; }"));
  else
    return ClickOption(n, word);
  return true;
}

QWidget* MakeColorGrid(TNewElement& n, QWidget* parent) {
  auto* grid = new TPellColorGrd(parent);
  grid->SetForegroundIndex(n.Reader.NextOptionInt(0));
  return grid;
}

// ---- The display controls

QWidget* MakeTime(TNewElement&, QWidget* parent) {
  return new TPellTimeBox(parent);
}

bool TimeOption(TNewElement& n, const std::string& word) {
  auto* box = static_cast<TPellTimeBox*>(n.Element.Widget.data());
  if (word == "NOBORDER")
    box->setFrameStyle(QFrame::NoFrame);
  else if (word == "LOWER")
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  else
    return ClickOption(n, word);
  return true;
}

QWidget* MakeScope(TNewElement& n, QWidget* parent) {
  auto* scope = new TPellScope(parent);
  // NextOptionText turns a missing or blank parameter into "0", so the conversion never gets an
  // empty string.
  scope->Position = StrToIntCode(n.Reader.NextOptionText("0"));
  scope->Basecolor = 0x008000;
  // The scope is active only in a running dialog; in design mode it stands still.
  scope->SetActive(!n.Dialog.Design);
  return scope;
}

bool ScopeOption(TNewElement& n, const std::string& word) {
  auto* scope = static_cast<TPellScope*>(n.Element.Widget.data());
  if (word == "FAST")
    scope->SetInterval(1);
  else if (word == "SLOW")
    scope->SetInterval(100);
  else if (word == "MEDIUM")
    scope->SetInterval(50);
  else
    return ClickOption(n, word);
  return true;
}

QWidget* MakeLevel(TNewElement& n, QWidget* parent) {
  auto* level = new TPellIndicator(parent);
  level->SetPosition(n.Reader.NextOptionInt(0));
  return level;
}

QWidget* MakePieChart(TNewElement& n, QWidget* parent) {
  auto* pie = new TPellPieChart(parent);
  pie->SetPosition(n.Reader.NextOptionInt(0));
  return pie;
}

// LEVEL and PIECHART take any word beginning CLICK.
bool ClickPrefixOption(TNewElement& n, const std::string& word) {
  if (word.rfind("CLICK", 0) != 0) return false;
  // ClickOption compares the whole word, so the plain CLICK is passed on in place of a longer one
  // such as CLICKED.
  return ClickOption(n, "CLICK");
}

QWidget* MakeProgress(TNewElement& n, QWidget* parent) {
  auto* bar = new TPellProgress(parent);
  bar->SetPosition(n.Reader.NextOptionInt(0));
  return bar;
}

bool ProgressOption(TNewElement& n, const std::string& word) {
  auto* bar = static_cast<TPellProgress*>(n.Element.Widget.data());
  const std::string head = word.substr(0, 3);
  // Only three letters are compared in this procedure, so the full CLICK is handed to ClickOption,
  // which would refuse a shortened word.
  if (head == "CLI") return ClickOption(n, "CLICK");
  if (head == "SMO")
    bar->SetSmooth(true);
  else if (head == "VER")
    bar->SetOrientation(1);
  else if (head == "HOR")
    bar->SetOrientation(0);
  else
    return false;
  return true;
}

QWidget* MakeGradient(TNewElement& n, QWidget* parent) {
  auto* panel = new TPellGradient(parent);
  panel->SetColorCount(255);
  // From is read before to; each colour is set only if its word is there.
  if (const int from = ColorParameter(n.Reader); from != -1) panel->SetColorFrom(from);
  if (const int to = ColorParameter(n.Reader); to != -1) panel->SetColorTo(to);
  return panel;
}

bool GradientOption(TNewElement& n, const std::string& word) {
  auto* panel = static_cast<TPellGradient*>(n.Element.Widget.data());
  // Directions are tried first, then FITTODIALOG; whatever is left goes to ClickOption, whose
  // false marks the word as unknown.
  if (const int direction = GradientDirectionOf(word); direction >= 0)
    panel->SetDirection(static_cast<TDirection>(direction));
  else if (word == "FITTODIALOG")
    panel->FitToParent();
  else
    return ClickOption(n, word);
  return true;
}

// ---- The glyph button

QWidget* MakeBitBtn(TNewElement& n, QWidget* parent) {
  auto* button = new TPellBitBtn(parent);
  // The picture comes before the caption. The name is kept until FinishBitBtn loads it.
  n.Picture = n.Reader.NextOptionWord();
  const std::string caption = n.Reader.NextOptionWord();
  if (!caption.empty()) button->SetCaption(Q(caption));
  return button;
}

void FinishBitBtn(TNewElement& n) {
  if (!n.Picture.empty()) LoadElementPicture(n.Element, n.Picture);
  if (SameText(n.Element.Name, "HELP")) n.Dialog.HelpKey = true;
  if (n.Dialog.Design) return;
  auto* button = static_cast<TPellBitBtn*>(n.Element.Widget.data());
  const std::string name = UpperCase(n.Element.Name);
  // Takes the same route as a BUTTON: ButtonClickEvent with the bare name.
  QObject::connect(button, &TPellBitBtn::Clicked, button, [button, name] {
    if (TPellDialog* dialog = DialogOf(button)) dialog->ButtonClickEvent(name);
  });
}

// ---- The tray icon

QWidget* MakeTaskIcon(TNewElement& n, QWidget* parent) {
  auto* icon = new TPellTaskIcon(parent);
  n.Picture = n.Reader.NextOptionWord();
  return icon;
}

void FinishTaskIcon(TNewElement& n) {
  auto* icon = static_cast<TPellTaskIcon*>(n.Element.Widget.data());
  // Stays false for an empty name, for a load that returns false and for one that throws, so all
  // three end with the dialog's icon below.
  bool loaded = false;
  if (!n.Picture.empty()) {
    try {
      loaded = LoadElementPicture(n.Element, n.Picture);
    } catch (...) {
      ScriptError(20);
    }
  }
  if (!loaded) icon->SetIcon(DialogIcon(n.Dialog));
  if (!n.Dialog.Design) {
    const std::string event = UpperCase(n.Element.Name) + "CLICK";
    // A tray click carries its mouse button and position, so it goes to MouseClickEvent instead of
    // PostClick. The dialog is looked up through the icon's parent widget.
    QObject::connect(icon, &TPellTaskIcon::Clicked, icon,
                     [icon, event](Qt::MouseButton button, QPoint at) {
                       if (TPellDialog* dialog = DialogOf(icon->parentWidget()))
                         dialog->MouseClickEvent(icon, event, button, at);
                     });
  }
  // Comes last, in design mode too, so that the icon has its picture and its handler before it is
  // made active.
  icon->SetActive(true);
}

// ---- The animated icon

QWidget* MakeAniIcon(TNewElement& n, QWidget* parent) {
  auto* icon = new TPellAniIcon(parent);
  const std::string file = n.Reader.NextOptionWord();
  // The file is loaded at once, not kept for the finish step. If the name is empty or loading
  // returns false, animation is not switched on.
  if (!file.empty() && icon->AniFile().LoadFromFile(Q(ExpandScriptFileName(file))))
    icon->SetAnimated(true);
  return icon;
}

bool AniIconOption(TNewElement& n, const std::string& word) {
  if (word != "TRANSPARENT") return ClickOption(n, word);
  static_cast<TPellAniIcon*>(n.Element.Widget.data())->SetTransparent(true);
  return true;
}

void FinishAniIcon(TNewElement& n) {
  auto* icon = static_cast<TPellAniIcon*>(n.Element.Widget.data());
  icon->Designing = n.Dialog.Design;
  // A style's background does not make a see-through icon erase its background.
  if (icon->Transparent()) icon->SetTransparent(true);
}

// Neighbouring words share letters: EDITEXTASKICON holds EDIT, TEXT and TASKICON. A kind is known
// by its word's offset plus one (STYLE 1, EDIT 12, TEXT 15), so inserting a word shifts every kind
// after it, among them the fixed kKindMenu that the static_assert below checks.
constexpr std::string_view kKindWords =
    "STYLEBUTTONEDITEXTASKICONCHECKGROUPROGRESSTATUSLISTABITMAPMENURADIOCOMBOBITBTNTRACKBARSPIN"
    "CALENDARTIMESCOPEPIECHARTLEVELANIICONCOLORGRIDGRADIENTSHAPE";

using K = TElementKind;
constexpr unsigned W = kWindowed;
constexpr int kL = -1, k8L = -8;

constexpr TDesignClick kDown = TDesignClick::MouseDown, kClick = TDesignClick::Click;

// Columns in the order of TKindRow. The word must occur in kKindWords, the kind is how
// FindContainer finds a row again, and an element can hold others only if its row has kContainer.
constexpr TKindRow kKinds[] = {
    {"BUTTON", K::Button, W, 64, 24, kStyleFont, MakeButton, ButtonOption, FinishButton, kClick},
    {"EDIT", K::Edit, W | kOwnWordsFirst, 180, 0, kStyleAll, MakeEdit, EditOption, nullptr, kDown},
    {"TEXT", K::Text, kIgnoreUnknown, 0, kL, kStyleAll, MakeText, TextOption, FinishText, kDown},
    {"TASKICON", K::TaskIcon, W | kNoBounds, 0, 0, 0, MakeTaskIcon, nullptr, FinishTaskIcon,
     TDesignClick::None},
    {"CHECK", K::Check, W, 180, kL, kStyleAll, MakeCheck, ClickOption, nullptr, kClick},
    {"GROUP", K::Group, kOneOption | kContainer, 180, 40, kStyleNoAlignment, MakeGroup, nullptr,
     nullptr, kDown},
    {"PROGRESS", K::Progress, 0, 150, 24, 0, MakeProgress, ProgressOption, nullptr, kClick},
    {"STATUS", K::Status, kNoBounds | kOneOption | kNoHint, 0, 0, kStyleFont, MakeStatus, nullptr,
     nullptr, kClick},
    {"LIST", K::List, W, 180, k8L, kStyleAll, MakeList, ListOption, nullptr, kDown},
    {"TAB", K::Tab, kOneOption | kContainer, 220, 140, kStyleFont, MakeTab, nullptr, FinishTab,
     kDown},
    {"BITMAP", K::Bitmap, 0, 32, 32, 0, MakeBitmap, BitmapOption, FinishBitmap, kDown},
    {"RADIO", K::Radio, W | kContainer, 80, 0, kStyleAll, MakeRadio, ClickOption, nullptr,
     TDesignClick::Both},
    {"COMBO", K::Combo, W, 180, kL, kStyleAll, MakeCombo, ComboOption, nullptr, kDown},
    {"BITBTN", K::BitBtn, W | kOneOption | kIgnoreUnknown, 32, 32, 0, MakeBitBtn, nullptr,
     FinishBitBtn, kClick},
    {"TRACKBAR", K::Trackbar, W, 180, 24, 0, MakeTrackbar, TrackbarOption, nullptr, kClick},
    {"SPIN", K::Spin, W, 100, 24, kStyleAll, MakeSpin, SpinOption, nullptr, kClick},
    {"CALENDAR", K::Calendar, W, 185, 108, kStyleAll, MakeCalendar, CalendarOption, nullptr,
     kClick},
    {"TIME", K::Time, W, 100, 24, kStyleAll, MakeTime, TimeOption, nullptr, kClick},
    {"SCOPE", K::Scope, 0, 100, 40, 0, MakeScope, ScopeOption, nullptr, kClick},
    {"PIECHART", K::PieChart, 0, 50, 50, 0, MakePieChart, ClickPrefixOption, nullptr, kClick},
    {"LEVEL", K::Level, 0, 24, 150, 0, MakeLevel, ClickPrefixOption, nullptr, kClick},
    {"ANIICON", K::AniIcon, W, 32, 32, kStyleBackground, MakeAniIcon, AniIconOption, FinishAniIcon,
     kClick},
    {"COLORGRID", K::ColorGrid, W, 100, 100, kStyleBackground, MakeColorGrid, nullptr, nullptr,
     kClick},
    {"GRADIENT", K::Gradient, 0, 50, 50, 0, MakeGradient, GradientOption, nullptr, kClick},
    {"SHAPE", K::Shape, 0, 50, 50, 0, MakeShape, ShapeOption, nullptr, kClick},
};

// STYLE and MENU have no rows: the DIALOG command handles them itself.
static_assert(kKindWords.find("STYLE") + 1 == kKindStyle &&
              kKindWords.find("MENU") + 1 == kKindMenu);
constexpr auto kKindTable = KeywordTable(kKindWords, kKinds);

const TKindRow* KindAt(int position) {
  return kKindTable.At(position);
}

// The negative defaults in kKinds stand for line heights, which are asked for when an element is
// made rather than fixed in the constant table. Other values, 0 included, pass through.
int DefaultSize(int value) {
  if (value == kL) return LineHeight();
  if (value == k8L) return 8 * LineHeight();
  return value;
}

// The parent of a new element whose top-left point is (x, y) on the dialog: the innermost
// container holding it, scanned in creation order; the point is made relative to it.
TDialogElement* FindContainer(const TPellDialog& dialog, const TDialogElement* self, QPoint& at) {
  // Works down one level at a time: an element counts only if its own container is the parent
  // found so far, so its geometry and the point are in the same coordinates. With a group at (10,
  // 10) sized 180 by 40, the point (50, 30) falls inside and becomes (40, 20) within it. Of
  // overlapping containers on one level, the one made first wins.
  TDialogElement* parent = nullptr;
  for (const auto& e : dialog.Elements) {
    // The new element is already in the list when this runs; stopping at it keeps it from being
    // its own container.
    if (e.get() == self) break;
    const TKindRow* row = nullptr;
    for (const TKindRow& r : kKinds)
      if (r.Kind == e->Kind) row = &r;
    // An element can be without a widget, for instance when its maker threw; such an entry cannot
    // hold anything.
    if (!row || !(row->Flags & kContainer) || e->Container != parent || !e->Widget) continue;
    const QRect box = e->Widget->geometry();
    // The far edges are exclusive: a box at left 10 with width 180 takes x from 10 to 189.
    if (at.y() >= box.top() && at.y() < box.top() + box.height() && at.x() >= box.left() &&
        at.x() < box.left() + box.width()) {
      parent = e.get();
      at -= box.topLeft();
    }
  }
  return parent;
}

bool IsCursorWord(const std::string& upperWord) {
  // Any piece of the name table counts, not just a whole slot: SPLIT is found inside HSPLIT.
  // CursorFromName then settles on the slot in which the match begins.
  return !upperWord.empty() && kCursorNames.find(upperWord) != std::string_view::npos;
}

// One option word: a style, a cursor word or a word of the kind.
void ReadOption(TNewElement& n, const TKindRow& row, const std::string& word) {
  const std::string upper = UpperCase(word);
  QWidget* w = n.Element.Widget;
  // Every kind accepts a style's name; it takes from it only the parts its row names.
  if (const TNamedStyle* style = n.Dialog.FindStyle(word)) {
    ApplyStyle(w, *style, row.StyleParts);
    ApplyDisplayStyle(w, *style);
    // The style may have changed the font, so the label has to work out its size again.
    if (auto* text = qobject_cast<TPellText*>(w)) text->Fit();
    return;
  }
  auto tryCursor = [&](const std::string& candidate) {
    if (!IsCursorWord(candidate)) return false;
    SetElementCursor(w, CursorFromName(candidate));
    return true;
  };
  // Short-circuits to false for a kind without an option procedure.
  auto tryOwn = [&] { return row.Option && row.Option(n, upper); };
  // EDIT needs this order: its word MULTI is also the beginning of the cursor name MULTID and
  // would otherwise set a cursor. Here the cursor word is cut to six letters, while other kinds
  // need the full word to be in the table.
  if (row.Flags & kOwnWordsFirst) {
    if (tryOwn() || tryCursor(upper.substr(0, 6))) return;
  } else if (tryCursor(upper) || tryOwn()) {
    return;
  }
  if (!(row.Flags & kIgnoreUnknown)) ScriptError(16);
}

}  // namespace

// ---- TOptionReader

std::string TOptionReader::NextOptionWord() {
  // Past the end it returns an empty string and does not advance, so missing trailing parameters
  // look just like empty ones and makers can read without checking.
  return Next < Options.size() ? Options[Next++] : std::string();
}

int TOptionReader::NextOptionInt(int defaultValue) {
  return ParamToIntDef(NextOptionWord(), defaultValue);
}

std::string TOptionReader::NextOptionText(const std::string& defaultValue) {
  // A word of blanks alone counts as missing.
  const std::string text = TrimText(NextOptionWord());
  return text.empty() ? defaultValue : text;
}

// ---- Names, kinds and cursors

bool IsValidIdent(std::string_view name) {
  // A letter or underscore, then letters, digits or underscores: _A1 passes, 1A and the empty name
  // do not. The casts matter because the character tests are undefined for negative char values.
  if (name.empty()) return false;
  auto letter = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
  if (!letter(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) {
    return letter(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
  });
}

// Returns the one-based position that CreateDialogElement expects, with 0 for no such kind. STYLE
// and MENU are let through by number because they have no row for KindAt to find.
int FindKindWord(const std::string& upperWord) {
  if (upperWord.empty()) return 0;
  const int at = FindKeyword(upperWord, kKindWords);
  if (at == kKindStyle || at == kKindMenu || KindAt(at)) return at;
  return 0;
}

int GradientDirectionOf(const std::string& upperWord) {
  // Nine letters decide: RIGHTTOLEFT is cut to RIGHTTOLE, found at 27, and gives 3; TOPLEFT is
  // found at 90 and gives 10. A match that does not start on a slot gives -1.
  const std::string head = upperWord.substr(0, 9);
  if (head.empty()) return -1;
  const size_t at = kDirectionWords.find(head);
  if (at == std::string_view::npos || at % 9 != 0) return -1;
  return static_cast<int>(at / 9);
}

int CursorFromName(const std::string& word) {
  const std::string head = UpperCase(word).substr(0, 6);
  if (head.empty()) return 0;
  // Has to be caught before the search, which would find NO at the start of NONE__ and return -1.
  if (head == "NO") return -18;
  const size_t at = kCursorNames.find(head);
  if (at == std::string_view::npos) return 0;
  // Integer division gives the slot in which the match starts: IBEAM at 23 gives 4, and SPLIT at
  // 84 gives 14, the slot of HSPLIT. A match in the filler at the front gives 0, the default
  // cursor.
  const int n = static_cast<int>((at + 1) / 6);
  if (n == 0) return 0;
  // The hand has a slot like the others but is numbered 1, which CursorShapeOf tests separately.
  if (head.rfind("HAND", 0) == 0) return 1;
  return -n;
}

Qt::CursorShape CursorShapeOf(int cursor) {
  // Indexed by the negated cursor number, in the slot order of kCursorNames: entry 4 belongs to
  // IBEAM and entry 20 to HELP. Numbers outside the table, and 0, give the arrow.
  static const Qt::CursorShape kShapes[] = {
      Qt::ArrowCursor,     Qt::BlankCursor,     Qt::ArrowCursor,     Qt::CrossCursor,
      Qt::IBeamCursor,     Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,
      Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::UpArrowCursor,   Qt::WaitCursor,
      Qt::DragMoveCursor,  Qt::ForbiddenCursor, Qt::SplitHCursor,    Qt::SplitVCursor,
      Qt::DragCopyCursor,  Qt::BusyCursor,      Qt::ForbiddenCursor, Qt::BusyCursor,
      Qt::WhatsThisCursor,
  };
  if (cursor == 1) return Qt::PointingHandCursor;
  const int index = -cursor;
  if (index > 0 && index < static_cast<int>(std::size(kShapes))) return kShapes[index];
  return Qt::ArrowCursor;
}

QCursor CursorOf(int cursor) {
  // The custom cursor is kept by the dialog list and not in the shape table; while there is no
  // list or no such cursor, the four-way size cursor takes its place.
  if (cursor == kCustomCursor) {
    const TDialogList* list = ExistingDialogList();
    return list && list->CustomCursor ? *list->CustomCursor : QCursor(Qt::SizeAllCursor);
  }
  return QCursor(CursorShapeOf(cursor));
}

void SetElementCursor(QWidget* widget, int cursor) {
  widget->setCursor(CursorOf(cursor));
  // The number is kept on the widget because a QCursor does not tell which script cursor it came
  // from; RefreshCustomCursors finds its widgets by it.
  widget->setProperty("ravelinCursor", cursor);
}

void RefreshCustomCursors() {
  // Goes over every element of every open dialog and sets the custom cursor anew where it is in
  // use. Widgets without the property read as 0 and are passed over; a missing list ends the loop
  // at once.
  const TDialogList* list = ExistingDialogList();
  for (int i = 0; list && i < list->Count(); ++i)
    if (const TPellDialog* dialog = list->At(i))
      for (const auto& e : dialog->Elements)
        if (e->Widget && e->Widget->property("ravelinCursor").toInt() == kCustomCursor)
          e->Widget->setCursor(CursorOf(kCustomCursor));
}

// ---- CreateDialogElement

void CreateDialogElement(TPellDialog& dialog, int kindPosition, TOptionReader& reader) {
  // Reads the options strictly in order: name, bounds, the kind's own parameters, hint, option
  // words. Kinds flagged kNoBounds or kNoHint skip those steps, and a maker that read out of turn
  // would shift everything after it.
  const TKindRow* row = KindAt(kindPosition);
  if (!row || !row->Make) {
    ScriptError(14);
    return;
  }
  // Set once, while it is still -1; later windowed elements leave it unchanged.
  if ((row->Flags & kWindowed) && dialog.FirstElementIndex == -1)
    dialog.FirstElementIndex = dialog.ComponentCount();

  const std::string name = reader.NextOptionWord();
  if (!IsValidIdent(name)) {
    ScriptError(23);
    return;
  }
  if (dialog.FindElement(name)) {
    // A second element of the same name cannot be made.
    ScriptError(21);
    return;
  }
  auto element = std::make_unique<TDialogElement>();
  element->Kind = row->Kind;
  element->Name = name;
  TDialogElement& e = *element;
  // The list takes ownership, and e stays valid because the element itself does not move when the
  // vector grows. It is added before its widget exists, so code that walks Elements has to expect
  // a null Widget.
  dialog.Elements.push_back(std::move(element));

  int top = 10, left = 10, width = DefaultSize(row->Width), height = DefaultSize(row->Height);
  if (!(row->Flags & kNoBounds)) {
    // Top comes before left in the script. A default stands in for a missing number before
    // scaling, so given and default sizes are scaled alike.
    top = ScaleToScreen(reader.NextOptionInt(10));
    left = ScaleToScreen(reader.NextOptionInt(10));
    width = ScaleToScreen(reader.NextOptionInt(width));
    height = ScaleToScreen(reader.NextOptionInt(height));
  }
  QPoint at(left, top);
  // Also changes the point from dialog coordinates to those of the container found.
  e.Container = (row->Flags & kNoBounds) ? nullptr : FindContainer(dialog, &e, at);
  QWidget* parent = e.Container ? e.Container->Widget.data() : dialog.Surface();

  TNewElement n{dialog, e, reader, width, height, {}};
  try {
    QWidget* widget = row->Make(n, parent);
    // Set before any option is read, because the option and finish procedures reach the widget
    // through the element.
    e.Widget = widget;
    widget->setObjectName(Q(name));
    if (!(row->Flags & kNoBounds)) {
      widget->move(at);
      // Height 0 keeps what the maker chose, such as the edit's line height or the radio group's
      // 18 pixels per item. It happens before the options so that a word that changes the size has
      // the last say.
      widget->resize(width, height > 0 ? height : widget->height());
    }
    // A press on an element is the element's, as on the platform of the scripts: it never
    // goes on to the dialog's surface or a container beneath.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    if (!(row->Flags & kNoHint)) {
      const std::string hint = reader.NextOptionWord();
      if (!hint.empty()) widget->setToolTip(Q(hint));
    }

    int words = 0;
    while (!reader.AtEnd()) {
      const std::string word = reader.NextOptionWord();
      // Empty words are passed over and do not count towards the single word of a kOneOption kind.
      // That kind stops after its first non-empty word, whether or not it was recognised.
      if (word.empty()) continue;
      ReadOption(n, *row, word);
      if ((row->Flags & kOneOption) && ++words == 1) break;
    }
    // Runs after the options so that pictures and signals meet the final settings.
    if (row->Finish) row->Finish(n);
    // In design mode every element but the tray icon reports a click, each kind through its
    // own handler.
    if (dialog.Design) ReportDesignClick(n, row->Design);
    widget->show();
    // Puts the newest element above its earlier siblings where they overlap.
    if (!(row->Flags & kNoBounds)) widget->raise();
    if (auto* status = qobject_cast<TPellStatus*>(widget)) status->Align();
  } catch (...) {
    // Whatever a maker, option or finish step throws ends here. The element stays in the dialog's
    // list, so its name remains taken.
    ScriptError(21);
  }
}
