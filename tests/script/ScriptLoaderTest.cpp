// Decoding of compiled scripts: the generator, the symbol permutation, the header, both line
// formats, and the encoder of ravelin-compile as their inverse. Expected bytes were worked out by
// hand from the rules of the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "ravelin-compile/RavelinEncoder.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLoader.h"
#include "script/ScriptRun.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A header as stored: every character c as (47 - c) mod 256.
std::string StoredHeader(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(47 - static_cast<unsigned char>(c));
  return out;
}

TEST(ScriptRandom, DrawsAreTheUpperHalfOfSeedTimesRange) {
  TScriptRandom r{0};
  EXPECT_EQ(r.Next(193), 0u);  // seed 1: 193 >> 32
  EXPECT_EQ(r.Next(100), 3u);  // seed 134775814: 13477581400 >> 32
  EXPECT_EQ(r.Next(6789012), 5845668u);
  EXPECT_EQ(r.Next(1), 0u);

  TScriptRandom s{0};
  s.Next(193);
  s.Next(193);
  s.Next(193);
  EXPECT_EQ(s.Seed, 3698175007u);
  TScriptRandom z{77};
  EXPECT_EQ(z.Next(0), 0u);  // a range of 0 still advances the seed
  EXPECT_EQ(z.Seed, 77u * 134775813u + 1u);
}

TEST(ScriptLoader, SymbolPermutationOfSeed12345) {
  TScriptRandom r{12345};
  TSymbolPermutation p;
  BuildSymbolPermutation(r, p);
  EXPECT_EQ(std::vector<int>(p.begin(), p.begin() + 12),
            (std::vector<int>{74, 55, 15, 108, 123, 66, 86, 14, 5, 178, 188, 62}));
  EXPECT_EQ(std::vector<int>(p.end() - 3, p.end()), (std::vector<int>{87, 140, 20}));
  EXPECT_EQ(r.Seed, 1869943390u);  // exactly 193 draws
  // Every symbol once.
  std::vector<int> sorted(p.begin(), p.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(193);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(sorted, all);
}

TEST(ScriptLoader, HeaderChoosesFormatAndSeed) {
  struct TCase {
    std::string Text;
    TLineFormat Format;
    uint32_t Seed;
  };
  const TCase cases[] = {
      // 12345678 + 90123456 + 42
      {"0404123456789012345600000042"
       "0000",
       TLineFormat::Digit, 102469176u},
      // positions 29-32 need not be digits; the digits run to length - 4
      {"0404123456789012345600000042"
       "ab:x",
       TLineFormat::Digit, 102469176u},
      // shorter than 32: legacy even though it begins with "0404"
      {"0404123456789012345600000042"
       "000",
       TLineFormat::Legacy, 124148807u + 42u},
      // a non-digit before length - 4: legacy with the default key
      {"0404123456789012345600000042"
       "x0000",
       TLineFormat::Legacy, 124148807u + 42u},
      {"Ravelin legacy text 00000007", TLineFormat::Legacy, 124148814u},
      // positions 21-28 that are not an integer count as 0
      {"Ravelin legacy text 0000x007", TLineFormat::Legacy, 124148807u},
      {"short", TLineFormat::Legacy, 124148807u},
      {"", TLineFormat::Legacy, 124148807u},
  };
  for (const TCase& c : cases) {
    const TScriptHeader h = DecodeScriptHeader(StoredHeader(c.Text));
    EXPECT_EQ(h.Text, c.Text);
    EXPECT_EQ(h.Format, c.Format) << c.Text;
    EXPECT_EQ(h.Seed, c.Seed) << c.Text;
  }
}

TEST(ScriptLoader, SplitsAtEveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitScriptText("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitScriptText("a\r\n"), (V{"a"}));
  EXPECT_EQ(SplitScriptText("a\r\n\r\n"), (V{"a", ""}));
  EXPECT_EQ(SplitScriptText("a\n\rb"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitScriptText(""), V{});
  EXPECT_EQ(SplitScriptText(nullptr), V{});
}

TEST(ScriptLoader, LegacyUnfolding) {
  std::string line = "ABC";
  UnfoldLegacyLine(line);
  EXPECT_EQ(line, Bytes({0xF2, 0x8C, 0x8E}));  // ((3 - 65 - 0 - 2) xor 0x32) mod 256 = 0xF2 ...
}

// The digit format: line i draws a = Random(i + length + 1); TAB, and codes above 224, pass.
TEST(ScriptLoader, DecodesDigitFormatBytes) {
  const std::string raw = StoredHeader(
                              "0404123456789012345600000042"
                              "0000") +
                          "\r\n" + "ABC\r\n\tz \r\n" + Bytes({0xE1, 0xFF}) + "\r\n";
  std::vector<std::string> lines = SplitScriptText(raw.c_str());
  DecodeScript(lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Bytes({0x3E, 0x89, 0x5C}));
  EXPECT_EQ(lines[1], Bytes({0x09, 0xCC, 0x70}));
  EXPECT_EQ(lines[2], Bytes({0xE1, 0xFF}));
}

TEST(ScriptLoader, DecodesLegacyFormatBytes) {
  const std::string raw = StoredHeader("Ravelin legacy text 00000007") + "\r\nABC\r\nxyz\r\n";
  std::vector<std::string> lines = SplitScriptText(raw.c_str());
  DecodeScript(lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Bytes({0xF2, 0xDF, 0xB3}));
  EXPECT_EQ(lines[1], Bytes({0x75, 0x6A, 0x31}));
}

TEST(ScriptLoader, LineOrderTakesPartInEachLine) {
  const std::string key = "1111222233334444", seed = "55556666";
  const std::string ab = EncodeDigitScript({"INFO a", "INFO b"}, key, seed);
  const std::string ba = EncodeDigitScript({"INFO b", "INFO a"}, key, seed);
  const auto abLines = SplitScriptText(ab.c_str());
  const auto baLines = SplitScriptText(ba.c_str());
  // Same key and seed, the same line at another index: other bytes.
  EXPECT_NE(abLines[1], baLines[2]);
}

TEST(RavelinEncoder, DigitFormatRoundTripsAndMatchesHandBytes) {
  const std::vector<std::string> lines = {Bytes({0x3E, 0x89, 0x5C}), Bytes({0x09, 0xCC, 0x70}),
                                          Bytes({0xE1, 0xFF})};
  // Encoding the decoded bytes above gives back the stored bytes.
  const std::string compiled = EncodeDigitScript(lines, "1234567890123456", "00000042");
  EXPECT_EQ(compiled, StoredHeader("0404123456789012345600000042"
                                   "0000") +
                          "\r\n" + "ABC\r\n\tz \r\n" + Bytes({0xE1, 0xFF}) + "\r\n");
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != '\r' && c != '\n') all.push_back(static_cast<char>(c));
  const std::vector<std::string> script = {all, "", "INFO x", "  indented"};
  const std::vector<std::string> small = {"INFO x", "", "GOTO y"};
  for (bool legacy : {false, true}) {
    const std::vector<std::string>& source = legacy ? small : script;
    std::vector<std::string> decoded = SplitScriptText(EncodeScript(source, legacy).c_str());
    DecodeScript(decoded);
    EXPECT_EQ(decoded, source);
  }
}

TEST(RavelinEncoder, LegacyLinesHoldNoNulCrOrLf) {
  std::vector<std::string> script;
  for (int i = 0; i < 12; ++i) script.push_back("INFO line " + std::to_string(i) + " of the test");
  const std::string text = EncodeScript(script, true);
  // Lines are only separated by CR LF: exactly one pair per line, header included.
  size_t pairs = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++pairs;
  EXPECT_EQ(pairs, script.size() + 1);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(script.size() + 1));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(script.size() + 1));
  EXPECT_EQ(text.find('\0'), std::string::npos);
  std::vector<std::string> decoded = SplitScriptText(text.c_str());
  EXPECT_EQ(DecodeScriptHeader(decoded[0]).Format, TLineFormat::Legacy);
  DecodeScript(decoded);
  EXPECT_EQ(decoded, script);
}

TEST(RavelinEncoder, RefusesWhatCannotBeStored) {
  EXPECT_THROW(EncodeScript({std::string("a\0b", 3)}, false), EEncodeError);
  EXPECT_THROW(EncodeDigitScript({"x"}, "123", "00000000"), EEncodeError);
  // Far too long for eight seed digits to keep every byte legal.
  EXPECT_THROW(EncodeScript({std::string(5000, 'x')}, true), EEncodeError);
}

TEST(RunScript, EmptyOrMissingScriptEndsQuietly) {
  for (const char* script : {static_cast<const char*>(nullptr), "", "\r\n", "header only"}) {
    ShownBoxes.clear();
    Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) {
      ADD_FAILURE() << "no box expected";
      return 1;
    };
    RunScript(nullptr, script);
  }
}

}  // namespace
