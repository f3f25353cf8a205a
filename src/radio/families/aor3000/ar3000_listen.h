#pragma once

#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The AR-3000 listen step: the AR-3000A is polled with "Y", the original
/// AR-3000 reports on its own.
void ar3000Listen(Shell& sh, RadioState& radio);

/// The last character of the reply that is "%" or a letter, with letters
/// after "P" read as "P"; "" when there is none.
std::string ar3000Letter(std::string_view reply);

}  // namespace tb
