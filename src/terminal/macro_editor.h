#pragma once

#include <optional>

#include "shell/error_handler.h"
#include "shell/shell.h"
#include "terminal/macro_file.h"

namespace tb {

/// Key codes of Alt+1 .. Alt+9 (220..228) and Alt+0 (229): 100 + scan code.
constexpr int kAlt1 = 220;
constexpr int kAlt0 = 229;

/// The macro editor window: digits edit the macro with that last digit in
/// place, Alt+digit closes it and asks for that macro to be sent (its index
/// is returned), any other key closes it. The macro file is rewritten when
/// a text changed.
std::optional<int> editMacros(Shell& sh, ErrorState& errors,
                              MacroTable& macros);

}  // namespace tb
