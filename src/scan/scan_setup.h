#pragma once

#include <functional>

#include "scan/scan_state.h"
#include "shell/menu_entry.h"

namespace tb {

/// The range and mode of the last scan, taken from the configuration at
/// start-up, so that "4" can scan that range again.
void loadScanRange(ScanState& s, const ConfigRecord& config);
/// The scan settings kept in the configuration, taken into the scan state
/// at the start of every scan.
void loadScanSettings(ScanEnv& env);
/// And written back before the configuration is saved (the range always:
/// a set-up left at a later question keeps what was answered).
void storeScanSettings(ScanEnv& env);

/// The scan screen as a set-up shows it under its questions.
void showScanScreen(ScanEnv& env);

/// The range scan on the scan screen until the user leaves: the radio is
/// taken under PC control, then the loop runs. With `setUp` the loop's own
/// set-up comes first (preset 30, the first bank); without it (key "4")
/// the scan starts at the lower end of the range as it stands. Enter while
/// scanning calls `askAgain` for a new range; Esc there leaves for the
/// main menu.
MenuEntry runRangeScanScreen(ScanEnv& env, bool setUp,
                             const std::function<void()>& askAgain);
/// The record scan on the scan screen until the user leaves.
MenuEntry runRecordScanScreen(ScanEnv& env);

}  // namespace tb
