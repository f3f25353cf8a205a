#pragma once

#include <string_view>

namespace tb {

/// The NRD mode command of a mode code ("D3" for LSB); "" for codes
/// without one.
std::string_view nrdModeCommand(int mode);
/// AGC and attenuator commands with their keypad labels.
std::string_view nrdAgcCommand(int agc);
std::string_view nrdAttenuatorCommand(int attenuator);

}  // namespace tb
