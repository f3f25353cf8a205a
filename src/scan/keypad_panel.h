#pragma once

#include "radio/function_keypad.h"
#include "scan/scan_state.h"

namespace tb {

/// How the scan screen stands for the function keypad.
KeypadView keypadView(const ScanEnv& env);

/// F2 on the scan and single-frequency screens: the keypad window on or
/// off. Nothing while the spectrum display is shown.
void toggleKeypadPanel(ScanEnv& env);

/// A digit or a digit with Shift: the keypad's action for the current
/// radio, then the frequency display is refreshed.
void keypadPanelKey(ScanEnv& env, int key);

}  // namespace tb
