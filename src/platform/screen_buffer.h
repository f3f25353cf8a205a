#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

/// One character cell: a byte of the PC character set (code page 437) and a
/// DOS attribute byte (16 x background + foreground, bit 7 = blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

/// The 80x25 text screen every screen draws into. Rows and columns count
/// from 1. Writes outside the screen are clipped, never an error: callers
/// position text by arithmetic and the original display silently dropped
/// what fell off the edge.
class ScreenBuffer {
 public:
  ScreenBuffer();

  /// The cell at (row, col); a blank cell when outside the screen.
  Cell at(int row, int col) const;
  void put(int row, int col, uint8_t ch, uint8_t attr);

  /// Region kit: the five operations every drawing routine is built on.
  void fillRegion(int row, int col, int rows, int cols, uint8_t ch,
                  uint8_t attr);
  void printAt(int row, int col, std::string_view text, uint8_t attr);
  /// Writes text from column (left + right) / 2 - length / 2.
  void printCentred(int row, int left, int right, std::string_view text,
                    uint8_t attr);
  /// Copies a rectangle out (row-major); cells outside the screen are blank.
  std::vector<Cell> saveRegion(int row, int col, int rows, int cols) const;
  /// Copies a rectangle saved by saveRegion back.
  void restoreRegion(int row, int col, int rows, int cols,
                     const std::vector<Cell>& saved);

  /// The 80 character bytes of a row (raw code page 437 bytes).
  std::string rowText(int row) const;
  /// Characters of a row from col, length n.
  std::string textAt(int row, int col, int n) const;

  /// Increases on every change, so a backend can skip unchanged frames.
  uint64_t generation() const { return generation_; }

 private:
  static bool inside(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }
  std::array<Cell, kScreenRows * kScreenCols> cells_;
  uint64_t generation_ = 0;
};

}  // namespace tb
