#pragma once

#include "scan/scan_state.h"

namespace tb {

/// Keys that interrupt a dwell and make the range scan watch the channel
/// again.
bool inScanKeySet(int key);

/// Every key read during a scan (upper-cased, normalised).
void handleScanKey(ScanEnv& env, int key);
/// The range scan's own keys, after handleScanKey.
void handleRangeKey(ScanEnv& env, int key);
/// The record scan's own keys, after handleScanKey.
void handleRecordKey(ScanEnv& env, int key);
/// Space, Ins (and Enter in a record scan): scanning <-> paused.
void togglePause(ScanEnv& env);

}  // namespace tb
