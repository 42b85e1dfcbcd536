#include "script/ScriptRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "script/FunctionSupport.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

const char* const kRootWords[] = {"ROOT", "CURUSER", "USERS", "LOCAL", "STATS"};
const char* const kRootFiles[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS",
                                  "HKEY_LOCAL_MACHINE", "HKEY_DYN_DATA"};

// In the settings map a key path is its parts, escaped, joined by "/", and each of its entries
// adds one more part: a value's escaped name, or the marker that makes the key exist by itself.
const QString kKeyMarker = QStringLiteral("%K");
const QString kUnnamed = QStringLiteral("%@");

// Script texts are bytes; each byte is one character here and back.
QString Bytes(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Text(const QString& bytes) {
  return bytes.toLatin1().toStdString();
}

QString EscapePart(std::string_view part) {
  std::string out;
  for (char c : part) {
    if (c == '%')
      out += "%25";
    else if (c == '/')
      out += "%2F";
    else if (c == '\\')
      out += "%5C";
    else
      out += c;
  }
  return Bytes(out);
}

std::string UnescapePart(const QString& part) {
  const std::string in = Text(part);
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
      out += static_cast<char>(std::strtol(in.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

QString EscapeName(std::string_view name) {
  return name.empty() ? kUnnamed : EscapePart(name);
}

std::string UnescapeName(const QString& name) {
  return name == kUnnamed ? std::string() : UnescapePart(name);
}

QByteArray PackValue(const TRegistryValue& v) {
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v.Type >> (8 * i));
  out.append(v.Data.data(), static_cast<qsizetype>(v.Data.size()));
  return out;
}

std::optional<TRegistryValue> UnpackValue(const QVariant& stored) {
  const QByteArray bytes = stored.toByteArray();
  if (bytes.size() < 4) return std::nullopt;
  TRegistryValue v;
  v.Type = 0;
  for (int i = 0; i < 4; ++i) v.Type |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
  v.Data.assign(bytes.constData() + 4, static_cast<size_t>(bytes.size() - 4));
  return v;
}

bool ReadSettings(QIODevice& device, QSettings::SettingsMap& map) {
  const QByteArray all = device.readAll();
  for (const TRegistryEntry& e :
       ParseRegistryText(std::string_view(all.constData(), static_cast<size_t>(all.size())))) {
    QString path;
    for (const std::string& part : SplitKeyPath(e.Key)) path += EscapePart(part) + u'/';
    if (path.isEmpty()) continue;
    if (!e.Name)
      map.insert(path + kKeyMarker, QByteArray());
    else
      map.insert(path + EscapeName(*e.Name), PackValue(e.Value));
  }
  return true;
}

bool WriteSettings(QIODevice& device, const QSettings::SettingsMap& map) {
  std::vector<TRegistryEntry> entries;
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    const QStringList parts = it.key().split(u'/');
    if (parts.size() < 2) continue;
    TRegistryEntry e;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      if (i) e.Key += '\\';
      e.Key += UnescapePart(parts[i]);
    }
    if (parts.back() != kKeyMarker) {
      const auto value = UnpackValue(it.value());
      if (!value) continue;
      e.Name = UnescapeName(parts.back());
      e.Value = *value;
    }
    entries.push_back(std::move(e));
  }
  const std::string text = FormatRegistryText(entries);
  return device.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}

QSettings::Format RegistryFormat() {
  static const QSettings::Format format =
      QSettings::registerFormat(QStringLiteral("reg"), ReadSettings, WriteSettings);
  return format;
}

// One root's file, open for one operation.
class TRootStore {
 public:
  explicit TRootStore(int root)
      : Settings(QString::fromStdString(RegistryFileName(root)), RegistryFormat()) {
    Keys = Settings.allKeys();
  }

  // The stored path ("a/b/") of a key path, each part found ignoring case; with Create, the
  // missing parts are made with the spelling given. Nothing when a part is missing.
  std::optional<QString> Resolve(std::string_view key, bool create) {
    const std::vector<std::string> parts = SplitKeyPath(key);
    if (parts.empty()) return std::nullopt;
    QString path;
    bool exists = true;
    for (const std::string& part : parts) {
      std::optional<QString> found;
      if (exists)
        for (const QString& child : Children(path, true))
          if (SameName(UnescapePart(child), part)) found = child;
      if (!found) {
        if (!create) return std::nullopt;
        exists = false;
        found = EscapePart(part);
      }
      path += *found + u'/';
      if (create && !exists) Settings.setValue(path + kKeyMarker, QByteArray());
    }
    if (create && !Keys.contains(path + kKeyMarker))
      Settings.setValue(path + kKeyMarker, QByteArray());
    return path;
  }

  // The escaped names directly below a stored path: subkeys, or value entries.
  QStringList Children(const QString& path, bool subKeys) const {
    QStringList out;
    for (const QString& k : Keys) {
      if (!k.startsWith(path)) continue;
      const QString rest = k.mid(path.size());
      const qsizetype slash = rest.indexOf(u'/');
      if (subKeys && slash > 0) {
        const QString child = rest.left(slash);
        if (!out.contains(child)) out.push_back(child);
      } else if (!subKeys && slash < 0 && rest != kKeyMarker) {
        out.push_back(rest);
      }
    }
    return out;
  }

  std::optional<QString> FindValue(const QString& path, std::string_view name) const {
    for (const QString& child : Children(path, false))
      if (SameName(UnescapeName(child), name)) return path + child;
    return std::nullopt;
  }

  bool Sync() {
    QDir().mkpath(QFileInfo(Settings.fileName()).absolutePath());
    Settings.sync();
    Keys = Settings.allKeys();
    return Settings.status() == QSettings::NoError;
  }

  static bool SameName(std::string_view a, std::string_view b) {
    return AnsiUpperCase(a) == AnsiUpperCase(b);
  }

  QSettings Settings;
  QStringList Keys;
};

bool ValidRoot(int root) {
  return root >= 0 && root < 5;
}

std::vector<std::string> SortedNames(QStringList escaped, bool values) {
  std::vector<std::string> names;
  for (const QString& n : escaped) names.push_back(values ? UnescapeName(n) : UnescapePart(n));
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return AnsiUpperCase(a) < AnsiUpperCase(b);
  });
  return names;
}

// Quoted text of the registry files: backslash, double quote, CR and LF escaped.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"')
      out.append(1, '\\').append(1, c);
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

// Reads a quoted text at Text[At] (a double quote); At moves past its closing quote.
std::optional<std::string> Unquote(std::string_view text, size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (size_t i = at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      at = i + 1;
      return out;
    }
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

std::optional<std::string> HexBytes(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(',', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string piece = TrimText(text.substr(i, end - i));
    i = end + 1;
    if (piece.empty() && end == text.size() && out.empty()) break;
    if (piece.size() < 1 || piece.size() > 2 ||
        piece.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return std::nullopt;
    out += static_cast<char>(std::strtol(piece.c_str(), nullptr, 16));
  }
  return out;
}

}  // namespace

int RegistryRootKey(std::string_view word) {
  for (int i = 0; i < 5; ++i)
    if (SameText(word, kRootWords[i])) return i;
  return kBadInteger;
}

std::vector<std::string> SplitKeyPath(std::string_view key) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= key.size()) {
    size_t end = key.find('\\', at);
    if (end == std::string_view::npos) end = key.size();
    if (end > at) parts.emplace_back(key.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string RegistryFileName(int root) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string folder = config && *config ? config : std::string(home ? home : "") + "/.config";
  folder += "/Tavish";
  return folder + "/" + kRootFiles[ValidRoot(root) ? root : 1] + ".reg";
}

bool RegistryKeyExists(int root, std::string_view key) {
  return ValidRoot(root) && TRootStore(root).Resolve(key, false).has_value();
}

bool RegistryCreateKey(int root, std::string_view key) {
  if (!ValidRoot(root)) return false;
  TRootStore store(root);
  return store.Resolve(key, true) && store.Sync();
}

std::optional<TRegistryValue> RegistryReadValue(int root, std::string_view key,
                                                std::string_view name) {
  if (!ValidRoot(root)) return std::nullopt;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  if (!path) return std::nullopt;
  const auto entry = store.FindValue(*path, name);
  if (!entry) return std::nullopt;
  return UnpackValue(store.Settings.value(*entry));
}

bool RegistryWriteValue(int root, std::string_view key, std::string_view name,
                        const TRegistryValue& value) {
  if (!ValidRoot(root)) return false;
  TRootStore store(root);
  const auto path = store.Resolve(key, true);
  if (!path) return false;
  const auto entry = store.FindValue(*path, name);
  store.Settings.setValue(entry ? *entry : *path + EscapeName(name), PackValue(value));
  return store.Sync();
}

bool RegistryDeleteValue(int root, std::string_view key, std::string_view name) {
  if (!ValidRoot(root)) return false;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  const auto entry = path ? store.FindValue(*path, name) : std::nullopt;
  if (!entry) return false;
  store.Settings.remove(*entry);
  return store.Sync();
}

bool RegistryDeleteKey(int root, std::string_view key) {
  if (!ValidRoot(root)) return false;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  if (!path || !store.Children(*path, true).isEmpty()) return false;
  for (const QString& child : store.Children(*path, false)) store.Settings.remove(*path + child);
  store.Settings.remove(*path + kKeyMarker);
  return store.Sync();
}

std::optional<std::vector<std::string>> RegistrySubKeys(int root, std::string_view key) {
  if (!ValidRoot(root)) return std::nullopt;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  if (!path) return std::nullopt;
  return SortedNames(store.Children(*path, true), false);
}

std::optional<std::vector<std::string>> RegistryValueNames(int root, std::string_view key) {
  if (!ValidRoot(root)) return std::nullopt;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  if (!path) return std::nullopt;
  return SortedNames(store.Children(*path, false), true);
}

std::vector<TRegistryEntry> ParseRegistryText(std::string_view text) {
  std::vector<TRegistryEntry> entries;
  std::optional<std::string> key;
  size_t at = 0;
  while (at < text.size()) {
    size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(at, lf - at);
    at = lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '[') {
      const size_t close = line.rfind(']');
      key.reset();
      if (close == std::string_view::npos || close < 2) continue;
      key = std::string(line.substr(1, close - 1));
      entries.push_back({*key, std::nullopt, {}});
      continue;
    }
    if (!key) continue;
    TRegistryEntry e{*key, std::nullopt, {}};
    size_t i = 0;
    if (line[0] == '@') {
      e.Name = std::string();
      i = 1;
    } else {
      e.Name = Unquote(line, i);
      if (!e.Name) continue;
    }
    if (i >= line.size() || line[i] != '=') continue;
    const std::string_view data = line.substr(i + 1);
    if (!data.empty() && data[0] == '"') {
      size_t j = i + 1;
      const auto quoted = Unquote(line, j);
      if (!quoted || j != line.size()) continue;
      e.Value = {kRegText, *quoted + '\0'};
    } else if (data.rfind("dword:", 0) == 0) {
      const std::string_view digits = data.substr(6);
      if (digits.size() != 8 ||
          digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        continue;
      const uint32_t n =
          static_cast<uint32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
      e.Value = {kRegNumber, std::string{static_cast<char>(n), static_cast<char>(n >> 8),
                                         static_cast<char>(n >> 16), static_cast<char>(n >> 24)}};
    } else if (data.rfind("hex", 0) == 0) {
      uint32_t type = kRegBinary;
      size_t colon = 3;
      if (data.size() > 3 && data[3] == '(') {
        const size_t close = data.find(')');
        if (close == std::string_view::npos || close == 4) continue;
        const std::string number(data.substr(4, close - 4));
        if (number.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
            number.size() > 8)
          continue;
        type = static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 16));
        colon = close + 1;
      }
      if (colon >= data.size() || data[colon] != ':') continue;
      const auto bytes = HexBytes(data.substr(colon + 1));
      if (!bytes) continue;
      e.Value = {type, *bytes};
    } else {
      continue;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string FormatRegistryText(const std::vector<TRegistryEntry>& entries) {
  // Keys in the order met, each with its values.
  std::vector<std::string> order;
  std::map<std::string, std::vector<const TRegistryEntry*>> byKey;
  for (const TRegistryEntry& e : entries) {
    auto [it, added] = byKey.try_emplace(e.Key);
    if (added) order.push_back(e.Key);
    if (e.Name) it->second.push_back(&e);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out = "REGEDIT4\n";
  for (const std::string& key : order) {
    out += "\n[" + key + "]\n";
    for (const TRegistryEntry* e : byKey[key]) {
      out += e->Name->empty() ? "@" : Quote(*e->Name);
      out += '=';
      const std::string& d = e->Value.Data;
      if (e->Value.Type == kRegText && !d.empty() && d.find('\0') == d.size() - 1) {
        out += Quote(std::string_view(d).substr(0, d.size() - 1));
      } else if (e->Value.Type == kRegNumber && d.size() == 4) {
        char text[16];
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= uint32_t(static_cast<unsigned char>(d[i])) << (8 * i);
        std::snprintf(text, sizeof text, "dword:%08x", n);
        out += text;
      } else {
        if (e->Value.Type == kRegBinary) {
          out += "hex:";
        } else {
          char text[24];
          std::snprintf(text, sizeof text, "hex(%x):", e->Value.Type);
          out += text;
        }
        for (size_t i = 0; i < d.size(); ++i) {
          if (i) out += ',';
          out += kHex[static_cast<unsigned char>(d[i]) >> 4];
          out += kHex[d[i] & 15];
        }
      }
      out += '\n';
    }
  }
  return out;
}
