#include "media/CirrelImage.h"

#include <cstring>
#include <fstream>
#include <istream>

#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"
#include "media/FileUtils.h"

void ReadImage(TBitmap& Bitmap, std::istream& Stream) {
  std::streampos start = Stream.tellg();
  char head[4] = {};
  Stream.read(head, 4);
  Stream.clear();
  Stream.seekg(start);
  if (std::memcmp(head, "\x89PNG", 4) == 0)
    ReadPngImage(Bitmap, Stream);
  else if (std::memcmp(head, "XYZ1", 4) == 0)
    ReadXyzImage(Bitmap, Stream);
  else
    ReadBmpImage(Bitmap, Stream);
  if (Bitmap.Empty()) throw EInvalidGraphic(SInvalidBitmap);
}

void LoadImageFile(TBitmap& Bitmap, const std::string& FileName) {
  std::ifstream file = OpenInputFile(FileName);
  ReadImage(Bitmap, file);
}
