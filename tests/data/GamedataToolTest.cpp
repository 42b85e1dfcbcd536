// gamedata's compressed-integer commands, run as a user would run them.
#include <gtest/gtest.h>

#include "RunCommand.h"

namespace {

TEST(GamedataTool, EncodeAndDecodeInt) {
  // 300 is 2 * 128 + 44, hence 82 2c. -1 is encoded as its 32 bits unsigned, which fill five
  // bytes.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "00"}, {"127", "7f"}, {"128", "8100"}, {"300", "822c"}, {"-1", "8fffffff7f"},
  };
  for (const auto& [number, hex] : cases) {
    SCOPED_TRACE(number);
    TCommandResult enc = RunCommand(std::string(GAMEDATA_EXE) + " encode-int " + number);
    EXPECT_EQ(enc.Status, 0);
    EXPECT_EQ(enc.Output, std::string(hex) + "\n");
    TCommandResult dec = RunCommand(std::string(GAMEDATA_EXE) + " decode-int " + hex);
    EXPECT_EQ(dec.Status, 0);
    EXPECT_EQ(dec.Output, std::string(number) + "\n");
  }
}

TEST(GamedataTool, BadArgumentsAreUsageErrors) {
  // In order: no number, not a number, beyond 32 bits, half a byte, not hex, a last byte that
  // announces another, a byte left over after the number, and an unknown command.
  for (const char* args :
       {"encode-int", "encode-int x1", "encode-int 99999999999", "decode-int 8", "decode-int zz",
        "decode-int 81", "decode-int 0000", "no-such-command"}) {
    SCOPED_TRACE(args);
    TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " " + args + " 2>/dev/null");
    EXPECT_NE(r.Status, 0);
  }
}

}  // namespace
