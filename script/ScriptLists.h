#pragma once
// What a list parameter names: a number 1-16 a script list, any other text a list or combo-box
// element of the current dialog. Both are handled the same way here: items and a current index
// (for an element, its selected item).
#include <optional>
#include <string>
#include <vector>

#include "script/ScriptEngine.h"

class TListRef {
 public:
  explicit TListRef(TScriptList* list) : Script(list) {}
  explicit TListRef(TListElement* element) : Element(element) {}

  bool IsScriptList() const { return Script != nullptr; }
  TScriptList* ScriptList() const { return Script; }

  std::vector<std::string> Items() const;
  size_t Count() const;
  // The item at Index, or nothing outside the items.
  std::optional<std::string> Item(int index) const;
  int Index() const;
  void SetIndex(int index);
  bool Sorted() const;

  // Every change below but SetItems keeps an element's selected item selected (moved down by
  // one by an insertion before it), and none copies the list: one item costs the same in a
  // list of a hundred items and of a hundred thousand. All lists together are held to a limit,
  // as the variables are: a change past it is error 14 and leaves the list as it was.

  // Replaces every item; a sorted list sorts them.
  void SetItems(std::vector<std::string> items);
  // Adds an item: at its place in a sorted list, else at the end.
  void Add(const std::string& text);
  // Adds the items one after the other as Add does.
  void AddAll(const std::vector<std::string>& items);
  // Inserts at Index (0..count); a sorted list puts the item at its place instead.
  void Insert(int index, const std::string& text);
  // Replaces the item at Index; a sorted list moves it to its place (an element's selection
  // goes with it).
  void Put(int index, const std::string& text);
  void Delete(int index);

 private:
  // True when the lists together stay within their limit after this list gains Added bytes and
  // loses Removed ones; error 14 otherwise.
  bool Fits(size_t added, size_t removed) const;
  // Where a sorted list puts the text: after the items equal to it but for case.
  size_t SortedPlace(const std::string& text) const;
  // One item inserted at At or removed at Index, nothing checked.
  void InsertAt(size_t at, const std::string& text);
  void RemoveAt(int index);

  TScriptList* Script = nullptr;
  TListElement* Element = nullptr;
};

// The list a parameter names, or nothing when it names none (no such script list, no dialog, or
// no list element of that name).
std::optional<TListRef> ResolveListRef(const std::string& text);

// The script list number of a parameter (1-16), or 0 when it is not one.
int ScriptListNumber(const std::string& text);

// Sorts texts as the lists do: ignoring case, texts equal but for case in their given order.
void SortItems(std::vector<std::string>& items);

// All items joined by CR LF.
std::string JoinItems(const std::vector<std::string>& items);

// LIST sub-commands whose work lives with their back ends.
// REGKEYS and REGVALS: root word and key (both required) from the parameters; adds the names of
// the key's subkeys or values.
void ListRegistryNames(TListRef& list, bool values);
// WINLIST and PRINT belong to the window module; LIST reaches them through its entries.
// WINLIST: clears the list and adds one entry per top-level window, built from the letters.
void ListWindows(TListRef& list, const std::string& letters);
// PRINT: the print dialog, then each item as a line in that font; false on a failure.
bool PrintLines(const std::vector<std::string>& lines, const std::string& fontName, int size);
