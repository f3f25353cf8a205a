// What this family's radios answer to the memory queries, parsed.
#include <gtest/gtest.h>

#include "radio/families/yaesu/yaesu_memory.h"

namespace tb {
namespace {

TEST(MemoryReplies, YaesuMemoryStatus) {
  std::string frg(19, '\0');
  frg[2] = '\x50';
  frg[3] = '\x34';
  frg[4] = '\x16';
  frg[7] = '\x03';
  auto r = parseYaesuMemoryReply(32, frg);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frequency, "0014.55184");
  EXPECT_EQ(r->mode, 27);
  // The FT-840 has the high byte first.
  std::string ft = frg;
  std::swap(ft[2], ft[4]);
  ft[7] = '\x02';
  ft[9] = '\x80';
  auto t = parseYaesuMemoryReply(34, ft);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->frequency, "0014.55184");
  EXPECT_EQ(t->mode, 33);
  ft[9] = '\x40';
  EXPECT_EQ(parseYaesuMemoryReply(34, ft)->mode, 20);
  ft[9] = '\0';
  ft[7] = '\x09';
  EXPECT_EQ(parseYaesuMemoryReply(34, ft)->mode, 16);
  EXPECT_FALSE(parseYaesuMemoryReply(32, frg.substr(0, 9)));
}

}  // namespace
}  // namespace tb
