#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The Yaesu keypad: function numbers in the mode block on most sets, the
/// attenuator set on the FRG-9600, the panel keys' mode entries on the
/// 757GXII.
void yaesuKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                    const KeypadView& view);

}  // namespace tb
