#pragma once

#include <string_view>

namespace tb {

/// The AR-3000's letter for a mode code ("N" for FM narrow); "" for codes
/// it has none for. Tuning lines and memory lines end with it.
std::string_view ar3000ModeLetter(int mode);

}  // namespace tb
