/*
 * Splits a compiled script into lines and decodes them in place. DecodeScript takes the seed and
 * the format from the first line, shuffles the symbol table with the seeded generator and then
 * decodes the other lines. All draws come from the one Engine.Random, so seeding, shuffling and
 * decoding must keep this order, line after line.
 */
#include "script/ScriptLoader.h"

#include <cstring>

#include "script/ScriptUtils.h"

std::vector<std::string> SplitScriptText(const char* text) {
  std::vector<std::string> lines;
  if (!text) return lines;
  const char* p = text;
  while (*p) {
    const char* start = p;
    while (*p && *p != '\n' && *p != '\r') ++p;
    lines.emplace_back(start, p);
    // CR LF is taken as one line end, while two LFs in a row give an empty line between them.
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
long long FieldValue(const std::string& text, size_t from, size_t count) {
  if (from - 1 >= text.size()) return 0;
  return ParseWholeNumber(std::string_view(text).substr(from - 1, count)).value_or(0);
}

}  // namespace

TScriptHeader DecodeScriptHeader(const std::string& rawHeader) {
  TScriptHeader header;
  header.Text = rawHeader;
  // The subtraction wraps as a byte: a raw 255 gives 47 - 255 + 256 = 48, the digit "0".
  for (char& c : header.Text) c = static_cast<char>(47 - static_cast<unsigned char>(c));
  const std::string& h = header.Text;
  bool digits = h.size() >= 32 && h.compare(0, 4, "0404") == 0;
  // The last four characters may be anything; the three number fields end at position 28 and so
  // lie within the checked part of 32 or more characters.
  for (size_t i = 0; digits && i < h.size() - 4; ++i) digits = IsDigit(h[i]);
  header.Format = digits ? TLineFormat::Digit : TLineFormat::Legacy;
  const std::string key = digits ? h.substr(4, 16) : std::string(kDefaultLineKey);
  const long long sum = FieldValue(key, 1, 8) + FieldValue(key, 9, 8) + FieldValue(h, 21, 8);
  header.Seed = static_cast<uint32_t>(sum);
  return header;
}

void BuildSymbolPermutation(TScriptRandom& random, TSymbolPermutation& permutation) {
  for (int i = 0; i < 193; ++i) permutation[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 193; ++i) {
    // Each step takes one of the 193 - i symbols not yet drawn, closes the gap and appends it.
    // With four symbols, drawing place 1 turns 0 1 2 3 into 0 2 3 1, and the next draw chooses
    // among 0 2 3.
    const uint32_t j = random.Next(193 - i);
    const uint8_t taken = permutation[j];
    std::memmove(&permutation[j], &permutation[j + 1], 192 - j);
    permutation[192] = taken;
  }
}

void DescrambleLine(TScriptRandom& random, const TSymbolPermutation& permutation, uint32_t number,
                    std::string& line) {
  // Drawn for an empty line too, which keeps the generator in step for the lines after it.
  const uint32_t a = random.Next(number + static_cast<uint32_t>(line.size()) + 1);
  for (char& ch : line) {
    const unsigned c = static_cast<unsigned char>(ch);
    if (c < 32 || c > 224) continue;
    // With a = 200, code 65 looks up (65 + 200 - 32) % 193 = 40. Results stay within 32 to 224.
    ch = static_cast<char>(permutation[(c + a - 32) % 193] + 32);
  }
}

void UnfoldLegacyLine(std::string& line) {
  const uint32_t length = static_cast<uint32_t>(line.size());
  for (uint32_t k = 0; k < length; ++k) {
    const uint32_t c = static_cast<unsigned char>(line[k]);
    // The unsigned arithmetic may wrap, but only the low byte is kept: length 3, k 0 and code 65
    // give 192, and xor 0x32 makes it 242.
    line[k] = static_cast<char>(((length - c - k - 2) ^ 0x32u) & 0xFFu);
  }
}

void DecodeScript(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const TScriptHeader header = DecodeScriptHeader(lines.front());
  Engine.Random.Seed = header.Seed;
  lines.erase(lines.begin());
  BuildSymbolPermutation(Engine.Random, Engine.Permutation);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (header.Format == TLineFormat::Legacy) {
      UnfoldLegacyLine(lines[i]);
      // This extra draw comes before the one in DescrambleLine; swapping them would change the
      // result.
      const uint32_t n = Engine.Random.Next(6789012);
      DescrambleLine(Engine.Random, Engine.Permutation, n, lines[i]);
    } else {
      // The header is already gone, so the first script line has number 0.
      DescrambleLine(Engine.Random, Engine.Permutation, static_cast<uint32_t>(i), lines[i]);
    }
  }
}
