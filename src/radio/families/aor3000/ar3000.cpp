// The AR-3000 command set (kinds 3 and 6): text lines holding the step,
// the frequency, the attenuator and a mode letter. A short line is enough
// while the step, attenuator and mode stay as the radio already has them.
#include "radio/families/aor3000/ar3000.h"

#include "platform/program_error.h"
#include "radio/families/aor3000/ar3000_keypad.h"
#include "radio/families/aor3000/ar3000_listen.h"
#include "radio/family_commands.h"
#include "radio/radio_link.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

std::string_view ar3000ModeLetter(int mode) {
  switch (mode) {
    case 16:
    case 24:
    case 28:
      return "L";
    case 17:
    case 18:
    case 29:
      return "U";
    case 20:
    case 21:
    case 27:
      return "A";
    case 22:
    case 26:
      return "N";
    case 23:
      return "W";
    case 25:
      return "C";
    default:
      return "";
  }
}

namespace {

// The spaces belong to the text, which stands between the frequency and the mode letter;
// tuningCommand also compares it whole with the one last sent.
std::string_view attenuatorText(int attenuator) {
  return attenuator != 0 ? " R " : " T ";
}

// Folds a mode in place onto the code that shares its letter: 24 and 28 become 16 ("L"), 18 and 29
// become 17 ("U"). Modes 31 and 30 have no letter in ar3000ModeLetter and gain one here. Mode 27
// changes to 21 on kind 3 alone.
void modeStep(Shell&, RadioState& radio) {
  int& m = radio.tuning.mode;
  if (m == 24 || m == 28 || m == 31) {
    m = 16;
  } else if (m == 18 || m == 29 || m == 30) {
    m = 17;
  } else if (m == 26) {
    m = 22;
  } else if (m == 27 && radio.radioKind == 3) {
    m = 21;
  }
}

void tuningCommand(Shell& sh, RadioState& radio) {
  Ar3000State& ar = radio.families.ar3000;
  const TuningExtras& extras = radio.families.extras;
  const std::string& f = radio.tuning.frequencyText;
  // The increment is multiplied by 1000, so 0.005 becomes a step of 5 before the "S".
  std::string step = numberText(1000 * extras.increment) + "S ";
  std::string att(attenuatorText(extras.attenuator));
  std::string letter(ar3000ModeLetter(radio.tuning.mode));
  if (att != ar.attenuatorText || letter != ar.modeLetter ||
      step != ar.stepText) {
    SendLine(sh, radio, step + f.substr(0, 10) + att + letter);
    // Stored after SendLine has returned: if it throws, the old texts stay and the next tune sends
    // the full line again.
    ar.attenuatorText = att;
    ar.modeLetter = letter;
    ar.stepText = step;
    return;
  }
  // The short line holds nine characters of the frequency against ten in the full one:
  // "0145.50000" goes out as "0145.5000" and the letter.
  SendLine(sh, radio, f.substr(0, 9) + letter);
  if (radio.radioKind == 3) {
    SendLine(sh, radio, "G");
    SendLine(sh, radio, "");
  }
}

// Does not touch the texts tuningCommand keeps, so a letter that differs from the kept one makes
// the next tune send its full line, step included.
void setMode(Shell& sh, RadioState& radio, int mode) {
  const TuningExtras& extras = radio.families.extras;
  SendLine(sh, radio,
           radio.tuning.frequencyText.substr(0, 10) +
               std::string(attenuatorText(extras.attenuator)) +
               std::string(ar3000ModeLetter(mode)));
  if (radio.radioKind == 3) {
    SendLine(sh, radio, extras.speaker != 0 ? "E" : "G");
  }
}

/// The AR-3000A wants its port opened three times before it listens.
void afterOpen(Shell& sh, RadioState& radio) {
  if (radio.radioKind != 3) {
    return;
  }
  if (!radio.link.serial || !radio.link.serial->isOpen()) {
    throw ProgramError(errc::kDeviceUnavailable, "OpenRadioLink",
                       "radio link not open");
  }
  SerialLink& link = *radio.link.serial;
  sh.platform.clock.sleep(0.25);
  // The opening that led here counts as the first, and two more rounds make three. The link's own
  // device, port settings and direction are handed back to it, so the same port is reopened.
  for (int i = 0; i < 2; ++i) {
    link.close();
    link.open(link.device(), link.portSpec(), link.direction(),
              [&sh] { return keyWaiting(sh); });
    sh.platform.clock.sleep(0.25);
  }
}

}  // namespace

FamilyCommands ar3000Commands() {
  FamilyCommands c;
  c.modeStep = modeStep;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.listen = ar3000Listen;
  c.keypadKey = attenuatorKeys;
  c.keypadSettings = ar3000KeypadSettings;
  c.afterOpen = afterOpen;
  return c;
}

}  // namespace tb
