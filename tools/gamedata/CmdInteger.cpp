// encode-int and decode-int: the compressed integer by hand.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Command.h"

// Both commands convert between text and the bytes of the BER calls, and refuse text that does not
// parse with TUsageError. Encoding accepts signed and unsigned 32-bit values, so 4294967295 gives
// the same bytes as -1; decoding prints the signed reading.
int RunEncodeInt(const std::vector<std::string>& args) {
  if (args.size() != 1) throw TUsageError{"one number is expected"};
  // strtoll sets errno on overflow but does not clear it, so an old value would fail a good
  // number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(args[0].c_str(), &end, 10);
  if (args[0].empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > UINT32_MAX)
    throw TUsageError{"\"" + args[0] + "\" is not a 32-bit integer"};
  uint8_t buf[5];
  int n = EncodeBerInteger(static_cast<int32_t>(static_cast<uint32_t>(v)), buf);
  for (int i = 0; i < n; ++i) std::printf("%02x", buf[i]);
  std::printf("\n");
  return 0;
}

int RunDecodeInt(const std::vector<std::string>& args) {
  if (args.size() != 1) throw TUsageError{"one hexadecimal byte string is expected"};
  const std::string& hex = args[0];
  if (hex.empty() || hex.size() % 2 != 0)
    throw TUsageError{"an even number of hex digits is expected"};
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    std::string pair = hex.substr(i, 2);
    long b = std::strtol(pair.c_str(), &end, 16);
    // strtol also takes a leading space or sign, so " 5" and "+5" pass the end test and are caught
    // by the first character.
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0])))
      throw TUsageError{"\"" + hex + "\" is not hexadecimal"};
    bytes.push_back(static_cast<uint8_t>(b));
  }
  TReader r(bytes);
  int32_t v = ReadBerInteger(r);
  if (!r.AtEnd()) throw TUsageError{"bytes follow the end of the integer"};
  std::printf("%d\n", v);
  return 0;
}
