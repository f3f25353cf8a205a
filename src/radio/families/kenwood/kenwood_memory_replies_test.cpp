// What this family's radios answer to the memory queries, parsed.
#include <gtest/gtest.h>

#include "radio/families/kenwood/kenwood_memory.h"

namespace tb {
namespace {

TEST(MemoryReplies, KenwoodMemoryRecord) {
  auto reply =
      parseKenwoodReply(KenwoodQueryKind::kMr, "MR0 920014419500031000000000;");
  ASSERT_TRUE(reply);
  FrequencyRecord r = kenwoodMemoryRecord(*reply);
  EXPECT_EQ(r.frequency, "0144.19500");
  EXPECT_EQ(r.mode, 25);
  EXPECT_EQ(r.selected, 0);
  auto open =
      parseKenwoodReply(KenwoodQueryKind::kMr, "MR0 050014412500040000000000;");
  ASSERT_TRUE(open);
  EXPECT_EQ(kenwoodMemoryRecord(*open).selected, 1);
}

}  // namespace
}  // namespace tb
