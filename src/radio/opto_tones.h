#pragma once

// The scanner interface's tone, code and DTMF reports: what they answer,
// read by pattern, and the reads that follow a signal reading.

#include <optional>
#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Sends a frame to the scanner interface (address 80h).
void sendOptoFrame(Shell& sh, RadioState& radio, int command,
                   std::string_view data);
/// Reply collection of the scanner interface: waits for six bytes, pauses
/// the interface's timing and `extraPause`, and gives the last nine bytes
/// (nine blanks when nothing came). A key waiting gives up the step.
std::string OptoReply(Shell& sh, RadioState& radio, double extraPause);

/// A CTCSS tone from the answer to 7F 06: the two bytes after E0 80 7F 06
/// as hex digits, with the point before the last digit ("88.5" from 08 85,
/// "100." from 10 00). Nothing when the bytes are not there.
std::optional<std::string> optoToneText(std::string_view reply);
/// A DCS code from the answer to 7F 07: the two bytes after E0 80 7F 07 as
/// hex digits ("023" from 00 23).
std::optional<std::string> optoDcsText(std::string_view reply);
/// A DTMF digit from the answer to 7F 08: the byte after E0 80 7F 08 looked
/// up in the interface's table (0..9, A..D, *, #, then "-").
std::optional<char> optoDtmfDigit(std::string_view reply);

/// Adds a DTMF digit to the history at `now`: the last 50 characters are
/// kept and the view follows the end.
void addDtmfDigit(OptoTones& tones, char digit, double now);
/// After 5 seconds without a digit, one blank separates the next digits;
/// true when it was added now.
bool separateDtmf(OptoTones& tones, double now);

/// True when the tone search lets this reading count: the tone that was
/// read is in the list.
bool toneAccepted(const OptoTones& tones);

/// Start of a listen step on the interface: the tone and code of the last
/// step are forgotten, and with tone search and auto-mute on the mute is
/// engaged once.
void optoListenStart(Shell& sh, RadioState& radio);
/// The tone, code and DTMF reads after a signal reading, each only while
/// its status flag is set. A key waiting ends them.
void optoToneReads(Shell& sh, RadioState& radio);
/// The tone search's verdict once the letter is known: a tone that is not
/// in the list makes the step "nothing heard"; one that is releases the
/// mute.
void optoToneVerdict(Shell& sh, RadioState& radio);

}  // namespace tb
