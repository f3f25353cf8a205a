#pragma once

#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// A Japan Radio line: the command, the NRD-535's CR terminator, and the
/// line end.
void sendNrdLine(Shell& sh, RadioState& radio, std::string_view command);

/// The NRD mode command of a mode code ("D3" for LSB); "" for codes
/// without one.
std::string_view nrdModeCommand(int mode);
/// AGC and attenuator commands with their keypad labels.
std::string_view nrdAgcCommand(int agc);
std::string_view nrdAttenuatorCommand(int attenuator);

/// The tuning sequence: the mode line, the frequency line (cut from the
/// wide `frequencyText`), then the AGC, bandwidth and attenuator lines of
/// the current tuning extras, each followed by the pause the radio needs
/// before the next line.
void sendNrdTuning(Shell& sh, RadioState& radio, int mode,
                   const std::string& frequencyText);

}  // namespace tb
