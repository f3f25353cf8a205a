#pragma once

#include <optional>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The NRD listen step: the NRD-535 is asked for its squelch ("Q") and,
/// when it is open, its meter ("M"); the NRD-525 has only the cable.
void nrdListen(Shell& sh, RadioState& radio);

/// The squelch reply holds "Q0" when the squelch is open.
bool nrdSquelchOpen(std::string_view reply);
/// Strength 1..16 from the meter reply ("M" and three digits, 000
/// strongest, 255 weakest); nothing without the "M".
std::optional<int> nrdMeterLevel(std::string_view reply);

}  // namespace tb
