/*
 * Holds the text screen as one flat array and does all drawing through put, which clips and counts
 * real changes. Reads go through at, which answers with a blank cell off the screen, so the loops
 * over regions and text need no bounds checks of their own. Saving and restoring a region rely on
 * both walking the rectangle in the same order.
 */
#include "platform/screen_buffer.h"

namespace tb {

ScreenBuffer::ScreenBuffer() { cells_.fill(Cell{}); }

Cell ScreenBuffer::at(int row, int col) const {
  if (!inside(row, col)) {
    return Cell{};
  }
  // Row-major with 1-based coordinates: row 2, column 3 is index 1 * 80 + 2 = 82.
  return cells_[(row - 1) * kScreenCols + (col - 1)];
}

void ScreenBuffer::put(int row, int col, uint8_t ch, uint8_t attr) {
  if (!inside(row, col)) {
    return;
  }
  Cell& c = cells_[(row - 1) * kScreenCols + (col - 1)];
  // Writing what is already there leaves generation_ alone, so redrawing an identical screen does
  // not count as a change.
  if (c.ch != ch || c.attr != attr) {
    c = Cell{ch, attr};
    ++generation_;
  }
}

void ScreenBuffer::fillRegion(int row, int col, int rows, int cols, uint8_t ch,
                              uint8_t attr) {
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      put(r, c, ch, attr);
    }
  }
}

void ScreenBuffer::printAt(int row, int col, std::string_view text,
                           uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Text never wraps: characters past column 80 are dropped by put, not carried to the next row.
    put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

void ScreenBuffer::printCentred(int row, int left, int right,
                                std::string_view text, uint8_t attr) {
  int len = static_cast<int>(text.size());
  // Floor division, as the original integer arithmetic did for any sign.
  auto floorDiv = [](int a, int b) {
    // Plain division rounds towards zero, so -3 / 2 would give -1; this gives -((3 + 1) / 2) = -2.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  };
  printAt(row, floorDiv(left + right, 2) - floorDiv(len, 2), text, attr);
}

std::vector<Cell> ScreenBuffer::saveRegion(int row, int col, int rows,
                                           int cols) const {
  std::vector<Cell> out;
  // Must come before the reserve, where a negative size cast to size_t would become a huge one.
  if (rows <= 0 || cols <= 0) {
    return out;
  }
  out.reserve(static_cast<size_t>(rows) * cols);
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      out.push_back(at(r, c));
    }
  }
  return out;
}

void ScreenBuffer::restoreRegion(int row, int col, int rows, int cols,
                                 const std::vector<Cell>& saved) {
  size_t i = 0;
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (i >= saved.size()) {
        return;
      }
      // The index also advances for cells off the screen, because saveRegion stored blanks for
      // them; skipping them would shift every later cell.
      const Cell& s = saved[i++];
      put(r, c, s.ch, s.attr);
    }
  }
}

std::string ScreenBuffer::rowText(int row) const {
  return textAt(row, 1, kScreenCols);
}

std::string ScreenBuffer::textAt(int row, int col, int n) const {
  std::string s;
  for (int c = col; c < col + n; ++c) {
    s.push_back(static_cast<char>(at(row, c).ch));
  }
  return s;
}

}  // namespace tb
