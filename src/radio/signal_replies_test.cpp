/*
 * Pins the mapping between signal levels and letters at its edges: level 20 is held at P, and an
 * unknown letter reads back as level 0.
 */
#include "radio/signal_replies.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(SignalRepliesTest, LevelsLettersAndThresholds) {
  EXPECT_EQ(letterForLevel(1), "A");
  EXPECT_EQ(letterForLevel(16), "P");
  EXPECT_EQ(letterForLevel(20), "P");
  EXPECT_EQ(letterForLevel(0), "%");
  EXPECT_EQ(levelOfLetter("K"), 11);
  EXPECT_EQ(levelOfLetter("%"), 0);
  EXPECT_EQ(levelOfLetter("!"), 0);
  EXPECT_EQ(thresholdLetter(6), "F");
  EXPECT_EQ(thresholdLetter(15), "O");
  EXPECT_EQ(thresholdLetter(0), "");
}

}  // namespace
}  // namespace tb
