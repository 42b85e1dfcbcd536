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
  return Script ? Script->Items.size() : Element->Items().size();
}

std::optional<std::string> TListRef::Item(int index) const {
  if (Script) {
    if (index < 0 || static_cast<size_t>(index) >= Script->Items.size()) return std::nullopt;
    return Script->Items[static_cast<size_t>(index)];
  }
  const std::vector<std::string> items = Element->Items();
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return std::nullopt;
  return items[static_cast<size_t>(index)];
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

namespace {

// The memory a list's items hold, each item counted with its own overhead so that a loop adding
// empty items is held too.
size_t ItemBytes(const std::vector<std::string>& items) {
  size_t total = 0;
  for (const std::string& item : items) total += item.size() + sizeof(std::string);
  return total;
}

}  // namespace

void TListRef::SetItems(std::vector<std::string> items) {
  // All lists together are held to a limit, as the variables are: past it, error 14 and the list
  // left as it was.
  size_t total = ItemBytes(items);
  for (const auto& other : Engine.Lists)
    if (other && other.get() != Script && total <= kMaxListBytes) total += ItemBytes(other->Items);
  if (total > kMaxListBytes) {
    ScriptError(14);
    return;
  }
  if (Sorted()) SortItems(items);
  if (Script)
    Script->Items = std::move(items);
  else
    Element->SetItems(items);
}

void TListRef::Add(const std::string& text) {
  std::vector<std::string> items = Items();
  if (Sorted())
    items.insert(std::upper_bound(items.begin(), items.end(), text, Before), text);
  else
    items.push_back(text);
  SetItems(std::move(items));
}

void TListRef::Insert(int index, const std::string& text) {
  if (Sorted()) {
    Add(text);
    return;
  }
  std::vector<std::string> items = Items();
  items.insert(items.begin() + std::clamp<long>(index, 0, static_cast<long>(items.size())), text);
  SetItems(std::move(items));
}

void TListRef::Put(int index, const std::string& text) {
  std::vector<std::string> items = Items();
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  items[static_cast<size_t>(index)] = text;
  SetItems(std::move(items));
}

void TListRef::Delete(int index) {
  std::vector<std::string> items = Items();
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  items.erase(items.begin() + index);
  if (Script) {
    Script->Items = std::move(items);
  } else {
    // The element's selection stays on the same place.
    const int selected = Element->ItemIndex();
    Element->SetItems(items);
    Element->SetItemIndex(std::min(selected, static_cast<int>(items.size()) - 1));
  }
}

int ScriptListNumber(const std::string& text) {
  const auto n = ParseWholeNumber(text);
  return n && *n >= 1 && *n <= kScriptListCount ? *n : 0;
}

std::optional<TListRef> ResolveListRef(const std::string& text) {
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
    if (i) out += "\r\n";
    out += items[i];
  }
  return out;
}
