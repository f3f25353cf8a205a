// The Drake R-8 command set: short commands, every character paced on the
// radio's CTS. The R-8 cannot report its dial, so its read-back hands the
// radio to the user and takes it back when they press R.
#include "radio/families/drake/drake.h"

#include <algorithm>

#include "radio/detection.h"
#include "radio/families/drake/drake_keypad.h"
#include "radio/family_commands.h"
#include "radio/radio_link.h"
#include "shell/keys.h"

namespace tb {

std::string_view drakeModeCommand(int mode) {
  switch (mode) {
    case 16:
    case 31:
      return "M2";
    case 17:
    case 18:
    case 29:
    case 30:
      return "M1";
    case 20:
    case 21:
    case 27:
      return "M6";
    case 22:
    case 23:
    case 26:
      return "M5";
    case 24:
    case 25:
      return "M4";
    case 28:
      return "M3";
    default:
      return "";
  }
}

namespace {

void sendIfAny(Shell& sh, RadioState& radio, std::string_view command) {
  if (!command.empty()) {
    SendPacedDrake(sh, radio, command);
  }
}

void tuningCommand(Shell& sh, RadioState& radio) {
  const TuningExtras& x = radio.families.extras;
  const DrakeState& drake = radio.families.drake;
  const std::string& f = radio.tuning.frequencyText;
  sendIfAny(sh, radio, drakeModeCommand(radio.tuning.mode));
  sendIfAny(sh, radio,
            drake.slots[static_cast<size_t>(6 + std::clamp(x.agc, 0, 2))]);
  // Above 35 MHz the dial needs the hundreds digit and loses the last one.
  std::string dial =
      radio.tuning.frequency > 35 ? f.substr(1, 8) : f.substr(2, 8);
  SendPacedDrake(sh, radio, "F " + dial);
  sendIfAny(sh, radio,
            drake.slots[static_cast<size_t>(std::clamp(x.bandwidth, 0, 5))]);
}

void setMode(Shell& sh, RadioState& radio, int mode) {
  sendIfAny(sh, radio, drakeModeCommand(mode));
}

void setRemote(Shell& sh, RadioState& radio, RemoteCall) {
  if (radio.listen.remoteState == 0) {
    SendPacedDrake(sh, radio, "PO");
  }
  radio.listen.remoteState = 1;
}

void readBack(Shell& sh, RadioState& radio) {
  CloseRadioLink(radio);
  while (true) {
    if (radio.hooks.refreshClock) {
      radio.hooks.refreshClock();
    }
    int key = readKeyWithin(sh, 1.0);
    // Escape also ends the wait: the user must never be stuck here.
    if (key == 'R' || key == 'r' || key == 27) {
      break;
    }
  }
  ReopenRadioLink(sh, radio);
  radio.tuning.autoRead = false;
  if (radio.hooks.redrawScanScreen) {
    radio.hooks.redrawScanScreen();
  }
}

}  // namespace

FamilyCommands drakeCommands() {
  FamilyCommands c;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.setRemote = setRemote;
  c.readBack = readBack;
  // The R-8 has no strength query: its squelch reaches the serial lines.
  c.listen = [](Shell& sh, RadioState& radio) { readPortLines(sh, radio); };
  c.keypadKey = drakeKeypadKey;
  c.keypadSettings = drakeKeypadSettings;
  c.defaultBandwidth = drakeDefaultBandwidth;
  return c;
}

}  // namespace tb
