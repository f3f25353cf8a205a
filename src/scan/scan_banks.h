#pragma once

#include "files/companion_files.h"
#include "scan/scan_state.h"

namespace tb {

/// Copies bank n into the range when banks are scanned: its limits,
/// increment, mode and description; the scan then starts at the bank's
/// lower end, or at its upper end once after the Down arrow.
void loadBank(ScanState& s, const BankTable& banks, int n);

/// Moves to the next selected bank and loads it. With none selected, bank
/// 1 becomes selected, so the cycle always ends.
void nextSelectedBank(ScanState& s, BankTable& banks);

}  // namespace tb
