/*
 * Draws a scan's signal levels or hit counts as a bar chart, one column per step, and keeps the
 * tallies behind it. Hits and readings enter through countHit and updateSpectrumCell: both store
 * the level, the first also counts, and the second repaints one column. The drawing, scrolling,
 * erasing and printing code share one SpectrumDisplay, in which windowStart selects the steps and
 * spectrumView the value. redrawSpectrum paints everything from that state and does not test
 * spectrumShown itself, so its callers change the state first and call it only while the window is
 * open.
 */
#include "scan/spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scan/spectrum_chart.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/printer_check.h"
#include "shell/windows.h"

namespace tb {

namespace {

// The view name ends 31 characters into the title and eight blanks follow it. The value takes four
// of them from offset 31 and the scale starts at offset 36, so a change to spectrumTitle's text
// needs a change here.
constexpr int kTitleValueOffset = 31;
constexpr int kTitleScaleOffset = 36;
/// Offsets in the window of the steps named below the axis, and the
/// columns of their labels on screen and in a printout (1-based).
constexpr int kLabelSteps[] = {0, 17, 35, 53, 70};
constexpr int kLabelColumns[] = {4, 18, 36, 54, 69};
constexpr int kPrintLabelPositions[] = {2, 18, 36, 54, 71};
constexpr int kPrintRows = 15;
constexpr int kPrintWidth = 79;
constexpr int kPrintChartsPerPage = 3;

bool validStep(int s) { return s >= 0 && s < kSpectrumSteps; }

int stepValue(const SpectrumContext& c, int s) {
  // Steps outside the table count as 0, so callers may run a window past the table's end, or pass
  // the -1 of an unset titleStep, without a check of their own.
  if (!validStep(s)) {
    return 0;
  }
  const StepTally& t = c.tally.spectrumTable[static_cast<size_t>(s)];
  return c.display.spectrumView == 0 ? t.stepLevel : t.stepHits;
}

int hitsHeight(const SpectrumContext& c, int hits) {
  double scaled = static_cast<double>(hits) / std::max(1, c.display.hitsScale);
  // nearbyint rounds halves to even in the default rounding mode: 25 hits at scale 3 give 8.33 and
  // 8 rows, while 1 hit at scale 2 gives 0.5 and no bar.
  return static_cast<int>(std::nearbyint(std::min(scaled, 1e6)));
}

std::string stepFrequencyLabel(const SpectrumContext& c, int s) {
  return formatFrequency(numberText(c.scanLow + s * c.scanIncrement), true);
}

// The range holds one more window: its first step is still within the
// upper limit.
bool canAdvance(const SpectrumContext& c) {
  int next = c.display.windowStart + kSpectrumScrollSteps;
  if (c.scanIncrement <= 0 || next >= kSpectrumSteps) {
    return false;
  }
  // The increment is known to be positive here. The small tolerance below keeps a last step that
  // comes out a hair under a whole number: with 200 steps, a start of 140 is accepted and 210
  // refused.
  double lastStep = (c.scanHigh - c.scanLow) / c.scanIncrement;
  return next <= lastStep + 1e-6;
}

bool advanceWindow(SpectrumContext& c) {
  if (!canAdvance(c)) {
    return false;
  }
  c.display.windowStart += kSpectrumScrollSteps;
  return true;
}

int stepColumn(const SpectrumContext& c, int s) {
  int offset = s - c.display.windowStart;
  if (offset < 0 || offset >= kSpectrumWindowSteps) {
    return 0;
  }
  return offset + kChartFirstColumn;
}

void drawColumn(SpectrumContext& c, int s, int height, bool active) {
  int col = stepColumn(c, s);
  if (col == 0) {
    return;
  }
  Shell& sh = c.sh;
  bool birdie = c.birdieLockout &&
                s < static_cast<int>(c.tally.birdieFlags.size()) &&
                c.tally.birdieFlags[static_cast<size_t>(s)] != 0;
  uint8_t attr = active ? colourAttribute(0, sh.colours.boxBg) : sh.boxAttr();
  drawChartBar(sh, col, height, birdie ? kBirdieCell : kBarCell, attr);
}

void drawTitleValue(SpectrumContext& c) {
  Shell& sh = c.sh;
  int col = spectrumTitleColumn(c) + kTitleValueOffset;
  int v = stepValue(c, c.display.titleStep);
  sh.screen.printAt(8, col,
                    v == 0 ? std::string(4, ' ') : padTo(numberText(v), 4),
                    sh.boxAttr());
  if (c.display.spectrumView == 1) {
    sh.screen.printAt(8, spectrumTitleColumn(c) + kTitleScaleOffset,
                      "*" + std::to_string(c.display.hitsScale), sh.boxAttr());
  }
}

void drawCursor(SpectrumContext& c) {
  Shell& sh = c.sh;
  SpectrumDisplay& d = c.display;
  // The old mark is painted over with axis characters before a new one is placed. Column 0 means
  // no mark is on screen, and it stays 0 when the cursor's step lies outside the window.
  if (d.cursorColumn != 0) {
    for (int col = d.cursorColumn - 1; col <= d.cursorColumn + 1; ++col) {
      restoreChartAxis(sh, col, kChartLastColumn);
    }
    d.cursorColumn = 0;
  }
  int col = stepColumn(c, d.cursorStep);
  if (col == 0) {
    return;
  }
  restoreChartAxis(sh, col - 1, kChartLastColumn);
  sh.screen.put(kChartAxisRow, col, 23, sh.boxAttr());
  restoreChartAxis(sh, col + 1, kChartLastColumn);
  d.cursorColumn = col;
}

std::string axisText(int length) {
  std::string axis;
  for (int col = kChartFirstColumn; col < kChartFirstColumn + length; ++col) {
    axis.push_back(static_cast<char>(chartTickColumn(col) ? 197 : 193));
  }
  return axis;
}

}  // namespace

// Accepts 1 to 31 except 4, 7 and 11.
bool isSpectrumKind(int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12:
      return true;
    default:
      return kind >= 13 && kind <= 31;
  }
}

std::string spectrumTitle(const SpectrumContext& c) {
  const std::string block(1, static_cast<char>(219));
  return std::string("Spectrum Analysis-") +
         (c.display.spectrumView == 0 ? "Signal Level " : "No. of Hits  ") +
         std::string(8, ' ') + " " + block + " " + c.scanIncrementText +
         " Incr." + " " + block + " " + "Pass #" + numberFormat(c.passCount);
}

int spectrumTitleColumn(const SpectrumContext& c) {
  double half = static_cast<double>(spectrumTitle(c).size()) / 2;
  // A title of 63 characters gives 40 - 31.5 = 8.5, which rounds to the even 8. The lower bound of
  // 1 also keeps printSpectrum's indent, this column less one, from going negative.
  return std::max(1, static_cast<int>(std::nearbyint(40 - half)));
}

void drawSpectrumTitle(SpectrumContext& c) {
  Shell& sh = c.sh;
  // The line is cleared first because a longer pass number changes the title's length and can
  // shift its start column.
  sh.screen.fillRegion(8, 5, 1, kChartLastColumn - 4, 196, sh.boxAttr());
  sh.screen.printAt(8, spectrumTitleColumn(c), spectrumTitle(c), sh.boxAttr());
  drawTitleValue(c);
}

void countHit(SpectrumContext& c, int record, int stepIndex, int signalLevel) {
  c.file.tallyChanged = 1;
  const int level = std::clamp(signalLevel, 0, 16);
  if (c.display.spectrumTallyInUse && validStep(stepIndex)) {
    StepTally& t = c.tally.spectrumTable[static_cast<size_t>(stepIndex)];
    t.stepLevel = static_cast<uint8_t>(level);
    if (t.stepHits < std::numeric_limits<int32_t>::max()) {
      ++t.stepHits;
    }
  }
  if (c.file.recordCount == 0) {
    record = stepIndex;
  } else if (record < 1) {
    // Nothing was logged and no record was visited: slot 0 is the logging
    // template, not a record, and the hit is nobody's.
    return;
  }
  // Steps beyond the per-record table have no history of their own.
  if (record < 0 || record >= kTallySlots) {
    return;
  }
  RecordTally& r = c.file.tallyTable[static_cast<size_t>(record)];
  int hits = r[kHitCountRow];
  // The count doubles as the write position: a count of 74 puts the level in row 75 and becomes
  // 75. From then on neither the history nor the last signal changes.
  if (hits < kHitHistoryDepth) {
    r[kHitCountRow] = static_cast<uint8_t>(hits + 1);
    r[kLastSignalRow] = static_cast<uint8_t>(level);
    r[static_cast<size_t>(hits + 1)] = static_cast<uint8_t>(level);
  }
}

void updateSpectrumCell(SpectrumContext& c, int stepIndex, int signalLevel,
                        bool active) {
  if (!c.display.spectrumTallyInUse || !validStep(stepIndex)) {
    return;
  }
  const int level = std::clamp(signalLevel, 0, 16);
  StepTally& t = c.tally.spectrumTable[static_cast<size_t>(stepIndex)];
  t.stepLevel = static_cast<uint8_t>(level);
  if (!c.display.spectrumShown) {
    return;
  }
  SpectrumDisplay& d = c.display;
  int height = level;
  d.titleStep = stepIndex;
  if (d.spectrumView == 1) {
    // Integer division lets the scale settle: 25 hits give 25, 12 and 8 at scales 1, 2 and 3, so
    // two calls raise it to 3. It rises by one per call, and the other columns keep their heights
    // until the next full redraw.
    if (t.stepHits / std::max(1, d.hitsScale) > 10) {
      ++d.hitsScale;
    }
    height = hitsHeight(c, t.stepHits);
  }
  drawColumn(c, stepIndex, height, active);
  drawTitleValue(c);
}

void redrawSpectrum(SpectrumContext& c) {
  Shell& sh = c.sh;
  SpectrumDisplay& d = c.display;
  // A pending erase has to run before anything is drawn, since the title prints passCount and the
  // bars use hitsScale.
  if (d.historyErasePending) {
    clearTallyTable(c.file);
    d.hitsScale = 1;
    c.passCount = 1;
  }
  drawChartFrame(sh, kChartLastColumn);
  d.cursorColumn = 0;
  drawSpectrumTitle(c);
  std::string_view word =
      d.spectrumView == 0 ? "         SIGNAL" : "          HITS ";
  // Position p of the word lands on row p + 1, which puts SIGNAL in rows 11 to 16 and HITS in rows
  // 12 to 15. Bars are drawn later, so a busy step in column 77 covers the word.
  for (size_t pos = 8; pos <= word.size(); ++pos) {
    sh.screen.put(static_cast<int>(pos) + 1, kChartLastColumn,
                  static_cast<uint8_t>(word[pos - 1]), sh.boxAttr());
  }
  for (size_t i = 0; i < std::size(kLabelSteps); ++i) {
    sh.screen.printAt(kChartLabelRow, kLabelColumns[i],
                      stepFrequencyLabel(c, d.windowStart + kLabelSteps[i]),
                      sh.boxAttr());
  }
  for (int s = d.windowStart; s < d.windowStart + kSpectrumWindowSteps; ++s) {
    int value = stepValue(c, s);
    if (value > 0) {
      drawColumn(c, s, d.spectrumView == 0 ? value : hitsHeight(c, value),
                 false);
    }
  }
  d.historyErasePending = false;
  drawCursor(c);
}

void toggleSpectrum(SpectrumContext& c) {
  Shell& sh = c.sh;
  SpectrumDisplay& d = c.display;
  if (d.spectrumShown) {
    c.keypadShown = d.rememberedKeypad;
    closeWindow(sh);
    d.spectrumShown = false;
    d.cursorColumn = 0;
    return;
  }
  // The panel flag is saved before it is set, and closing gives the saved value back. The redraw
  // below also carries out an erase left pending while the display was closed.
  d.rememberedKeypad = c.keypadShown;
  c.keypadShown = true;
  openWindow(sh, 0, 8, 22, 3, 80, true);
  d.spectrumShown = true;
  redrawSpectrum(c);
}

void switchSpectrumView(SpectrumContext& c) {
  c.display.spectrumView = 1 - c.display.spectrumView;
  if (c.display.spectrumShown) {
    redrawSpectrum(c);
  }
}

bool scrollSpectrum(SpectrumContext& c, int key) {
  SpectrumDisplay& d = c.display;
  bool moved = true;
  switch (key) {
    case spectrum_key::kBack:
      d.windowStart = std::max(0, d.windowStart - kSpectrumScrollSteps);
      break;
    case spectrum_key::kNext:
      moved = advanceWindow(c);
      break;
    case spectrum_key::kLast:
      // Stepping on from the current window stops at the last start canAdvance allows: 0, 70, 140
      // for 200 steps.
      while (advanceWindow(c)) {
      }
      break;
    case spectrum_key::kFirst:
      d.windowStart = 0;
      break;
    default:
      return false;
  }
  if (d.spectrumShown) {
    redrawSpectrum(c);
  }
  return moved;
}

void moveSpectrumCursor(SpectrumContext& c, int stepIndex) {
  SpectrumDisplay& d = c.display;
  d.cursorStep = stepIndex;
  if (!d.spectrumShown) {
    return;
  }
  const int before = d.windowStart;
  // The window moves only once the step has passed its last column: step 73 takes it from 0 to 70.
  // The advanceWindow test also ends the loop at the end of the range, for a step that cannot be
  // brought into view.
  while (stepIndex >= d.windowStart + kSpectrumWindowSteps &&
         advanceWindow(c)) {
  }
  if (d.windowStart != before) {
    redrawSpectrum(c);
  } else {
    drawCursor(c);
  }
  drawTitleValue(c);
}

void endSpectrumPass(SpectrumContext& c) {
  SpectrumDisplay& d = c.display;
  if (d.windowStart != 0) {
    d.windowStart = 0;
    if (d.spectrumShown) {
      redrawSpectrum(c);
    }
  } else if (d.spectrumShown) {
    drawSpectrumTitle(c);
  }
}

void eraseSpectrum(SpectrumTally& tally) {
  std::fill(tally.spectrumTable.begin(), tally.spectrumTable.end(),
            StepTally{});
  std::fill(tally.birdieFlags.begin(), tally.birdieFlags.end(), 0);
}

namespace {

void askErase(Shell& sh, SpectrumTally& tally, SpectrumDisplay& display,
              bool defaultNo) {
  if (defaultNo) {
    showMessage(sh, "Erase Spectrum data <y/N");
    if (sh.lastKey == "Y") {
      eraseSpectrum(tally);
    }
  } else {
    showMessage(sh, "Erase Spectrum data <Y/n>");
    if (sh.lastKey != "N") {
      eraseSpectrum(tally);
      display.historyErasePending = true;
    }
  }
  // This applies to a refusal too, which is why askEraseSpectrum redraws without looking at the
  // answer.
  display.windowStart = 0;
}

}  // namespace

void askEraseSpectrum(SpectrumContext& c, bool defaultNo) {
  askErase(c.sh, c.tally, c.display, defaultNo);
  if (c.display.spectrumShown) {
    redrawSpectrum(c);
  }
}

void askRangeErase(Shell& sh, int radioKind, SpectrumTally& tally,
                   SpectrumDisplay& display) {
  if (isSpectrumKind(radioKind)) {
    askErase(sh, tally, display, false);
  }
}

void printSpectrum(SpectrumContext& c, ErrorState& errors, Printer* printer) {
  Shell& sh = c.sh;
  SpectrumDisplay& d = c.display;
  if (!d.spectrumShown || printer == nullptr ||
      !checkPrinter(sh, errors, *printer)) {
    return;
  }
  // Printing walks windowStart through the range with advanceWindow, so the user's position is
  // kept aside and put back after the last chart.
  const int saved = d.windowStart;
  d.windowStart = 0;
  const std::string titleLine =
      std::string(static_cast<size_t>(spectrumTitleColumn(c) - 1), ' ') +
      spectrumTitle(c) + "\r\n";
  const std::string axis =
      "  " + std::string(1, static_cast<char>(192)) + axisText(75) + "\r\n";
  std::string out = titleLine;
  int charts = 0;
  for (;;) {
    for (int r = 1; r <= kPrintRows; ++r) {
      if (readKeyNow(sh) == key::kEsc) {
        // Stopped where it was: the screen shows the window reached.
        endPrintJob(sh, errors, *printer);
        redrawSpectrum(c);
        return;
      }
      std::string line(kPrintWidth, ' ');
      line[1] = kLevelLabels[static_cast<size_t>(4 + r)];
      line[2] = static_cast<char>(195);
      // Row 1 is the top, so a bar reaches row r when its value exceeds 15 - r: level 3 marks rows
      // 13 to 15. With k from 1 to 70 the first chart prints steps 1 to 70 and the second 71 to
      // 140, without overlap.
      for (int k = 1; k <= kSpectrumScrollSteps; ++k) {
        if (stepValue(c, d.windowStart + k) > kPrintRows - r) {
          line[static_cast<size_t>(3 + k)] = static_cast<char>(178);
        }
      }
      out += line + "\r\n";
    }
    out += axis;
    std::string labels(kPrintWidth, ' ');
    for (size_t i = 0; i < std::size(kLabelSteps); ++i) {
      labels.replace(static_cast<size_t>(kPrintLabelPositions[i] - 1), 9,
                     stepFrequencyLabel(c, d.windowStart + kLabelSteps[i]));
    }
    out += labels.substr(0, kPrintWidth) + "\r\n\r\n\r\n";
    // Text goes out one finished chart at a time, so Esc drops the rows of the chart being built.
    if (!printText(sh, errors, *printer, out)) {
      break;
    }
    out.clear();
    ++charts;
    if (!advanceWindow(c)) {
      break;
    }
    // Reached only when another window follows, so no new page is started after a final third
    // chart; the closing form feed ends that page.
    if (charts % kPrintChartsPerPage == 0) {
      out = "\f" + titleLine;
    }
  }
  d.windowStart = saved;
  printText(sh, errors, *printer, "\f");
  endPrintJob(sh, errors, *printer);
}

bool handleSpectrumKey(SpectrumContext& c, int key, ErrorState& errors,
                       Printer* printer) {
  constexpr int kCtrlS = 19;
  if (key == 'A') {
    toggleSpectrum(c);
    return true;
  }
  if (!c.display.spectrumShown) {
    return false;
  }
  switch (key) {
    case kCtrlS:
    case key::kBackspace:
      switchSpectrumView(c);
      return true;
    case spectrum_key::kBack:
    case spectrum_key::kNext:
    case spectrum_key::kLast:
    case spectrum_key::kFirst:
      // The result is dropped: a Shift-F1 that cannot move is still a spectrum key and is reported
      // as handled.
      scrollSpectrum(c, key);
      return true;
    case '\\':
      printSpectrum(c, errors, printer);
      return true;
    default:
      return false;
  }
}

}  // namespace tb
