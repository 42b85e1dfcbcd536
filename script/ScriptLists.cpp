/*
 * Gives script lists and dialog list elements one set of operations. ResolveListRef turns a
 * parameter into a TListRef, which holds exactly one of two pointers, and each method branches on
 * which one is set. Changes that add text first ask Fits, then find the place, then go through
 * InsertAt, RemoveAt or the element's own calls. For a script list the code here must keep Bytes
 * in step with Items, because Fits relies on it.
 */
#include "script/ScriptLists.h"

#include <algorithm>

#include "script/FunctionSupport.h"
#include "script/ScriptUtils.h"

namespace {

bool Before(const std::string& a, const std::string& b) {
  return AnsiUpperCase(a) < AnsiUpperCase(b);
}

}  // namespace

std::vector<std::string> TListRef::Items() const {
  return Script ? Script->Items : Element->Items();
}

size_t TListRef::Count() const {
  return Script ? Script->Items.size() : Element->ItemCount();
}

std::optional<std::string> TListRef::Item(int index) const {
  // The negative test comes first, since the cast would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= Count()) return std::nullopt;
  return Script ? Script->Items[static_cast<size_t>(index)] : Element->ItemText(index);
}

int TListRef::Index() const {
  return Script ? Script->Index : Element->ItemIndex();
}

void TListRef::SetIndex(int index) {
  if (Script)
    Script->Index = index;
  else
    Element->SetItemIndex(index);
}

bool TListRef::Sorted() const {
  return Script ? Script->Sorted : Element->Sorted();
}

bool TListRef::Fits(size_t added, size_t removed) const {
  size_t total = Element ? Element->ItemBytes() : 0;
  for (const auto& list : Engine.Lists)
    if (list) total += list->Bytes;
  // Removed is capped at the total so that the unsigned subtraction cannot wrap.
  if (total - std::min(total, removed) + added > kMaxListBytes) {
    ScriptError(14);
    return false;
  }
  return true;
}

size_t TListRef::SortedPlace(const std::string& text) const {
  // The first item that sorts after the text, found item by item so that an element's lines are
  // not copied.
  size_t low = 0, high = Count();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (Before(text, *Item(static_cast<int>(middle))))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

void TListRef::InsertAt(size_t at, const std::string& text) {
  if (Script) {
    Script->Items.insert(Script->Items.begin() + static_cast<long>(at), text);
    Script->Bytes += ListItemBytes(text);
  } else {
    Element->InsertItem(static_cast<int>(at), text);
  }
}

void TListRef::RemoveAt(int index) {
  if (Script) {
    const auto at = Script->Items.begin() + index;
    // Capped so that Bytes stops at 0 instead of wrapping to a huge total.
    Script->Bytes -= std::min(Script->Bytes, ListItemBytes(*at));
    Script->Items.erase(at);
  } else {
    Element->RemoveItem(index);
  }
}

void TListRef::SetItems(std::vector<std::string> items) {
  size_t added = 0;
  for (const std::string& item : items) added += ListItemBytes(item);
  // The present items count as removed, because the new ones take their place.
  if (!Fits(added, Script ? Script->Bytes : Element->ItemBytes())) return;
  if (Sorted()) SortItems(items);
  if (Script) {
    Script->Items = std::move(items);
    Script->Bytes = added;
  } else {
    Element->SetItems(items);
  }
}

void TListRef::Add(const std::string& text) {
  if (Fits(ListItemBytes(text), 0)) InsertAt(Sorted() ? SortedPlace(text) : Count(), text);
}

void TListRef::AddAll(const std::vector<std::string>& items) {
  size_t added = 0;
  for (const std::string& item : items) added += ListItemBytes(item);
  // The whole batch is checked before the first insertion, so either all items are added or none.
  if (!Fits(added, 0)) return;
  for (const std::string& item : items) InsertAt(Sorted() ? SortedPlace(item) : Count(), item);
}

void TListRef::Insert(int index, const std::string& text) {
  if (!Fits(ListItemBytes(text), 0)) return;
  // An unsorted list pulls the index into range: with 3 items, 9 becomes 3 and -1 becomes 0.
  InsertAt(Sorted() ? SortedPlace(text)
                    : static_cast<size_t>(std::clamp<long>(index, 0, static_cast<long>(Count()))),
           text);
}

void TListRef::Put(int index, const std::string& text) {
  const std::optional<std::string> old = Item(index);
  if (!old || !Fits(ListItemBytes(text), ListItemBytes(*old))) return;
  if (!Sorted()) {
    if (Script) {
      // Only the difference is booked: a 10-byte item replaced by a 4-byte one takes Bytes from
      // 100 to 94.
      Script->Bytes += ListItemBytes(text) - ListItemBytes(*old);
      Script->Items[static_cast<size_t>(index)] = text;
    } else {
      Element->ReplaceItem(index, text);
    }
    return;
  }
  // In a sorted list the new text goes to its place; an element's selected item stays selected.
  const bool selected = Element && Element->ItemIndex() == index;
  RemoveAt(index);
  // Searched after the removal, so the old text does not count: putting "d" at 0 in {"a", "c",
  // "e"} searches {"c", "e"} and gives place 1.
  const size_t at = SortedPlace(text);
  InsertAt(at, text);
  if (selected) Element->SetItemIndex(static_cast<int>(at));
}

void TListRef::Delete(int index) {
  if (!Item(index)) return;
  if (Script) {
    RemoveAt(index);
    return;
  }
  // The element's selection stays on the same place.
  const int selected = Element->ItemIndex();
  RemoveAt(index);
  // With 3 items and the last selected, deleting it gives min(2, 1) = 1; deleting a sole item
  // gives -1.
  Element->SetItemIndex(std::min(selected, static_cast<int>(Element->ItemCount()) - 1));
}

int ScriptListNumber(const std::string& text) {
  const auto n = ParseWholeNumber(text);
  return n && *n >= 1 && *n <= kScriptListCount ? *n : 0;
}

std::optional<TListRef> ResolveListRef(const std::string& text) {
  // A number in range never falls through to the element names, even when that script list does
  // not exist. A number out of range gives 0 and is looked up as an element name.
  if (const int n = ScriptListNumber(text)) {
    TScriptList* list = Engine.Lists[static_cast<size_t>(n - 1)].get();
    if (!list) return std::nullopt;
    return TListRef(list);
  }
  if (!DialogExists() || text.empty()) return std::nullopt;
  if (TListElement* element = Engine.Dialogs->ListElement(text)) return TListRef(element);
  return std::nullopt;
}

void SortItems(std::vector<std::string>& items) {
  std::stable_sort(items.begin(), items.end(), Before);
}

std::string JoinItems(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator goes between items only, so an empty list and a list of one empty item both
    // give an empty text.
    if (i) out += "\r\n";
    out += items[i];
  }
  return out;
}
