// The AR-2500 command set: "FR" with the mode and the frequency in packed
// decimal, sent with the radio's CTS handshake.
#include "radio/families/aor2500/aor2500_keypad.h"
#include "radio/families/aor2500/aor2500_listen.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/radio_link.h"

namespace tb {

namespace {

int modeByte(int mode) {
  switch (mode) {
    case 22:
    case 26:
      return 80;
    case 23:
      return 0;
    default:
      return mode >= 16 && mode <= 31 ? 64 : 0;
  }
}

std::string frequencyCommand(const RadioState& radio) {
  const std::vector<int>& g = radio.tuning.groups;
  auto group = [&g](size_t i) { return i < g.size() ? bcd(g[i]) : 0; };
  std::string command = "FR";
  for (int v : {static_cast<int>(bcd(modeByte(radio.tuning.mode))),
                static_cast<int>(group(2)), static_cast<int>(group(1)),
                static_cast<int>(group(0))}) {
    command.push_back(static_cast<char>(v));
  }
  return command;
}

bool frequencyFirst(Shell& sh, RadioState& radio) {
  Aor2500State& aor = radio.families.aor2500;
  // This command carries the current mode: a pending mode change is sent
  // with it, not a second time.
  aor.modeCommandPending = false;
  aor.lastCommand = frequencyCommand(radio);
  SendHandshakedAor(sh, radio, aor.lastCommand);
  return true;
}

void tuningCommand(Shell& sh, RadioState& radio) {
  Aor2500State& aor = radio.families.aor2500;
  if (aor.modeCommandPending) {
    aor.modeCommandPending = false;
    aor.lastCommand = frequencyCommand(radio);
    SendHandshakedAor(sh, radio, aor.lastCommand);
  }
}

/// The radio takes its mode only with a frequency: the mode change goes out
/// as a new frequency command at once, or with the next tune when nothing
/// has been tuned yet.
void setMode(Shell& sh, RadioState& radio, int) {
  Aor2500State& aor = radio.families.aor2500;
  aor.modeCommandPending = true;
  if (!radio.tuning.groups.empty()) {
    aor.modeCommandPending = false;
    aor.lastCommand = frequencyCommand(radio);
    SendHandshakedAor(sh, radio, aor.lastCommand);
  }
}

/// Four CRs wake the AR-2500's interface.
void afterOpen(Shell& sh, RadioState& radio) {
  for (int i = 0; i < 4; ++i) {
    SendBytes(sh, radio, "\r");
    sh.platform.clock.sleep(1.0 / 15);
  }
  sh.platform.clock.sleep(1.0 / 15);
}

}  // namespace

FamilyCommands aor2500Commands() {
  FamilyCommands c;
  c.frequencyFirst = frequencyFirst;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.listen = aor2500Listen;
  c.keypadKey = aor2500KeypadKey;
  c.afterOpen = afterOpen;
  return c;
}

}  // namespace tb
