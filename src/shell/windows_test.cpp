/*
 * Checks the windows, message box and key legend by comparing cells of the screen buffer, with a
 * fresh rig wherever an earlier drawing could disturb the result. Window tests draw and then look
 * at corners, shadows or the whole restored screen. Message tests queue their keys before the
 * call, because the box reads its answer while it is open.
 */
#include "shell/windows.h"

#include <gtest/gtest.h>

#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/test_support.h"

namespace tb {
namespace {

using testing::ShellRig;

// Neighbouring cells get different letters and attributes, so a restore shifted by one row or
// column would show.
void scribble(ScreenBuffer& s) {
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      s.put(r, c, static_cast<uint8_t>('A' + (r * 7 + c) % 26),
            static_cast<uint8_t>((r + c) & 0x7F));
    }
  }
}

TEST(Windows, OpenAndCloseRestoreTheScreenExactlyWithEveryShadow) {
  for (int shadow : {0, 1, 2}) {
    for (bool explode : {false, true}) {
      ShellRig rig;
      Shell& sh = rig.shell;
      sh.explodeWindows = explode;
      scribble(sh.screen);
      ScreenBuffer before = sh.screen;
      openWindow(sh, shadow, 7, 10, 5, 70, true);
      // Covers columns 3..78, so a left shadow takes columns 1 and 2 and a right one 79 and 80,
      // just inside the screen.
      openWindow(sh, shadow, 2, 24, 3, 79, true);  // nested, near the edge
      // Proves that something was drawn; otherwise the comparison below would pass without testing
      // anything.
      EXPECT_NE(sh.screen.rowText(8), before.rowText(8));
      closeWindows(sh, 5);  // extra closes on an empty stack do nothing
      for (int r = 1; r <= kScreenRows; ++r) {
        for (int c = 1; c <= kScreenCols; ++c) {
          ASSERT_EQ(sh.screen.at(r, c), before.at(r, c))
              << "shadow " << shadow << " at " << r << "," << c;
        }
      }
    }
  }
}

TEST(Windows, SavedWindowIsOneSmallerThanAPlainFrame) {
  ShellRig rig;
  Shell& sh = rig.shell;
  openWindow(sh, 0, 1, 23, 1, 80, false);
  EXPECT_EQ(sh.screen.at(23, 1).ch, 200);  // bottom-left of 23 rows
  ShellRig rig2;
  openWindow(rig2.shell, 0, 1, 23, 1, 80, true);
  EXPECT_EQ(rig2.shell.screen.at(22, 1).ch, 200);  // 22 rows
  // The width is 80 - 1 = 79 columns, so the top right corner stands in column 79.
  EXPECT_EQ(rig2.shell.screen.at(1, 79).ch, 187);
}

TEST(Windows, ShadowIsBlackOnTheRequestedSideAndSingleFrameIsOneShot) {
  ShellRig rig;
  Shell& sh = rig.shell;
  sh.singleFrameRequest = true;
  openWindow(sh, 2, 8, 11, 2, 77, true);  // rows 8..10, columns 2..76
  EXPECT_EQ(sh.screen.at(8, 2).ch, 218);
  // The window ends at column 76, so its shadow takes columns 77 and 78, from row 9 down to row
  // 11.
  EXPECT_EQ(sh.screen.at(9, 77).attr, 0);
  EXPECT_EQ(sh.screen.at(11, 4).attr, 0);
  EXPECT_FALSE(sh.singleFrameRequest);
  openWindow(sh, 1, 12, 15, 10, 20, true);
  // The double corner shows that the single frame was used up by the first window.
  EXPECT_EQ(sh.screen.at(12, 10).ch, 201);
  EXPECT_EQ(sh.screen.at(13, 8).attr, 0);
}

TEST(Windows, BoxesTooSmallDrawNothingAndUnknownStylesFill) {
  ShellRig rig;
  Shell& sh = rig.shell;
  ScreenBuffer before = sh.screen;
  drawBox(sh, 5, 5, 2, 10, 0x1F, 2);
  drawBox(sh, 5, 5, 10, 2, 0x1F, 2);
  EXPECT_EQ(sh.screen.rowText(5), before.rowText(5));
  // The smallest size that draws; style 9 has no frame, so even the corner is blank.
  drawBox(sh, 5, 5, 3, 3, 0x1F, 9);
  EXPECT_EQ(sh.screen.at(5, 5).ch, ' ');
  EXPECT_EQ(sh.screen.at(5, 5).attr, 0x1F);
}

TEST(Messages, MessageBoxReadsTheAnswerAndRestores) {
  ShellRig rig;
  Shell& sh = rig.shell;
  ScreenBuffer before = sh.screen;
  rig.console.type("y");
  showMessage(sh, "Are you S U R E You want to Quit ???");
  EXPECT_EQ(sh.lastKey, "Y");
  EXPECT_EQ(rig.console.bells(), 1);
  EXPECT_EQ(sh.screen.rowText(9), before.rowText(9));

  // With a time-out the key is left waiting and lastKey unchanged.
  sh.messageTimeout = 2;
  rig.console.type("q");
  showMessage(sh, "hello");
  EXPECT_EQ(sh.lastKey, "Y");
  // Cleared after use, so the next message waits for a key again unless the time-out is set anew.
  EXPECT_EQ(sh.messageTimeout, 0);
  // Comes back in small letters, as it was typed, which shows that the message did not take it.
  EXPECT_EQ(readKeyNow(sh), 'q');
}

TEST(Messages, LegendShowsKeysAndLabelsCentred) {
  ShellRig rig;
  Shell& sh = rig.shell;
  sh.colours = Colours{7, 1, 15, 1, 1};
  sh.statusMessage = "Press <ESC> to Exit";
  showKeyLegend(sh);
  // " Press " is dropped (before the first "<"); "ESC" + " to Exit" = 11.
  int start = 35;  // round((80 - 11) / 2) = 34.5 -> 35
  EXPECT_EQ(sh.screen.textAt(25, start, 11), "ESC to Exit");
  // Contrast applies: boxFg 15 is not 7, so keys use textFg + 1 on boxBg.
  EXPECT_EQ(sh.screen.at(25, start).attr, colourAttribute(8, 1));
  EXPECT_EQ(sh.screen.at(25, start + 3).attr, colourAttribute(15, 1));
  EXPECT_TRUE(sh.statusMessage.empty());

  // Without a "<" there is no key to show, and the row is left blank, wiping the legend before it.
  sh.statusMessage = "no keys here";
  showKeyLegend(sh);
  EXPECT_EQ(sh.screen.rowText(25), std::string(80, ' '));
}

}  // namespace
}  // namespace tb
