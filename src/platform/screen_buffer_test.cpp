/*
 * Checks the screen buffer's clipping, the rounding of centred text, and that a saved region comes
 * back unchanged. Each test draws on a fresh buffer and reads it back through at, textAt or
 * rowText.
 */
#include "platform/screen_buffer.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(ScreenBuffer, WritesAreClippedAtTheEdges) {
  ScreenBuffer s;
  s.printAt(1, 78, "ABCDE", 0x1F);
  EXPECT_EQ(s.textAt(1, 78, 3), "ABC");
  EXPECT_EQ(s.at(1, 80).attr, 0x1F);
  s.fillRegion(24, 79, 5, 5, 'x', 0x20);
  // Of the 5 x 5 block only rows 24 to 25 and columns 79 to 80 are on screen; substr(78) starts at
  // column 79.
  EXPECT_EQ(s.rowText(25).substr(78), "xx");
  s.printAt(0, 1, "hidden", 0x07);  // row 0 is off screen
  EXPECT_EQ(s.rowText(1).substr(0, 6), std::string(6, ' '));
}

TEST(ScreenBuffer, CentredTextUsesFloorOfTheMidpoint) {
  ScreenBuffer s;
  // (2 + 77) / 2 = 39, minus 4 / 2 = 37.
  s.printCentred(9, 2, 77, "ABCD", 0x07);
  EXPECT_EQ(s.textAt(9, 37, 4), "ABCD");
  s.printCentred(10, 1, 80, "ABC", 0x07);  // 40 - 1 = 39
  EXPECT_EQ(s.textAt(10, 39, 3), "ABC");
}

TEST(ScreenBuffer, SaveAndRestoreRoundTripIncludingAttributes) {
  ScreenBuffer s;
  s.printAt(5, 10, "hello", 0x4E);
  ScreenBuffer before = s;
  auto saved = s.saveRegion(4, 9, 3, 8);
  s.fillRegion(4, 9, 3, 8, 0xDB, 0x00);
  s.restoreRegion(4, 9, 3, 8, saved);
  // Compares the whole screen, not just the rectangle, so a stray write outside it fails too.
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      ASSERT_EQ(s.at(r, c), before.at(r, c)) << r << "," << c;
    }
  }
}

}  // namespace
}  // namespace tb
