/*
 * Reads and changes single values in ini text. SplitLines cuts the text into classified lines,
 * FindSection and FindKey search them, and IniLookup and IniUpdate build on these without touching
 * the disk; ReadIniString and WriteIniString add the file access. Parsed lines hold views and
 * offsets into the text, not copies, so the text must stay alive and unchanged while they are in
 * use.
 */
#include "script/IniFile.h"

#include <unistd.h>

#include <vector>

#include "script/AtomicFile.h"
#include "script/ScriptUtils.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One line of an ini text. Begin..End is the line without its line end; Next is where the next
// line begins.
struct TIniLine {
  enum Kind { Other, Section, Key } Kind = Other;
  std::string_view Name;
  std::optional<std::string_view> Value;  // a key line without "=" has none
  size_t Begin = 0, End = 0, Next = 0;
};

// For "a=1\r\nb" the first line gets Begin 0, End 3, Next 5 and the second 5, 6, 6. A text that
// ends in a line feed yields no extra empty line.
std::vector<TIniLine> SplitLines(std::string_view text) {
  std::vector<TIniLine> lines;
  size_t at = 0;
  while (at < text.size()) {
    TIniLine line;
    line.Begin = at;
    size_t lf = text.find('\n', at);
    line.Next = lf == std::string_view::npos ? text.size() : lf + 1;
    line.End = lf == std::string_view::npos ? text.size() : lf;
    if (line.End > line.Begin && text[line.End - 1] == '\r') --line.End;
    at = line.Next;
    const std::string_view body = Trim(text.substr(line.Begin, line.End - line.Begin));
    if (body.empty() || body[0] == ';') {
      line.Kind = TIniLine::Other;
    } else if (body[0] == '[') {
      line.Kind = TIniLine::Section;
      // The name runs to the last "]"; a header without one takes the rest of the line.
      const size_t close = body.rfind(']');
      // The count is close - 1 because the name starts at 1: in "[a]b]" close is 4 and the name is
      // "a]b".
      line.Name = Trim(body.substr(1, close == std::string_view::npos ? close : close - 1));
    } else {
      line.Kind = TIniLine::Key;
      const size_t eq = body.find('=');
      // The first "=" splits, so "a=b=c" is key a with value "b=c"; without one, eq is npos and
      // the whole line becomes the name.
      line.Name = Trim(body.substr(0, eq));
      if (eq != std::string_view::npos) line.Value = Trim(body.substr(eq + 1));
    }
    lines.push_back(line);
  }
  return lines;
}

// The lines of the first section of that name: [First, Last) (First is the header), or nothing.
struct TSectionRange {
  size_t First = 0, Last = 0;
};

std::optional<TSectionRange> FindSection(const std::vector<TIniLine>& lines,
                                         std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Kind != TIniLine::Section || !SameText(lines[i].Name, section)) continue;
    size_t j = i + 1;
    while (j < lines.size() && lines[j].Kind != TIniLine::Section) ++j;
    return TSectionRange{i, j};
  }
  return std::nullopt;
}

const TIniLine* FindKey(const std::vector<TIniLine>& lines, TSectionRange range,
                        std::string_view key) {
  for (size_t i = range.First + 1; i < range.Last; ++i)
    if (lines[i].Kind == TIniLine::Key && SameText(lines[i].Name, key)) return &lines[i];
  return nullptr;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> IniLookup(std::string_view content, std::string_view sectionName,
                                     std::string_view keyName) {
  const std::vector<TIniLine> lines = SplitLines(content);
  const auto range = FindSection(lines, Trim(sectionName));
  if (!range) return std::nullopt;
  const TIniLine* key = FindKey(lines, *range, Trim(keyName));
  // A first match without "=" ends the lookup, even if a later line of the section gives the same
  // key a value.
  if (!key || !key->Value) return std::nullopt;
  std::string_view value = *key->Value;
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::optional<std::string> IniUpdate(std::string_view content, std::string_view sectionName,
                                     std::string_view keyName, std::string_view value) {
  const std::string_view section = Trim(sectionName), key = Trim(keyName);
  // Line breaks are looked for in the untrimmed names because Trim drops a trailing carriage
  // return and would hide it.
  if (section.empty() || key.empty() || HasLineBreak(sectionName) || HasLineBreak(keyName) ||
      HasLineBreak(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key[0] == ';' || key[0] == '[')
    return std::nullopt;
  // New lines take the text's own line end: LF when it uses bare LFs, else CR LF.
  const size_t lf = content.find('\n');
  const std::string eol =
      lf != std::string_view::npos && (lf == 0 || content[lf - 1] != '\r') ? "\n" : "\r\n";
  const std::vector<TIniLine> lines = SplitLines(content);
  std::string out;
  const auto range = FindSection(lines, section);
  if (!range) {
    out = content;
    if (!out.empty() && out.back() != '\n') out += eol;
    out.append("[").append(section).append("]").append(eol);
    out.append(key).append("=").append(value).append(eol);
    return out;
  }
  if (const TIniLine* found = FindKey(lines, *range, key)) {
    // The key keeps its spelling; its line becomes key=value.
    out.append(content.substr(0, found->Begin));
    // Only Begin to End is replaced, so the line end survives, while blanks before the key and
    // around the "=" go.
    out.append(found->Name).append("=").append(value);
    out.append(content.substr(found->End));
    return out;
  }
  // After the section's last line that is not blank.
  size_t after = range->First;
  // Passing over trailing blank lines keeps the new key above the gap before the next section.
  // Comment lines count as content, and a section with no content leaves after at its header.
  for (size_t i = range->First + 1; i < range->Last; ++i)
    if (lines[i].End > lines[i].Begin &&
        !Trim(content.substr(lines[i].Begin, lines[i].End - lines[i].Begin)).empty())
      after = i;
  const TIniLine& line = lines[after];
  // Setting b to 2 in "[s]\na=1" gives "[s]\na=1\nb=2\n": the missing line end goes in first, or
  // both keys would share a line.
  out.append(content.substr(0, line.Next));
  if (line.Next == line.Begin || content[line.Next - 1] != '\n') out += eol;  // no line end yet
  out.append(key).append("=").append(value).append(eol);
  out.append(content.substr(line.Next));
  return out;
}

std::string ReadIniString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view fallback, int size) {
  std::string content;
  std::optional<std::string> value;
  if (ReadWholeFile(file, content)) value = IniLookup(content, section, key);
  // A line "key=" yields an empty value, which is returned as it is and not replaced by the
  // fallback.
  if (!value) {
    std::string_view d = fallback;
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    value = std::string(d);
  }
  // A size of 5 leaves room for 4 bytes; 1 or less, negative sizes included, gives an empty
  // string.
  const size_t room = size > 1 ? static_cast<size_t>(size - 1) : 0;
  if (value->size() > room) value->resize(room);
  return *value;
}

bool WriteIniString(const std::string& file, std::string_view section, std::string_view key,
                    std::string_view value) {
  std::string content;
  if (!ReadWholeFile(file, content)) {
    // A missing file starts from empty content, but one that exists and failed to read must not be
    // replaced by a file holding just this key.
    if (access(file.c_str(), F_OK) == 0) return false;  // there, but not readable
    content.clear();
  }
  const auto updated = IniUpdate(content, section, key, value);
  return updated && WriteFileAtomically(file, *updated);
}
