/*
 * Draws the bare chart and its bars straight into the shell's screen, keeping no state of its own.
 * drawChartFrame lays the background, labels and axes; drawChartBar then fills columns above the
 * bottom axis, and restoreChartAxis repairs single axis cells after something was drawn on them.
 */
#include "scan/spectrum_chart.h"

#include <algorithm>
#include <string>

namespace tb {

namespace {

// Ticks sit under the steps the frequency labels name.
constexpr int kTickColumns[] = {5, 22, 40, 58, 75};

uint8_t tickAttr(const Shell& sh) {
  return colourAttribute(0, sh.colours.boxBg);
}

}  // namespace

bool chartTickColumn(int column) {
  return std::find(std::begin(kTickColumns), std::end(kTickColumns), column) !=
         std::end(kTickColumns);
}

// Columns outside the axis are ignored, so a caller may restore both neighbours of a cell at
// either end.
void restoreChartAxis(Shell& sh, int column, int lastColumn) {
  if (column == kChartFirstColumn - 1) {
    sh.screen.put(kChartAxisRow, column, 192, sh.boxAttr());
  } else if (column >= kChartFirstColumn && column <= lastColumn) {
    if (chartTickColumn(column)) {
      sh.screen.put(kChartAxisRow, column, 197, tickAttr(sh));
    } else {
      sh.screen.put(kChartAxisRow, column, 193, sh.boxAttr());
    }
  }
}

void drawChartFrame(Shell& sh, int lastColumn) {
  const uint8_t attr = sh.boxAttr();
  sh.screen.fillRegion(8, 3, 14, std::min(lastColumn + 2, 80) - 3 + 1, ' ',
                       attr);
  sh.screen.fillRegion(8, 4, 1, lastColumn - 3, 196, attr);
  for (int row = 8; row <= kChartAxisRow; ++row) {
    sh.screen.put(
        row, 3,
        static_cast<uint8_t>(kLevelLabels[static_cast<size_t>(row - 1)]), attr);
    uint8_t axis = row == 8 ? 218 : (row == kChartAxisRow ? 192 : 195);
    sh.screen.put(row, 4, axis, attr);
  }
  for (int col = kChartFirstColumn; col <= lastColumn; ++col) {
    restoreChartAxis(sh, col, lastColumn);
  }
}

void drawChartBar(Shell& sh, int column, int height, uint8_t cell,
                  uint8_t attr) {
  // Bar row n lies on screen row 20 - n, so height 3 fills rows 19 to 17. Heights over 11 fill the
  // column, and a lower bar blanks what a taller one left.
  for (int n = 1; n <= kChartRows; ++n) {
    sh.screen.put(kChartBaseRow + 1 - n, column, height >= n ? cell : ' ',
                  attr);
  }
}

}  // namespace tb
