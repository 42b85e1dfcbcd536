#include "ravelin-compile/RavelinEncoder.h"

#include <cmath>
#include <cstdio>

#include "script/ScriptLoader.h"

namespace {

constexpr const char* kLegacyHeaderText = "Ravelin legacy text ";  // 20 characters

// A header is stored with every character c as (47 - c) mod 256, which is its own inverse.
std::string FoldHeader(std::string text) {
  for (char& c : text) c = static_cast<char>(47 - static_cast<unsigned char>(c));
  return text;
}

bool AllDigits(const std::string& text, size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void CheckLines(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
      throw EEncodeError("line " + std::to_string(i + 1) + " holds a NUL or a line break");
}

struct TInverse {
  std::array<uint8_t, 193> Of{};
  explicit TInverse(const TSymbolPermutation& p) {
    for (int i = 0; i < 193; ++i) Of[p[i]] = static_cast<uint8_t>(i);
  }
};

// The inverse of DescrambleLine for a line whose draw gave A.
char ScrambleChar(const TInverse& inverse, uint32_t a, unsigned char c) {
  if (c < 32 || c > 224) return static_cast<char>(c);
  const uint32_t index = inverse.Of[c - 32];
  return static_cast<char>((index + 193 - a % 193) % 193 + 32);
}

// The inverse of the legacy unfolding at position K of a line of length L.
unsigned char FoldLegacy(uint32_t l, uint32_t k, unsigned char t) {
  return static_cast<unsigned char>((l - k - 2 - (t ^ 0x32u)) & 0xFFu);
}

// The generator seed that a header text gives (the runtime's own reading of it).
uint32_t SeedOf(const std::string& headerText) {
  return DecodeScriptHeader(FoldHeader(headerText)).Seed;
}

uint64_t Fnv1a(const std::vector<std::string>& lines) {
  uint64_t h = 1469598103934665603ull;
  for (const std::string& line : lines) {
    for (unsigned char c : line) h = (h ^ c) * 1099511628211ull;
    h = (h ^ '\n') * 1099511628211ull;
  }
  return h;
}

std::string Digits(uint64_t value, int count) {
  std::string out(static_cast<size_t>(count), '0');
  for (int i = count - 1; i >= 0; --i, value /= 10)
    out[static_cast<size_t>(i)] = char('0' + value % 10);
  return out;
}

}  // namespace

std::string EncodeDigitScript(const std::vector<std::string>& lines, const std::string& key,
                              const std::string& seedPart) {
  if (!AllDigits(key, 16) || !AllDigits(seedPart, 8))
    throw EEncodeError("the key needs 16 digits and the seed part 8");
  CheckLines(lines);
  const std::string header = "0404" + key + seedPart + "0000";
  TScriptRandom random{SeedOf(header)};
  TSymbolPermutation permutation;
  BuildSymbolPermutation(random, permutation);
  const TInverse inverse(permutation);
  std::string out = FoldHeader(header) + "\r\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const uint32_t a = random.Next(static_cast<uint32_t>(i + line.size() + 1));
    for (unsigned char c : line) out.push_back(ScrambleChar(inverse, a, c));
    out += "\r\n";
  }
  return out;
}

namespace {

// Scrambles the lines in the legacy format with the seed part into Out (when given); false as
// soon as a byte would be a NUL, CR or LF.
bool ScrambleLegacy(const std::vector<std::string>& lines, const std::string& seedPart,
                    std::string* out) {
  // The seed is the default key's two halves plus the seed part; the header is folded only for
  // the output.
  static const uint32_t kKeySeed = SeedOf(std::string(kLegacyHeaderText) + "00000000");
  const std::string header = kLegacyHeaderText + seedPart;
  TScriptRandom random{kKeySeed + static_cast<uint32_t>(std::stoul(seedPart))};
  TSymbolPermutation permutation;
  BuildSymbolPermutation(random, permutation);
  const TInverse inverse(permutation);
  if (out) *out = FoldHeader(header) + "\r\n";
  for (const std::string& line : lines) {
    const uint32_t length = static_cast<uint32_t>(line.size());
    const uint32_t n = random.Next(6789012);
    const uint32_t a = random.Next(n + length + 1);
    for (uint32_t k = 0; k < length; ++k) {
      const unsigned char t =
          static_cast<unsigned char>(ScrambleChar(inverse, a, static_cast<unsigned char>(line[k])));
      const unsigned char c = FoldLegacy(length, k, t);
      if (c == 0 || c == '\r' || c == '\n') return false;
      if (out) out->push_back(static_cast<char>(c));
    }
    if (out) *out += "\r\n";
  }
  return true;
}

}  // namespace

std::optional<std::string> EncodeLegacyScript(const std::vector<std::string>& lines,
                                              const std::string& seedPart) {
  if (!AllDigits(seedPart, 8)) throw EEncodeError("the seed part needs 8 digits");
  CheckLines(lines);
  std::string out;
  if (!ScrambleLegacy(lines, seedPart, &out)) return std::nullopt;
  return out;
}

std::string EncodeScript(const std::vector<std::string>& lines, bool legacy) {
  CheckLines(lines);
  const uint64_t hash = Fnv1a(lines);
  if (!legacy) return EncodeDigitScript(lines, Digits(hash, 16), Digits(hash >> 20, 8));

  // A byte the descrambling leaves as it is (below 32, above 224) folds to a value fixed by its
  // position: when that is a forbidden byte no seed helps.
  double scrambled = 0;
  for (const std::string& line : lines) {
    const uint32_t length = static_cast<uint32_t>(line.size());
    for (uint32_t k = 0; k < length; ++k) {
      const unsigned char p = static_cast<unsigned char>(line[k]);
      if (p >= 32 && p <= 224) {
        ++scrambled;
        continue;
      }
      const unsigned char c = FoldLegacy(length, k, p);
      if (c == 0 || c == '\r' || c == '\n')
        throw EEncodeError(
            "a control or high character of this script cannot be stored in the "
            "legacy format; use the digit format");
    }
  }
  // Each scrambled byte folds to one of the three forbidden values with a chance of about 3 in
  // 256: past this many of them the eight seed digits almost surely hold no seed that avoids
  // them all.
  constexpr uint64_t kSeeds = 100000000;
  if (scrambled * std::log(256.0 / 253.0) > std::log(double(kSeeds)) + 3)
    throw EEncodeError(
        "the script is too long for the legacy format (no seed keeps every line "
        "free of NUL, CR and LF bytes); use the digit format");
  const uint64_t first = (hash >> 7) % kSeeds;
  for (uint64_t i = 0; i < kSeeds; ++i) {
    const std::string seed = Digits((first + i) % kSeeds, 8);
    if (ScrambleLegacy(lines, seed, nullptr)) return *EncodeLegacyScript(lines, seed);
  }
  throw EEncodeError(
      "no seed keeps every line of this script free of NUL, CR and LF bytes; "
      "use the digit format");
}
