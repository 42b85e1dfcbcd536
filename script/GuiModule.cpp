/*
 * Connects the runtime to the window module by trading two tables of function pointers. The first
 * GuiModule call finds the module's open function, linked in or loaded by LoadModule, and hands it
 * kImports; the entry table it returns is kept for the rest of the process. Through kImports the
 * module works on the runtime's own Engine and DateTimeFormats, not on copies.
 */
#include "script/GuiModule.h"

#include <dlfcn.h>

#include <cstdio>

// Defined by the window module's code where both sides are linked into one program; resolved to
// null in the runtime library, which then opens the module.
extern "C" __attribute__((weak, visibility("hidden"))) const TGuiEntries* TavishGuiOpen(
    const TGuiImports* imports);

namespace {

// A plain function pointer cannot point to a member function, so this wrapper and the three below
// turn member calls into free functions.
void AddTextField(TFieldList& fields, const std::string& field) {
  fields.Add(field);
}

void AddNumberField(TFieldList& fields, long long number) {
  fields.Add(number);
}

void SetListIndex(TListRef& list, int index) {
  list.SetIndex(index);
}

void SetListItems(TListRef& list, std::vector<std::string> items) {
  list.SetItems(std::move(items));
}

// Designated initializers must follow the order in which TGuiImports declares its members, and a
// member left out would be null. The table has static lifetime because the module keeps the
// pointer.
const TGuiImports kImports = {
    .RunEngine = &Engine,
    .RunDateTimeFormats = &DateTimeFormats,
    .NextParameter = NextParameter,
    .RequiredParameter = RequiredParameter,
    .NextArgument = NextArgument,
    .ArgumentOrDefault = ArgumentOrDefault,
    .IntegerArgument = IntegerArgument,
    .IntegerArgumentOrDefault = IntegerArgumentOrDefault,
    .UpperCase = UpperCase,
    .SameText = SameText,
    .TrimText = TrimText,
    .ParseWholeNumber = ParseWholeNumber,
    .StrToIntCode = StrToIntCode,
    .ParamToIntDef = ParamToIntDef,
    .IntToVarText = IntToVarText,
    .FloatToText = FloatToText,
    .TextToFloat = TextToFloat,
    .FindKeyword = FindKeyword,
    .ScriptTextBuffer = ScriptTextBuffer,
    .FieldListAddText = AddTextField,
    .FieldListAddNumber = AddNumberField,
    .ColorFromName = ColorFromName,
    .ColorName = ColorName,
    .AnsiToQString = AnsiToQString,
    .QStringToAnsi = QStringToAnsi,
    .NowDateTime = NowDateTime,
    .ParseDate = ParseDate,
    .DateTimeToText = DateTimeToText,
    .DateToText = DateToText,
    .TimeToText = TimeToText,
    .ListSetIndex = SetListIndex,
    .ListSetItems = SetListItems,
    .SortItems = SortItems,
    .ExpandScriptFileName = ExpandScriptFileName,
    .WriteFileAtomically = WriteFileAtomically,
    .RegistryReadValue = RegistryReadValue,
    .RegistryWriteValue = RegistryWriteValue,
    .ProcessMessages = ProcessMessages,
    .Delay = Delay,
    .DialogExists = DialogExists,
    .PostScriptEvent = PostScriptEvent,
    .AnnouncePendingEvent = AnnouncePendingEvent,
    .AnnounceReceivedEvent = AnnounceReceivedEvent,
    .MarkScriptWait = MarkScriptWait,
    .ScriptMessageBox = ScriptMessageBox,
    .ScriptOwnerWindow = ScriptOwnerWindow,
    .EnsureEventLoop = EnsureEventLoop,
};

// The module's open function: beside the library (or program) holding the runtime, else where
// the build put it.
TGuiOpenProc LoadModule() {
  std::string beside;
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&GuiModule), &info) && info.dli_fname) {
    beside = info.dli_fname;
    // Keeps everything up to the last slash: /opt/x/libA.so gives /opt/x/libTavishGui.so. Without
    // a slash, npos + 1 wraps to 0 and only the bare file name remains.
    beside = beside.substr(0, beside.rfind('/') + 1) + "libTavishGui.so";
  }
  std::string error;
  for (const std::string& path : {beside, std::string(TAVISH_GUI_MODULE)}) {
    if (path.empty()) continue;
    // RTLD_NODELETE: the module may own the process's QApplication.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
      if (auto open = reinterpret_cast<TGuiOpenProc>(dlsym(handle, TAVISH_GUI_OPEN))) return open;
    }
    // Covers a failed dlopen and a failed dlsym alike; a later failure replaces the text of an
    // earlier one.
    if (const char* text = dlerror()) error = text;
  }
  std::fprintf(stderr, "Tavish: the window module cannot be loaded (%s)\n", error.c_str());
  return nullptr;
}

}  // namespace

const TGuiEntries* GuiModule() {
  // The static initializer runs once, even with several threads calling, so a failed load is
  // remembered as null and not tried again.
  static const TGuiEntries* const entries = [] {
    const TGuiOpenProc open = TavishGuiOpen ? TavishGuiOpen : LoadModule();
    return open ? open(&kImports) : nullptr;
  }();
  return entries;
}

void GuiMissing() {
  Engine.OkFlag = false;
}
