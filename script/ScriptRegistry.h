#pragma once
// The registry as scripts see it: root keys, keys below them named by paths with "\", and typed
// values (text, 32-bit number, bytes). Each root lives in a file of its own under the user's
// configuration folder ($XDG_CONFIG_HOME/Tavish/<root>.reg), in a text format that keeps every
// value's type. A change reads, edits and replaces the file under a lock beside it whose wait is
// bounded: a lock that cannot be taken in time fails the change. Key and value names are found
// ignoring case and stored as first written.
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
int RegistryRootKey(std::string_view word);

// A key path: the parts between "\", empty parts left out.
std::vector<std::string> SplitKeyPath(std::string_view key);

bool RegistryKeyExists(int root, std::string_view key);
// Creates the key and every missing key above it.
bool RegistryCreateKey(int root, std::string_view key);
std::optional<TRegistryValue> RegistryReadValue(int root, std::string_view key,
                                                std::string_view name);
// Writes a value; the key is created when missing.
bool RegistryWriteValue(int root, std::string_view key, std::string_view name,
                        const TRegistryValue& value);
bool RegistryDeleteValue(int root, std::string_view key, std::string_view name);
// Deletes a key with its values; a key that still has keys below it is kept (false).
bool RegistryDeleteKey(int root, std::string_view key);
// The names of a key's subkeys or values, or nothing when the key does not exist.
std::optional<std::vector<std::string>> RegistrySubKeys(int root, std::string_view key);
std::optional<std::vector<std::string>> RegistryValueNames(int root, std::string_view key);

// The registry file of a root key.
std::string RegistryFileName(int root);

// The text form of the registry files: one "[key\path]" line per
// key, then a line per value: "name"="text", "name"=dword:8 hex digits, "name"=hex:bytes, or
// "name"=hex(type):bytes for other types; @ names the key's unnamed value. Lines that do not
// read as one of these, and numbers of another size, are left out.
struct TRegistryEntry {
  std::string Key;                  // path with "\"
  std::optional<std::string> Name;  // none: the entry only says that the key exists
  TRegistryValue Value;
};
std::vector<TRegistryEntry> ParseRegistryText(std::string_view text);
std::string FormatRegistryText(const std::vector<TRegistryEntry>& entries);
