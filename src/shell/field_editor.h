#pragma once

#include <string>

#include "shell/shell.h"

namespace tb {

/// One field edit as described by sh.field: returns (and leaves in
/// fieldResult) the text with trailing blanks removed, the Esc character
/// when Esc ended it, or a single character in single-key mode. A cursor
/// key that ended the edit is reported in moveDirection. One-shot options,
/// the default text and arrowsEndEdit are cleared when the edit ends.
std::string editField(Shell& sh);

}  // namespace tb
