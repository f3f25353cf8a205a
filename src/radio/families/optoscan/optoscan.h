#pragma once

// The OptoScan interface's own frames: its command bytes, how a frame goes
// out and how its answer is collected. Tuning goes through the family
// table; the tone, code and DTMF decoders are in opto_tones.h.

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

/// Sends a frame to the interface (address 80h).
void sendOptoFrame(Shell& sh, RadioState& radio, int command,
                   std::string_view data);
/// Sends frame 7Fh with one data byte to the interface.
void SendOptoCommand(Shell& sh, RadioState& radio, int data);

/// Reply collection of the interface: waits for six bytes, pauses the
/// interface's timing and `extraPause`, and gives the last nine bytes (nine
/// blanks when nothing came). A key waiting gives up the listen step
/// (radio.listen.keyAbandoned).
std::string OptoReply(Shell& sh, RadioState& radio, double extraPause);

/// Asks the interface one of its 7Fh questions and collects the answer;
/// whatever was waiting before is dropped first so that a late answer
/// cannot pass for this one.
std::string optoQuery(Shell& sh, RadioState& radio, int data,
                      double extraPause);

}  // namespace tb
