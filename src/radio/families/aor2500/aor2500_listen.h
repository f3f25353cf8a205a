#pragma once

#include <optional>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The AR-2500 listen step: the meter is asked with "ME".
void aor2500Listen(Shell& sh, RadioState& radio);

/// Strength from the first character of the "ME" reply (its numeric
/// value); nothing for an empty reply.
std::optional<int> aor2500MeterLevel(std::string_view reply);

}  // namespace tb
