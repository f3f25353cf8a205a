#pragma once

// What the scan screen shows of a network radio: how it listens (found out
// when the link opened) and the last command the server refused.

#include "scan/scan_state.h"

namespace tb {

/// The box between the delay and increment readouts, with the listening
/// method or the last refusal; network radio only.
void drawNetPanel(ScanEnv& env);

/// Lets the radio layer show a refusal in the box.
void installNetPanel(ScanEnv& env);
void removeNetPanel(ScanEnv& env);

}  // namespace tb
