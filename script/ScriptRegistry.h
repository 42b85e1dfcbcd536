#pragma once
// The registry as scripts see it: root keys, keys below them named by paths with "\", and typed
// values (text, 32-bit number, bytes). Each root lives in a file of its own under the user's
// configuration folder ($XDG_CONFIG_HOME/Tavish/<root>.reg), read and written through QSettings
// in a text format that keeps every value's type. Key and value names are found ignoring case
// and stored as first written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum : uint32_t {
  kRegText = 1,  // text, stored with its terminating NUL
  kRegExpandText = 2,
  kRegBinary = 3,
  kRegNumber = 4,  // 32-bit number, little-endian
};

struct TRegistryValue {
  uint32_t Type = kRegText;
  std::string Data;
  bool operator==(const TRegistryValue&) const = default;
};

// "ROOT", "CURUSER", "USERS", "LOCAL", "STATS": the root key's number 0-4; any other word gives
// kBadInteger.
int RegistryRootKey(std::string_view Word);

// A key path: the parts between "\", empty parts left out.
std::vector<std::string> SplitKeyPath(std::string_view Key);

bool RegistryKeyExists(int Root, std::string_view Key);
// Creates the key and every missing key above it.
bool RegistryCreateKey(int Root, std::string_view Key);
std::optional<TRegistryValue> RegistryReadValue(int Root, std::string_view Key,
                                                std::string_view Name);
// Writes a value; the key is created when missing.
bool RegistryWriteValue(int Root, std::string_view Key, std::string_view Name,
                        const TRegistryValue& Value);
bool RegistryDeleteValue(int Root, std::string_view Key, std::string_view Name);
// Deletes a key with its values; a key that still has keys below it is kept (false).
bool RegistryDeleteKey(int Root, std::string_view Key);
// The names of a key's subkeys or values, or nothing when the key does not exist.
std::optional<std::vector<std::string>> RegistrySubKeys(int Root, std::string_view Key);
std::optional<std::vector<std::string>> RegistryValueNames(int Root, std::string_view Key);

// The registry file of a root key.
std::string RegistryFileName(int Root);

// The text form of the registry files, for QSettings and for tests: one "[key\path]" line per
// key, then a line per value: "name"="text", "name"=dword:8 hex digits, "name"=hex:bytes, or
// "name"=hex(type):bytes for other types; @ names the key's unnamed value. Lines that do not
// read as one of these, and numbers of another size, are left out.
struct TRegistryEntry {
  std::string Key;                  // path with "\"
  std::optional<std::string> Name;  // none: the entry only says that the key exists
  TRegistryValue Value;
};
std::vector<TRegistryEntry> ParseRegistryText(std::string_view Text);
std::string FormatRegistryText(const std::vector<TRegistryEntry>& Entries);
