// LIST and CLIPBOARD, and the list functions COUNT, INDEX, ITEM, MATCH, NEXT and TEXT.
#include <algorithm>

#include "script/AtomicFile.h"
#include "script/Commands.h"
#include "script/FileList.h"
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/GuiModule.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/PellClipboard.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLists.h"
#include "script/ScriptLoader.h"
#include "script/ScriptUtils.h"

namespace {

// The lines of a text the way a string list takes it: at CR, LF or CR LF, up to a NUL.
std::vector<std::string> TextLines(const std::string& text) {
  // Passing c_str() hands over no length, which is what ends the text at its first NUL.
  return SplitScriptText(text.c_str());
}

// A string list's whole text: every item followed by CR LF.
std::string ListText(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out.append(item).append("\r\n");
  return out;
}

// Makes the script list a name stands for. A name that is no script list, or whose slot is still
// in use, is error 4, so a list has to be closed before its name can be created again.
void CreateList(const std::string& name) {
  const int n = ScriptListNumber(name);
  const std::string option = NextParameter();
  if (Engine.ErrorCode != 0) return;
  // Numbers count from 1: list 1 is slot 0, list 2 is slot 1. The reference is formed before n is
  // tested, so n == 0 is mapped to slot 0 merely to keep the index valid.
  auto& slot = Engine.Lists[static_cast<size_t>(std::max(n, 1) - 1)];
  if (n == 0 || slot) {
    ScriptError(4);
    return;
  }
  slot = std::make_unique<TScriptList>();
  // Any other option, or none, gives an unsorted list without an error.
  slot->Sorted = UpperCase(option) == "SORTED";
}

// The items are replaced only once the file has been read; a failed read clears OkFlag and leaves
// both items and position as they were.
void LoadFile(TListRef& list) {
  std::string name = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  // "name|offset" starts reading at a byte offset.
  long offset = 0;
  // The last bar splits the name: "a|b|10" reads "a|b" from byte 10. If what follows the bar is no
  // whole number of 0 or more, the bar stays part of the file name.
  if (const size_t bar = name.rfind('|'); bar != std::string::npos) {
    if (const auto at = ParseWholeNumber(name.substr(bar + 1)); at && *at >= 0) {
      offset = *at;
      name.erase(bar);
    }
  }
  std::string text;
  if (!ReadWholeFile(ExpandScriptFileName(name), text)) {
    Engine.OkFlag = false;
    return;
  }
  // An offset past the end leaves an empty text: 25 on a file of 10 bytes removes just those 10.
  text.erase(0, std::min<size_t>(text.size(), static_cast<size_t>(offset)));
  list.SetItems(TextLines(text));
  list.SetIndex(0);
}

// Takes the script lines right after the command that begin with a quote, and moves CurrentLine
// past them so that they are not run as commands.
void LoadText(TListRef& list) {
  std::vector<std::string> items;
  int line = Engine.CurrentLine + 1;
  while (line < static_cast<int>(Engine.Lines.size()) && !Engine.Lines[line].empty() &&
         Engine.Lines[line][0] == '"') {
    // Only the leading quote goes; a closing one would stay in the item.
    items.push_back(Engine.Lines[line].substr(1));
    ++line;
  }
  // With the command at 4 and quoted lines at 5 and 6, the scan stops at 7 and CurrentLine becomes
  // 6. With no quoted line it keeps its value.
  Engine.CurrentLine = line - 1;  // the loop goes on after the last line taken
  list.SetItems(std::move(items));
  list.SetIndex(0);
}

// LIST sub-commands. Each works on the list its second parameter names; CLOSE, SORT and REVERSE
// only on script lists.
void CloseList(TListRef& list) {
  // The slot owns the list, so it is looked up by pointer and reset there. That destroys the list,
  // and CmdList must not use its reference after this has run.
  for (auto& slot : Engine.Lists)
    if (slot.get() == list.ScriptList()) slot.reset();
}

// ScriptList() is dereferenced unchecked, here and in ReverseList; the kScriptListOnly test in
// CmdList is what allows it. The position is not moved, so it may mark another item afterwards.
void SortList(TListRef& list) {
  SortItems(list.ScriptList()->Items);
}

void ReverseList(TListRef& list) {
  std::vector<std::string>& items = list.ScriptList()->Items;
  std::reverse(items.begin(), items.end());
}

void SeekList(TListRef& list) {
  const int index = StrToIntCode(NextParameter());
  if (Engine.ErrorCode != 0) return;
  // Positions count from 0: three items accept 0 to 2, and an empty list accepts none.
  if (index < 0 || static_cast<size_t>(index) >= list.Count()) {
    ScriptError(19);
    return;
  }
  list.SetIndex(index);
}

void AssignList(TListRef& list) {
  const std::string source = NextParameter();
  if (Engine.ErrorCode != 0) return;
  // The parameter is tried as a list name first and is taken as literal text, split into lines,
  // only when it names no list.
  const auto other = ResolveListRef(source);
  list.SetItems(other ? other->Items() : TextLines(source));
  list.SetIndex(0);
}

// Adds the matches to what the list already holds, then returns to the first item.
void ListFolder(TListRef& list) {
  const std::string pattern = RequiredParameter();
  const TFileListOptions options = ParseFileListOptions(NextParameter());
  if (Engine.ErrorCode != 0) return;
  std::vector<std::string> found;
  ListFiles(pattern, options,
            [&](const TFoundFile& f) { found.push_back(FormatFileListEntry(f, options)); });
  list.AddAll(found);
  list.SetIndex(0);
}

void AddDroppedFiles(TListRef& list) {
  if (DialogExists()) list.AddAll(Engine.Dialogs->TakeDroppedFiles());
  list.SetIndex(0);
}

// The last item gets its CR LF too, and an empty list gives an empty text. A failed write clears
// OkFlag and raises no script error.
void SaveFile(TListRef& list) {
  const std::string file = RequiredParameter();
  if (Engine.ErrorCode == 0) Engine.OkFlag = WriteFileAtomically(file, ListText(list.Items()));
}

// Replaces the item at the position, or adds the text when there is no item there, as in an empty
// list.
void PutItem(TListRef& list) {
  const std::string text = NextParameter();
  if (Engine.ErrorCode != 0) return;
  const int index = list.Index();
  if (list.Item(index))
    list.Put(index, text);
  else
    list.Add(text);
}

void AddItem(TListRef& list) {
  const std::string text = NextParameter();
  if (Engine.ErrorCode == 0) list.Add(text);
}

void DeleteItem(TListRef& list) {
  const int index = list.Index();
  if (!list.Item(index)) {
    ScriptError(19);
    return;
  }
  list.Delete(index);
  // The position keeps its number and so marks the item that moved up. After the last of three
  // items (2) is deleted, 2 is no longer below the count and becomes 1; 0 stays 0 in a list that
  // is now empty.
  if (list.IsScriptList() && static_cast<size_t>(index) >= list.Count() && index > 0)
    list.SetIndex(index - 1);
}

void ClearList(TListRef& list) {
  list.SetItems({});
  if (list.IsScriptList()) list.SetIndex(0);
}

void ListRegistryKeys(TListRef& list) {
  ListRegistryNames(list, false);
}

void ListRegistryValues(TListRef& list) {
  ListRegistryNames(list, true);
}

void InsertItem(TListRef& list) {
  const std::string text = NextParameter();
  if (Engine.ErrorCode != 0) return;
  const int index = list.Index();
  // Unlike in SeekList, a position equal to the count is accepted and inserts behind the last
  // item; that is how an empty list takes its first one at 0.
  if (index < 0 || static_cast<size_t>(index) > list.Count()) {
    ScriptError(19);
    return;
  }
  list.Insert(index, text);
}

void CopyList(TListRef& list) {
  Engine.OkFlag = ScriptClipboard().SetAsText(ListText(list.Items()));
}

// Without text on the clipboard OkFlag is cleared and the list keeps its items.
void PasteList(TListRef& list) {
  TPellClipboard& clipboard = ScriptClipboard();
  Engine.OkFlag = clipboard.HasFormat(kClipboardText);
  if (Engine.OkFlag) {
    list.SetItems(TextLines(clipboard.GetAsText()));
    list.SetIndex(0);
  }
}

void ListOfWindows(TListRef& list) {
  const std::string letters = ParameterOrDefault("N");
  if (const TGuiEntries* gui = GuiModule())
    gui->ListWindows(list, letters);
  else
    GuiMissing();
}

void PrintList(TListRef& list) {
  const std::string font = ParameterOrDefault("Courier New");
  const int size = ParamToIntDef(NextParameter(), 10);
  // An empty list is not printed, and OkFlag is not touched for it here.
  if (Engine.ErrorCode == 0 && list.Count() > 0) {
    // Printing needs the print dialog, so a run that cannot show windows cannot print.
    const TGuiEntries* gui = WindowsPossible() ? GuiModule() : nullptr;
    Engine.OkFlag = gui && gui->PrintLines(list.Items(), font, size);
  }
}

void AppendList(TListRef& list) {
  const std::string other = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  // Only a list name will do here; literal text, which ASSIGN accepts, is error 4.
  const auto source = ResolveListRef(other);
  if (!source) {
    ScriptError(4);
    return;
  }
  list.AddAll(source->Items());
}

enum : unsigned {
  kNewList = 1,         // CREATE: the name is of a list to make, not of one to resolve
  kScriptListOnly = 2,  // a dialog's list element is error 4
};

struct TListCommand {
  const char* Word;
  // Null for CREATE alone, which CmdList handles before it would call Run.
  void (*Run)(TListRef& list);
  unsigned Flags = 0;
};

constexpr TListCommand kListRows[] = {
    {"CREATE", nullptr, kNewList},
    {"CLOSE", CloseList, kScriptListOnly},
    {"SEEK", SeekList},
    {"ASSIGN", AssignList},
    {"LOADFILE", LoadFile},
    {"FILELIST", ListFolder},
    {"DROPFILES", AddDroppedFiles},
    {"SAVEFILE", SaveFile},
    {"PUT", PutItem},
    {"ADD", AddItem},
    {"DELETE", DeleteItem},
    {"CLEAR", ClearList},
    {"REGKEYS", ListRegistryKeys},
    {"REGVALS", ListRegistryValues},
    {"INSERT", InsertItem},
    {"COPY", CopyList},
    {"PASTE", PasteList},
    {"LOADTEXT", LoadText},
    {"WINLIST", ListOfWindows},
    {"SORT", SortList, kScriptListOnly},
    {"PRINT", PrintList},
    {"APPEND", AppendList},
    {"REVERSE", ReverseList, kScriptListOnly},
};
// Neighbouring words share letters: CLOSEEK holds CLOSE and SEEK, ADDELETE holds ADD and DELETE.
// CmdList looks words up in this string, so a new row needs its word here as well.
constexpr auto kListCommands = KeywordTable(
    "CREATECLOSEEKASSIGNLOADFILELISTDROPFILESAVEFILEPUTADDELETECLEAREGKEYSREGVALSINSERTCOPYPASTE"
    "LOADTEXTWINLISTSORTPRINTAPPENDREVERSE",
    kListRows);

// CLIPBOARD sub-commands.
void ClearClipboard() {
  if (Engine.ErrorCode == 0) Engine.OkFlag = ScriptClipboard().Clear();
}

void AppendToClipboard() {
  const std::string text = NextParameter();
  if (Engine.ErrorCode != 0) return;
  TPellClipboard& clipboard = ScriptClipboard();
  // One Open and Close pair spans the read and the write; a return added in between would skip
  // Close.
  clipboard.Open();
  const std::string old = clipboard.GetAsText();
  // The line break goes in only between two texts, so appending to an empty clipboard adds no
  // blank first line.
  Engine.OkFlag = clipboard.SetAsText(old.empty() ? text : old + "\r\n" + text);
  clipboard.Close();
}

void SetClipboard() {
  const std::string text = NextParameter();
  if (Engine.ErrorCode == 0) Engine.OkFlag = ScriptClipboard().SetAsText(text);
}

using TClipboardCommand = TSubCommand<>;

constexpr TClipboardCommand kClipboardRows[] = {
    {"CLEAR", ClearClipboard},
    {"APPEND", AppendToClipboard},
    {"SET", SetClipboard},
};
constexpr auto kClipboardCommands = KeywordTable("CLEARAPPENDSET", kClipboardRows);

}  // namespace

void CmdList() {
  const std::string word = NextParameter();
  const int at = FindKeyword(word, kListCommands.Keywords);
  if (at == -1) return;
  const TListCommand* command = kListCommands.At(at);
  if (!command) {
    ScriptError(4);
    return;
  }
  const std::string name = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  // Set before the sub-command runs, so a handler needs to touch OkFlag only where it can fail.
  Engine.OkFlag = true;
  if (command->Flags & kNewList) {
    CreateList(name);
    return;
  }
  // Comes after CREATE has been dealt with, because the name given there has no list yet.
  std::optional<TListRef> list = ResolveListRef(name);
  if (!list || ((command->Flags & kScriptListOnly) && !list->IsScriptList())) {
    ScriptError(4);
    return;
  }
  command->Run(*list);
}

void CmdClipboard() {
  const TClipboardCommand* command = ReadSubCommand(kClipboardCommands);
  if (command) command->Run();
}

namespace {

// The list of a function's first argument; error 4 when it names none.
std::optional<TListRef> ListArgument() {
  // Uses up one argument. FnItem and FnMatch read their second argument before they test the
  // result.
  auto list = ResolveListRef(NextArgument());
  if (!list) ScriptError(4);
  return list;
}

}  // namespace

std::string FnCount() {
  const auto list = ListArgument();
  return list ? IntToVarText(static_cast<long long>(list->Count())) : std::string();
}

std::string FnIndex() {
  const auto list = ListArgument();
  return list ? IntToVarText(list->Index()) : std::string();
}

std::string FnItem() {
  auto list = ListArgument();
  const std::string index = NextArgument();
  if (!list) return {};
  // An index given here also moves the list's position; without one the current item is read.
  if (!index.empty()) list->SetIndex(StrToIntCode(index));
  const auto item = list->Item(list->Index());
  // Tells a missing item from an empty one, as both return empty text.
  Engine.OkFlag = item.has_value();
  return item.value_or("");
}

// Searches from the current position on, that item included, ignoring case. A hit moves the
// position to it, so the same search repeated finds the same item again until the position is
// moved on; a miss leaves it alone.
std::string FnMatch() {
  auto list = ListArgument();
  const std::string text = AnsiUpperCase(NextArgument());
  if (!list) return {};
  const std::vector<std::string> items = list->Items();
  // A negative position starts the search at the first item.
  for (size_t i = static_cast<size_t>(std::max(list->Index(), 0)); i < items.size(); ++i) {
    if (AnsiUpperCase(items[i]).find(text) != std::string::npos) {
      list->SetIndex(static_cast<int>(i));
      return "1";
    }
  }
  return {};
}

// Returns the current item, then steps on, by one past the end after the last. A call that finds
// no item clears OkFlag and does not step, which lets a script end its loop.
std::string FnNext() {
  auto list = ListArgument();
  if (!list) return {};
  const int index = list->Index();
  const auto item = list->Item(index);
  Engine.OkFlag = item.has_value();
  if (item) list->SetIndex(index + 1);
  return item.value_or("");
}

std::string FnText() {
  const auto list = ListArgument();
  return list ? JoinItems(list->Items()) : std::string();
}
