#pragma once

#include <string>

#include "scan/scan_state.h"

namespace tb {

/// The derived colours of the scan screen (colour or monochrome display),
/// unless the user's own are in force.
void deriveScanColours(ScanEnv& env);
/// DOS attribute of one of the eight colour pairs.
uint8_t scanPairAttr(const ScanEnv& env, int pairIndex);

/// The receiver front panel: case, feet, dial, knobs, timing, delay and
/// increment boxes, grille or signal box, name line; then the pause line.
void drawScanScreen(ScanEnv& env);
/// The radio's name in the header line of row 4.
std::string scanNameLine(const ScanEnv& env);
/// The pause (or name) line and the legend that goes with it.
void drawPauseLine(ScanEnv& env);
void showScanLegend(ScanEnv& env);
void showPausedLegend(ScanEnv& env);
/// Row 23: the help keys.
void showHelpLine(ScanEnv& env);
/// The bar of relative signal strength on row 10.
void drawSignalBar(ScanEnv& env, int level);
/// Clears the bar when it was drawn and nothing covers it.
void clearSignalBar(ScanEnv& env);
/// The tick rulers above and below the bar that show sigThreshold.
void drawThresholdRuler(ScanEnv& env);
/// Row 8 (row 1 compact): priority on, off, or the sample in progress.
void showPriorityLabel(ScanEnv& env, int sampleRecord = 0);
/// Recomputes the channel rate once a second and shows it when enabled.
void updateChannelRate(ScanEnv& env);
void showTimingLine(ScanEnv& env, int key = 0);
void showDelay(ScanEnv& env);
/// The "W" key: next compact layout (record scan: 0, 1, 2; range: 0, 1).
void stepCompactLayout(ScanEnv& env);
/// Row 1 as the layout draws it (the frame's top and title, or the compact
/// window's top with the pause line), after something wrote over it.
void restoreTopRow(ScanEnv& env);
/// Large letters for compact layout 2 on an active reading.
void largeLetterText(ScanEnv& env);
/// The record's description and comment above the legend (F3).
void showCommentLine(ScanEnv& env);
/// A message on row 22 that the next refresh clears after `seconds`.
void showScanMessage(ScanEnv& env, const std::string& text, double seconds);
/// The status text, file label and readouts under the dial (the frequency
/// display's second half); installed as the tuning display's hook.
void showScanStatus(ScanEnv& env);
/// The clock stands still at quick-screen levels 1 and 2.
void followQuickScreen(ScanEnv& env);
/// Installs the tuning hooks that draw into this screen.
void installScanDisplay(ScanEnv& env);
/// Removes them again when the scan ends.
void removeScanDisplay(ScanEnv& env);

}  // namespace tb
