// The OptoScan interface: CI-V frames to address 80h for tuning, and the
// interface's own 7Fh frames with their answers.
#include "radio/families/optoscan/optoscan.h"

#include "radio/detection.h"
#include "radio/families/optoscan/optoscan_keypad.h"
#include "radio/families/optoscan/optoscan_listen.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/radio_link.h"

namespace tb {

namespace {

void sendFrame(Shell& sh, RadioState& radio, int command,
               std::string_view data) {
  std::string frame = BuildCivFrame(kOptoScanAddress, command, data);
  // Kept so that setMode can repeat it. Commands sent through sendOptoFrame bypass this, so a
  // query or mute never replaces the stored frame.
  radio.families.opto.lastFrame = frame;
  SendBytes(sh, radio, frame);
}

void civRuleMode(Shell& sh, RadioState& radio, int mode) {
  sendFrame(sh, radio, 0x01,
            std::string(1, static_cast<char>(optoScanModeByte(mode))));
}

void tuningCommand(Shell& sh, RadioState& radio) {
  const std::vector<int>& g = radio.tuning.groups;
  std::string bytes;
  // The groups go out last first, as CI-V frequency data begins with the lowest digits. The
  // decrement inside the test lets the unsigned index stop at zero, and an empty list adds no
  // bytes.
  for (size_t i = g.size(); i-- > 0;) {
    bytes.push_back(static_cast<char>(bcd(g[i])));
  }
  sendFrame(sh, radio, 0x00, bytes);
}

// Ignores the mode argument and repeats the last tuning or mode frame; before the first one there
// is nothing to send.
void setMode(Shell& sh, RadioState& radio, int) {
  const std::string& frame = radio.families.opto.lastFrame;
  if (!frame.empty()) {
    SendBytes(sh, radio, frame);
  }
}

void setRemote(Shell& sh, RadioState& radio, RemoteCall call) {
  // A pause leaves the interface under PC control; only the way back to
  // the main menu lets go of it.
  if (call == RemoteCall::kMainMenuRelease && radio.listen.remoteState == 1) {
    SendOptoCommand(sh, radio, opto::kRelease);
    // With the state at 0, a second release call sends nothing.
    radio.listen.remoteState = 0;
  }
}

/// The interface takes the radio under PC control.
void afterOpen(Shell& sh, RadioState& radio) {
  SendBytes(sh, radio, BuildCivFrame(kOptoScanAddress, 0x7F, "\x02"));
}

}  // namespace

int optoScanModeByte(int mode) {
  switch (mode) {
    case 21:
    case 23:
    case 26:
      return 0x06;
    case 22:
      return 0x05;
    default:
      return 0x02;
  }
}

void sendOptoFrame(Shell& sh, RadioState& radio, int command,
                   std::string_view data) {
  SendBytes(sh, radio, BuildCivFrame(kOptoScanAddress, command, data));
}

void SendOptoCommand(Shell& sh, RadioState& radio, int data) {
  sendOptoFrame(sh, radio, 0x7F, std::string(1, static_cast<char>(data)));
}

std::string OptoReply(Shell& sh, RadioState& radio, double extraPause) {
  ListenState& l = radio.listen;
  // Nine blanks hold no answer pattern, so the decoders read a key press, a cut pause or silence
  // as no answer.
  std::string text(9, ' ');
  ReplyStatus status = ReplyStatus::kComplete;
  // Six bytes are fewer than a whole answer; the pause below gives the rest time to arrive before
  // readAll collects it.
  std::string got = WaitReply(sh, radio, 6, kReplyTimeout, &status);
  if (status == ReplyStatus::kKeyWaiting) {
    l.keyAbandoned = true;
    return text;
  }
  // An unset timing counts as 0.0002, so with an extra pause of 0.0002 the wait is 0.0034.
  double timing = l.optoTiming == 0 ? 0.0002 : l.optoTiming;
  if (!listenPause(sh, l, timing + 0.003 + extraPause)) {
    return text;
  }
  if (radio.link.serial && radio.link.serial->isOpen()) {
    got += radio.link.serial->readAll();
  }
  if (!got.empty()) {
    // A tone answer from FE FE to FD is exactly nine bytes, so an echo ahead of it falls away.
    text = std::string(lastChars(got, 9));
  }
  return text;
}

std::string optoQuery(Shell& sh, RadioState& radio, int data,
                      double extraPause) {
  if (radio.link.serial && radio.link.serial->isOpen()) {
    // Must come before the send, or it could swallow the start of the new answer.
    radio.link.serial->readAll();
  }
  SendOptoCommand(sh, radio, data);
  return OptoReply(sh, radio, extraPause);
}

FamilyCommands optoScanCommands() {
  FamilyCommands c;
  c.civRuleMode = civRuleMode;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.setRemote = setRemote;
  c.listen = optoScanListen;
  c.keypadKey = optoScanKeypadKey;
  c.keypadSettings = optoScanKeypadSettings;
  c.afterOpen = afterOpen;
  return c;
}

}  // namespace tb
