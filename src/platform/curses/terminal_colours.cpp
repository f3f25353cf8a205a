#include "platform/curses/terminal_colours.h"

#include <array>

namespace tb {

namespace {

// DOS numbers the colours blue-green-red (bit 0 is blue), ANSI and curses
// red-green-blue (bit 0 is red): the same eight colours in another order.
constexpr std::array<int, 8> kDosToAnsi = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown, shown as the terminal's (dark) yellow
    7,  // light grey
};

}  // namespace

TerminalColours terminalColours(uint8_t attr, int colours) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  TerminalColours t;
  t.blink = (attr & 0x80) != 0;
  bool bright = fg >= 8;
  if (colours < 8) {
    t.fg = 7;
    t.bg = 0;
    t.bold = bright;
    t.reverse = bg == 7;
    return t;
  }
  t.fg = kDosToAnsi[fg & 7];
  t.bg = kDosToAnsi[bg];
  if (bright) {
    if (colours >= 16) {
      t.fg += 8;
    } else {
      t.bold = true;
    }
  }
  return t;
}

}  // namespace tb
