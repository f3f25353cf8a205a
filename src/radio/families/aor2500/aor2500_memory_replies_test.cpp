// What this family's radios answer to the memory queries, parsed.
#include <gtest/gtest.h>

#include "radio/families/aor2500/aor2500_memory.h"

namespace tb {
namespace {

TEST(MemoryReplies, Aor2500BankDump) {
  std::string dump = std::string("U") + std::string("\x14\x55\x00\x80", 4) +
                     std::string("\x14\x60\x00\x40", 4) +
                     std::string("\x01\x27\x50\x00", 4) +
                     std::string("\x01\x27\x55\x0D", 4) + "\x14\x55";
  auto channels = parseAor2500Bank(dump);
  ASSERT_EQ(channels.size(), 4u);
  EXPECT_EQ(channels[0].frequency, "0145.50000");
  EXPECT_EQ(channels[0].mode, 22);
  EXPECT_EQ(channels[1].frequency, "0146.00000");
  EXPECT_EQ(channels[1].mode, 27);
  EXPECT_EQ(channels[2].frequency, "0012.75000");
  EXPECT_EQ(channels[2].mode, 23);
  // 0Dh repeats the mode before.
  EXPECT_EQ(channels[3].mode, 23);
  EXPECT_TRUE(parseAor2500Bank("U").empty());
  EXPECT_TRUE(parseAor2500Bank("").empty());
}

}  // namespace
}  // namespace tb
