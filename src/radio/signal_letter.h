#pragma once

#include <string>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// One listen step on the current channel: asks the radio of the current
/// kind (or samples the PC-side detection method) and returns the
/// SignalLetter: "%" nothing heard, "A".."P" activity with its strength,
/// anything else ("", "!") undecided. The reading is also left in
/// radio.listen: `letter`, `activity` (MarkActivity ran or the squelch was
/// reported open), `confirmed` (the hit starts at once) and `keyAbandoned`
/// (a key was waiting: the step was given up and the key left for the
/// caller). Every wait ends when a key is waiting, and every wait for the
/// radio also ends after the reply time-out, so a silent or unplugged radio
/// never holds the step. Detection method 3 takes no reading ("%").
std::string ReadSignalLetter(Shell& sh, RadioState& radio);

/// Hands the radio between the PC and its own front panel by kind, from
/// radio.listen.remoteState: state 0 takes it under PC control (and the
/// state becomes 1), state 1 releases it (and the state becomes 0), for the
/// kinds that have such commands. The old Yaesu sets are sent their block
/// only while remoteLatch is clear, and sending sets it. Kinds without
/// commands keep their state.
void SetRemoteState(Shell& sh, RadioState& radio);

/// The release that precedes the return to the main menu: the state is set
/// to 1 and SetRemoteState runs; the scanner interface is released only
/// here. A radio still under PC control is handed back even when a pause
/// left the latch set.
void releaseRadioForMainMenu(Shell& sh, RadioState& radio);

/// The simulated radio's reading (kind 31): with the scan delay d, one
/// draw in 1 + INT(k x random), k = 7 - 5d rounded, gives a random letter
/// (codes 64..79) in draws 1, 3 and 5; at most 15 letters per watch.
std::string SimulatedRadio(ListenState& listen);

}  // namespace tb
