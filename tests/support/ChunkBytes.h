#pragma once
// The compressed integer of the data and save files, written and read by the tests on their own,
// so that a test can make or take apart a file the way another writer would.
#include <cstddef>
#include <cstdint>
#include <string>

namespace test_support {

// The value in 7-bit groups, most significant first, bit 7 set on every byte but the last.
inline std::string Ber(int32_t value) {
  auto v = static_cast<uint32_t>(value);
  std::string out(1, static_cast<char>(v & 0x7F));
  for (v >>= 7; v != 0; v >>= 7) out.insert(out.begin(), static_cast<char>((v & 0x7F) | 0x80));
  return out;
}

// The compressed integer at pos, which moves past it.
inline int32_t ReadBer(const std::string& bytes, size_t& pos) {
  uint32_t v = 0;
  unsigned char c;
  do {
    c = static_cast<unsigned char>(bytes.at(pos++));
    v = (v << 7) | (c & 0x7Fu);
  } while (c & 0x80u);
  return static_cast<int32_t>(v);
}

}  // namespace test_support
