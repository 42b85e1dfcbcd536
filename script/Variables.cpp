/*
 * Keeps the script's variables in Engine.Variables and stores values by name. AssignVariable turns
 * the characters after % into an index, or passes any other name to the current dialog.
 * SplitFields cuts a text into fields and sends each through AssignVariable, so the same errors
 * and size limit apply to them.
 */
#include "script/Variables.h"

#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

const std::string& VariableValue(int index) {
  static const std::string kEmpty;
  if (index < 1 || index > kVariableCount) return kEmpty;
  return Engine.Variables[index];
}

void AssignVariable(std::string_view name, std::string value) {
  if (name.size() >= 2 && name[0] == '%') {
    const int c = static_cast<unsigned char>(name[1]);
    // 1-9 give 1-9, A-Z give 10-35 and the bytes 0x80-0xBF give 36-99. Larger bytes start a
    // two-byte name: C0 80 gives 192 * 64 + 128 - 12316 = 100.
    int index = c < 'A' ? c - 48 : c < 0x80 ? c - 55 : c - 92;
    if (index > 99) {
      // A two-byte name; without its second byte it names nothing.
      index = name.size() >= 3 ? c * 64 + static_cast<unsigned char>(name[2]) - 12316 : -1;
    }
    if (index < 1 || index > kVariableCount) {
      ScriptError(5);
      return;
    }
    if (value.size() > 65536) {
      // Only a large value can take the store past its limit.
      size_t total = value.size();
      // The old value of this variable is about to be replaced, so it does not count.
      for (int i = 1; i <= kVariableCount; ++i)
        if (i != index) total += Engine.Variables[i].size();
      if (total > kMaxVariableBytes) {
        ScriptError(14);
        return;
      }
    }
    Engine.Variables[index] = std::move(value);
    return;
  }
  if (DialogExists() && !Engine.Dialogs->AssignElement(std::string(name), value)) ScriptError(5);
}

void SplitFields(std::string text, std::string_view nameList, char separator) {
  std::string names = UpperCase(nameList);
  size_t next = 0;  // start of the names not taken yet
  while (next < names.size()) {
    size_t a = 0;
    while (a < text.size() && text[a] == ' ') ++a;
    text.erase(0, a);
    size_t end = 0;
    if (!text.empty() && text[0] == '"') {
      end = text.find('"', 1);
      end = end == std::string::npos ? text.size() : end;
    }
    // Searching from the closing quote keeps separators inside quotes: "a,b",c gives a,b and then
    // c.
    end = text.find(separator, end);
    std::string field = TrimBlanks(std::string_view(text).substr(0, end));
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
    // A field that is just one quote mark stays as text.
    if (field.size() > 1 && field[0] == '"') {
      field.erase(0, 1);
      const size_t q = field.find('"');
      if (q != std::string::npos) field.erase(q, 1);
    }
    size_t semi = names.find(';', next);
    if (semi == std::string::npos) semi = names.size();
    const std::string name = names.substr(next, semi - next);
    next = semi + 1;
    if (!name.empty()) AssignVariable(name, field);
  }
}
