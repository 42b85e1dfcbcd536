#include "media/CirrelImage.h"

#include <cstring>
#include <fstream>
#include <istream>
#include <list>
#include <mutex>
#include <sstream>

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

namespace {

// Pictures decoded from small files, kept by the files' bytes: a picture read again (one face set
// for every member of the party, the system graphic at each new game) is copied instead of
// decoded. The bytes are the key, so a file changed on disk is decoded afresh.
class TDecodedPictures {
 public:
  // Files up to this size are read whole and looked up; larger ones are decoded as they are read.
  static constexpr std::streamoff kFileLimit = 64 << 10;

  // Whether a picture was decoded from exactly these bytes; it is then copied into `bitmap`.
  bool Find(const std::string& bytes, TBitmap& bitmap) {
    std::lock_guard lock(Mu);
    for (auto it = Entries.begin(); it != Entries.end(); ++it)
      if (it->Bytes == bytes) {
        bitmap = it->Picture;
        Entries.splice(Entries.begin(), Entries, it);  // the latest used first
        return true;
      }
    return false;
  }

  void Keep(std::string bytes, const TBitmap& picture) {
    if (picture.RowBytes() * static_cast<size_t>(picture.Height()) > kPictureLimit) return;
    std::lock_guard lock(Mu);
    Entries.push_front({std::move(bytes), picture});
    if (Entries.size() > kEntries) Entries.pop_back();
  }

 private:
  // At most this many pictures of at most this many bytes each are kept: a few megabytes.
  static constexpr size_t kEntries = 8;
  static constexpr size_t kPictureLimit = size_t{1} << 20;

  struct TEntry {
    std::string Bytes;
    TBitmap Picture;
  };
  std::mutex Mu;
  std::list<TEntry> Entries;
};

TDecodedPictures& DecodedPictures() {
  // Never destroyed: a thread may still load a picture while the process ends.
  static auto* pictures = new TDecodedPictures;
  return *pictures;
}

// The whole file when it is small enough to be looked up; otherwise false, the stream at its
// start.
bool ReadSmallFile(std::ifstream& file, std::string& bytes) {
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.clear();
  file.seekg(0);
  if (size < 0 || size > TDecodedPictures::kFileLimit) return false;
  bytes.resize(static_cast<size_t>(size));
  file.read(bytes.data(), size);
  if (file.gcount() != size) {
    file.clear();
    file.seekg(0);
    return false;
  }
  return true;
}

}  // namespace

void LoadImageFile(TBitmap& bitmap, const std::string& fileName) {
  NamingFile(fileName, [&] {
    std::ifstream file = OpenInputFile(fileName);
    std::string bytes;
    if (!ReadSmallFile(file, bytes)) return ReadImage(bitmap, file);
    if (DecodedPictures().Find(bytes, bitmap)) return;
    std::istringstream in(bytes);
    ReadImage(bitmap, in);
    DecodedPictures().Keep(std::move(bytes), bitmap);
  });
}
