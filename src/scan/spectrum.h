#pragma once

#include <string>

#include "files/frequency_file.h"
#include "files/tally_tables.h"
#include "platform/printer.h"
#include "shell/error_handler.h"
#include "shell/shell.h"

namespace tb {

/// Steps the display shows at once, and how far one scroll moves.
constexpr int kSpectrumWindowSteps = 73;
constexpr int kSpectrumScrollSteps = 70;

/// Scroll keys of the display.
namespace spectrum_key {
constexpr int kBack = 183;   ///< Del: one window back
constexpr int kNext = 184;   ///< Shift-F1: one window on
constexpr int kLast = 185;   ///< Shift-F2: the last window
constexpr int kFirst = 187;  ///< Shift-F4: the first window
}  // namespace spectrum_key

/// What the spectrum display keeps between draws.
struct SpectrumDisplay {
  /// A range scan has been set up: the step tally is kept.
  bool spectrumTallyInUse = false;
  bool spectrumShown = false;
  /// 0 signal levels, 1 numbers of hits.
  int spectrumView = 0;
  int windowStart = 0;
  /// Hits per chart row in the hits view.
  int hitsScale = 1;
  /// The per-record tally is cleared at the next redraw.
  bool historyErasePending = false;
  /// The step whose value the title shows (the one last updated; -1
  /// none): its level or its hits, as the view says.
  int titleStep = -1;
  /// The step under the cursor mark, and the column the mark was drawn in.
  int cursorStep = -1;
  int cursorColumn = 0;
  /// The panel flag of the scan screen before the display covered it.
  bool rememberedKeypad = false;
};

/// The display and the tallies it draws, with the range being scanned.
struct SpectrumContext {
  Shell& sh;
  SpectrumTally& tally;
  FrequencyFile& file;
  SpectrumDisplay& display;
  double scanLow = 0;
  double scanHigh = 0;
  double scanIncrement = 0;
  std::string scanIncrementText;
  /// The scan's pass counter (an erase starts it again at 1).
  long& passCount;
  /// The scan screen's function-keypad panel flag: set while the display is
  /// shown so the signal bar is not drawn over the chart.
  bool& keypadShown;
  /// Birdie lockout is on: flagged steps are drawn as "X".
  bool birdieLockout = false;
};

/// Radio kinds for which the range set-up asks whether to erase the tally.
bool isSpectrumKind(int radioKind);

/// A hit was logged to `record`: the step and record tallies count it.
/// Marks the tallies as changed. A record counts at most 75 hits; with
/// records in the file, a record below 1 (nothing logged) counts only the
/// step, and with none the step's own slot is the record.
void countHit(SpectrumContext& c, int record, int stepIndex, int signalLevel);

/// A confirmed reading on a step: its level is kept and its column redrawn
/// (drawn black while `active`).
void updateSpectrumCell(SpectrumContext& c, int stepIndex, int signalLevel,
                        bool active = false);

/// Key "A": the display on or off.
void toggleSpectrum(SpectrumContext& c);
/// Levels <-> hits.
void switchSpectrumView(SpectrumContext& c);
/// Del, Shift-F1, Shift-F2, Shift-F4. Returns false when Shift-F1 found the
/// end of the range (nothing moved).
bool scrollSpectrum(SpectrumContext& c, int key);
/// The range scan took a step: the window follows it forward (a window the
/// user scrolled back stays until the pass ends) and the cursor marks it.
void moveSpectrumCursor(SpectrumContext& c, int stepIndex);
/// A pass ended: the chart goes back to its first window, and the title
/// shows the new pass number.
void endSpectrumPass(SpectrumContext& c);
/// Draws the whole display again.
void redrawSpectrum(SpectrumContext& c);
/// The title line again (after the pass counter moved).
void drawSpectrumTitle(SpectrumContext& c);

/// The step tally and birdie flags cleared, sizes kept.
void eraseSpectrum(SpectrumTally& tally);
/// The range set-up's question. `defaultNo` asks "<y/N" (only Y erases,
/// without the record tallies) instead of "<Y/n>".
void askEraseSpectrum(SpectrumContext& c, bool defaultNo = false);

/// The erase question of the range set-up, asked for the radio kinds that
/// keep a step tally: anything but "N" clears the step tally and birdie
/// flags now and the record tallies at the chart's next drawing
/// (`historyErasePending`); the chart starts again at its first window.
void askRangeErase(Shell& sh, int radioKind, SpectrumTally& tally,
                   SpectrumDisplay& display);

/// The chart, window by window, to the printer; Esc stops it.
void printSpectrum(SpectrumContext& c, ErrorState& errors, Printer* printer);

/// The scan screen's spectrum keys: "A" always; Ctrl-S, Backspace, the
/// scroll keys and "\\" (print) while the display is shown. Returns whether
/// the key was one of them.
bool handleSpectrumKey(SpectrumContext& c, int key, ErrorState& errors,
                       Printer* printer);

/// The title text and the column it starts in.
std::string spectrumTitle(const SpectrumContext& c);
int spectrumTitleColumn(const SpectrumContext& c);

}  // namespace tb
