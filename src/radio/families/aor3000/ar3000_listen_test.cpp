/*
 * Runs ar3000Letter over replies mixing digits, line ends, lower case and a byte above 7Fh: the
 * last "%" or capital wins, and "Z" reads as "P".
 */
#include "radio/families/aor3000/ar3000_listen.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"

namespace tb {
namespace {

using testing::b;

TEST(SignalRepliesTest, Ar3000LastLetterOrPercent) {
  const std::pair<std::string, std::string> rows[] = {
      {"YK%", "%"},      {"%%G", "G"},          {"\r12\r", ""}, {"", ""},
      {"Y\rA\r\n", "A"}, {"Y\rZ", "P"},         {"q\r", ""},    {"G%", "%"},
      {"YP", "P"},       {b({0xC1, 'C'}), "C"},
  };
  for (const auto& [reply, letter] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(ar3000Letter(reply), letter);
  }
}

}  // namespace
}  // namespace tb
