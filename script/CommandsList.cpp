// LIST and CLIPBOARD, and the list functions COUNT, INDEX, ITEM, MATCH, NEXT and TEXT.
#include <algorithm>

#include "script/AtomicFile.h"
#include "script/Commands.h"
#include "script/FileList.h"
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/PellClipboard.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLists.h"
#include "script/ScriptLoader.h"
#include "script/ScriptUtils.h"

namespace {

constexpr const char* kListWords =
    "CREATECLOSEEKASSIGNLOADFILELISTDROPFILESAVEFILEPUTADDELETECLEAREGKEYSREGVALSINSERTCOPYPASTE"
    "LOADTEXTWINLISTSORTPRINTAPPENDREVERSE";

enum {
  kCreate = 1,
  kClose = 7,
  kSeek = 10,
  kAssign = 14,
  kLoadFile = 20,
  kFileList = 24,
  kDropFiles = 32,
  kSaveFile = 40,
  kPut = 48,
  kAdd = 51,
  kDelete = 53,
  kClear = 59,
  kRegKeys = 63,
  kRegVals = 70,
  kInsert = 77,
  kCopy = 83,
  kPaste = 87,
  kLoadText = 92,
  kWinList = 100,
  kSort = 107,
  kPrint = 111,
  kAppend = 116,
  kReverse = 122,
};

bool IsListWord(int Position) {
  switch (Position) {
    case kCreate:
    case kClose:
    case kSeek:
    case kAssign:
    case kLoadFile:
    case kFileList:
    case kDropFiles:
    case kSaveFile:
    case kPut:
    case kAdd:
    case kDelete:
    case kClear:
    case kRegKeys:
    case kRegVals:
    case kInsert:
    case kCopy:
    case kPaste:
    case kLoadText:
    case kWinList:
    case kSort:
    case kPrint:
    case kAppend:
    case kReverse:
      return true;
    default:
      return false;
  }
}

// The lines of a text the way a string list takes it: at CR, LF or CR LF, up to a NUL.
std::vector<std::string> TextLines(const std::string& Text) {
  return SplitScriptText(Text.c_str());
}

// A string list's whole text: every item followed by CR LF.
std::string ListText(const std::vector<std::string>& Items) {
  std::string out;
  for (const std::string& item : Items) out.append(item).append("\r\n");
  return out;
}

void CreateList(const std::string& Name) {
  const int n = ScriptListNumber(Name);
  const std::string option = NextParameter();
  if (Engine.ErrorCode != 0) return;
  auto& slot = Engine.Lists[static_cast<size_t>(std::max(n, 1) - 1)];
  if (n == 0 || slot) {
    ScriptError(4);
    return;
  }
  slot = std::make_unique<TScriptList>();
  slot->Sorted = UpperCase(option) == "SORTED";
}

void LoadFile(TListRef& List) {
  std::string name = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  // "name|offset" starts reading at a byte offset.
  long offset = 0;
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
  text.erase(0, std::min<size_t>(text.size(), static_cast<size_t>(offset)));
  List.SetItems(TextLines(text));
  List.SetIndex(0);
}

void LoadText(TListRef& List) {
  std::vector<std::string> items;
  int line = Engine.CurrentLine + 1;
  while (line < static_cast<int>(Engine.Lines.size()) && !Engine.Lines[line].empty() &&
         Engine.Lines[line][0] == '"') {
    items.push_back(Engine.Lines[line].substr(1));
    ++line;
  }
  Engine.CurrentLine = line - 1;  // the loop goes on after the last line taken
  List.SetItems(std::move(items));
  List.SetIndex(0);
}

}  // namespace

void CmdList() {
  const std::string word = NextParameter();
  const int sub = FindKeyword(word, kListWords);
  if (sub == -1) return;
  if (!IsListWord(sub)) {
    ScriptError(4);
    return;
  }
  const std::string name = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  Engine.OkFlag = true;
  if (sub == kCreate) {
    CreateList(name);
    return;
  }
  std::optional<TListRef> found = ResolveListRef(name);
  if (!found) {
    ScriptError(4);
    return;
  }
  TListRef& list = *found;
  switch (sub) {
    case kClose:
    case kSort:
    case kReverse: {
      if (!list.IsScriptList()) {
        ScriptError(4);
        return;
      }
      TScriptList* l = list.ScriptList();
      if (sub == kClose) {
        for (auto& slot : Engine.Lists)
          if (slot.get() == l) slot.reset();
      } else if (sub == kSort) {
        SortItems(l->Items);
      } else {
        std::reverse(l->Items.begin(), l->Items.end());
      }
      return;
    }
    case kSeek: {
      const int index = StrToIntCode(NextParameter());
      if (Engine.ErrorCode != 0) return;
      if (index < 0 || static_cast<size_t>(index) >= list.Count()) {
        ScriptError(19);
        return;
      }
      list.SetIndex(index);
      return;
    }
    case kAssign: {
      const std::string source = NextParameter();
      if (Engine.ErrorCode != 0) return;
      const auto other = ResolveListRef(source);
      list.SetItems(other ? other->Items() : TextLines(source));
      list.SetIndex(0);
      return;
    }
    case kLoadFile:
      LoadFile(list);
      return;
    case kFileList: {
      const std::string pattern = RequiredParameter();
      const TFileListOptions options = ParseFileListOptions(NextParameter());
      if (Engine.ErrorCode != 0) return;
      std::vector<std::string> items = list.Items();
      ListFiles(pattern, options,
                [&](const TFoundFile& f) { items.push_back(FormatFileListEntry(f, options)); });
      list.SetItems(std::move(items));
      list.SetIndex(0);
      return;
    }
    case kDropFiles: {
      std::vector<std::string> items = list.Items();
      if (DialogExists())
        for (std::string& f : Engine.Dialogs->TakeDroppedFiles()) items.push_back(std::move(f));
      list.SetItems(std::move(items));
      list.SetIndex(0);
      return;
    }
    case kSaveFile: {
      const std::string file = RequiredParameter();
      if (Engine.ErrorCode == 0) Engine.OkFlag = WriteFileAtomically(file, ListText(list.Items()));
      return;
    }
    case kPut: {
      const std::string text = NextParameter();
      if (Engine.ErrorCode != 0) return;
      const int index = list.Index();
      if (list.Item(index)) {
        if (list.Sorted()) {
          list.Delete(index);
          list.Add(text);
        } else {
          list.Put(index, text);
        }
      } else {
        list.Add(text);
      }
      return;
    }
    case kAdd: {
      const std::string text = NextParameter();
      if (Engine.ErrorCode == 0) list.Add(text);
      return;
    }
    case kDelete: {
      const int index = list.Index();
      if (!list.Item(index)) {
        ScriptError(19);
        return;
      }
      list.Delete(index);
      if (list.IsScriptList() && static_cast<size_t>(index) >= list.Count() && index > 0)
        list.SetIndex(index - 1);
      return;
    }
    case kClear:
      list.SetItems({});
      if (list.IsScriptList()) list.SetIndex(0);
      return;
    case kRegKeys:
    case kRegVals:
      ListRegistryNames(list, sub == kRegVals);
      return;
    case kInsert: {
      const std::string text = NextParameter();
      if (Engine.ErrorCode != 0) return;
      const int index = list.Index();
      if (index < 0 || static_cast<size_t>(index) > list.Count()) {
        ScriptError(19);
        return;
      }
      list.Insert(index, text);
      return;
    }
    case kCopy:
      Engine.OkFlag = ScriptClipboard().SetAsText(ListText(list.Items()));
      return;
    case kPaste: {
      TPellClipboard& clipboard = ScriptClipboard();
      Engine.OkFlag = clipboard.HasFormat(kClipboardText);
      if (Engine.OkFlag) {
        list.SetItems(TextLines(clipboard.GetAsText()));
        list.SetIndex(0);
      }
      return;
    }
    case kLoadText:
      LoadText(list);
      return;
    case kWinList:
      ListWindows(list, ParameterOrDefault("N"));
      return;
    case kPrint: {
      const std::string font = ParameterOrDefault("Courier New");
      const int size = ParamToIntDef(NextParameter(), 10);
      if (Engine.ErrorCode == 0 && list.Count() > 0)
        Engine.OkFlag = PrintLines(list.Items(), font, size);
      return;
    }
    case kAppend: {
      const std::string other = RequiredParameter();
      if (Engine.ErrorCode != 0) return;
      const auto source = ResolveListRef(other);
      if (!source) {
        ScriptError(4);
        return;
      }
      std::vector<std::string> items = list.Items();
      for (const std::string& item : source->Items()) items.push_back(item);
      list.SetItems(std::move(items));
      return;
    }
  }
}

void CmdClipboard() {
  const int sub = ReadSubCommand("CLEARAPPENDSET", {1, 6, 12});
  if (sub == 0) return;
  const std::string text = sub == 1 ? std::string() : NextParameter();
  if (Engine.ErrorCode != 0) return;
  TPellClipboard& clipboard = ScriptClipboard();
  if (sub == 1) {
    Engine.OkFlag = clipboard.Clear();
  } else if (sub == 12) {
    Engine.OkFlag = clipboard.SetAsText(text);
  } else {
    clipboard.Open();
    const std::string old = clipboard.GetAsText();
    Engine.OkFlag = clipboard.SetAsText(old.empty() ? text : old + "\r\n" + text);
    clipboard.Close();
  }
}

namespace {

// The list of a function's first argument; error 4 when it names none.
std::optional<TListRef> ListArgument() {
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
  if (!index.empty()) list->SetIndex(StrToIntCode(index));
  const auto item = list->Item(list->Index());
  Engine.OkFlag = item.has_value();
  return item.value_or("");
}

std::string FnMatch() {
  auto list = ListArgument();
  const std::string text = AnsiUpperCase(NextArgument());
  if (!list) return {};
  const std::vector<std::string> items = list->Items();
  for (size_t i = static_cast<size_t>(std::max(list->Index(), 0)); i < items.size(); ++i) {
    if (AnsiUpperCase(items[i]).find(text) != std::string::npos) {
      list->SetIndex(static_cast<int>(i));
      return "1";
    }
  }
  return {};
}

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
