#pragma once

// What the scan screen shows of the OptoScan interface (kind 12): the tone
// and code indications, the DTMF box and its history keys, and the tone
// search's prompt.

#include "scan/scan_state.h"

namespace tb {

/// Lets the listen step draw the interface's tones into the scan screen.
void installOptoPanel(ScanEnv& env);
void removeOptoPanel(ScanEnv& env);

/// What outlasts a redraw of the scan screen inside and beside the DTMF
/// box: the history line and "Search On"; kind 12 only.
void drawOptoPanel(ScanEnv& env);

/// The interface's own keys on the scan screen: "," and "." move the DTMF
/// view, Del drops the first digit, "=" switches the tone search. True when
/// the key was one of them and the radio is kind 12.
bool optoPanelKey(ScanEnv& env, int key);

/// The Backspace key's tone line on row 21: "Tones = " and the searched
/// tones, or a blank row.
void showToneLine(ScanEnv& env);

}  // namespace tb
