#pragma once

#include <optional>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The Kenwood listen step: the models with a meter are asked "SM;", then
/// the cable is read.
void kenwoodListen(Shell& sh, RadioState& radio);

/// Strength from the last ten characters of an "SM" reply (the number
/// after "SM", scaled by 0.66 and rounded); nothing without "SM".
std::optional<int> kenwoodMeterLevel(std::string_view reply);

}  // namespace tb
