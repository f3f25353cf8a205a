/*
 * Checks the reading of status and signal replies, and the way from signal value to letter, on
 * hand-made byte strings without a port.
 */
#include "radio/families/optoscan/optoscan_listen.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"

namespace tb {
namespace {

using testing::b;

TEST(SignalRepliesTest, OptoStatusAndSignal) {
  // 0x30 is the squelch bit 0x10 plus the CTCSS bit 0x20; the two FE bytes in front show that the
  // pattern need not start the reply.
  auto s = optoStatus(b({0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x30, 0xFD}));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->squelch);
  EXPECT_TRUE(s->ctcss);
  EXPECT_FALSE(s->dcs);
  EXPECT_FALSE(s->dtmf);
  s = optoStatus(b({0xE0, 0x80, 0x7F, 0x05, 0x42}));
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->squelch);
  EXPECT_TRUE(s->dcs);
  EXPECT_TRUE(s->dtmf);
  EXPECT_FALSE(optoStatus(b({0xE0, 0x80, 0x7F, 0x05})));
  EXPECT_FALSE(optoStatus(b({0xE0, 0x80, 0x7F, 0x06, 0x10})));
  EXPECT_FALSE(optoStatus("         "));

  // The fourth row lacks the second value byte and the fifth has 03 in place of 02, so both give
  // nothing.
  const std::pair<std::string, std::optional<int>> values[] = {
      {b({0xE0, 0x80, 0x15, 0x02, 0x01, 0x23, 0xFD}), 0},
      {b({0x80, 0x15, 0x02, 0x00, 0x2D}), 90},
      {b({0x80, 0x15, 0x02, 0x00, 0x00}), 135},
      {b({0x80, 0x15, 0x02, 0x01}), std::nullopt},
      {b({0x80, 0x15, 0x03, 0x01, 0x23}), std::nullopt},
  };
  for (const auto& [reply, v] : values) {
    SCOPED_TRACE(reply.size());
    EXPECT_EQ(optoSignalValue(reply), v);
  }
  // Raw value, turbo, adjusted value, letter: 74 and 75 lie on either side of the step from O to
  // P, and 91 is past the table.
  const std::tuple<int, bool, int, const char*> letters[] = {
      {0, false, 1, "A"},   {0, true, 2, "A"},    {1, true, 1, "A"},
      {4, false, 4, "B"},   {74, false, 74, "O"}, {75, false, 75, "P"},
      {90, false, 90, "P"}, {91, false, 91, ""},
  };
  for (auto [v, turbo, adjusted, letter] : letters) {
    SCOPED_TRACE(v);
    EXPECT_EQ(optoSignalAdjusted(v, turbo), adjusted);
    EXPECT_EQ(optoSignalLetter(adjusted), letter);
  }
}

}  // namespace
}  // namespace tb
