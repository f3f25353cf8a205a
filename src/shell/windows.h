#pragma once

#include <string_view>

#include "shell/shell.h"

namespace tb {

constexpr int kMaxWindows = 8;

/// Frame and blank interior; nothing unless rows > 2 and cols > 2. Styles:
/// 1 single, 2 double, 3 double sides, 4 double top and bottom, 5 double
/// with a triangle top-left; any other style fills the rectangle with blanks.
void drawBox(Shell& sh, int row, int col, int rows, int cols, uint8_t attr,
             int style);

/// Pushes a saved window: the rectangle (and the shadow strips on the given
/// side, 1 left, 2 right) is saved, then the box is drawn, growing from its
/// centre when explode is set. Past kMaxWindows the window is still drawn
/// but not saved, so the stack never overruns.
void makeWindow(Shell& sh, int row, int col, int rows, int cols, uint8_t attr,
                int style, int shadow, bool explode);

/// Pops the top window and restores what was under it and its shadow;
/// nothing when no window is open.
void removeWindow(Shell& sh);

/// saved: a window of bottom - top rows and right - left columns in the box
/// colours; otherwise a plain frame over top..bottom, left..right inclusive
/// (with a one-column shadow on the right when shadow is not 0), which also
/// makes the box colours current. Clears singleFrameRequest.
void openWindow(Shell& sh, int shadow, int top, int bottom, int left, int right,
                bool saved);
void closeWindow(Shell& sh);
void closeWindows(Shell& sh, int count = 5);
/// Plain frame over rows 23..25.
void drawBottomBar(Shell& sh);
/// Centres text on line `line` of the top window in its attribute.
void printInTopWindow(Shell& sh, int line, std::string_view text);

/// Prints text in the current colours.
void printAt(Shell& sh, int row, int col, std::string_view text);

}  // namespace tb
