/*
 * Checks the two NRD-535 reply parsers on plain strings, without a port.
 */
#include "radio/families/nrd/nrd_listen.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(SignalRepliesTest, Nrd535SquelchAndMeter) {
  EXPECT_TRUE(nrdSquelchOpen("Q0\r"));
  EXPECT_TRUE(nrdSquelchOpen("xxQ0"));
  EXPECT_FALSE(nrdSquelchOpen("Q1\r"));
  EXPECT_FALSE(nrdSquelchOpen("Q"));
  // The rows cover both ends of the scale, leading noise, a value above 255, missing digits and
  // rounding: 16 - 16/17 becomes 15.
  const std::pair<std::string, int> rows[] = {
      {"M085\r", 11}, {"M000", 16}, {"M255", 1}, {"xM170", 6},
      {"M999", 1},    {"M", 16},    {"M1", 16},  {"M016", 15},
  };
  for (const auto& [reply, level] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(nrdMeterLevel(reply), level);
  }
  EXPECT_EQ(nrdMeterLevel("Q0\r"), std::nullopt);
}

}  // namespace
}  // namespace tb
