#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Data bytes of the interface's own commands (frame 7Fh to 80h).
namespace opto {
constexpr int kRelease = 0x01;
constexpr int kTakeControl = 0x02;
constexpr int kHit = 0x03;
constexpr int kResume = 0x04;
constexpr int kStatus = 0x05;
constexpr int kCtcssQuery = 0x06;
constexpr int kDcsQuery = 0x07;
constexpr int kDtmfQuery = 0x08;
constexpr int kMuteReleased = 0x0A;
constexpr int kMuteEngaged = 0x0B;
}  // namespace opto

/// The mode byte of the interface's mode frame.
int optoScanModeByte(int mode);

/// Sends frame 7Fh with one data byte to the interface.
void SendOptoCommand(Shell& sh, RadioState& radio, int data);

/// Result of decoding a tone or code reply: the text, or nothing when the
/// reply holds no answer yet (the query is then asked again).
/// A CTCSS reply: the two answer bytes read as hexadecimal give the tone
/// (08h 85h -> "88.5").
std::optional<std::string> decodeCtcssReply(std::string_view reply);
/// A DCS reply: the two answer bytes as hexadecimal (00h 23h -> "023").
std::optional<std::string> decodeDcsReply(std::string_view reply);
/// A DTMF reply: the key of the reported code ('#' for 15, '-' above 21).
std::optional<char> decodeDtmfReply(std::string_view reply);
/// The key of a DTMF code.
char dtmfCharacter(int code);

/// Adds a decoded DTMF key to the history (50 characters kept) at time
/// `now`; the view follows the end of the history.
void addDtmfDigit(OptoScanState& opto, char digit, double now);
/// After five quiet seconds the history gets one blank between bursts;
/// true when it was added now.
bool addDtmfSeparator(OptoScanState& opto, double now);

/// The scan screen's DTMF box (rows 15..17, columns 28..54) and its line.
void drawDtmfBox(Shell& sh, uint8_t boxAttr);
void showDtmfLine(Shell& sh, const OptoScanState& opto, uint8_t attr);
/// The scan screen's keys for the history: "," and "." move the view, Del
/// drops the first character. True when the key was one of them.
bool dtmfHistoryKey(Shell& sh, OptoScanState& opto, int key, uint8_t attr);

/// The tone indications of one listen step, and their blanking at its end.
void showOptoIndications(Shell& sh, const RadioState& radio, uint8_t attr);
void clearOptoIndications(Shell& sh, const RadioState& radio, uint8_t attr);

/// Start of a listen step: the decoded tone is forgotten and, with tone
/// search and auto-mute on, the mute is engaged once.
void beginOptoListen(Shell& sh, RadioState& radio);
/// The CTCSS, DCS and DTMF reads of a listen step, each when the status
/// reported it. False when a key ended them (the listen step ends too).
bool readOptoTones(Shell& sh, RadioState& radio, uint8_t attr);
/// With tone search on, the channel counts only when its tone is in the
/// list; a matching tone releases the auto-mute. False means nothing heard.
bool toneSearchAccepts(Shell& sh, RadioState& radio);
/// Tells the interface a hit was found: once per listen step.
void optoHit(Shell& sh, RadioState& radio);
/// Tells the interface the scan goes on after a hit.
void optoResume(Shell& sh, RadioState& radio);
/// The "=" key: switches tone search, asking for the tones when it goes on.
void toggleToneSearch(Shell& sh, RadioState& radio, uint8_t attr);
/// The keypad's auto-mute switch.
void setAutoMute(Shell& sh, RadioState& radio, bool on, uint8_t attr);

/// Asks the interface one question and collects its answer: the last nine
/// characters that arrived.
std::string optoQuery(Shell& sh, RadioState& radio, int data,
                      double extraPause);

}  // namespace tb
