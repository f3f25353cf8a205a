#pragma once

#include <string_view>

#include "radio/keypad_keys.h"

namespace tb {

/// The NRD keypad: the mode entries, the default bandwidth on "0", and with
/// Shift the bandwidth, AGC and attenuator, each its command alone on a
/// line before the mode.
void nrdKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                  const KeypadView& view);
/// The bandwidth, AGC and attenuator settings beside the functions.
void nrdKeypadSettings(Shell& sh, RadioState& radio);
/// The default bandwidth: answer "1".."4" copies that slot (anything else
/// the default itself) into the default slot and its label.
bool nrdDefaultBandwidth(RadioState& radio, char answer);

/// Setting names the keypad shows beside its functions.
std::string_view nrdAgcName(int agc);
std::string_view nrdAttenuatorName(int attenuator);

}  // namespace tb
