// What SET, DLGTEXT, CLEAR, the state changes, REMOVE and SETPOS do for each element kind. A kind
// that takes no value, gives no text or cannot be cleared has no row for that operation.
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <cstdio>

#include "script/DateTimeRoutines.h"
#include "script/DialogElements.h"
#include "script/Dlgwin.h"
#include "script/PellHandle.h"
#include "script/Pellctrls.h"
#include "script/ScriptApp.h"
#include "script/ScriptColors.h"
#include "script/ScriptLists.h"
#include "script/ScriptUtils.h"

namespace {

QString Q(const std::string& text) {
  return AnsiToQString(text);
}

// Null when the widget is of another class, so the chains of casts below use it to find the kind.
// The functions that use the result without a test rely on their row in kValues naming the right
// class.
template <typename T>
T* As(const TDialogElement& e) {
  return qobject_cast<T*>(e.Widget.data());
}

// The lines of a value: CR LF, CR and LF all end a line.
std::vector<std::string> LinesOf(const std::string& text) {
  // Empty lines inside the text are kept and a final line end adds none: "a\r\n\r\nb\n" gives "a",
  // "" and "b". An empty text gives no lines at all.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // collected.
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// ---- SET

bool SetCaption(TDialogElement& e, const std::string& value) {
  // The value goes to the first class that matches. The false at the end means that the widget has
  // no caption to set, and SetDialogElement passes it on.
  const QString text = Q(value);
  if (auto* label = As<TPellText>(e)) {
    label->setText(text);
    label->Fit();
  } else if (auto* edit = As<TPellEdit>(e)) {
    edit->SetText(text);
  } else if (auto* combo = As<QComboBox>(e)) {
    // The change comes from the script, so the combo box's own signals are held back.
    const QSignalBlocker quiet(combo);
    // Without an edit field the text can only select an existing item. The match ignores case, and
    // a text that is not in the list gives index -1, which leaves nothing selected.
    if (combo->isEditable())
      combo->setEditText(text);
    else
      combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
  } else if (auto* group = As<TPellCustomGroup>(e)) {
    group->SetCaption(text);
  } else if (auto* button = As<QPushButton>(e)) {
    button->setText(text);
  } else if (auto* status = As<TPellStatus>(e)) {
    status->SetText(text);
  } else {
    return false;
  }
  return true;
}

// Only emptiness counts: "0" also checks the box. GetCheck answers "1" or an empty text, so its
// result can be set again unchanged.
bool SetCheck(TDialogElement& e, const std::string& value) {
  As<QCheckBox>(e)->setChecked(!value.empty());
  return true;
}

bool SetTrackbar(TDialogElement& e, const std::string& value) {
  const int v = StrToIntCode(value);
  const QSignalBlocker quiet(e.Widget.data());
  // A vertical slider counts from the other end: a script value of 30 is stored as 70. GetTrackbar
  // reverses this with the same subtraction, so both must change together.
  As<QSlider>(e)->setValue(e.Vertical ? 100 - v : v);
  return true;
}

bool SetSpin(TDialogElement& e, const std::string& value) {
  const QSignalBlocker quiet(e.Widget.data());
  As<QSpinBox>(e)->setValue(StrToIntCode(value));
  return true;
}

// The parts of a value between separators, at least `atLeast` of them (empty ones added).
std::vector<std::string> SplitParts(const std::string& value, char separator, size_t atLeast) {
  // An empty value still gives one empty part. With ';' and atLeast 4, "a;b" gives "a", "b", "",
  // "", so callers may index that many parts without a check.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = value.find(separator, start);
    // For the last part `at` is npos, and the very large length is cut to the end of the text by
    // substr.
    parts.push_back(value.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // The larger of the two sizes is taken so that surplus parts are never cut off.
  parts.resize(std::max(parts.size(), atLeast));
  return parts;
}

bool SetCalendar(TDialogElement& e, const std::string& value) {
  // A "|" anywhere in the value wins over the date separator of the current formats, so the text
  // made by GetCalendar can always be set again.
  const char separator = value.find('|') != std::string::npos ? '|' : DateTimeFormats.DateSeparator;
  const std::vector<std::string> parts = SplitParts(value, separator, 0);
  // A missing part counts as 0, which the range check below rejects for month, day and year alike.
  auto number = [&](size_t i) { return i < parts.size() ? StrToIntCode(TrimText(parts[i])) : 0; };
  const int month = number(0), day = number(1), year = number(2);
  // This checks only the plain ranges. A day such as 30 February passes here and is cut to the
  // month's length further down. A rejected value still returns true, because false stands for an
  // element that takes no value.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999) {
    ScriptError(14);
    return true;
  }
  // Month, day and year in that order, each kept within the month it lands in.
  auto* calendar = As<QCalendarWidget>(e);
  const QSignalBlocker quiet(calendar);
  // The old date is the starting point of the three steps. From 31 January 2024, the value
  // "2|30|2023" gives 29 February 2024 after the month, the same after the day, and 28 February
  // 2023 after the year.
  QDate date = calendar->selectedDate();
  auto clamp = [](int y, int m, int d) {
    // The month's length is taken from its first day, which exists in every month, because a QDate
    // built with too large a day would be invalid.
    return QDate(y, m, std::min(d, QDate(y, m, 1).daysInMonth()));
  };
  date = clamp(date.year(), month, date.day());
  date = clamp(date.year(), date.month(), day);
  date = clamp(year, date.month(), date.day());
  calendar->setSelectedDate(date);
  calendar->setCurrentPage(date.year(), date.month());
  return true;
}

// Replaces the whole content. SetItems sorts the lines first when the box is a sorted one, and an
// empty value empties it.
bool SetList(TDialogElement& e, const std::string& value) {
  e.SetItems(LinesOf(value));
  return true;
}

bool SetRadio(TDialogElement& e, const std::string& value) {
  auto* radio = As<TPellRadioGroup>(e);
  // Stays -1 when no item matches, so an unknown text takes the selection away. Of several equal
  // items the first is chosen.
  int index = -1;
  for (int i = 0; i < radio->Items().size(); ++i)
    if (SameText(QStringToAnsi(radio->Items()[i]), value)) {
      index = i;
      break;
    }
  radio->SetItemIndex(index);
  return true;
}

// Unlike a radio group, the tab bar keeps its current tab when no text matches. The loop runs to
// the end, so among equal captions the last one stays current.
bool SetTab(TDialogElement& e, const std::string& value) {
  QTabBar* bar = As<TPellTab>(e)->Bar();
  const QSignalBlocker quiet(bar);
  for (int i = 0; i < bar->count(); ++i)
    if (SameText(QStringToAnsi(bar->tabText(i)), value)) bar->setCurrentIndex(i);
  return true;
}

// The result of loading is reported through Engine.OkFlag. The return value only says that the
// element accepts SET, so it is true for a failed load too.
bool SetBitmap(TDialogElement& e, const std::string& value) {
  Engine.OkFlag = LoadElementPicture(e, value);
  return true;
}

// A value with a "." names a glyph file; any other value is the caption.
bool SetBitBtn(TDialogElement& e, const std::string& value) {
  // Only the glyph case touches Engine.OkFlag; setting a caption leaves it as it was.
  if (value.find('.') != std::string::npos)
    Engine.OkFlag = LoadElementPicture(e, value);
  else
    As<TPellBitBtn>(e)->SetCaption(Q(value));
  return true;
}

bool SetAniIcon(TDialogElement& e, const std::string& value) {
  auto* icon = As<TPellAniIcon>(e);
  // A file that cannot be loaded is no error here: the animation state is left alone and the
  // result is still true.
  if (icon->AniFile().LoadFromFile(Q(ExpandScriptFileName(value)))) icon->SetAnimated(true);
  return true;
}

// A picture file gives the tray its icon; any other value becomes the tool tip.
bool SetTaskIcon(TDialogElement& e, const std::string& value) {
  // Every failed load ends here, so the path of a missing file or of one that is no icon is shown
  // as the tool tip.
  if (!LoadElementPicture(e, value)) As<TPellTaskIcon>(e)->SetTrayToolTip(Q(value));
  return true;
}

bool SetShape(TDialogElement& e, const std::string& value) {
  auto* shape = As<TPellShape>(e);
  // The value is "fill;line;shape". An empty part or an unknown colour name, for which -1 stands,
  // leaves that property unchanged, so ";RED" alters the line only.
  const std::vector<std::string> parts = SplitParts(value, ';', 3);
  if (const int fill = parts[0].empty() ? -1 : ColorFromName(parts[0]); fill != -1)
    shape->Fill = DisplayColor(fill);
  if (const int line = parts[1].empty() ? -1 : ColorFromName(parts[1]); line != -1)
    shape->Line = DisplayColor(line);
  // Six letters for each shape, in the order of the ShapeKind numbers. "RoundSquare" is cut to
  // "ROUNDS", found at 18, and gives kind 3. A new shape needs a cell of exactly six letters.
  static constexpr std::string_view kShapeWords = "RECTANSQUAREROUNDRROUNDSELLIPSCIRCLE";
  const std::string head = UpperCase(parts[2]).substr(0, 6);
  if (!head.empty()) {
    const size_t at = kShapeWords.find(head);
    // The remainder test refuses a text that is found across or inside cells. A shorter word is
    // accepted when it is first found at the start of a cell: "ROUND" is found at 12 and gives
    // kind 2.
    if (at != std::string_view::npos && at % 6 == 0) shape->ShapeKind = static_cast<int>(at / 6);
  }
  shape->update();
  return true;
}

bool SetPosition(TDialogElement& e, const std::string& value) {
  // One setter serves four kinds of gauge, told apart by class. False is returned only when the
  // widget is none of them.
  const int position = StrToIntCode(value);
  if (auto* level = As<TIndicator>(e))
    level->SetPosition(position);
  else if (auto* pie = As<TSimplePie>(e))
    pie->SetPosition(position);
  else if (auto* bar = As<TwyrExtProgressBar>(e))
    bar->SetPosition(position);
  else if (auto* scope = As<TScope>(e))
    scope->Position = position;  // plotted at the next tick
  else
    return false;
  return true;
}

bool ClearProgress(TDialogElement& e, bool) {
  return SetPosition(e, "0");
}

bool SetGradient(TDialogElement& e, const std::string& value) {
  auto* panel = As<TPellGradient>(e);
  // The value is "from;to;direction;FITTODIALOG". As with shapes, parts that are empty or not
  // recognised change nothing.
  const std::vector<std::string> parts = SplitParts(value, ';', 4);
  if (const int from = parts[0].empty() ? -1 : ColorFromName(parts[0]); from != -1)
    panel->SetColorFrom(from);
  if (const int to = parts[1].empty() ? -1 : ColorFromName(parts[1]); to != -1)
    panel->SetColorTo(to);
  if (const int direction = GradientDirectionOf(UpperCase(parts[2])); direction >= 0)
    panel->SetDirection(static_cast<TDirection>(direction));
  // rfind with position 0 tests for a prefix, so text after the word does not matter.
  if (UpperCase(parts[3]).rfind("FITTODIALOG", 0) == 0) panel->FitToParent();
  return true;
}

// ---- DLGTEXT

bool GetText(const TDialogElement& e, std::string& text) {
  // Tests for QLabel and QComboBox, the Qt base classes, so labels and combo boxes derived from
  // them are covered too. The text is written only when one of the classes matches.
  if (auto* label = As<QLabel>(e))
    text = QStringToAnsi(label->text());
  else if (auto* edit = As<TPellEdit>(e))
    text = QStringToAnsi(edit->Text());
  else if (auto* combo = As<QComboBox>(e))
    text = QStringToAnsi(combo->currentText());
  else
    return false;
  return true;
}

bool GetCheck(const TDialogElement& e, std::string& text) {
  text = As<QCheckBox>(e)->isChecked() ? "1" : "";
  return true;
}

bool GetTrackbar(const TDialogElement& e, std::string& text) {
  const int v = As<QSlider>(e)->value();
  text = IntToVarText(e.Vertical ? 100 - v : v);
  return true;
}

bool GetSpin(const TDialogElement& e, std::string& text) {
  text = IntToVarText(As<QSpinBox>(e)->value());
  return true;
}

bool GetCalendar(const TDialogElement& e, std::string& text) {
  const QDate date = As<QCalendarWidget>(e)->selectedDate();
  char buffer[32];
  // The numbers are padded with blanks to a fixed width: 5 March 2024 becomes " 3| 5|2024".
  // SetCalendar trims each part and so reads this form back.
  std::snprintf(buffer, sizeof buffer, "%2d|%2d|%4d", date.month(), date.day(), date.year());
  text = buffer;
  return true;
}

bool GetList(const TDialogElement& e, std::string& text) {
  // With nothing selected the index is -1 and the text is empty. The result is still true, since
  // the list does support reading.
  const int index = e.ItemIndex();
  text =
      index >= 0 && static_cast<size_t>(index) < e.ItemCount() ? e.ItemText(index) : std::string();
  return true;
}

bool GetRadio(const TDialogElement& e, std::string& text) {
  auto* radio = As<TPellRadioGroup>(e);
  const int index = radio->ItemIndex();
  text = index >= 0 ? QStringToAnsi(radio->Items()[index]) : std::string();
  return true;
}

// ---- CLEAR

bool ClearText(TDialogElement& e, bool) {
  // For a combo box without an edit field this means selecting the empty text, which deselects
  // unless the list has an empty item.
  return SetCaption(e, {});
}

bool ClearCheck(TDialogElement& e, bool) {
  As<QCheckBox>(e)->setChecked(false);
  return true;
}

bool ClearRadio(TDialogElement& e, bool) {
  As<TPellRadioGroup>(e)->SetItemIndex(-1);
  return true;
}

bool ClearTrackbar(TDialogElement& e, bool) {
  return SetTrackbar(e, "0");
}

bool ClearSpin(TDialogElement& e, bool) {
  return SetSpin(e, "0");
}

// A calendar has no empty state, so clearing selects today's date and turns the page to its month.
bool ClearCalendar(TDialogElement& e, bool) {
  auto* calendar = As<QCalendarWidget>(e);
  const QSignalBlocker quiet(calendar);
  calendar->setSelectedDate(QDate::currentDate());
  calendar->showSelectedDate();
  return true;
}

// With selectedOnly just the selected line goes, and having none selected counts as success.
// Otherwise all lines are removed.
bool ClearList(TDialogElement& e, bool selectedOnly) {
  if (!selectedOnly)
    e.SetItems({});
  else if (e.ItemIndex() >= 0)
    e.RemoveItem(e.ItemIndex());  // no line is selected afterwards
  return true;
}

bool ClearBitmap(TDialogElement& e, bool) {
  auto* bitmap = As<TPellBitmap>(e);
  // The flag describes the picture, so it is reset along with it, and before SetPicture as in
  // LoadElementPicture.
  bitmap->PictureIsBitmap = false;
  bitmap->SetPicture(QImage());
  return true;
}

using TSetProc = bool (*)(TDialogElement&, const std::string&);
using TGetProc = bool (*)(const TDialogElement&, std::string&);
using TClearProc = bool (*)(TDialogElement&, bool selectedOnly);

// One element kind with its three operations. A null pointer means that the kind does not support
// the operation, and the public functions test for it before they call.
struct TValueRow {
  TElementKind Kind;
  TSetProc Set;
  TGetProc Get;
  TClearProc Clear;
};

using K = TElementKind;

// A new kind needs a row here to take part in SET, DLGTEXT or CLEAR. Pair it only with functions
// whose casts fit its widget class, as many of them use the cast result unchecked.
const TValueRow kValues[] = {
    {K::Button, SetCaption, nullptr, nullptr},
    {K::Edit, SetCaption, GetText, ClearText},
    {K::Text, SetCaption, GetText, ClearText},
    {K::Check, SetCheck, GetCheck, ClearCheck},
    {K::Group, SetCaption, nullptr, nullptr},
    {K::Status, SetCaption, nullptr, ClearText},
    {K::List, SetList, GetList, ClearList},
    {K::Tab, SetTab, nullptr, nullptr},
    {K::Bitmap, SetBitmap, nullptr, ClearBitmap},
    {K::Radio, SetRadio, GetRadio, ClearRadio},
    {K::Combo, SetCaption, GetText, ClearText},
    {K::Trackbar, SetTrackbar, GetTrackbar, ClearTrackbar},
    {K::Spin, SetSpin, GetSpin, ClearSpin},
    {K::Calendar, SetCalendar, GetCalendar, ClearCalendar},
    {K::Shape, SetShape, nullptr, nullptr},
    {K::Progress, SetPosition, nullptr, ClearProgress},
    {K::Level, SetPosition, nullptr, nullptr},
    {K::PieChart, SetPosition, nullptr, nullptr},
    {K::Scope, SetPosition, nullptr, nullptr},
    {K::Gradient, SetGradient, nullptr, nullptr},
    {K::BitBtn, SetBitBtn, nullptr, nullptr},
    {K::AniIcon, SetAniIcon, nullptr, nullptr},
    {K::TaskIcon, SetTaskIcon, nullptr, nullptr},
};

const TValueRow* ValuesOf(const TDialogElement& e) {
  for (const TValueRow& row : kValues)
    if (row.Kind == e.Kind) return &row;
  return nullptr;
}

// The common entry check of the operations: the name must be a valid identifier, the element must
// exist and its widget must still be there. Code after it may therefore use the widget without a
// test.
TDialogElement* Named(const TPellDialog& dialog, const std::string& name) {
  if (!IsValidIdent(name)) return nullptr;
  TDialogElement* e = dialog.FindElement(name);
  return e && e->Widget ? e : nullptr;
}

}  // namespace

// ---- TDialogElement as a list

std::vector<std::string> TDialogElement::Items() const {
  std::vector<std::string> items;
  items.reserve(ItemCount());
  for (size_t i = 0; i < ItemCount(); ++i) items.push_back(ItemText(static_cast<int>(i)));
  return items;
}

size_t TDialogElement::ItemCount() const {
  if (auto* list = As<QListWidget>(*this)) return static_cast<size_t>(list->count());
  if (auto* combo = As<QComboBox>(*this)) return static_cast<size_t>(combo->count());
  return 0;
}

// The index must lie between 0 and ItemCount() - 1: a list box has no item to read outside that
// range.
std::string TDialogElement::ItemText(int index) const {
  if (auto* list = As<QListWidget>(*this)) return QStringToAnsi(list->item(index)->text());
  if (auto* combo = As<QComboBox>(*this)) return QStringToAnsi(combo->itemText(index));
  return {};
}

void TDialogElement::SetItems(const std::vector<std::string>& items) {
  // The sort works on a copy, so the caller's vector keeps its order. SetItemsInOrder is the way
  // round the sorting.
  if (Sorted()) {
    std::vector<std::string> sorted = items;
    SortItems(sorted);
    return SetItemsInOrder(sorted);
  }
  SetItemsInOrder(items);
}

void TDialogElement::SetItemsInOrder(const std::vector<std::string>& items) {
  QStringList texts;
  // All items are replaced, so the byte count starts again from zero instead of being adjusted.
  HeldBytes = 0;
  for (const std::string& item : items) {
    texts << Q(item);
    HeldBytes += ListItemBytes(item);
  }
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(texts);
  }
  if (auto* combo = As<QComboBox>(*this)) {
    const QSignalBlocker quiet(combo);
    // Read before clear(), which also empties the edit field of an editable combo box.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(texts);
    // A combo box selects its first item by itself when it gets items; here none is selected
    // until the user or the script picks one (an editable one keeps its text).
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(text);
  }
}

namespace {

// Where the selected item of a list is after one item was inserted at (Inserted 1) or removed
// from (Inserted -1) Index: the same item, none when it was the one removed.
int SelectionAfter(int selected, int index, int inserted) {
  // With item 2 selected, inserting at 1 gives 3, removing 0 gives 1 and removing 2 gives -1.
  // Without a selection the result stays -1.
  if (selected < 0) return -1;
  // Inserting at the selected index itself pushes the selected item down, hence "<=" and not "<".
  if (inserted > 0) return index <= selected ? selected + 1 : selected;
  if (index == selected) return -1;
  return index < selected ? selected - 1 : selected;
}

// Runs one change of a combo box's items and then puts back its selection as a list box keeps
// it (Qt's combo box selects another item when the selected one goes, and its first when it gets
// items) and an editable one's text.
template <typename TChange>
void ChangeComboItems(QComboBox* combo, int selected, TChange change) {
  // `selected` is the index wanted after the change, so callers work it out while the items are
  // still in their old state.
  const QSignalBlocker quiet(combo);
  const QString text = combo->currentText();
  change();
  if (combo->currentIndex() != selected) combo->setCurrentIndex(selected);
  // This must come after setCurrentIndex, which overwrites the edit field with the text of the
  // item or empties it for -1.
  if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
}

}  // namespace

// Inserts exactly at the index given, also in a sorted box, so the caller has to pick the position
// that keeps the order.
void TDialogElement::InsertItem(int index, const std::string& text) {
  HeldBytes += ListItemBytes(text);
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker quiet(list);
    // Worked out before the insertion, because the list widget moves its current row by itself
    // when items come or go.
    const int selected = SelectionAfter(list->currentRow(), index, 1);
    list->insertItem(index, Q(text));
    if (list->currentRow() != selected) list->setCurrentRow(selected);
  }
  if (auto* combo = As<QComboBox>(*this)) {
    ChangeComboItems(combo, SelectionAfter(combo->currentIndex(), index, 1),
                     [&] { combo->insertItem(index, Q(text)); });
  }
}

void TDialogElement::ReplaceItem(int index, const std::string& text) {
  // The old text has to be read before it is overwritten below. Taking the smaller value keeps the
  // unsigned count from wrapping below zero.
  HeldBytes = HeldBytes - std::min(HeldBytes, ListItemBytes(ItemText(index))) + ListItemBytes(text);
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker quiet(list);
    list->item(index)->setText(Q(text));
  }
  if (auto* combo = As<QComboBox>(*this)) {
    ChangeComboItems(combo, combo->currentIndex(), [&] { combo->setItemText(index, Q(text)); });
  }
}

void TDialogElement::RemoveItem(int index) {
  // Counted first, while the item still exists and its text can be read.
  HeldBytes -= std::min(HeldBytes, ListItemBytes(ItemText(index)));
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker quiet(list);
    const int selected = SelectionAfter(list->currentRow(), index, -1);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(index);
    if (list->currentRow() != selected) list->setCurrentRow(selected);
  }
  if (auto* combo = As<QComboBox>(*this)) {
    ChangeComboItems(combo, SelectionAfter(combo->currentIndex(), index, -1),
                     [&] { combo->removeItem(index); });
  }
}

size_t TDialogElement::ItemBytes() const {
  // A running total kept by SetItemsInOrder, InsertItem, ReplaceItem and RemoveItem. Items changed
  // directly on the widget would not be counted.
  return HeldBytes;
}

int TDialogElement::ItemIndex() const {
  if (auto* list = As<QListWidget>(*this)) return list->currentRow();
  if (auto* combo = As<QComboBox>(*this)) return combo->currentIndex();
  return -1;
}

// An index of -1 removes the selection. Signals are blocked, so the change does not look like a
// choice made by the user.
void TDialogElement::SetItemIndex(int index) {
  if (auto* list = As<QListWidget>(*this)) {
    const QSignalBlocker quiet(list);
    list->setCurrentRow(index);
  }
  if (auto* combo = As<QComboBox>(*this)) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
  }
}

// Asks the program's own list classes, since the flag lives there. Any other widget counts as
// unsorted.
bool TDialogElement::Sorted() const {
  if (auto* list = As<TPellList>(*this)) return list->SortedItems;
  if (auto* combo = As<TPellCombo>(*this)) return combo->SortedItems;
  return false;
}

// ---- The operations

bool SetDialogElement(TPellDialog& dialog, const std::string& name, const std::string& value) {
  // The path shared by SET, DLGTEXT and CLEAR: name to element, element kind to row, row to
  // function. An unknown name and an unsupported operation both end in false.
  TDialogElement* e = Named(dialog, name);
  const TValueRow* row = e ? ValuesOf(*e) : nullptr;
  if (!row || !row->Set) return false;
  // An exception from a setter becomes false instead of leaving this function. What the setter had
  // changed by then is not undone.
  try {
    return row->Set(*e, value);
  } catch (...) {
    return false;
  }
}

bool GetDialogElementText(const TPellDialog& dialog, const std::string& name, std::string& text) {
  // Emptied first so that a failed lookup does not leave the caller with an old text.
  text.clear();
  // An empty name stands for the dialog itself and gives its window title.
  if (name.empty()) {
    text = QStringToAnsi(dialog.windowTitle());
    return true;
  }
  TDialogElement* e = Named(dialog, name);
  const TValueRow* row = e ? ValuesOf(*e) : nullptr;
  return row && row->Get && row->Get(*e, text);
}

bool ClearDialogElement(TPellDialog& dialog, const std::string& name, bool selectedOnly) {
  TDialogElement* e = Named(dialog, name);
  const TValueRow* row = e ? ValuesOf(*e) : nullptr;
  return row && row->Clear && row->Clear(*e, selectedOnly);
}

// The codes are 0 focus, 1 enable, 2 disable, 3 show, 4 hide, 5 attach the design handle and 6
// detach it. Any other code changes nothing but still returns true when the element exists.
bool ChangeElementState(TPellDialog& dialog, const std::string& name, int code) {
  // Detaching needs no element.
  if (code == 6) {
    dialog.DetachDesignHandle();
    return true;
  }
  TDialogElement* e = Named(dialog, name);
  if (!e) return false;
  QWidget* w = e->Widget;
  switch (code) {
    case 0:
      // setFocus does not look at the focus policy itself, so this test keeps the focus away from
      // widgets that do not take it.
      if (w->focusPolicy() != Qt::NoFocus) w->setFocus();
      break;
    case 1:
    case 2:
      // A tray icon goes into the tray or out of it; a failed add is tried again by every
      // ENABLE, though the element is enabled already.
      if (auto* icon = As<TPellTaskIcon>(*e))
        icon->SetActive(code == 1);
      else
        w->setEnabled(code == 1);
      break;
    case 3:
      w->show();
      break;
    case 4:
      w->hide();
      break;
    case 5:
      // In a dialog without a design handle, attaching does nothing and still counts as success.
      if (TPellHandle* handle = dialog.DesignHandle()) {
        handle->AttachTo(w);
        handle->setFocus();
      }
      break;
    default:
      break;
  }
  return true;
}

bool RemoveDialogElement(TPellDialog& dialog, const std::string& name) {
  TDialogElement* e = Named(dialog, name);
  if (!e) return false;
  // The handle may be attached to this very widget, so it is released before the element goes. `e`
  // must not be used after the removal.
  dialog.DetachDesignHandle();
  dialog.RemoveElement(e);
  return true;
}

// The bounds are top, left, width and height in script units, for reading and writing alike. An
// empty name means the dialog, measured by its position and client area.
bool DialogElementBounds(TPellDialog& dialog, const std::string& name, bool read,
                         int (&bounds)[4]) {
  if (!name.empty() && !IsValidIdent(name)) return false;
  if (name.empty()) {
    if (read) {
      const QPoint at = dialog.pos();
      const int values[4] = {at.y(), at.x(), dialog.ClientWidth(), dialog.ClientHeight()};
      for (int i = 0; i < 4; ++i) bounds[i] = ScaleToScript(values[i]);
      return true;
    }
    QPoint at = dialog.pos();
    // When writing, a negative top or left keeps the present value, and so does a width or height
    // of zero or less. Thus -1, 50, 0, 0 only moves the dialog sideways.
    if (bounds[0] >= 0) at.setY(ScaleToScreen(bounds[0]));
    if (bounds[1] >= 0) at.setX(ScaleToScreen(bounds[1]));
    dialog.move(at);
    const int width = bounds[2] > 0 ? ScaleToScreen(bounds[2]) : dialog.ClientWidth();
    const int height = bounds[3] > 0 ? ScaleToScreen(bounds[3]) : dialog.ClientHeight();
    dialog.SetClientSize(width, height);
    return true;
  }
  TDialogElement* e = Named(dialog, name);
  if (!e) {
    // Reading an element that does not exist gives four zeros and success; writing to one is
    // ignored. Only a name that is no valid identifier returns false.
    if (read) std::fill(std::begin(bounds), std::end(bounds), 0);
    return true;
  }
  QWidget* w = e->Widget;
  // Scripts count from the dialog surface, but Qt places a widget within its parent. For a parent
  // at top 10 with a child at 5, a read gives 15 before scaling, and writing subtracts the 10
  // again.
  const QPoint origin =
      w->parentWidget() ? w->parentWidget()->mapTo(dialog.Surface(), QPoint(0, 0)) : QPoint();
  if (read) {
    const QPoint at = w->pos() + origin;
    const int values[4] = {at.y(), at.x(), w->width(), w->height()};
    for (int i = 0; i < 4; ++i) bounds[i] = ScaleToScript(values[i]);
    return true;
  }
  QPoint at = w->pos();
  if (bounds[0] >= 0) at.setY(ScaleToScreen(bounds[0]) - origin.y());
  if (bounds[1] >= 0) at.setX(ScaleToScreen(bounds[1]) - origin.x());
  w->move(at);
  QSize size = w->size();
  if (bounds[2] > 0) size.setWidth(ScaleToScreen(bounds[2]));
  if (bounds[3] > 0) size.setHeight(ScaleToScreen(bounds[3]));
  w->resize(size);
  return true;
}

bool LoadElementPicture(TDialogElement& e, const std::string& value) {
  auto* bitmap = As<TPellBitmap>(e);
  auto* glyphButton = As<TPellBitBtn>(e);
  auto* trayIcon = As<TPellTaskIcon>(e);
  // Only these three classes show a picture. False makes SetTaskIcon take the value as a tool tip.
  if ((!bitmap && !glyphButton && !trayIcon) || value.empty()) return false;
  std::string file = value;
  long long offset = 0;
  // "file|offset" names a picture that starts inside a larger file. An offset that is missing, not
  // a number or negative counts as 0.
  if (const size_t bar = value.find('|'); bar != std::string::npos) {
    file = value.substr(0, bar);
    offset = std::max(ParamToIntDef(value.substr(bar + 1), 0), 0);
  }
  file = ExpandScriptFileName(file);
  const QString path = Q(file);
  if (!QFileInfo(path).isFile()) return false;
  const QString suffix = QFileInfo(path).suffix().toUpper();
  // Icons inside programs and libraries of the other platform are not read.
  if (!glyphButton && (suffix == QLatin1String("EXE") || suffix == QLatin1String("DLL")))
    return false;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // Pictures are small; a file larger than this is no picture of a dialog.
  constexpr qint64 kMaxPictureBytes = qint64(64) << 20;
  if (offset > 0 && !in.seek(offset)) return false;
  // Reads on from the offset. A longer file is cut at the limit and not refused, and the decoders
  // below decide whether the bytes form a picture.
  const QByteArray bytes = in.read(kMaxPictureBytes);
  QImage image;
  if (glyphButton) {
    // The format is given explicitly, so a glyph must be a BMP and a tray icon an ICO, whatever
    // the file's suffix says.
    if (!image.loadFromData(bytes, "BMP")) return false;
    glyphButton->SetGlyph(image);
    return true;
  }
  if (trayIcon) {
    if (!image.loadFromData(bytes, "ICO")) return false;
    trayIcon->SetIcon(QIcon(QPixmap::fromImage(image)));
    return true;
  }
  // BMP is tried first and ICO second. The element is touched only after one has succeeded, so a
  // failed load keeps the old picture and its flag.
  bool isBitmap = image.loadFromData(bytes, "BMP");
  if (!isBitmap && !image.loadFromData(bytes, "ICO")) return false;
  bitmap->PictureIsBitmap = isBitmap;
  bitmap->SetPicture(image);
  return true;
}
