/*
 * Checks that the first character alone sets the level: "7" gives 7, "x" gives 0, an empty reply
 * gives none.
 */
#include "radio/families/aor2500/aor2500_listen.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(SignalRepliesTest, Aor2500MeterFromTheFirstCharacter) {
  EXPECT_EQ(aor2500MeterLevel("7\r"), 7);
  EXPECT_EQ(aor2500MeterLevel("x"), 0);
  EXPECT_EQ(aor2500MeterLevel(""), std::nullopt);
}

}  // namespace
}  // namespace tb
