#pragma once
// Turning the compiled script text given to RunScript into plain script lines: the header, the
// two line formats, the symbol permutation and the per-line descrambling.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "script/ScriptEngine.h"

using TSymbolPermutation = std::array<uint8_t, 193>;

enum class TLineFormat { Digit, Legacy };

// The decoded header: its line format and the generator seed it gives.
struct TScriptHeader {
  std::string Text;  // every character c decoded to (47 - c) mod 256
  TLineFormat Format = TLineFormat::Legacy;
  uint32_t Seed = 0;
};

// The line key the legacy format uses in place of header positions 5-20.
inline constexpr const char* kDefaultLineKey = "4862039175528416";

// Splits a text at line ends the way a string list takes its text: CR, LF and CR LF each end a
// line, a final line end adds no empty line, and a NUL ends the text.
std::vector<std::string> SplitScriptText(const char* text);

// Decodes the header line (a raw, still transformed line) and chooses the line format and seed.
TScriptHeader DecodeScriptHeader(const std::string& rawHeader);

// Fills the permutation with 0..192 and shuffles it with draws from Random.
void BuildSymbolPermutation(TScriptRandom& random, TSymbolPermutation& permutation);

// Descrambles one line in place: one draw a = Random(Number + length + 1), then every code from
// 32 to 224 becomes Permutation[(c + a - 32) mod 193] + 32.
void DescrambleLine(TScriptRandom& random, const TSymbolPermutation& permutation, uint32_t number,
                    std::string& line);

// The legacy format's first step on a line: ((L - c - k - 2) xor 0x32) mod 256 at position k.
void UnfoldLegacyLine(std::string& line);

// Decodes a whole compiled script: the first line is the header and is removed; every other line
// is descrambled in place. Uses and leaves Engine.Random and Engine.Permutation as the run needs.
void DecodeScript(std::vector<std::string>& lines);
