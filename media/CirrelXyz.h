#pragma once
// XYZ1 files: "XYZ1", width and height as 16-bit little-endian numbers, then one zlib stream of
// the 768-byte palette (red, green, blue) and the pixel indices, top row first, no padding.
#include <iosfwd>
#include <string>

#include "media/Graphics.h"

extern const char* const SInvalidXyz;  // "Image XYZ non valide"

// Decodes an XYZ1 image into an 8-bit indexed bitmap. The image takes the rest of the stream, so
// it must begin where its stream begins. A stream that inflates to fewer bytes than the image
// needs leaves the rest zero. Raises EInvalidGraphic with SInvalidXyz, or Exception with
// SZlibError when the compressed data is corrupt.
void ReadXyzImage(TBitmap& bitmap, std::istream& stream);
void LoadXyzFile(TBitmap& bitmap, const std::string& fileName);

// Encodes a picture as XYZ1 (deflate at the default level); at most 65535 pixels each way, else
// EInvalidGraphic with SInvalidImageFormat. A 24-bit picture is written from an indexed copy:
// exactly with its own colours when it has no more than 256, else in the nearest colours of a
// 6 x 7 x 6 cube.
void WriteXyzImage(const TBitmap& picture, std::ostream& stream);

// A bitmap that loads and saves itself as XYZ1.
class TCirrelXyz : public TBitmap {
 public:
  void LoadFromStream(std::istream& stream) { ReadXyzImage(*this, stream); }
  void SaveToStream(std::ostream& stream) const { WriteXyzImage(*this, stream); }
  void LoadFromFile(const std::string& fileName) { LoadXyzFile(*this, fileName); }
  void SaveToFile(const std::string& fileName) const;
};
