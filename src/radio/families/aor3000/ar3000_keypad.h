#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The attenuator (and on the AR-3000A the speaker) beside their
/// functions; the keys are the shared attenuator set.
void ar3000KeypadSettings(Shell& sh, RadioState& radio);

}  // namespace tb
