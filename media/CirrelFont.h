#pragma once
// Masks of the characters of game text: a character is one byte, or two when its first byte is a
// lead byte of the game's code page, and becomes a 12x12 mask (1 ink, 0 background) of the
// bitmap fonts, half-width characters in the left six columns. The bytes are mapped through the
// game's code page: a CP932 game's double-byte character is drawn from the JIS X 0208 face, its
// half-width katakana from the JIS X 0201 face, a CP1252 game's "\xE9" from the ISO 8859-1 face.
// Masks are made once and kept.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class BitmapFonts;

using TCirrelGlyph = std::array<uint8_t, 12 * 12>;

class TCirrelFont {
 public:
  // Opens the faces of a kind (0 Gothic, other rounded). A missing font file raises Exception
  // with a message that names the file and the package to install.
  explicit TCirrelFont(int kind);
  ~TCirrelFont();
  TCirrelFont(const TCirrelFont&) = delete;
  TCirrelFont& operator=(const TCirrelFont&) = delete;

  // The mask of the character of Count (1 or 2) bytes at Bytes; an empty mask for a character
  // the fonts do not hold.
  const TCirrelGlyph& Glyph(const char* bytes, int count);

  // The shared font of a kind, opened on first use.
  static TCirrelFont& OfKind(int kind);

 private:
  // Makes the mask from the faces; a face that cannot be read raises Exception.
  void Make(const char* bytes, int count, TCirrelGlyph& mask) const;
  void MakeFromFaces(const char* bytes, int count, TCirrelGlyph& mask) const;
  void ResetForCodePage();

  std::unique_ptr<BitmapFonts> Faces;
  std::string CodePage;  // the game code page the masks were made for
  std::array<TCirrelGlyph, 256> Single{};
  std::array<bool, 256> SingleMade{};
  std::unordered_map<uint16_t, TCirrelGlyph> Double;
};

// The JIS X 0208 code ((row + 0x20) << 8 | (cell + 0x20)) of a Shift-JIS double-byte character;
// 0 when the bytes are not one.
uint16_t ShiftJisToJis(uint8_t lead, uint8_t trail);
