#pragma once
// Settings files: ini files read the way the platform's private-profile calls read them, and the
// per-user store that stands in for the registry (an ini file under $XDG_CONFIG_HOME).
#include <string>

// The value of key in section of an ini file, or fallback when the file, the section or the key is
// missing. Section and key names ignore ASCII case; blanks around the value and one pair of
// surrounding quotes are removed. The empty section is the part before the first section header.
std::string ReadIniString(const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& fallback);

// Settings files are small: one of more than kSettingsFileLimit bytes, or one that is no regular
// file (a folder, a pipe, a device), is read as a missing one. The message that says so, naming the
// file and what is wrong with it; empty for a file that reads, and for a missing one.
std::string WhyIniFileIsNotRead(const std::string& fileName);

// Sets Key in Section of an ini file, keeping every other line as it was; creates the file, the
// section and the folders above it when missing. Gives false when the file cannot be written, and
// when it is there but cannot be read (it is not replaced by one that holds this key alone).
bool WriteIniString(const std::string& fileName, const std::string& section, const std::string& key,
                    const std::string& value);

// One per-user key of settings, such as "Software\Company\Product". Its values live in
// $XDG_CONFIG_HOME/Company/Product.ini (~/.config when XDG_CONFIG_HOME is unset); values of the key
// itself are those of the empty section. Nothing is cached: every read goes to the file.
class TUserSettings {
 public:
  explicit TUserSettings(const std::string& key);

  std::string ReadString(const std::string& section, const std::string& name,
                         const std::string& fallback = "") const;
  bool WriteString(const std::string& section, const std::string& name, const std::string& value);

  const std::string& FileName() const { return SettingsFile; }

 private:
  std::string SettingsFile;
};
