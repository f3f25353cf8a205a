/*
 * Checks the strength read from complete, short, noisy and missing SM replies.
 */
#include "radio/families/kenwood/kenwood_listen.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(SignalRepliesTest, KenwoodMeterFromTheLastTenCharacters) {
  // 0006 gives 3.96 and so 4. A bare "SM" is a level of zero, while a missing "SM" is no level.
  const std::pair<std::string, std::optional<int>> rows[] = {
      {"SM0015;", 10},
      {"SM0006;", 4},
      {"SM0000;", 0},
      {"noise;;SM0030;", 20},
      {"SM15;", 10},
      {"FA0001;", std::nullopt},
      {"SM", 0},
      {"", std::nullopt},
      // An SM further back than ten characters is stale.
      {"SM0015;IF0000000", std::nullopt},
  };
  for (const auto& [reply, level] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(kenwoodMeterLevel(reply), level);
  }
}

}  // namespace
}  // namespace tb
