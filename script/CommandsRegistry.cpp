// REGISTRY, @REGREAD and the registry listings of LIST.
#include "script/Commands.h"
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLists.h"
#include "script/ScriptRegistry.h"
#include "script/ScriptUtils.h"

namespace {

// The root and the key a root word (or DEFAULT) and a key parameter name: DEFAULT is the user's
// root with the per-script key, the key parameter appended. One trailing "\" is dropped.
struct TRegistryPlace {
  int Root = kBadInteger;
  std::string Key;
};

// Raises no error itself. Callers must test Root for kBadInteger before they use the place.
TRegistryPlace Place(const std::string& rootWord, const std::string& key) {
  TRegistryPlace p;
  if (SameText(rootWord, "DEFAULT")) {
    p.Root = RegistryRootKey("CURUSER");
    p.Key = Engine.Settings.RegistryKey + key;
  } else {
    p.Root = RegistryRootKey(rootWord);
    p.Key = key;
  }
  // DEFAULT without a key needs this, since RegistryKey ends in a backslash: "Software\Tools\"
  // becomes "Software\Tools".
  if (!p.Key.empty() && p.Key.back() == '\\') p.Key.pop_back();
  return p;
}

// Lowest byte first, whatever the machine's byte order: 258 becomes 2, 1, 0, 0, and -1 becomes
// four bytes of 255.
std::string NumberData(int value) {
  const uint32_t n = static_cast<uint32_t>(value);
  return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
          static_cast<char>(n >> 24)};
}

// The reverse of NumberData. It reads four bytes unchecked, so the caller must have tested the
// size, as FnRegread does.
int NumberOf(const std::string& data) {
  uint32_t n = 0;
  // Without the cast to unsigned char, a byte of 128 or more could be sign-extended and spoil the
  // higher bytes.
  for (int i = 0; i < 4; ++i) n |= uint32_t(static_cast<unsigned char>(data[i])) << (8 * i);
  return static_cast<int>(n);
}

// Reads the value and the type itself, after CmdRegistry has taken root, key and name. Without a
// type word an existing value keeps its type, and a new one becomes text.
void WriteValue(const TRegistryPlace& place, const std::string& name) {
  const std::string value = NextParameter();
  const std::string typeWord = UpperCase(NextParameter());
  if (Engine.ErrorCode != 0) return;
  uint32_t type = kRegText;
  if (typeWord == "DWORD") {
    type = kRegNumber;
  } else if (typeWord == "BINARY") {
    type = kRegBinary;
  } else if (!typeWord.empty()) {
    ScriptError(14);
    return;
  } else if (const auto old = RegistryReadValue(place.Root, place.Key, name)) {
    type = old->Type;
  }
  TRegistryValue v{type, {}};
  switch (type) {
    case kRegText:
      // The closing NUL is stored as part of the data; FnRegread cuts the text there again.
      v.Data = value + '\0';
      break;
    case kRegNumber: {
      const int n = StrToIntCode(value);
      if (n == kBadInteger) {
        ScriptError(14);
        return;
      }
      v.Data = NumberData(n);
      break;
    }
    case kRegBinary: {
      // Byte values joined by the field separator, as many as the registry buffer holds.
      const char separator = Engine.Settings.FieldSeparator;
      size_t at = 0;
      // With "|" as separator, "1|2|255" gives the bytes 1, 2 and 255. Once the buffer size is
      // reached, the remaining fields are neither checked nor written.
      while (at <= value.size() &&
             v.Data.size() < static_cast<size_t>(Engine.Settings.RegistryBuffer)) {
        size_t end = value.find(separator, at);
        if (end == std::string::npos) end = value.size();
        const int byte = StrToIntCode(value.substr(at, end - at));
        at = end + 1;
        if (byte < 0 || byte > 255) {
          ScriptError(14);
          return;
        }
        v.Data += static_cast<char>(byte);
      }
      break;
    }
    // Reached when no type word was given and the existing value has a type not handled above,
    // such as kRegExpandText.
    default:
      ScriptError(14);
      return;
  }
  Engine.OkFlag = RegistryWriteValue(place.Root, place.Key, name, v);
}

// An empty name deletes the key itself rather than a value; with DEFAULT and no key parameter that
// is the whole per-script key.
void DeleteValue(const TRegistryPlace& place, const std::string& name) {
  Engine.OkFlag = name.empty() ? RegistryDeleteKey(place.Root, place.Key)
                               : RegistryDeleteValue(place.Root, place.Key, name);
}

using TRegistryCommand = TSubCommand<const TRegistryPlace&, const std::string&>;

constexpr TRegistryCommand kRegistryRows[] = {{"WRITE", WriteValue}, {"DELETE", DeleteValue}};
constexpr auto kRegistryCommands = KeywordTable("WRITEDELETE", kRegistryRows);

}  // namespace

void CmdRegistry() {
  const TRegistryCommand* command = ReadSubCommand(kRegistryCommands);
  if (!command) return;
  const std::string root = RequiredParameter();
  const std::string key = NextParameter();
  const std::string name = NextParameter();
  if (Engine.ErrorCode != 0) return;
  // Only DEFAULT may come without a key, because it brings the per-script key along.
  if (!SameText(root, "DEFAULT") && key.empty()) {
    ScriptError(2);
    return;
  }
  const TRegistryPlace at = Place(root, key);
  if (at.Root == kBadInteger) {
    ScriptError(14);
    return;
  }
  command->Run(at, name);
}

std::string FnRegread() {
  const std::string root = NextArgument();
  const std::string key = NextArgument();
  const std::string name = NextArgument();
  const std::string fallback = NextArgument();
  const TRegistryPlace at = Place(root, key);
  if (at.Root == kBadInteger || (key.empty() && !SameText(root, "DEFAULT"))) {
    ScriptError(11);
    return {};
  }
  const auto value = RegistryReadValue(at.Root, at.Key, name);
  // A value larger than the registry buffer, of a size its type cannot have, or of a type a
  // script cannot read gives the default.
  Engine.OkFlag = false;
  // The fallback is returned with OkFlag false, so a script can tell it from a stored value with
  // the same text.
  if (!value || value->Data.size() > static_cast<size_t>(Engine.Settings.RegistryBuffer))
    return fallback;
  const std::string& d = value->Data;
  switch (value->Type) {
    case kRegText:
    case kRegExpandText:
      Engine.OkFlag = true;
      // Data without a NUL is returned whole, since substr takes npos as the rest of the text.
      return d.substr(0, d.find('\0'));
    case kRegNumber:
      if (d.size() != 4) return fallback;
      Engine.OkFlag = true;
      return IntToVarText(NumberOf(d));
    case kRegBinary: {
      Engine.OkFlag = true;
      TFieldList bytes;
      // The cast keeps bytes in the range 0 to 255; a signed char would turn 255 into -1.
      for (char c : d) bytes.Add(static_cast<unsigned char>(c));
      return bytes.Text();
    }
    default:
      return fallback;
  }
}

// Shared by REGKEYS and REGVALS. The names are added to the items already there, and the position
// is not reset.
void ListRegistryNames(TListRef& list, bool values) {
  const std::string root = RequiredParameter();
  const std::string key = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  const TRegistryPlace at = Place(root, key);
  if (at.Root == kBadInteger) {
    ScriptError(14);
    return;
  }
  const auto names =
      values ? RegistryValueNames(at.Root, at.Key) : RegistrySubKeys(at.Root, at.Key);
  // No result means the names could not be read and clears OkFlag; a key that merely has no names
  // adds nothing and is no failure.
  if (!names) {
    Engine.OkFlag = false;
    return;
  }
  std::vector<std::string> items;
  // Names that do not fit the registry buffer (with their NUL) are not listed.
  for (const std::string& n : *names)
    if (n.size() < static_cast<size_t>(Engine.Settings.RegistryBuffer)) items.push_back(n);
  list.AddAll(items);
}
