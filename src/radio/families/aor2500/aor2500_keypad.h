#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The AR-2500 keypad: the mode entries, the display light, bank select,
/// erase and add, and scan or manual, sent with the handshake.
void aor2500KeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                      const KeypadView& view);

}  // namespace tb
