#include "platform/BitmapFonts.h"

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/PlatformError.h"

struct BitmapFonts::Library {
  FT_Library Handle = nullptr;
  std::array<std::string, 3> Paths;
  std::array<FT_Face, 3> Faces{};  // null until opened

  // Opens a face from its file; raises EPlatformError naming the file and the package.
  void Open(int face);

  ~Library() {
    for (FT_Face face : Faces)
      if (face) FT_Done_Face(face);
    if (Handle) FT_Done_FreeType(Handle);
  }
};

std::string BitmapFonts::FaceFile(FontFace face, int kind) {
  switch (face) {
    case FontFace::Latin1:
      return "shnm6x12a.pcf.gz";
    case FontFace::Kana:
      return "shnm6x12r.pcf.gz";
    case FontFace::Kanji:
      break;
  }
  return kind == 0 ? "shnmk12.pcf.gz" : "shnmk12maru.pcf.gz";
}

namespace {

[[noreturn]] void RaiseMissingFont(FT_Error error, const std::string& path) {
  throw EPlatformError(
      error, "cannot open the font " + path + "; install the Debian package " + kFontPackage);
}

}  // namespace

void BitmapFonts::Library::Open(int face) {
  FT_Face opened = nullptr;
  if (FT_Error error = FT_New_Face(Handle, Paths[face].c_str(), 0, &opened))
    RaiseMissingFont(error, Paths[face]);
  Faces[face] = opened;
  // The fonts carry one character map in their own encoding, which FreeType does not select by
  // itself unless it is Unicode; and one fixed size.
  if (opened->num_charmaps > 0) FT_Set_Charmap(opened, opened->charmaps[0]);
  if (opened->num_fixed_sizes > 0) FT_Select_Size(opened, 0);
}

BitmapFonts::BitmapFonts(int kind, const std::string& folder) : Lib(std::make_unique<Library>()) {
  if (FT_Error error = FT_Init_FreeType(&Lib->Handle))
    throw EPlatformError(error, "FreeType cannot start");
  for (int i = 0; i < 3; ++i) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    Lib->Paths[i] = path + FaceFile(static_cast<FontFace>(i), kind);
  }
  // The half-width faces are small and drawn at once. The double-byte face takes milliseconds to
  // read and many games never draw from it: it is read the first time they do, and for now only
  // found, so that a missing font stops the program at once all the same.
  Lib->Open(static_cast<int>(FontFace::Latin1));
  Lib->Open(static_cast<int>(FontFace::Kana));
  const std::string& kanji = Lib->Paths[static_cast<int>(FontFace::Kanji)];
  if (access(kanji.c_str(), R_OK) != 0) RaiseMissingFont(FT_Err_Cannot_Open_Resource, kanji);
}

BitmapFonts::~BitmapFonts() = default;

bool BitmapFonts::Render(FontFace faceId, uint32_t code, GlyphMask& mask) const {
  mask.fill(0);
  if (!Lib->Faces[static_cast<int>(faceId)]) Lib->Open(static_cast<int>(faceId));
  FT_Face face = Lib->Faces[static_cast<int>(faceId)];
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    const int y = ascent - slot->bitmap_top + row;
    if (y < 0 || y >= 12) continue;
    const unsigned char* bits = bitmap.buffer + row * bitmap.pitch;
    for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
      const int x = slot->bitmap_left + col;
      if (x < 0 || x >= 12) continue;
      const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                           ? (bits[col >> 3] >> (7 - (col & 7))) & 1
                           : bits[col] >= 128;
      mask[y * 12 + x] = ink ? 1 : 0;
    }
  }
  return true;
}
