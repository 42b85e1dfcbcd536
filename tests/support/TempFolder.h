#pragma once
// A folder of its own below $TMPDIR for one test, removed with everything in it at the end, and
// the small whole-file helpers the suites share.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

using TBytes = std::vector<uint8_t>;

// Writes a whole file, making the folders on the way.
inline void WriteBytes(const std::string& fileName, const TBytes& data) {
  std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline void WriteText(const std::string& fileName, const std::string& text) {
  WriteBytes(fileName, TBytes(text.begin(), text.end()));
}

// A whole file; empty when it cannot be read.
inline TBytes ReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& fileName) {
  TBytes bytes = ReadBytes(fileName);
  return std::string(bytes.begin(), bytes.end());
}

// The folder is "kestrel-<prefix>-XXXXXX" made by mkdtemp, so that tests of one program that
// ctest runs side by side never share one.
class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("kestrel-" + prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    Root = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder, without a trailing delimiter.
  const std::string& Path() const { return Root; }
  // The folder with a trailing delimiter, the form the game's folder settings take.
  std::string Folder() const { return Root + "/"; }
  // A path inside the folder.
  std::string File(const std::string& name) const { return Root + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }

  // Writes a file inside the folder and gives its path.
  std::string Write(const std::string& name, const TBytes& bytes) const {
    WriteBytes(File(name), bytes);
    return File(name);
  }
  std::string WriteText(const std::string& name, const std::string& text) const {
    test_support::WriteText(File(name), text);
    return File(name);
  }

 private:
  std::string Root;
};

}  // namespace test_support
