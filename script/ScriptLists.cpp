#include "script/ScriptLists.h"

#include <algorithm>

#include "script/FunctionSupport.h"
#include "script/ScriptUtils.h"

namespace {

bool Before(const std::string& A, const std::string& B) {
  return AnsiUpperCase(A) < AnsiUpperCase(B);
}

}  // namespace

std::vector<std::string> TListRef::Items() const {
  return Script ? Script->Items : Element->Items();
}

size_t TListRef::Count() const {
  return Script ? Script->Items.size() : Element->Items().size();
}

std::optional<std::string> TListRef::Item(int Index) const {
  if (Script) {
    if (Index < 0 || static_cast<size_t>(Index) >= Script->Items.size()) return std::nullopt;
    return Script->Items[static_cast<size_t>(Index)];
  }
  const std::vector<std::string> items = Element->Items();
  if (Index < 0 || static_cast<size_t>(Index) >= items.size()) return std::nullopt;
  return items[static_cast<size_t>(Index)];
}

int TListRef::Index() const {
  return Script ? Script->Index : Element->ItemIndex();
}

void TListRef::SetIndex(int Index) {
  if (Script)
    Script->Index = Index;
  else
    Element->SetItemIndex(Index);
}

bool TListRef::Sorted() const {
  return Script ? Script->Sorted : Element->Sorted();
}

void TListRef::SetItems(std::vector<std::string> Items) {
  if (Sorted()) SortItems(Items);
  if (Script)
    Script->Items = std::move(Items);
  else
    Element->SetItems(Items);
}

void TListRef::Add(const std::string& Text) {
  std::vector<std::string> items = Items();
  if (Sorted())
    items.insert(std::upper_bound(items.begin(), items.end(), Text, Before), Text);
  else
    items.push_back(Text);
  SetItems(std::move(items));
}

void TListRef::Insert(int Index, const std::string& Text) {
  if (Sorted()) {
    Add(Text);
    return;
  }
  std::vector<std::string> items = Items();
  items.insert(items.begin() + std::clamp<long>(Index, 0, static_cast<long>(items.size())), Text);
  SetItems(std::move(items));
}

void TListRef::Put(int Index, const std::string& Text) {
  std::vector<std::string> items = Items();
  if (Index < 0 || static_cast<size_t>(Index) >= items.size()) return;
  items[static_cast<size_t>(Index)] = Text;
  SetItems(std::move(items));
}

void TListRef::Delete(int Index) {
  std::vector<std::string> items = Items();
  if (Index < 0 || static_cast<size_t>(Index) >= items.size()) return;
  items.erase(items.begin() + Index);
  if (Script) {
    Script->Items = std::move(items);
  } else {
    // The element's selection stays on the same place.
    const int selected = Element->ItemIndex();
    Element->SetItems(items);
    Element->SetItemIndex(std::min(selected, static_cast<int>(items.size()) - 1));
  }
}

int ScriptListNumber(const std::string& Text) {
  const auto n = ParseWholeNumber(Text);
  return n && *n >= 1 && *n <= kScriptListCount ? *n : 0;
}

std::optional<TListRef> ResolveListRef(const std::string& Text) {
  if (const int n = ScriptListNumber(Text)) {
    TScriptList* list = Engine.Lists[static_cast<size_t>(n - 1)].get();
    if (!list) return std::nullopt;
    return TListRef(list);
  }
  if (!DialogExists() || Text.empty()) return std::nullopt;
  if (TListElement* element = Engine.Dialogs->ListElement(Text)) return TListRef(element);
  return std::nullopt;
}

void SortItems(std::vector<std::string>& Items) {
  std::stable_sort(Items.begin(), Items.end(), Before);
}

std::string JoinItems(const std::vector<std::string>& Items) {
  std::string out;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i) out += "\r\n";
    out += Items[i];
  }
  return out;
}
