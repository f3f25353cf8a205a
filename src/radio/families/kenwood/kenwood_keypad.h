#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The Kenwood keypad: the transceiver panel keys, each function a text
/// command prepared for the mode send.
void kenwoodKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                      const KeypadView& view);
/// The voice switch beside its function.
void kenwoodKeypadSettings(Shell& sh, RadioState& radio);

}  // namespace tb
