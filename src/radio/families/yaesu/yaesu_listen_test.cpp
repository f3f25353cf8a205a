/*
 * Checks the path from raw status reply to value and letter, including replies that are too short
 * or beyond the letter table.
 */
#include "radio/families/yaesu/yaesu_listen.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"

namespace tb {
namespace {

using testing::b;

TEST(SignalRepliesTest, YaesuStatusByteToLetter) {
  struct Row {
    std::string reply;
    std::optional<int> value;
    const char* letter;
  };
  // 06 hex tests the tie at 1.5, and FF hex gives 64, past the last letter.
  const Row rows[] = {
      {b({0, 0, 0x40}), 16, "O"},       {b({0, 0, 0x08}), 2, "A"},
      {b({0, 0, 0x00}), 1, "%"},        {b({0, 0, 0x44}), 17, "P"},
      {b({0, 0, 0xFF}), 64, "%"},       {b({0, 0, 0x06}), 2, "A"},
      {b({0, 0x40}), std::nullopt, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply.size());
    EXPECT_EQ(yaesuStatusValue(row.reply), row.value);
    if (row.value) {
      EXPECT_EQ(yaesuStatusLetter(*row.value), row.letter);
    }
  }
}

}  // namespace
}  // namespace tb
