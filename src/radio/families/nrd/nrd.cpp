// The Japan Radio NRD-525 and NRD-535 command set: short text lines, each
// ended by CR; the NRD-535 wants a CR of its own before it.
#include "radio/families/nrd/nrd.h"

#include <algorithm>
#include <array>

#include "radio/families/nrd/nrd_keypad.h"
#include "radio/families/nrd/nrd_listen.h"
#include "radio/family_commands.h"
#include "radio/radio_link.h"

namespace tb {

namespace {

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

// Folds modes together before tuning. Kind 7 turns 18 and 30 into 17 and 31 into 16; the other
// kind keeps 30 and 31, which have the commands D7 and D8, and changes only 18.
void modeStep(Shell&, RadioState& radio) {
  int& m = radio.tuning.mode;
  if (radio.radioKind == 7) {
    if (m == 18 || m == 30) {
      m = 17;
    } else if (m == 31) {
      m = 16;
    }
  } else if (m == 18) {
    m = 17;
  }
}

void tuningCommand(Shell& sh, RadioState& radio) {
  sendNrdTuning(sh, radio, radio.tuning.mode, radio.tuning.frequencyText);
}

// A waiting keypad command takes the place of the mode command once and is then cleared, so the
// next call sends the mode again. Modes 32 to 40 pass the range test but have no command:
// preparedCommand becomes empty and nothing is sent.
void setMode(Shell& sh, RadioState& radio, int mode) {
  NrdState& nrd = radio.families.nrd;
  if (!nrd.keypadCommand.empty()) {
    nrd.preparedCommand = nrd.keypadCommand;
    nrd.keypadCommand.clear();
  } else if (mode == 16 || mode == 17 || mode == 18 ||
             (mode >= 20 && mode <= 40)) {
    nrd.preparedCommand = nrdModeCommand(mode);
  }
  if (!nrd.preparedCommand.empty()) {
    sendNrdLine(sh, radio, nrd.preparedCommand);
  }
}

// Works as a toggle on remoteState, without looking at the RemoteCall: state 0 sends H1, any other
// state sends H0.
void setRemote(Shell& sh, RadioState& radio, RemoteCall) {
  int& state = radio.listen.remoteState;
  if (state == 0) {
    sendNrdLine(sh, radio, "H1");
    state = 1;
    return;
  }
  // The NRD-535 reading its own dial keeps the panel locked.
  if (radio.tuning.autoRead && radio.radioKind == 8) {
    // remoteState stays nonzero here, so a later call can still release the panel.
    return;
  }
  pause(sh, 0.025);
  sendNrdLine(sh, radio, "H0");
  state = 0;
}

}  // namespace

void sendNrdTuning(Shell& sh, RadioState& radio, int mode,
                   const std::string& f) {
  const TuningExtras& x = radio.families.extras;
  sendNrdLine(sh, radio, nrdModeCommand(mode));
  pause(sh, 0.01);
  pause(sh, 0.0075);
  // The text has four digits, a point and the decimals. From "0014.250000" kind 7 sends F014250000
  // and the NRD-535 F14250000. It must be at least five characters long, or substr throws.
  std::string integer = radio.radioKind == 7 ? f.substr(1, 3) : f.substr(2, 2);
  sendNrdLine(sh, radio, "F" + integer + f.substr(5, 6));
  pause(sh, 0.029);
  sendNrdLine(sh, radio, nrdAgcCommand(x.agc));
  pause(sh, 0.01);
  // Clamped because the value indexes the bandwidth table; slot 0 is the default bandwidth.
  size_t slot = static_cast<size_t>(std::clamp(x.bandwidth, 0, 5));
  sendNrdLine(sh, radio, radio.families.nrd.bandwidth[slot].command);
  pause(sh, 0.01);
  sendNrdLine(sh, radio, nrdAttenuatorCommand(x.attenuator));
  pause(sh, 0.01);
}

void sendNrdLine(Shell& sh, RadioState& radio, std::string_view command) {
  std::string line(command);
  if (radio.radioKind == 8) {
    line.push_back('\r');
  }
  SendLine(sh, radio, line);
}

std::string_view nrdModeCommand(int mode) {
  switch (mode) {
    case 16:
      return "D3";
    case 17:
    case 18:
      return "D2";
    case 20:
    case 21:
    case 27:
      return "D4";
    case 22:
    case 23:
    case 26:
      return "D5";
    case 24:
    case 28:
      return "D0";
    case 25:
      return "D1";
    case 29:
      return "D6";
    case 30:
      return "D7";
    case 31:
      return "D8";
    // An empty result means no command, which setMode tests for before it sends.
    default:
      return "";
  }
}

std::string_view nrdAgcCommand(int agc) {
  static constexpr std::array<std::string_view, 3> kAgc = {"G0", "G1", "G2"};
  // Out-of-range settings take the nearest command: -1 gives G0 and 5 gives G2.
  return kAgc[static_cast<size_t>(std::clamp(agc, 0, 2))];
}

std::string_view nrdAttenuatorCommand(int attenuator) {
  return attenuator != 0 ? "A1" : "A0";
}

FamilyCommands nrdCommands() {
  FamilyCommands c;
  c.modeStep = modeStep;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.setRemote = setRemote;
  c.listen = nrdListen;
  c.keypadKey = nrdKeypadKey;
  c.keypadSettings = nrdKeypadSettings;
  c.defaultBandwidth = nrdDefaultBandwidth;
  return c;
}

}  // namespace tb
