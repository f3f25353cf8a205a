/*
 * Runs one table of attribute bytes and colour counts through terminalColours and compares whole
 * results, so a wrong flag fails a row just as a wrong colour does.
 */
#include "platform/curses/terminal_colours.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(TerminalColours, DosToTerminal) {
  struct Case {
    uint8_t attr;
    int colours;
    // The braces fill fg, bg, bold, reverse and blink by position, so the rows depend on the
    // member order of TerminalColours. Take 0x9E with 256 colours: the low four bits are 14,
    // bright brown, giving 3 + 8 = 11; bits 4 to 6 are 1, giving 4; bit 7 sets blink.
    TerminalColours expected;
    const char* what;
  } cases[] = {
      {0x07, 256, {7, 0, false, false, false}, "light grey on black"},
      {0x17, 256, {7, 4, false, false, false}, "DOS 1 is blue, not red"},
      {0x40, 256, {0, 1, false, false, false}, "DOS 4 is red"},
      {0x02, 256, {2, 0, false, false, false}, "green stays green"},
      {0x03, 256, {6, 0, false, false, false}, "DOS 3 is cyan"},
      {0x05, 256, {5, 0, false, false, false}, "magenta stays magenta"},
      {0x06, 256, {3, 0, false, false, false}, "brown is dark yellow"},
      {0x1F, 256, {15, 4, false, false, false}, "bright white, 16 colours"},
      {0x0E, 16, {11, 0, false, false, false}, "yellow is bright brown"},
      {0x09, 16, {12, 0, false, false, false}, "light blue"},
      {0x08, 16, {8, 0, false, false, false}, "dark grey"},
      {0x1F, 8, {7, 4, true, false, false}, "bright white, 8 colours: bold"},
      {0x0C, 8, {1, 0, true, false, false}, "light red, 8 colours"},
      {0x9E, 256, {11, 4, false, false, true}, "blink bit"},
      {0xF0, 256, {0, 7, false, false, true}, "blink with grey background"},
      {0x70, 2, {7, 0, false, true, false}, "no colour: reverse video"},
      {0x1F, 2, {7, 0, true, false, false}, "no colour: bright is bold"},
      {0x87, 2, {7, 0, false, false, true}, "no colour: blink"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalColours(c.attr, c.colours), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tb
