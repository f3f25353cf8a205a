#pragma once

#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/shell.h"

namespace tb {

/// Longest wait for a reply. A radio that does not answer must not stop the
/// program until someone presses a key, so every reply wait also ends after
/// this long with whatever has arrived.
constexpr double kReplyTimeout = 2.0;
/// Longest wait for the clear-to-send line of the paced and handshaked
/// sends before the radio counts as not answering (device time-out, 24).
constexpr double kCtsTimeout = 2.0;
/// Error code of a port string the link cannot be opened with.
constexpr int kBadPortString = 52;

/// The options a kind's link is opened with, appended to the port string
/// (",DS0,CS1000"); "" for kinds whose link is never opened.
std::string_view linkOptionsFor(int kind);
/// True for kinds that have a link at all (not the demo, the placeholder or
/// no radio).
bool kindHasLink(int kind);

/// Opens the radio link for the current kind: closes any open link, makes
/// F1 give its programmed character, repairs the port strings, opens the
/// COM port named by the radio port string with the kind's options and
/// sends the kind's start sequence. The demo and placeholder kinds open
/// nothing. Throws ProgramError: 68 when the device cannot be opened, 24
/// when a handshake line is missing, 52 for a port string that cannot be
/// opened at all.
void OpenRadioLink(Shell& sh, RadioState& radio, ConfigRecord& config);
/// Opens the link again with the port string of the last open and sends
/// the kind's start sequence (the Drake read-back hands the radio back this
/// way). Throws like OpenRadioLink.
void ReopenRadioLink(Shell& sh, RadioState& radio);
/// Opens the link for a memory load or read: the radio port string with
/// ",DS0" alone, for reading and writing even on kinds whose link is
/// normally output only (the NRD-525 answers its memory queries), and no
/// start sequence. Throws like OpenRadioLink.
void OpenRadioLinkForMemories(Shell& sh, RadioState& radio,
                              ConfigRecord& config);
/// The server address ("HOST:PORT") the network radio connects to: the
/// COM port of the radio port string when the command line made it
/// "tcp:HOST:PORT", else the address stored for the kind.
std::string networkRadioAddress(const RadioState& radio,
                                const ConfigRecord& config);
/// Closes the link (the main menu does this whenever it is shown).
void CloseRadioLink(RadioState& radio);
/// True while the link is open.
bool radioLinkOpen(const RadioState& radio);

/// Writes the bytes as they are. Nothing happens when no link is open (the
/// demo radio). A device that vanished is opened again on the next send, so
/// that a retry after plugging an adapter back in works.
void SendBytes(Shell& sh, RadioState& radio, std::string_view bytes);
/// Writes the text and the line end (CR; CR LF with the LF option).
void SendLine(Shell& sh, RadioState& radio, std::string_view text);
/// The Drake's paced send: every character, then CR, waits for CTS and is
/// followed by the character delay. A key pressed while waiting for CTS
/// abandons the send.
void SendPacedDrake(Shell& sh, RadioState& radio, std::string_view text);
/// The AR-2500's handshaked send: CTS on, a blank, CTS off, then the text,
/// CR and LF one character every 1/30 s. A key pressed while waiting
/// abandons the send. A port without modem lines (pseudo-terminal, a USB
/// adapter without them) cannot show the handshake, so there the text goes
/// out paced without it.
void SendHandshakedAor(Shell& sh, RadioState& radio, std::string_view text);

/// Reply waits in a row that may run out of time before a radio that is
/// there but does not answer is reported (about 6 s of silence).
constexpr int kSilentRepliesBeforeMessage = 3;

/// Counts a reply wait for the silent-radio report: `silent` when it ran
/// out of time with nothing received (then throws as WaitReply says), any
/// answer starts the count again. For readers that wait without WaitReply.
void noteReply(RadioState& radio, bool silent);

/// How the last WaitReply ended.
enum class ReplyStatus { kComplete, kKeyWaiting, kTimedOut, kNoLink };

/// Waits until at least `minCount` characters are waiting, then reads all
/// that are waiting into radio.link.reply and returns them. Ends early, with
/// nothing read, when a key is waiting (unless auto-read is on), and after
/// `timeoutSeconds` with whatever did arrive. The
/// kSilentRepliesBeforeMessage-th time-out in a row with nothing at all
/// received throws ProgramError 25 (device fault: the device message, Enter
/// retries, Esc leaves), so a radio that stopped answering is reported instead
/// of slowing every channel to the time-out.
std::string WaitReply(Shell& sh, RadioState& radio, size_t minCount,
                      double timeoutSeconds = kReplyTimeout,
                      ReplyStatus* status = nullptr);

}  // namespace tb
