#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The scanner interface's keypad: the panel keys' mode entries, with the
/// auto-mute switch on "6".
void optoScanKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                       const KeypadView& view);
/// The auto-mute switch beside its function.
void optoScanKeypadSettings(Shell& sh, RadioState& radio);

}  // namespace tb
