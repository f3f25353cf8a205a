#pragma once

#include <string>

#include "radio/radio_state.h"

namespace tb {

/// The column of the mode parameter table a Yaesu kind reads: 0 FT-757 and
/// 757GXII, 1 FRG-8800, 2 FRG-100 and FT-840, 3 FT-767; -1 for kinds that
/// send the mode code itself.
int yaesuParamColumn(int kind);

/// Updates the four parameter columns for a mode code; a code without an
/// entry leaves them as they were.
void YaesuModeParams(YaesuState& yaesu, int mode);

/// The mode a Yaesu kind is sent after its normalisation.
int yaesuNormalisedMode(int kind, int mode);

/// y1..y4 of the last tune's groups (100 MHz and 10 MHz first).
std::string yaesuFrequencyBytes(const TuningState& tuning);

}  // namespace tb
