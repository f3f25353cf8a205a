#pragma once

#include <string>

namespace tb {

/// The record search of the disk-file scan.
struct RecordSearch {
  bool on = false;
  /// The hour-and-minute filter of the time-stamp search.
  std::string timeText;
};

/// What the scan set-up screens prepare for the scan loops and keep
/// between scans. The range itself (limits, increment and their texts)
/// lives in PromptData, where the standard prompts store it; the current
/// mode is the radio's tuning mode.
struct ScanMenuState {
  /// 1 record scan, 2 range scan (0 before the first scan).
  int scanKind = 0;
  bool rangeScanActive = false;
  bool recordScanActive = false;
  /// The range scan cycles through the selected scan banks.
  bool bankScan = false;
  /// The bank being scanned (0 before the first).
  int currentBank = 0;
  /// The highlighted line of the bank window (0: not yet shown).
  int bankCursor = 0;
  /// A bank is being edited: the range prompts fill it instead of starting
  /// a scan.
  bool editingBank = false;
  /// The preset the range came from (0: typed).
  int chosenPreset = 0;
  double currentFrequency = 0;
  int channelIndex = 0;
  int stepIndex = 0;
  /// The Down arrow was the last scan key: the next bank starts at its top.
  bool downArrowLast = false;
  int skippedRun = 0;
  /// Where the last record scan stopped (0: none yet).
  int resumeRecord = 0;
  RecordSearch search;
};

}  // namespace tb
