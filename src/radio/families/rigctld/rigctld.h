#pragma once

// A radio or SDR program reached over TCP with the rigctld line protocol:
// one command a line, answered by "RPRT n" or by value lines.

#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// One listen step of a network radio, by the method found at connect:
/// \get_dcd (squelch open is busy, the strength only draws the bar),
/// l STRENGTH against the threshold, or l STRENGTH above l SQL (SDR
/// programs, in dBFS). Leaves the letter in radio.listen.
void rigctldListen(Shell& sh, RadioState& radio);

/// Finds out how the server can tell a busy channel (see NetListening).
/// Run when the link has been opened.
void probeNetListening(Shell& sh, RadioState& radio);

/// What the scan screen shows for the listening method (at most 25
/// characters).
std::string_view netListeningText(NetListening listening);

}  // namespace tb
