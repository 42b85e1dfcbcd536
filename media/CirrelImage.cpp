#include "media/CirrelImage.h"

#include <cstring>
#include <fstream>
#include <istream>

#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"
#include "media/ErrorReport.h"
#include "media/FileUtils.h"

void ReadImage(TBitmap& bitmap, std::istream& stream) {
  std::streampos start = stream.tellg();
  char head[4] = {};
  stream.read(head, 4);
  stream.clear();
  stream.seekg(start);
  if (std::memcmp(head, "\x89PNG", 4) == 0)
    ReadPngImage(bitmap, stream);
  else if (std::memcmp(head, "XYZ1", 4) == 0)
    ReadXyzImage(bitmap, stream);
  else
    ReadBmpImage(bitmap, stream);
  if (bitmap.Empty()) throw EInvalidGraphic(SInvalidBitmap);
}

void LoadImageFile(TBitmap& bitmap, const std::string& fileName) {
  NamingFile(fileName, [&] {
    std::ifstream file = OpenInputFile(fileName);
    ReadImage(bitmap, file);
  });
}
