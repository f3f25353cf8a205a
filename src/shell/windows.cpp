/*
 * Draws framed boxes into the shell's screen buffer and keeps a stack of what they covered.
 * Opening a saved window copies the rectangle with its shadow, pushes it and then draws; closing
 * puts the top copy back, so windows have to be closed in the reverse of the order they were
 * opened. Plain frames skip the stack and stay until something is drawn over them. Apart from the
 * growing effect, which shows each step itself, putting the buffer on the terminal is left to the
 * caller.
 */
#include "shell/windows.h"

#include <algorithm>

namespace tb {

namespace {

struct FrameChars {
  uint8_t tl, top, tr, left, right, bl, bottom, br;
};

// Character codes of the PC's code page 437, one row per style with style 1 first, hence the style
// - 1 in drawBox.
constexpr FrameChars kFrames[] = {
    {218, 196, 191, 179, 179, 192, 196, 217},
    {201, 205, 187, 186, 186, 200, 205, 188},
    {214, 196, 183, 186, 186, 211, 196, 189},
    {213, 205, 184, 179, 179, 212, 205, 190},
    {17, 205, 187, 186, 186, 200, 205, 188},
};

// The rectangle a window saves: the window plus its shadow strips.
void savedRect(const WindowEntry& w, int& top, int& left, int& rows,
               int& cols) {
  // Must cover all that makeWindow paints. A window at column 10, 20 wide and 5 high, with a left
  // shadow is saved from column 8, 22 wide and 6 high.
  switch (w.shadowSide) {
    case 1:
      top = w.top;
      left = w.left - 2;
      rows = w.rows + 1;
      cols = w.cols + 2;
      break;
    case 2:
      top = w.top;
      left = w.left;
      rows = w.rows + 1;
      cols = w.cols + 2;
      break;
    default:
      top = w.top;
      left = w.left;
      rows = w.rows;
      cols = w.cols;
      break;
  }
}

}  // namespace

void drawBox(Shell& sh, int row, int col, int rows, int cols, uint8_t attr,
             int style) {
  ScreenBuffer& s = sh.screen;
  // Checked before the style, so even a blank fill needs 3 by 3; below that the inner sizes rows -
  // 2 and cols - 2 would be 0 or less.
  if (rows <= 2 || cols <= 2) {
    return;
  }
  if (style < 1 || style > 5) {
    s.fillRegion(row, col, rows, cols, ' ', attr);
    return;
  }
  const FrameChars& f = kFrames[style - 1];
  s.put(row, col, f.tl, attr);
  s.put(row, col + cols - 1, f.tr, attr);
  s.put(row + rows - 1, col, f.bl, attr);
  s.put(row + rows - 1, col + cols - 1, f.br, attr);
  s.fillRegion(row, col + 1, 1, cols - 2, f.top, attr);
  s.fillRegion(row + rows - 1, col + 1, 1, cols - 2, f.bottom, attr);
  s.fillRegion(row + 1, col, rows - 2, 1, f.left, attr);
  s.fillRegion(row + 1, col + cols - 1, rows - 2, 1, f.right, attr);
  s.fillRegion(row + 1, col + 1, rows - 2, cols - 2, ' ', attr);
}

void makeWindow(Shell& sh, int row, int col, int rows, int cols, uint8_t attr,
                int style, int shadow, bool explode) {
  WindowEntry w;
  w.top = row;
  w.left = col;
  w.rows = rows;
  w.cols = cols;
  w.attr = attr;
  w.frameStyle = style;
  w.shadowSide = shadow;
  savedRect(w, w.savedTop, w.savedLeft, w.savedRows, w.savedCols);
  if (static_cast<int>(sh.windows.size()) < kMaxWindows) {
    // Copied before drawing, while the screen still shows what the window will cover. w is moved
    // away next, so the drawing below uses the parameters.
    w.saved =
        sh.screen.saveRegion(w.savedTop, w.savedLeft, w.savedRows, w.savedCols);
    sh.windows.push_back(std::move(w));
  }

  if (!explode) {
    drawBox(sh, row, col, rows, cols, attr, style);
  } else {
    // Starts at the centre, zero or one cell across. With 3 rows and 65 columns at column 5, left
    // is 37, right is 38 and step is 4, so the full width is reached in 8 passes.
    int top = row + rows / 2, bottom = row + rows - rows / 2;
    int left = col + cols / 2, right = col + cols - cols / 2;
    int step = std::min(cols / std::max(rows, 1) + 1, 4);
    // The limit ends the loop for a negative size, which would not meet the end test below.
    for (int guard = 0; guard < 200; ++guard) {
      if (top > row) {
        --top;
      }
      if (bottom < row + rows) {
        ++bottom;
      }
      if (left > col) {
        left = std::max(left - step, col);
      }
      if (right < col + cols) {
        right = std::min(right + step, col + cols);
      }
      drawBox(sh, top, left, bottom - top, right - left, attr, style);
      sh.present();
      sh.platform.clock.sleep(0.004);
      if (top == row && bottom == row + rows && left == col &&
          right == col + cols) {
        break;
      }
    }
  }
  // Attribute 0 is black on black. The strips lie one row down and two columns aside, inside the
  // saved rectangle.
  if (shadow == 1) {
    sh.screen.fillRegion(row + 1, col - 2, rows - 1, 2, ' ', 0);
    sh.screen.fillRegion(row + rows, col - 2, 1, cols, ' ', 0);
  } else if (shadow == 2) {
    sh.screen.fillRegion(row + 1, col + cols, rows - 1, 2, ' ', 0);
    sh.screen.fillRegion(row + rows, col + 2, 1, cols, ' ', 0);
  }
}

void removeWindow(Shell& sh) {
  if (sh.windows.empty()) {
    return;
  }
  // w refers into the stack, so the cells must be restored before pop_back destroys them.
  const WindowEntry& w = sh.windows.back();
  sh.screen.restoreRegion(w.savedTop, w.savedLeft, w.savedRows, w.savedCols,
                          w.saved);
  sh.windows.pop_back();
}

void openWindow(Shell& sh, int shadow, int top, int bottom, int left, int right,
                bool saved) {
  int style = sh.singleFrameRequest ? 1 : 2;
  uint8_t attr = sh.boxAttr();
  if (saved) {
    // The far row and column are left out here but included in the plain branch: 7..10 gives 3
    // rows saved, 4 rows plain.
    makeWindow(sh, top, left, bottom - top, right - left, attr, style, shadow,
               sh.explodeWindows);
  } else {
    int height = bottom - top + 1, width = right - left + 1;
    if (shadow != 0) {
      sh.screen.fillRegion(bottom + 1, left + 1, 1, width, ' ', 0);
      sh.screen.fillRegion(top + 1, right + 1, height, 1, ' ', 0);
    }
    drawBox(sh, top, left, height, width, attr, style);
    sh.setColours(sh.colours.boxFg, sh.colours.boxBg);
  }
  sh.singleFrameRequest = false;
}

void closeWindow(Shell& sh) { removeWindow(sh); }

void closeWindows(Shell& sh, int count) {
  for (int i = 0; i < count; ++i) {
    removeWindow(sh);
  }
}

// Three rows is the least height drawBox accepts.
void drawBottomBar(Shell& sh) { openWindow(sh, 0, 23, 25, 1, 79, false); }

void printInTopWindow(Shell& sh, int line, std::string_view text) {
  if (sh.windows.empty()) {
    return;
  }
  const WindowEntry& w = sh.windows.back();
  sh.screen.printCentred(w.top + line, w.left, w.left + w.cols, text, w.attr);
}

// These colours are not set by opening a saved window, so the caller sets them first.
void printAt(Shell& sh, int row, int col, std::string_view text) {
  sh.screen.printAt(row, col, text, sh.currentAttr());
}

}  // namespace tb
