#pragma once

#include <string>

namespace tb {

/// What the scan set-up screens keep between scans beyond the scan state
/// itself (ScanState holds the range, the bank being scanned, the preset
/// chosen and the record search).
struct ScanMenuState {
  /// The highlighted line of the bank window (0: not yet shown).
  int bankCursor = 0;
  /// A bank is being edited: the range prompts fill it instead of starting
  /// a scan.
  bool editingBank = false;
  /// The hour-and-minute filter of the record search with time stamps.
};

}  // namespace tb
