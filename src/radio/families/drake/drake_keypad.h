#pragma once

#include "radio/keypad_keys.h"

namespace tb {

/// The Drake keypad: the mode entries, the default bandwidth on "7", the
/// gain steps on 8, 9 and 0, and the slots 1..10 with Shift, sent paced.
void drakeKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                    const KeypadView& view);
/// The bandwidth and AGC settings beside the functions.
void drakeKeypadSettings(Shell& sh, RadioState& radio);
/// The default bandwidth: answer "1".."5" copies that slot (anything else
/// the default itself) into the default slot and both labels.
bool drakeDefaultBandwidth(RadioState& radio, char answer);

}  // namespace tb
