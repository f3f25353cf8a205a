#pragma once

#include <string_view>

namespace tb {

/// The R-8 mode command of a mode code ("M2" for LSB); "" for codes the R-8
/// has no mode for. Tuning and memory stores both send it.
std::string_view drakeModeCommand(int mode);

}  // namespace tb
