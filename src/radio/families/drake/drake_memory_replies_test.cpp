// What this family's radios answer to the memory queries, parsed.
#include <gtest/gtest.h>

#include "radio/families/drake/drake_memory.h"

namespace tb {
namespace {

TEST(MemoryReplies, DrakeStatusCharacters) {
  struct Row {
    std::string reply;
    const char* frequency;
    int mode, agc, bandwidth;
  };
  const Row rows[] = {
      {"    0 04   14.2500  MHz\r", "0014.25000", 16, 0, 5},
      {"junk*   1 08    7.1000  MHz\r", "0007.10000", 17, 1, 1},
      {"    3 1:   145.500  mhz\r", "0145.50000", 25, 2, 3},
      {"    > 51    3.3300  MHz\r", "0003.33000", 28, 1, 2},
      {"    < 6;    9.9990  MHz\r", "0009.99900", 27, 0, 4},
      {"    7 ?x    5.0000  MHz\r", "0005.00000", 27, 2, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reply);
    auto rec = parseDrakeMemoryReply(r.reply);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->frequency, r.frequency);
    EXPECT_EQ(rec->mode, r.mode);
    EXPECT_EQ(rec->agc, r.agc);
    EXPECT_EQ(rec->bandwidth, r.bandwidth);
  }
  // "MHZ" too early, or missing: the channel is asked again.
  EXPECT_FALSE(parseDrakeMemoryReply("  14.2500  MHz\r"));
  EXPECT_FALSE(parseDrakeMemoryReply("    0 04   14.2500  \r"));
}

}  // namespace
}  // namespace tb
