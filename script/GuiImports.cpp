// The runtime's routines as the window module sees them: each calls the runtime through the
// imports it was opened with (see GuiModule.h). This file belongs to libTavishGui.so only; where
// both sides are linked into one program the routines are the runtime's own.
#include "script/GuiModule.h"

// Both pointers stay null until TavishGuiOpen fills them from the imports, so code that uses them
// must not run earlier, for instance in a static initializer.
TScriptEngine* RuntimeEngine = nullptr;
TDateTimeFormats* RuntimeDateTimeFormats = nullptr;

namespace {

// Looks the table up afresh on each call and does not check it: a forwarder called before
// TavishGuiOpen would dereference null. Strings, vectors and Qt objects pass through this table,
// so both sides must be built with compatible C++ and Qt libraries.
const TGuiImports& Runtime() {
  return *RuntimeImports;
}

}  // namespace

std::string NextParameter() {
  return Runtime().NextParameter();
}

std::string RequiredParameter() {
  return Runtime().RequiredParameter();
}

// The argument position is kept on the runtime's side, so calls from here and from the runtime
// advance through the same list and their order matters.
std::string NextArgument() {
  return Runtime().NextArgument();
}

std::string ArgumentOrDefault(const std::string& fallback) {
  return Runtime().ArgumentOrDefault(fallback);
}

int IntegerArgument(std::string* text) {
  return Runtime().IntegerArgument(text);
}

int IntegerArgumentOrDefault(const std::string& fallback) {
  return Runtime().IntegerArgumentOrDefault(fallback);
}

std::string UpperCase(std::string_view text) {
  return Runtime().UpperCase(text);
}

bool SameText(std::string_view a, std::string_view b) {
  return Runtime().SameText(a, b);
}

std::string TrimText(std::string_view text) {
  return Runtime().TrimText(text);
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  return Runtime().ParseWholeNumber(text);
}

// Failure comes back as a code within the int result, so callers compare it with kBadInteger,
// while ParseWholeNumber returns an empty optional.
int StrToIntCode(std::string_view text) {
  return Runtime().StrToIntCode(text);
}

int ParamToIntDef(std::string_view text, int fallback) {
  return Runtime().ParamToIntDef(text, fallback);
}

std::string IntToVarText(long long value) {
  return Runtime().IntToVarText(value);
}

std::string FloatToText(double value) {
  return Runtime().FloatToText(value);
}

std::optional<double> TextToFloat(std::string_view text) {
  return Runtime().TextToFloat(text);
}

int FindKeyword(std::string_view word, std::string_view keywords) {
  return Runtime().FindKeyword(word, keywords);
}

char* ScriptTextBuffer() {
  return Runtime().ScriptTextBuffer();
}

// A member function does not fit a plain function entry, so the object itself is passed as the
// first argument. The two Add overloads need entries with different names, one for text and one
// for numbers.
void TFieldList::Add(const std::string& field) {
  Runtime().FieldListAddText(*this, field);
}

void TFieldList::Add(long long number) {
  Runtime().FieldListAddNumber(*this, number);
}

int32_t ColorFromName(std::string_view text) {
  return Runtime().ColorFromName(text);
}

std::optional<std::string> ColorName(uint32_t color) {
  return Runtime().ColorName(color);
}

QString AnsiToQString(const std::string& text) {
  return Runtime().AnsiToQString(text);
}

std::string QStringToAnsi(const QString& text) {
  return Runtime().QStringToAnsi(text);
}

TDateTime NowDateTime() {
  return Runtime().NowDateTime();
}

TDateTime ParseDate(std::string_view text) {
  return Runtime().ParseDate(text);
}

std::string DateTimeToText(std::string_view pattern, TDateTime value) {
  return Runtime().DateTimeToText(pattern, value);
}

std::string DateToText(TDateTime value) {
  return Runtime().DateToText(value);
}

std::string TimeToText(TDateTime value) {
  return Runtime().TimeToText(value);
}

// As with the field list, the object goes along as an argument and the runtime does the work on
// it.
void TListRef::SetIndex(int index) {
  Runtime().ListSetIndex(*this, index);
}

// The vector arrives by value and is moved on, which spares a second copy of the strings.
void TListRef::SetItems(std::vector<std::string> items) {
  Runtime().ListSetItems(*this, std::move(items));
}

// Works on the caller's vector through the reference; nothing is returned.
void SortItems(std::vector<std::string>& items) {
  Runtime().SortItems(items);
}

std::string ExpandScriptFileName(const std::string& name) {
  return Runtime().ExpandScriptFileName(name);
}

bool WriteFileAtomically(const std::string& path, std::string_view data) {
  return Runtime().WriteFileAtomically(path, data);
}

// An empty optional stands for no value, so a caller must test the result before reading it.
std::optional<TRegistryValue> RegistryReadValue(int root, std::string_view key,
                                                std::string_view name) {
  return Runtime().RegistryReadValue(root, key, name);
}

bool RegistryWriteValue(int root, std::string_view key, std::string_view name,
                        const TRegistryValue& value) {
  return Runtime().RegistryWriteValue(root, key, name, value);
}

void ProcessMessages() {
  Runtime().ProcessMessages();
}

void Delay(int ms) {
  Runtime().Delay(ms);
}

bool DialogExists() {
  return Runtime().DialogExists();
}

void PostScriptEvent(const std::string& name, int dialogIndex) {
  Runtime().PostScriptEvent(name, dialogIndex);
}

void AnnouncePendingEvent(bool pending) {
  Runtime().AnnouncePendingEvent(pending);
}

void AnnounceReceivedEvent(const std::string& name) {
  Runtime().AnnounceReceivedEvent(name);
}

void MarkScriptWait(bool waiting) {
  Runtime().MarkScriptWait(waiting);
}

// This asks the runtime for a box, whereas the ShowMessageBox entry is what the module offers to
// the runtime; the two run in opposite directions and should not be swapped.
int ScriptMessageBox(const std::string& caption, const std::string& text, int type) {
  return Runtime().ScriptMessageBox(caption, text, type);
}

QWidget* ScriptOwnerWindow() {
  return Runtime().ScriptOwnerWindow();
}

// Likewise the runtime's own routine, distinct from the EnsureApplication entry that the runtime
// can call in the module.
QCoreApplication* EnsureEventLoop() {
  return Runtime().EnsureEventLoop();
}
