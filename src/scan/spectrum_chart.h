#pragma once

// The chart both the spectrum display and the hit-history chart draw in:
// rows 8..21 from column 3, bars in rows 9..19.

#include <cstdint>
#include <string_view>

#include "shell/shell.h"

namespace tb {

/// Rows of bar a chart column has, and the rows it spans.
constexpr int kChartRows = 11;
constexpr int kChartTopRow = 9;
constexpr int kChartBaseRow = 19;
constexpr int kChartAxisRow = 20;
constexpr int kChartLabelRow = 21;
/// Column of the first step; the spectrum's last step column.
constexpr int kChartFirstColumn = 5;
constexpr int kChartLastColumn = 77;

/// Characters of the level labels: position r (1-based) belongs to row r.
inline constexpr std::string_view kLevelLabels = "       + 9 7 5 3 1 0   ";

/// Block characters of the chart.
constexpr uint8_t kBarCell = 178;
constexpr uint8_t kBirdieCell = 'X';

/// Whether the bottom axis has a tick (a label below) in this column.
bool chartTickColumn(int column);
/// The bottom axis character of a column, with its attribute.
void restoreChartAxis(Shell& sh, int column, int lastColumn);
/// Blank chart with its frame: the top line, level labels, left and bottom
/// axes, out to `lastColumn`.
void drawChartFrame(Shell& sh, int lastColumn);
/// One column: `height` rows of `cell` from the base up, blanks above.
void drawChartBar(Shell& sh, int column, int height, uint8_t cell,
                  uint8_t attr);

}  // namespace tb
