#pragma once

#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The Icom listen step: the cable, and on the IC-R7100 and IC-R9000 under
/// the radio's own squelch the squelch query (15 01).
void icomListen(Shell& sh, RadioState& radio);

/// Squelch answer: open when an answer to the PC (FE FE E0 .. 15) holds
/// 01 01 or 02 01; echoes of the PC's own frames are skipped.
bool icomSquelchOpen(std::string_view reply);

}  // namespace tb
