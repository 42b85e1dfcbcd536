#pragma once
// Picture files of any of the three kinds, told apart by their first four bytes.
#include <iosfwd>
#include <string>

#include "media/Graphics.h"

// Decodes the picture at the stream's current position: 0x89 "PNG" starts a PNG, "XYZ1" an XYZ1
// image, anything else is read as BMP. Raises the reader's error; a picture that decodes to an
// empty bitmap raises EInvalidGraphic with SInvalidBitmap.
void ReadImage(TBitmap& bitmap, std::istream& stream);

// ReadImage on a file; raises EFOpenError when the file cannot be opened.
void LoadImageFile(TBitmap& bitmap, const std::string& fileName);
