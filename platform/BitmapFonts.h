#pragma once
// The 12-dot bitmap fonts text is drawn with: the Shinonome fonts of the system's X11 font folder,
// read through FreeType. Each glyph comes out as a 12x12 mask, ink 1 and background 0, the cell's
// top row at the font's ascent; half-width faces fill only the left six columns.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

enum class FontFace {
  Latin1,  // 6x12, ISO 8859-1 codes
  Kana,    // 6x12, JIS X 0201 codes (half-width katakana at 0xA1-0xDF)
  Kanji,   // 12x12, JIS X 0208 codes (row + 0x20) * 256 + (cell + 0x20)
};

using GlyphMask = std::array<uint8_t, 12 * 12>;

// Where the font files are.
inline constexpr const char* kFontFolder = "/usr/share/fonts/X11/misc/";
// The Debian package that carries the font files, named in the error when they are missing.
inline constexpr const char* kFontPackage = "xfonts-shinonome";

class BitmapFonts {
 public:
  // Opens the three faces of a kind: 0 the Gothic faces, any other the rounded ones (only the
  // double-byte face has a rounded design; the half-width faces are shared). Raises PlatformError
  // naming the missing file and the package to install when a face cannot be opened.
  // Folder is the font folder, the system's X11 font folder unless given.
  explicit BitmapFonts(int kind, const std::string& folder = kFontFolder);
  ~BitmapFonts();
  BitmapFonts(const BitmapFonts&) = delete;
  BitmapFonts& operator=(const BitmapFonts&) = delete;

  // Writes the glyph of Code into Mask; false (and an empty mask) when the face has no glyph.
  // The double-byte face is read from its file the first time (PlatformError as above when it
  // cannot be).
  bool Render(FontFace face, uint32_t code, GlyphMask& mask) const;

  // The file a face of a kind is read from.
  static std::string FaceFile(FontFace face, int kind);

 private:
  struct Library;
  std::unique_ptr<Library> Lib;
};
