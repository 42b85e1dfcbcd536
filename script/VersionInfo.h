#pragma once
// The version information of a program file (@VERINFO): the file's type and the version
// strings of its version resource.
#include <cstdint>
#include <string>
#include <vector>

struct TVersionInfo {
  // "PE" or "NE" by the signature at the offset stored at byte 60, "!!" for another signature,
  // "**" when the file cannot be opened, "??" when it cannot be read that far.
  std::string FileType;
  // From the string table of the first language and code page of the translation list; empty
  // when the file has no version resource, no translation list or no such string.
  std::string CompanyName, FileDescription, OriginalFilename, ProductName, FileVersion,
      ProductVersion, LegalCopyright;
};

TVersionInfo ReadVersionInfo(const std::string& fileName);

// The same for the bytes of a file. Every offset the file gives is checked against its size.
TVersionInfo ReadVersionInfoBytes(const std::vector<uint8_t>& bytes);
