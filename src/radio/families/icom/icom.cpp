// The Icom CI-V command set.
#include "platform/program_error.h"
#include "radio/families/icom/icom_frames.h"
#include "radio/families/icom/icom_keypad.h"
#include "radio/families/icom/icom_listen.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "shell/format.h"

namespace tb {

namespace {

/// Sends one CI-V frame to the current kind. An address of 0 would reach
/// every radio on the bus, so a slot whose address was never defined sends
/// nothing.
void sendFrame(Shell& sh, RadioState& radio, int command,
               std::string_view data = {}) {
  int address = radio.catalogue.civ(radio.radioKind);
  if (address <= 0) {
    return;
  }
  SendBytes(sh, radio, BuildCivFrame(address, command, data));
}

void modeFrame(Shell& sh, RadioState& radio, int mode) {
  sendFrame(sh, radio, 0x01, icomModeData(mode));
}

void frequencyFrame(Shell& sh, RadioState& radio) {
  sendFrame(sh, radio, 0x00,
            civFrequencyBytes(radio.radioKind, radio.tuning.frequencyText,
                              radio.icom735Offset));
}

void setMode(Shell& sh, RadioState& radio, int mode) {
  sendFrame(sh, radio, 0x06, icomModeData(mode));
}

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

void readBack(Shell& sh, RadioState& radio) {
  TuningState& t = radio.tuning;
  bool readMode = false;
  try {
    pause(sh, 0.3);
    sendFrame(sh, radio, 0x03);
    pause(sh, 0.4);
    auto text = decodeIcomFrequencyReply(WaitReply(sh, radio, 14));
    if (text) {
      if (*text == "0000.00000") {
        t.frequency = 0;
        t.frequencyValueText = *text;
        t.frequencyText = *text + "0";
      } else {
        t.nudgeCount = 0;
        std::string v = normaliseTuningValue(
            basicVal(*text), radio.display.quickScreen, t.nudgeCount);
        t.frequency = basicVal(v);
        t.frequencyValueText = v;
        t.frequencyText = formatFrequency(v) + "0";
        readMode = true;
      }
    }
  } catch (const ProgramError&) {
    // A radio that does not answer keeps the frequency it had.
  }
  if (!readMode) {
    return;
  }
  try {
    sendFrame(sh, radio, 0x04);
    pause(sh, 0.3);
    if (auto m = decodeIcomModeReply(WaitReply(sh, radio, 7))) {
      t.mode = *m;
    }
  } catch (const ProgramError&) {
    // As above: the mode stays.
  }
}

/// The IC-R7100 and IC-R9000 start with their scan stopped (0E C0).
void afterOpen(Shell& sh, RadioState& radio) {
  int k = radio.radioKind;
  if (k == kind::kIcR7100 || k == kind::kIcR9000) {
    SendBytes(sh, radio, BuildCivFrame(radio.catalogue.civ(k), 0x0E, "\xC0"));
  }
}

}  // namespace

FamilyCommands icomCommands() {
  FamilyCommands c;
  c.civRuleMode = modeFrame;
  c.civRuleFrequency = frequencyFrame;
  c.setMode = setMode;
  c.readBack = readBack;
  c.listen = icomListen;
  c.keypadKey = icomKeypadKey;
  c.afterOpen = afterOpen;
  return c;
}

}  // namespace tb
