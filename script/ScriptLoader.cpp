#include "script/ScriptLoader.h"

#include <cstring>

#include "script/ScriptUtils.h"

std::vector<std::string> SplitScriptText(const char* Text) {
  std::vector<std::string> lines;
  if (!Text) return lines;
  const char* p = Text;
  while (*p) {
    const char* start = p;
    while (*p && *p != '\n' && *p != '\r') ++p;
    lines.emplace_back(start, p);
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
  }
  return lines;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Characters From..From+Count-1 (1-based) as far as the text has them, read as an integer;
// 0 when that is not a valid integer.
long long FieldValue(const std::string& Text, size_t From, size_t Count) {
  if (From - 1 >= Text.size()) return 0;
  return ParseWholeNumber(std::string_view(Text).substr(From - 1, Count)).value_or(0);
}

}  // namespace

TScriptHeader DecodeScriptHeader(const std::string& RawHeader) {
  TScriptHeader header;
  header.Text = RawHeader;
  for (char& c : header.Text) c = static_cast<char>(47 - static_cast<unsigned char>(c));
  const std::string& h = header.Text;
  bool digits = h.size() >= 32 && h.compare(0, 4, "0404") == 0;
  for (size_t i = 0; digits && i < h.size() - 4; ++i) digits = IsDigit(h[i]);
  header.Format = digits ? TLineFormat::Digit : TLineFormat::Legacy;
  const std::string key = digits ? h.substr(4, 16) : std::string(kDefaultLineKey);
  const long long sum = FieldValue(key, 1, 8) + FieldValue(key, 9, 8) + FieldValue(h, 21, 8);
  header.Seed = static_cast<uint32_t>(sum);
  return header;
}

void BuildSymbolPermutation(TScriptRandom& Random, TSymbolPermutation& Permutation) {
  for (int i = 0; i < 193; ++i) Permutation[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 193; ++i) {
    const uint32_t j = Random.Next(193 - i);
    const uint8_t taken = Permutation[j];
    std::memmove(&Permutation[j], &Permutation[j + 1], 192 - j);
    Permutation[192] = taken;
  }
}

void DescrambleLine(TScriptRandom& Random, const TSymbolPermutation& Permutation, uint32_t Number,
                    std::string& Line) {
  const uint32_t a = Random.Next(Number + static_cast<uint32_t>(Line.size()) + 1);
  for (char& ch : Line) {
    const unsigned c = static_cast<unsigned char>(ch);
    if (c < 32 || c > 224) continue;
    ch = static_cast<char>(Permutation[(c + a - 32) % 193] + 32);
  }
}

void UnfoldLegacyLine(std::string& Line) {
  const uint32_t length = static_cast<uint32_t>(Line.size());
  for (uint32_t k = 0; k < length; ++k) {
    const uint32_t c = static_cast<unsigned char>(Line[k]);
    Line[k] = static_cast<char>(((length - c - k - 2) ^ 0x32u) & 0xFFu);
  }
}

void DecodeScript(std::vector<std::string>& Lines) {
  if (Lines.empty()) return;
  const TScriptHeader header = DecodeScriptHeader(Lines.front());
  Engine.Random.Seed = header.Seed;
  Lines.erase(Lines.begin());
  BuildSymbolPermutation(Engine.Random, Engine.Permutation);
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (header.Format == TLineFormat::Legacy) {
      UnfoldLegacyLine(Lines[i]);
      const uint32_t n = Engine.Random.Next(6789012);
      DescrambleLine(Engine.Random, Engine.Permutation, n, Lines[i]);
    } else {
      DescrambleLine(Engine.Random, Engine.Permutation, static_cast<uint32_t>(i), Lines[i]);
    }
  }
}
