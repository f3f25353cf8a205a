/*
 * Decides from the PC's side whether a channel is busy, by a joystick button or the modem lines of
 * the radio's serial port, and writes the result into the radio's ListenState. Both readers give
 * up when a key is waiting, and their hits go through MarkActivity, except for the turbo method,
 * which sets the letter itself. beginWatch has to run at the start of each watch, because
 * MarkActivity keeps its drawn level until then. Other functions carry method numbers between the
 * bypass list, the catalogue and the scan state.
 */
#include "radio/detection.h"

#include <algorithm>
#include <array>

#include "shell/keys.h"

namespace tb {

namespace {

/// Longest sleep between two looks at the keyboard during a pause.
constexpr double kPauseSlice = 0.05;
/// Joystick A's second button.
constexpr int kSquelchButton = 1;

bool abandonOnKey(Shell& sh, ListenState& l) {
  if (keyWaiting(sh)) {
    l.keyAbandoned = true;
    return true;
  }
  return false;
}

/// The settle wait after a forced advance; false when a key ended it.
bool settle(Shell& sh, ListenState& l) {
  if (l.settleReadings == 0) {
    return true;
  }
  double seconds = 0.3 * l.settleReadings;
  // Cleared before the pause, so a wait cut short by a key isn't repeated at the next reading. A
  // count of 2 waits 0.6 seconds.
  l.settleReadings = 0;
  return listenPause(sh, l, seconds);
}

/// Kinds whose cable readings start the hit at once.
bool confirmsAtOnce(int kind) {
  return (kind >= 0 && kind <= 2) || kind == 5 || kind == 7 || kind == 8 ||
         kind == 9 || (kind >= 13 && kind <= 23) || (kind >= 26 && kind <= 30);
}

}  // namespace

std::string_view detectionLabel(int method) {
  static constexpr std::array<std::string_view, detection::kMethods> kLabels = {
      "1.Squelch Det.CABLE OFF",        "2.Joystick CABLE Detect ON",
      "3.Serial CABLE Detect ON",       "4.ALL Serial detect OFF",
      "5.AUDIO or DELTACOMM Detect ON", "6.OptoScan TURBO Scan ON"};
  if (method < 0 || method >= detection::kMethods) {
    return "";
  }
  return kLabels[static_cast<size_t>(method)];
}

void loadDetectionMethods(RadioCatalogue& catalogue, const BypassList& list) {
  catalogue.detectionMethod[0] = 0;
  for (int kind = 1; kind < kRadioKinds && kind <= kDetectionKinds; ++kind) {
    int m = list.detectionMethod[static_cast<size_t>(kind)];
    // A stored 9 becomes 0 here, and a later store writes that 0 back to the list.
    catalogue.detectionMethod[static_cast<size_t>(kind)] =
        m >= 0 && m < detection::kMethods ? m : 0;
  }
}

void storeDetectionMethods(const RadioCatalogue& catalogue, BypassList& list) {
  for (int kind = 1; kind < kRadioKinds && kind <= kDetectionKinds; ++kind) {
    list.detectionMethod[static_cast<size_t>(kind)] =
        catalogue.detectionMethod[static_cast<size_t>(kind)];
  }
}

int selectNextMethod(RadioState& radio) {
  if (!validKind(radio.radioKind)) {
    return radio.detectionMethod;
  }
  // A reference into the catalogue, so the step below changes the kind's stored method as well as
  // the scan state's copy.
  int& stored =
      radio.catalogue.detectionMethod[static_cast<size_t>(radio.radioKind)];
  stored = (stored + 1) % detection::kMethods;
  radio.detectionMethod = stored;
  return stored;
}

bool listenPause(Shell& sh, ListenState& listen, double seconds) {
  Clock& clock = sh.platform.clock;
  double end = clock.now() + seconds;
  while (true) {
    // The key check comes before the time check, so even a zero pause looks at the keyboard once.
    // A pause of 0.12 seconds sleeps about 0.05, 0.05 and 0.02.
    if (abandonOnKey(sh, listen)) {
      return false;
    }
    double left = end - clock.now();
    if (left <= 0) {
      return true;
    }
    clock.sleep(std::min(left, kPauseSlice));
  }
}

bool readJoystick(Shell& sh, RadioState& radio, Polarity polarity) {
  ListenState& l = radio.listen;
  if (radio.detectionMethod != detection::kJoystick) {
    return false;
  }
  if (abandonOnKey(sh, l) || !settle(sh, l)) {
    return false;
  }
  bool pressed = l.joystick && l.joystick->buttonPressed(kSquelchButton);
  bool active = polarity == Polarity::kPressedActive ? pressed : !pressed;
  if (active) {
    MarkActivity(radio);
  }
  return active;
}

bool readPortLines(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  int method = radio.detectionMethod;
  if ((method == detection::kRadioSquelch || method == detection::kJoystick) &&
      radio.radioKind != kind::kDrake) {
    return false;
  }
  l.activity = false;
  if (radio.radioKind == kind::kOptoScan && !listenPause(sh, l, 0.0001)) {
    return false;
  }
  if (abandonOnKey(sh, l)) {
    return false;
  }
  ModemLines lines;
  lines.present = false;
  if (radio.link.serial && radio.link.serial->isOpen()) {
    lines = radio.link.serial->modemLines();
  }
  if (!lines.present) {
    // No modem lines at all: no carrier and no ring, whatever the port
    // says about its handshake lines.
    lines.dcd = false;
    lines.ri = false;
    lines.ringTrailingEdge = false;
  }
  switch (method) {
    // Only the Drake gets here, since other kinds with this method have returned above. It uses up
    // the settle wait and reports no activity.
    case detection::kJoystick:
      settle(sh, l);
      break;
    case detection::kCarrierLine:
      if (lines.dcd) {
        MarkActivity(radio);
      }
      break;
    case detection::kRingLine:
      if (lines.ri || lines.ringTrailingEdge) {
        MarkActivity(radio);
      }
      break;
    case detection::kTurbo:
      // Written for both states, so a dropped carrier clears the flag of an earlier reading.
      l.opto.carrier = lines.dcd;
      if (lines.dcd) {
        // A character, not a one-letter literal: g++ 12 takes the literal's
        // copy here for an overlapping one (-Wrestrict, a false alarm).
        l.letter = 'C';
        l.activity = true;
      }
      break;
    default:
      break;
  }
  return l.activity;
}

void MarkActivity(RadioState& radio) {
  ListenState& l = radio.listen;
  if (l.madeUpLevel == 0) {
    // With a draw of 0.5 the level is 1 + 6 = 7 and the letter 67 + 7 = 74, "J". The level starts
    // at 1 because 0 means not drawn yet, which also keeps these letters apart from the turbo
    // method's "C".
    l.madeUpLevel = 1 + static_cast<int>(12 * l.random.uniform());
  }
  l.letter = std::string(1, static_cast<char>(67 + l.madeUpLevel));
  l.activity = true;
  int method = radio.detectionMethod;
  if (confirmsAtOnce(radio.radioKind) &&
      (method == detection::kCarrierLine || method == detection::kRingLine)) {
    l.confirmed = true;
  }
}

void beginWatch(ListenState& listen) {
  listen.madeUpLevel = 0;
  listen.simulatedLetters = 0;
}

void loadListenTimings(ListenState& listen, const ConfigRecord& config) {
  listen.sigThreshold = std::clamp(config.sigThreshold, 0, 15);
  // Values under 0.01 are replaced by 0.12, not raised to a limit: 0.005 gives 0.12, while 0.02
  // stays 0.02.
  listen.icomSquelchPause =
      config.scanTimingA < 0.01 ? 0.12 : std::min(config.scanTimingA, 1.5);
  listen.ar3000PollPause = std::clamp(config.scanTimingB, 0.04, 1.5);
  listen.optoTiming = std::clamp(config.scanFineDelay, 0.0, 1.5);
}

}  // namespace tb
