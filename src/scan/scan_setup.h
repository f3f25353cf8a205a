#pragma once

#include "scan/scan_state.h"
#include "shell/menu_entry.h"

namespace tb {

/// The scan settings kept in the configuration, taken into the scan state
/// at the start of every scan.
void loadScanSettings(ScanEnv& env);
/// And written back before the configuration is saved.
void storeScanSettings(ScanEnv& env);

/// Main-menu "2": asks for the lower and upper frequency and the increment
/// and scans that range until the user leaves.
MenuEntry setUpRangeScan(ScanEnv& env);
/// Main-menu "4": scans the last range again without questions (nothing
/// happens while either limit is 0).
MenuEntry quickRangeScan(ScanEnv& env);
/// Main-menu "5": scans the selected records of the working frequency file
/// (nothing happens when it holds none).
MenuEntry setUpRecordScan(ScanEnv& env);

}  // namespace tb
