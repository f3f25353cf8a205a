#pragma once

// The OptoScan interface's tone, code and DTMF decoders: what their answers
// mean, the DTMF history, the tone search with its automatic mute, and the
// reads a listen step makes after the signal reading. The state lives in
// radio.families.opto; what the screen shows goes through the listen hooks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// A CTCSS tone from the answer to 7F 06: the two bytes after E0 80 7F 06
/// as hex digits, with the point before the last digit ("88.5" from 08 85,
/// "100." from 10 00). Nothing when the bytes are not there yet.
std::optional<std::string> decodeCtcssReply(std::string_view reply);
/// A DCS code from the answer to 7F 07: the two bytes as hex digits ("023"
/// from 00 23).
std::optional<std::string> decodeDcsReply(std::string_view reply);
/// A DTMF key from the answer to 7F 08 ('#' for code 15, '-' above 21).
std::optional<char> decodeDtmfReply(std::string_view reply);
/// The key of a DTMF code.
char dtmfCharacter(int code);

/// Adds a decoded DTMF key to the history (50 characters kept) at time
/// `now`; the view follows the end of the history.
void addDtmfDigit(OptoScanState& opto, char digit, double now);
/// After five quiet seconds the history gets one blank between bursts;
/// true when it was added now.
bool addDtmfSeparator(OptoScanState& opto, double now);
/// The history keys of the scan screen: "," shows one character later,
/// "." one earlier (view 0..50), Del drops the first character and shows
/// the start. False for any other key.
bool dtmfHistoryKey(OptoScanState& opto, int key);
/// The 25 characters of the history the DTMF line shows.
std::string dtmfLineText(const OptoScanState& opto);

/// True when the tone read in this step is one of the listed tones (a
/// whole entry: "8.5" does not match "88.5").
bool toneInList(const OptoScanState& opto);
/// What the tone-search prompt offers: the last tone read followed by the
/// list when the tone is not in it yet, else the list.
std::string toneSearchPrefill(const OptoScanState& opto);
/// Starts the tone search with the typed tones; false (and the search left
/// off) when nothing was typed.
bool startToneSearch(OptoScanState& opto, std::string_view typed);

/// Start of a listen step on the interface: the last step's indications
/// and its CTCSS and DCS flags are cleared, and with tone search and
/// auto-mute on the mute is engaged once. The last tone stays until the
/// step finds the channel quiet or reads its tone (or finds none), so that
/// a key cutting the step short still finds it.
void optoListenStart(Shell& sh, RadioState& radio);
/// The tone, code and DTMF reads after a signal reading, each only while
/// its status flag is set; without a tone or code flag the last tone is
/// forgotten. A key waiting ends them.
void optoToneReads(Shell& sh, RadioState& radio);
/// The tone search's verdict once the letter is known: a tone that is not
/// in the list makes the step "nothing heard"; one that is releases the
/// mute.
void optoToneVerdict(Shell& sh, RadioState& radio);

/// Tells the interface a hit was found: once until optoResume.
void optoHit(Shell& sh, RadioState& radio);
/// Tells the interface the scan goes on after a hit.
void optoResume(Shell& sh, RadioState& radio);
/// The keypad's auto-mute switch: shows "ON " or "OFF" at row 10, column
/// 59, and engages the mute (on, while the tone search is on) or releases
/// it (off).
void setAutoMute(Shell& sh, RadioState& radio, bool on, uint8_t attr);

}  // namespace tb
