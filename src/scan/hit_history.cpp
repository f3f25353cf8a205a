/*
 * Draws the stored levels of one record's hits as bars in a window and waits for a key. Closing
 * the window ends the display; the tally is only read.
 */
#include "scan/hit_history.h"

#include <algorithm>

#include "scan/spectrum_chart.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

// Hit k is drawn in column k + 5, so the 75th lies at the screen's edge:
// the chart reaches out to column 80.
constexpr int kHistoryLastColumn = 80;

}  // namespace

void showHitHistory(Shell& sh, const FrequencyFile& file, int record,
                    std::string_view frequencyText) {
  // Checked before the window opens, because the record number indexes the tally table directly.
  if (record < 0 || record >= kTallySlots) {
    return;
  }
  openWindow(sh, 0, 8, 22, 3, 81, true);
  drawChartFrame(sh, kHistoryLastColumn);
  const uint8_t attr = sh.boxAttr();
  sh.screen.printAt(kChartLabelRow, 4, " 0", attr);
  sh.screen.printAt(kChartLabelRow, 22, "17     HITS", attr);
  sh.screen.printAt(kChartLabelRow, 40, "35     HITS", attr);
  sh.screen.printAt(kChartLabelRow, 58, "52", attr);
  sh.screen.printAt(kChartLabelRow, 75, "70 ", attr);
  if (!frequencyText.empty()) {
    sh.screen.printAt(8, 35, frequencyText, attr);
  }
  const RecordTally& tally = file.tallyTable[static_cast<size_t>(record)];
  for (int k = 1; k <= kHitHistoryDepth; ++k) {
    int level = tally[static_cast<size_t>(k)];
    if (level > 0) {
      // Levels above 16 are drawn as 16; zero or less leaves a gap.
      drawChartBar(sh, k + kChartFirstColumn, std::min(level, 16), kBarCell,
                   attr);
    }
  }
  // The status line is held off during the wait, then its earlier setting is restored.
  bool statusOff = sh.statusLineOff;
  sh.statusLineOff = true;
  waitKey(sh);
  sh.statusLineOff = statusOff;
  closeWindow(sh);
}

}  // namespace tb
