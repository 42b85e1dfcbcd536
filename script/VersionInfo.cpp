#include "script/VersionInfo.h"

#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "script/ScriptApp.h"

namespace {

// Larger files are not searched for their version resource (their type is still read).
constexpr size_t kMaxFileBytes = size_t(64) << 20;
// Nesting of version blocks deeper than this is not followed.
constexpr int kMaxBlockDepth = 8;

// A bounded view of the file's bytes: every read outside it fails.
class TBytes {
 public:
  explicit TBytes(const std::vector<uint8_t>& data) : D(data) {}
  size_t Size() const { return D.size(); }
  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= D.size() && count <= D.size() - offset;
  }
  std::optional<uint16_t> U16(uint64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<uint16_t>(D[offset] | D[offset + 1] << 8);
  }
  std::optional<uint32_t> U32(uint64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<uint32_t>(D[offset] | D[offset + 1] << 8 | D[offset + 2] << 16 |
                                 static_cast<uint32_t>(D[offset + 3]) << 24);
  }
  const uint8_t* At(uint64_t offset) const { return D.data() + offset; }

 private:
  const std::vector<uint8_t>& D;
};

// A run of bytes of the file that holds a version resource.
struct TSpan {
  uint64_t Offset = 0;
  uint64_t Size = 0;
};

// The version resource of a PE file (the first name and language of type 16).
std::optional<TSpan> PeVersionResource(const TBytes& b, uint64_t header) {
  const auto sections = b.U16(header + 6);
  const auto optionalSize = b.U16(header + 20);
  const auto magic = b.U16(header + 24);
  if (!sections || !optionalSize || !magic) return std::nullopt;
  const uint64_t optional = header + 24;
  const uint64_t directories = optional + (*magic == 0x20B ? 112 : 96);
  const auto count = b.U32(optional + (*magic == 0x20B ? 108 : 92));
  if (!count || *count < 3) return std::nullopt;
  const auto resourceRva = b.U32(directories + 2 * 8);
  if (!resourceRva || *resourceRva == 0) return std::nullopt;

  const uint64_t table = optional + *optionalSize;
  // The file offset of a relative virtual address, through the section that holds it.
  auto fileOffset = [&](uint32_t rva) -> std::optional<uint64_t> {
    for (uint32_t i = 0; i < *sections; ++i) {
      const uint64_t s = table + uint64_t(i) * 40;
      const auto virtualSize = b.U32(s + 8), address = b.U32(s + 12), rawSize = b.U32(s + 16),
                 raw = b.U32(s + 20);
      if (!virtualSize || !address || !rawSize || !raw) return std::nullopt;
      const uint64_t size = std::max(*virtualSize, *rawSize);
      if (rva >= *address && rva - *address < size) return uint64_t(*raw) + (rva - *address);
    }
    return std::nullopt;
  };
  const auto root = fileOffset(*resourceRva);
  if (!root) return std::nullopt;

  // One level of the resource tree: the entry with Id (any entry for a negative Id).
  auto entry = [&](uint64_t directory, long id) -> std::optional<uint32_t> {
    const auto named = b.U16(directory + 12), ids = b.U16(directory + 14);
    if (!named || !ids) return std::nullopt;
    for (uint32_t i = 0; i < uint32_t(*named) + *ids; ++i) {
      const auto name = b.U32(directory + 16 + uint64_t(i) * 8);
      const auto data = b.U32(directory + 20 + uint64_t(i) * 8);
      if (!name || !data) return std::nullopt;
      if (id < 0 || (!(*name & 0x80000000u) && *name == uint32_t(id))) return *data;
    }
    return std::nullopt;
  };
  uint64_t directory = *root;
  for (long id : {16L, -1L, -1L}) {
    const auto next = entry(directory, id);
    if (!next || !(*next & 0x80000000u)) return std::nullopt;
    directory = *root + (*next & 0x7FFFFFFFu);
  }
  // The last level leads to a data entry, not to a directory.
  const auto named = b.U16(directory + 12), ids = b.U16(directory + 14);
  if (!named || !ids || uint32_t(*named) + *ids == 0) return std::nullopt;
  const auto leaf = b.U32(directory + 20);
  if (!leaf || (*leaf & 0x80000000u)) return std::nullopt;
  const auto dataRva = b.U32(*root + *leaf), dataSize = b.U32(*root + *leaf + 4);
  if (!dataRva || !dataSize) return std::nullopt;
  const auto data = fileOffset(*dataRva);
  if (!data || !b.Has(*data, *dataSize)) return std::nullopt;
  return TSpan{*data, *dataSize};
}

// The version resource of an NE file (resource type 0x8010).
std::optional<TSpan> NeVersionResource(const TBytes& b, uint64_t header) {
  const auto tableOffset = b.U16(header + 0x24);
  if (!tableOffset) return std::nullopt;
  uint64_t p = header + *tableOffset;
  const auto shift = b.U16(p);
  if (!shift || *shift > 16) return std::nullopt;
  p += 2;
  // Each type: its id, its count, 4 reserved bytes, then 12 bytes per resource.
  for (int guard = 0; guard < 4096; ++guard) {
    const auto type = b.U16(p), count = b.U16(p + 2);
    if (!type || *type == 0 || !count) return std::nullopt;
    if (*type == 0x8010 && *count > 0) {
      const auto offset = b.U16(p + 8), length = b.U16(p + 10);
      if (!offset || !length) return std::nullopt;
      const uint64_t at = uint64_t(*offset) << *shift, size = uint64_t(*length) << *shift;
      if (!b.Has(at, size)) return std::nullopt;
      return TSpan{at, size};
    }
    p += 8 + uint64_t(*count) * 12;
  }
  return std::nullopt;
}

// A block of a version resource: its key, its value and its children. Wide blocks (PE) carry a
// type word and UTF-16 texts; narrow blocks (NE) have no type word and 8-bit texts.
struct TBlock {
  std::string Key;
  TSpan Value;
  bool TextValue = false;
  std::vector<TBlock> Children;
};

uint64_t Align4(uint64_t offset, uint64_t base) {
  return base + ((offset - base + 3) & ~uint64_t(3));
}

class TBlockReader {
 public:
  TBlockReader(const TBytes& bytes, bool wide) : B(bytes), Wide(wide) {}

  // The text at Offset up to its NUL (or End); the position after the NUL.
  std::string Text(uint64_t offset, uint64_t end, uint64_t* after = nullptr) const {
    std::u16string wide;
    std::string narrow;
    uint64_t p = offset;
    const uint64_t step = Wide ? 2 : 1;
    while (p + step <= end) {
      const uint16_t c = Wide ? *B.U16(p) : B.At(p)[0];
      p += step;
      if (c == 0) break;
      if (Wide)
        wide.push_back(static_cast<char16_t>(c));
      else
        narrow.push_back(static_cast<char>(c));
    }
    if (after) *after = p;
    return Wide
               ? QStringToAnsi(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())))
               : narrow;
  }

  // The block at Offset, which must end by End.
  std::optional<TBlock> Read(uint64_t offset, uint64_t end, int depth) const {
    const auto length = B.U16(offset), valueLength = B.U16(offset + 2);
    if (!length || !valueLength || *length < 4 || offset + *length > end || depth > kMaxBlockDepth)
      return std::nullopt;
    const uint64_t blockEnd = offset + *length;
    TBlock block;
    uint64_t p = offset + 4;
    if (Wide) {
      const auto type = B.U16(p);
      if (!type) return std::nullopt;
      block.TextValue = *type == 1;
      p += 2;
    }
    block.Key = Text(p, blockEnd, &p);
    p = Align4(p, offset);
    // A text value's length counts characters in a wide block.
    const uint64_t valueBytes = Wide && block.TextValue ? uint64_t(*valueLength) * 2 : *valueLength;
    block.Value = {p, std::min<uint64_t>(valueBytes, blockEnd > p ? blockEnd - p : 0)};
    if (!Wide) block.TextValue = true;
    p = Align4(p + block.Value.Size, offset);
    while (p + 4 <= blockEnd) {
      const auto child = Read(p, blockEnd, depth + 1);
      if (!child) break;
      const uint64_t childLength = *B.U16(p);
      block.Children.push_back(*child);
      p = Align4(p + childLength, offset);
    }
    return block;
  }

 private:
  const TBytes& B;
  bool Wide;
};

bool SameKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

const TBlock* Child(const TBlock& parent, const std::string& key) {
  for (const TBlock& c : parent.Children)
    if (SameKey(c.Key, key)) return &c;
  return nullptr;
}

void ReadStrings(const TBytes& b, TSpan resource, bool wide, TVersionInfo& info) {
  const TBlockReader reader(b, wide);
  const auto root = reader.Read(resource.Offset, resource.Offset + resource.Size, 0);
  if (!root) return;
  const TBlock* var = Child(*root, "VarFileInfo");
  const TBlock* translation = var ? Child(*var, "Translation") : nullptr;
  if (!translation || translation->Value.Size < 4) return;
  const uint16_t language = *b.U16(translation->Value.Offset);
  const uint16_t codePage = *b.U16(translation->Value.Offset + 2);
  char key[16];
  std::snprintf(key, sizeof key, "%04X%04X", language, codePage);
  const TBlock* stringInfo = Child(*root, "StringFileInfo");
  const TBlock* table = stringInfo ? Child(*stringInfo, key) : nullptr;
  if (!table) return;
  auto value = [&](const char* name) -> std::string {
    const TBlock* s = Child(*table, name);
    if (!s || !s->TextValue) return {};
    return reader.Text(s->Value.Offset, s->Value.Offset + s->Value.Size);
  };
  info.CompanyName = value("CompanyName");
  info.FileDescription = value("FileDescription");
  info.OriginalFilename = value("OriginalFilename");
  info.ProductName = value("ProductName");
  info.FileVersion = value("FileVersion");
  info.ProductVersion = value("ProductVersion");
  info.LegalCopyright = value("LegalCopyright");
}

}  // namespace

TVersionInfo ReadVersionInfoBytes(const std::vector<uint8_t>& bytes) {
  TVersionInfo info;
  const TBytes b(bytes);
  const auto header = b.U32(60);
  if (!header || !b.Has(*header, 2)) {
    info.FileType = "??";
    return info;
  }
  const std::string_view signature(reinterpret_cast<const char*>(b.At(*header)), 2);
  if (signature == "PE") {
    info.FileType = "PE";
    if (const auto span = PeVersionResource(b, *header)) ReadStrings(b, *span, true, info);
  } else if (signature == "NE") {
    info.FileType = "NE";
    if (const auto span = NeVersionResource(b, *header)) ReadStrings(b, *span, false, info);
  } else {
    info.FileType = "!!";
  }
  return info;
}

TVersionInfo ReadVersionInfo(const std::string& fileName) {
  struct stat st {};
  std::ifstream in;
  if (stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) in.open(fileName, std::ios::binary);
  if (!in.is_open()) {
    TVersionInfo info;
    info.FileType = "**";
    return info;
  }
  std::vector<uint8_t> bytes;
  bytes.resize(static_cast<size_t>(std::clamp<off_t>(st.st_size, 0, kMaxFileBytes)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return ReadVersionInfoBytes(bytes);
}
