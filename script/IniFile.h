#pragma once
// Private-profile ini files: "[section]" lines and "key=value" lines below them. Section and key
// names are found ignoring case, the first match wins, and a write changes only the one line it
// must (or adds it), so comments, blank lines and the order of everything else stay as they were.
#include <optional>
#include <string>
#include <string_view>

// The value of Key in the first section named Section of an ini text, as the profile reader gives
// it: blanks around it removed, and one pair of matching quotes around it removed. Nothing when
// the section or the key is missing, or the key's line has no "=".
std::optional<std::string> IniLookup(std::string_view content, std::string_view section,
                                     std::string_view key);

// The ini text with Key of Section set to Value: the key's line is rewritten in place, a missing
// key is added after the section's last line, and a missing section is added at the end. Nothing
// for a name or value that cannot be stored in a line of its own (line breaks, "=" in a key, "]"
// in a section name, a key that would read as a comment or a section, empty names).
std::optional<std::string> IniUpdate(std::string_view content, std::string_view section,
                                     std::string_view key, std::string_view value);

// The platform's private-profile read: the value, or fallback (without trailing blanks) when the
// file, the section or the key is missing, cut to Size - 1 characters.
std::string ReadIniString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view fallback, int size);

// The platform's private-profile write; the file is created when missing and always written
// through a temporary file. True on success.
bool WriteIniString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value);
