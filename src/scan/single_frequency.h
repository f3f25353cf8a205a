#pragma once

#include "scan/scan_state.h"
#include "shell/menu_entry.h"

namespace tb {

/// Main-menu "1": asks a frequency, a mode (the mode menu popup) and an
/// increment, tunes the radio there and listens to it on the scan panel.
/// Up and Down step by the increment; the scan screen's keys work here too
/// (the function keypad with F2 and the digits); Enter, and any key the
/// screen has no use for, asks for a new frequency; Esc releases the radio
/// and goes back to the main menu.
MenuEntry SingleFrequencyScreen(ScanEnv& env);

}  // namespace tb
