#pragma once

// The scan's links to the spectrum display and to the bypass checks: what
// the engine calls on a reading, a hit, a step and a key, so that the
// engine itself stays free of the display's details.

#include <optional>

#include "scan/scan_state.h"
#include "scan/spectrum.h"

namespace tb {

/// The display's view of the scan: the tallies, the range, the pass
/// counter and the scan screen's panel flag. Empty when the program gave
/// the scan no display.
std::optional<SpectrumContext> scanSpectrum(ScanEnv& env);

/// The birdie flag a channel uses: its record in a record scan, its step in
/// a range scan (the range's channel counter stops at 400, which would put
/// every later step on one flag); -1 when the flags do not reach it.
int birdieChannel(const ScanState& scan);

/// Whether the chart is on the screen.
bool spectrumOnScreen(const ScanEnv& env);

/// What a scan loop sets up for its run and undoes on every way out (Esc,
/// a restart of the set-up, the error handler): the bypass and birdie
/// checks on the radio's tuning, the step tally's in-use flag and the step
/// count the tally file is saved with; on leaving, the chart is taken off
/// the screen and the panel flag it borrowed given back.
class ScanChecks {
 public:
  /// `ownsChart` false: a step of the set-up, which leaves the chart to the
  /// scan loop.
  explicit ScanChecks(ScanEnv& env, bool ownsChart = true);
  ~ScanChecks();
  ScanChecks(const ScanChecks&) = delete;
  ScanChecks& operator=(const ScanChecks&) = delete;

 private:
  ScanEnv& env_;
  bool ownsChart_;
  std::function<bool(std::string_view)> previousSkip_;
};

/// A confirmed reading of the channel: the step keeps its level and its
/// column is drawn (black while `active`).
void spectrumReading(ScanEnv& env, bool active);
/// A hit was logged to `record`: the step and record tallies count it.
void spectrumHit(ScanEnv& env, int record);
/// The range scan is about to tune stepIndex: the cursor (and the window)
/// follow it.
void spectrumStep(ScanEnv& env);
/// Up or Down moved the scan by hand: the cursor follows, and while paused
/// the title shows the new step's tally.
void spectrumManualStep(ScanEnv& env);
/// After the logging mode window: radio kinds 6 and 31 are asked whether
/// to erase the step tally in use (default no).
void spectrumAfterLogMode(ScanEnv& env);
/// A pass ended: the title shows the new pass number.
void spectrumPassEnded(ScanEnv& env);
/// The range scan's spectrum keys: "A" (not while banks are scanned),
/// Ctrl-S, Backspace, the scroll keys, "\\" and "." while the chart is
/// shown; Alt-C draws the chart again over the repainted panel. Returns
/// whether the key was one of them.
bool spectrumRangeKey(ScanEnv& env, int key);

}  // namespace tb
