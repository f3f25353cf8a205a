#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The Yaesu listen step: the FRG-100 and FT-840 are asked for their
/// status; the old sets (FT-757, FRG-9600, FRG-8800) have only the cable,
/// wired released-active; the others take no reading.
void yaesuListen(Shell& sh, RadioState& radio);

/// Status (kinds 32 and 34): the third byte over 4, at least 1, rounded;
/// nothing when fewer than three bytes came.
std::optional<int> yaesuStatusValue(std::string_view reply);
/// Letter of a status value: 1 "%", 2 "A" .. 17 "P"; "%" above 17.
std::string yaesuStatusLetter(int value);

}  // namespace tb
