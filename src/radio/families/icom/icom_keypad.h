#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The Icom keypad: the panel keys' mode entries, with "7" (and "8" on the
/// IC-R9000) choosing a mode entry as well; every key ends in the CI-V mode
/// frame.
void icomKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                   const KeypadView& view);

}  // namespace tb
