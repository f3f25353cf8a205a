#pragma once

#include <cstdint>

namespace tb {

/// How a DOS attribute byte shows on a terminal. Colours are ANSI numbers,
/// which are also curses' COLOR_* values: 0 black, 1 red, 2 green, 3 yellow,
/// 4 blue, 5 magenta, 6 cyan, 7 white, 8..15 their bright forms.
struct TerminalColours {
  int fg = 7;
  int bg = 0;
  bool bold = false;     ///< stands in for a bright foreground
  bool reverse = false;  ///< stands in for a light background (no colour)
  bool blink = false;
  bool operator==(const TerminalColours&) const = default;
};

/// The one translation from DOS attributes (16 x background + foreground,
/// bit 7 blink) to terminal colours. `colours` is how many colours the
/// terminal has: with 16 or more, bright foregrounds use colours 8..15;
/// with 8 they use bold; with fewer there is no colour, and the light grey
/// background of the PC's reverse video shows as reverse.
TerminalColours terminalColours(uint8_t attr, int colours);

}  // namespace tb
