#include "script/Variables.h"

#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

const std::string& VariableValue(int Index) {
  static const std::string kEmpty;
  if (Index < 1 || Index > kVariableCount) return kEmpty;
  return Engine.Variables[Index];
}

void AssignVariable(std::string_view Name, const std::string& Value) {
  if (Name.size() >= 2 && Name[0] == '%') {
    const int c = static_cast<unsigned char>(Name[1]);
    int index = c < 'A' ? c - 48 : c < 0x80 ? c - 55 : c - 92;
    if (index > 99) {
      // A two-byte name; without its second byte it names nothing.
      index = Name.size() >= 3 ? c * 64 + static_cast<unsigned char>(Name[2]) - 12316 : -1;
    }
    if (index < 1 || index > kVariableCount) {
      ScriptError(5);
      return;
    }
    if (Value.size() > 65536) {
      // Only a large value can take the store past its limit.
      size_t total = Value.size();
      for (int i = 1; i <= kVariableCount; ++i)
        if (i != index) total += Engine.Variables[i].size();
      if (total > kMaxVariableBytes) {
        ScriptError(14);
        return;
      }
    }
    Engine.Variables[index] = Value;
    return;
  }
  if (DialogExists() && !Engine.Dialogs->AssignElement(std::string(Name), Value)) ScriptError(5);
}

void SplitFields(std::string Text, std::string_view NameList, char Separator) {
  std::string names = UpperCase(NameList);
  size_t next = 0;  // start of the names not taken yet
  while (next < names.size()) {
    size_t a = 0;
    while (a < Text.size() && Text[a] == ' ') ++a;
    Text.erase(0, a);
    size_t end = 0;
    if (!Text.empty() && Text[0] == '"') {
      end = Text.find('"', 1);
      end = end == std::string::npos ? Text.size() : end;
    }
    end = Text.find(Separator, end);
    std::string field = TrimBlanks(std::string_view(Text).substr(0, end));
    Text.erase(0, end == std::string::npos ? Text.size() : end + 1);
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
