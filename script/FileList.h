#pragma once
// Finding files by name patterns and the listing lines of LIST FILELIST and @FILE.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Entry attributes as scripts know them.
enum : int {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrFolder = 16,
  kAttrArchive = 32,
};

// The option letters of a listing (ParseFileListOptions).
struct TFileListOptions {
  int Attributes = 0;  // search attributes; 0 lists plain files
  bool Recurse = false;
  bool Name = false, Link = false, Size = false, Date = false;
};

TFileListOptions ParseFileListOptions(const std::string& letters);

// One entry a search found.
struct TFoundFile {
  std::string Folder;  // as the pattern gave it, with its trailing "/" ("" for none)
  std::string Name;
  int Attributes = 0;
  int64_t Size = 0;
  int64_t ModifiedTime = 0;  // seconds since the epoch
};

// The entries of a folder that match a pattern's last part: a search by a name with "*" and "?"
// (ignoring case; "*.*" matches every name), names beginning with "." left out, in name order.
// Plain files are always found; folders only with kAttrFolder and other special entries only with
// kAttrSystem in SearchAttributes. A pattern without wildcards finds that one entry.
std::vector<TFoundFile> FindFiles(const std::string& pattern, int searchAttributes);

// True when the name holds a wildcard.
bool HasWildcards(const std::string& name);

// The first entry of a search by Pattern that the options list, or nothing.
std::optional<TFoundFile> FindFirstListed(const std::string& pattern,
                                          const TFileListOptions& options);

// Lists a pattern or folder: a folder name lists all of its entries. Each entry the options
// select is passed to Add, and with the recursion option the search goes on in every folder it
// found, with the same pattern.
void ListFiles(const std::string& patternOrFolder, const TFileListOptions& options,
               const std::function<void(const TFoundFile&)>& add);

// The listing line of an entry (FormatFileListEntry): the selected fields, in the order name,
// link target and description, size, date, joined by the field separator.
std::string FormatFileListEntry(const TFoundFile& file, const TFileListOptions& options);

// A file time (seconds since the epoch) as a local date-time value; with Packed, to the two
// seconds of the packed directory dates. 0 for a time outside the calendar.
double FileTimeToDateTime(int64_t seconds, bool packed = false);
// The reverse; false for a value outside the calendar.
bool DateTimeToFileTime(double value, int64_t& seconds);

// The target and the description of a desktop entry file ("" and "" for any other file).
void ReadLinkFile(const std::string& path, std::string& target, std::string& description);
