#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "radio/listen_state.h"
#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// The scanner interface's listen step: its status frame (7F 05), then
/// while the squelch is open its signal frame (15 02) and the tone, code
/// and DTMF reads. Under the turbo method the carrier line is the
/// pre-test.
void optoScanListen(Shell& sh, RadioState& radio);

/// Status (7F 05): the byte after E0 80 7F 05.
std::optional<OptoStatus> optoStatus(std::string_view reply);
/// Signal (15 02): |135 - (100 x first + second)| of the two bytes after
/// 80 15 02; nothing when either is missing.
std::optional<int> optoSignalValue(std::string_view reply);
/// A signal value below 1 counts as 1, or as 2 under the turbo method
/// (the carrier line has already shown a signal there).
int optoSignalAdjusted(int value, bool turbo);
/// Letter of an adjusted signal value 1..90; "" above.
std::string optoSignalLetter(int value);

}  // namespace tb
