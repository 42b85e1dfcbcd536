/*
 * Turns one- and two-byte characters of game text into cached 12x12 masks. Glyph is the way in: it
 * compares the stored code page with the game's, drops the cache on a change, and hands a missing
 * character to Make. Make wraps MakeFromFaces, which picks a face and a code in it, so that
 * platform errors leave as Exception. OfKind shares one font, and so one cache, between callers of
 * the same kind.
 */
#include "media/CirrelFont.h"

#include <cstring>

#include "media/HelperUtils.h"
#include "media/RuntimeData.h"
#include "media/SysUtils.h"
#include "platform/BitmapFonts.h"
#include "platform/PlatformError.h"

// A lead byte covers two JIS rows of 94 cells: trails below 0x9F belong to the first, the rest to
// the second. Bytes 0x88 0x9F give row 0x2F, raised to 0x30, and cell 0x21, so 0x3021.
uint16_t ShiftJisToJis(uint8_t lead, uint8_t trail) {
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF))) return 0;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  int row = (lead >= 0xE0 ? lead - 0xC1 : lead - 0x81) * 2 + 0x21;
  int cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x7E;
  } else {
    // Trail 0x7F is skipped by the encoding, so 0x7E and 0x80 are neighbours: cells 0x5F and 0x60.
    cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  return static_cast<uint16_t>(row << 8 | cell);
}

namespace {

// The code point of a character in UTF-32, 0 when the code page does not map it.
uint32_t ToCodePoint(const std::string& bytes, const std::string& page) {
  const std::string wide = ConvertCodePage(bytes, page, "UTF-32LE");
  if (wide.size() < 4 || wide == bytes) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(wide.data());
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

TCirrelFont::TCirrelFont(int kind) {
  try {
    Faces = std::make_unique<BitmapFonts>(kind);
  } catch (const EPlatformError& e) {
    throw Exception(e.what());
  }
}

// Defined here, where BitmapFonts is a complete type, as unique_ptr needs to delete it.
TCirrelFont::~TCirrelFont() = default;

TCirrelFont& TCirrelFont::OfKind(int kind) {
  static std::unique_ptr<TCirrelFont> fonts[2];
  // Kinds other than 0 share the second slot, so the first one asked for decides its faces.
  auto& font = fonts[kind == 0 ? 0 : 1];
  if (!font) font = std::make_unique<TCirrelFont>(kind);
  return *font;
}

void TCirrelFont::ResetForCodePage() {
  CodePage = GameCodePage();
  // Single's old masks may stay, since a false flag makes Glyph redraw them before use.
  SingleMade.fill(false);
  Double.clear();
}

const TCirrelGlyph& TCirrelFont::Glyph(const char* bytes, int count) {
  if (CodePage != GameCodePage()) ResetForCodePage();
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (count < 2) {
    if (!SingleMade[lead]) {
      Make(bytes, 1, Single[lead]);
      // Set after Make, so a character whose drawing raised an exception is tried again.
      SingleMade[lead] = true;
    }
    return Single[lead];
  }
  const uint16_t key = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(bytes[1]));
  auto found = Double.find(key);
  if (found == Double.end()) {
    found = Double.emplace(key, TCirrelGlyph{}).first;
    Make(bytes, 2, found->second);
  }
  return found->second;
}

void TCirrelFont::Make(const char* bytes, int count, TCirrelGlyph& mask) const {
  try {
    MakeFromFaces(bytes, count, mask);
  } catch (const EPlatformError& e) {
    throw Exception(e.what());
  }
}

void TCirrelFont::MakeFromFaces(const char* bytes, int count, TCirrelGlyph& mask) const {
  mask.fill(0);
  const auto b0 = static_cast<uint8_t>(bytes[0]);
  if (CodePage == "CP932") {
    // Shift-JIS maps straight onto the fonts' own codes.
    if (count == 2) {
      if (const uint16_t jis = ShiftJisToJis(b0, static_cast<uint8_t>(bytes[1])))
        Faces->Render(FontFace::Kanji, jis, mask);
    } else if (b0 >= 0x20 && b0 < 0x7F) {
      Faces->Render(FontFace::Latin1, b0, mask);
    } else if (b0 >= 0xA1 && b0 <= 0xDF) {
      Faces->Render(FontFace::Kana, b0, mask);
    }
    return;
  }
  if (count == 1 && b0 >= 0x20 && b0 < 0x7F) {
    Faces->Render(FontFace::Latin1, b0, mask);
    return;
  }
  // Any other code page goes through Unicode: Latin-1 letters from their own face, everything
  // else from the Japanese faces when Shift-JIS holds it.
  const uint32_t code = ToCodePoint(std::string(bytes, count), CodePage);
  if (code >= 0xA0 && code <= 0xFF) {
    Faces->Render(FontFace::Latin1, code, mask);
    return;
  }
  // Unmapped characters, which come back as 0, and control codes keep the blank mask.
  if (code < 0x100) return;
  char utf32[4] = {static_cast<char>(code), static_cast<char>(code >> 8),
                   static_cast<char>(code >> 16), static_cast<char>(code >> 24)};
  const std::string sjis = ConvertCodePage(std::string(utf32, 4), "UTF-32LE", "CP932");
  if (sjis.size() == 1 && static_cast<uint8_t>(sjis[0]) >= 0xA1 &&
      static_cast<uint8_t>(sjis[0]) <= 0xDF)
    Faces->Render(FontFace::Kana, static_cast<uint8_t>(sjis[0]), mask);
  else if (sjis.size() == 2)
    if (const uint16_t jis = ShiftJisToJis(sjis[0], sjis[1]))
      Faces->Render(FontFace::Kanji, jis, mask);
}
