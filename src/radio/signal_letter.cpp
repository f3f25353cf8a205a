// The listen step by radio kind: each kind's query, its reply read by
// pattern, and the PC-side detection methods that run in the same step.
#include "radio/signal_letter.h"

#include <algorithm>
#include <cmath>

#include "platform/program_error.h"
#include "radio/detection.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/families/nrd/nrd.h"
#include "radio/families/optoscan/opto_tones.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/families/rigctld/rigctld.h"
#include "radio/radio_link.h"
#include "radio/signal_replies.h"
#include "shell/keys.h"

namespace tb {

namespace {

/// How often a step that met a device I/O error is tried again before the
/// error is passed on.
constexpr int kIoRetries = 3;
/// How long the NRD-535's squelch query is repeated when the radio stays
/// silent.
constexpr double kNrdQueryTime = kReplyTimeout;

/// A reply wait that a waiting key ended gives up the step.
std::string reply(Shell& sh, RadioState& radio, size_t minCount) {
  ReplyStatus status = ReplyStatus::kComplete;
  std::string text = WaitReply(sh, radio, minCount, kReplyTimeout, &status);
  if (status == ReplyStatus::kKeyWaiting) {
    radio.listen.keyAbandoned = true;
  }
  return text;
}

bool abandoned(const RadioState& radio) { return radio.listen.keyAbandoned; }

bool pauseFor(Shell& sh, RadioState& radio, double seconds) {
  return listenPause(sh, radio.listen, seconds);
}

/// The joystick, then the serial lines; the joystick's activity completes
/// the reading.
void pcSideDetection(Shell& sh, RadioState& radio, Polarity polarity) {
  if (readJoystick(sh, radio, polarity) || abandoned(radio)) {
    return;
  }
  readPortLines(sh, radio);
}

void showBar(RadioState& radio, int level) {
  if (radio.listen.hooks.showSignalBar) {
    radio.listen.hooks.showSignalBar(level);
  }
}

void refreshScale(RadioState& radio) {
  if (radio.listen.hooks.refreshThresholdScale) {
    radio.listen.hooks.refreshThresholdScale();
  }
}

/// A strength reported by the radio counts from the threshold up; level 0
/// is no signal at all.
void takeLevel(RadioState& radio, int level) {
  if (level >= 1 && level >= radio.listen.sigThreshold) {
    radio.listen.letter = letterForLevel(level);
  }
}

void ar3000(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  size_t minCount = 3;
  if (radio.radioKind == 3) {
    if (!pauseFor(sh, radio, l.ar3000PollPause)) {
      return;
    }
    SendLine(sh, radio, "Y");
    if (!pauseFor(sh, radio, l.ar3000PollPause)) {
      return;
    }
    minCount = 4;
  }
  std::string text = reply(sh, radio, minCount);
  if (!abandoned(radio)) {
    l.letter = ar3000Letter(text);
  }
}

void nrd535(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  if (l.justResumed && !pauseFor(sh, radio, 0.3)) {
    return;
  }
  if (l.settleReadings != 0) {
    double seconds = 0.3 * l.settleReadings;
    l.settleReadings = 0;
    if (!pauseFor(sh, radio, seconds)) {
      return;
    }
  }
  // The query is repeated until the radio has answered; a radio that stays
  // silent leaves the reading undecided after the reply time-out.
  Clock& clock = sh.platform.clock;
  double end = clock.now() + kNrdQueryTime;
  while (true) {
    sendNrdLine(sh, radio, "Q");
    if (!pauseFor(sh, radio, 0.001)) {
      return;
    }
    if (radio.link.serial && radio.link.serial->isOpen() &&
        radio.link.serial->waitFor(2, 0.05, [&sh] { return keyWaiting(sh); }) ==
            WaitResult::kReady) {
      break;
    }
    if (keyWaiting(sh)) {
      l.keyAbandoned = true;
      return;
    }
    if (clock.now() >= end || !radio.link.serial ||
        !radio.link.serial->isOpen()) {
      l.letter = "";
      return;
    }
  }
  std::string squelch = radio.link.serial->readAll();
  if (!nrdSquelchOpen(squelch)) {
    return;
  }
  l.letter = "!";
  sendNrdLine(sh, radio, "M");
  if (!pauseFor(sh, radio, 0.1)) {
    return;
  }
  std::string meter = reply(sh, radio, 4);
  if (abandoned(radio)) {
    return;
  }
  if (auto level = nrdMeterLevel(meter)) {
    l.letter = letterForLevel(*level);
  }
}

void kenwood(Shell& sh, RadioState& radio) {
  int model = radio.kenwoodModel;
  if (model >= 8 && model <= 12) {
    refreshScale(radio);
    SendBytes(sh, radio, "SM;");
    std::string text = reply(sh, radio, 7);
    if (abandoned(radio)) {
      return;
    }
    if (auto level = kenwoodMeterLevel(text)) {
      takeLevel(radio, *level);
      showBar(radio, std::clamp(*level, 0, 16));
    }
  }
  pcSideDetection(sh, radio, Polarity::kPressedActive);
}

void aor2500(Shell& sh, RadioState& radio) {
  refreshScale(radio);
  SendHandshakedAor(sh, radio, "ME");
  if (keyWaiting(sh)) {
    radio.listen.keyAbandoned = true;
    return;
  }
  std::string text = reply(sh, radio, 1);
  if (abandoned(radio)) {
    return;
  }
  if (auto level = aor2500MeterLevel(text)) {
    takeLevel(radio, *level);
    showBar(radio, std::clamp(*level, 0, 16));
  }
}

void YaesuStatusQuery(Shell& sh, RadioState& radio) {
  SendBytes(sh, radio, std::string("\x00\x00\x00\x00\xF7", 5));
  if (!pauseFor(sh, radio, 0.13)) {
    return;
  }
  std::string text;
  if (radio.link.serial && radio.link.serial->isOpen() &&
      radio.link.serial->waiting() > 0) {
    text = radio.link.serial->readAll();
  }
  auto v = yaesuStatusValue(text);
  if (!v) {
    return;
  }
  ListenState& l = radio.listen;
  std::string letter = yaesuStatusLetter(*v);
  showBar(radio, levelOfLetter(letter));
  std::string threshold = thresholdLetter(l.sigThreshold);
  if (letter != "%" && !threshold.empty() && letter < threshold) {
    letter = "%";
  }
  l.letter = letter;
}

/// The Icom squelch query: an open squelch is activity without a strength.
void IcomSquelchQuery(Shell& sh, RadioState& radio) {
  int address = radio.catalogue.civ(radio.radioKind);
  if (address <= 0 || !radio.link.serial || !radio.link.serial->isOpen()) {
    return;
  }
  // Bytes left from the tune (the echo of a frequency such as 101.01 MHz
  // holds 01 01) must not be read as the answer.
  radio.link.serial->readAll();
  SendBytes(sh, radio, BuildCivFrame(address, 0x15, "\x01"));
  if (!pauseFor(sh, radio, radio.listen.icomSquelchPause)) {
    return;
  }
  std::string text = reply(sh, radio, 7);
  if (!abandoned(radio) && icomSquelchOpen(text)) {
    MarkActivity(radio);
  }
}

void optoScan(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  int method = radio.detectionMethod;
  bool waitedForTone = false;
  optoListenStart(sh, radio);
  while (true) {
    l.letter = "%";
    if (method == detection::kTurbo) {
      readPortLines(sh, radio);
      if (abandoned(radio)) {
        l.letter = "%";
        return;
      }
      if (!l.opto.carrier) {
        l.letter = "%";
        radio.families.opto.lastToneText.clear();
        return;
      }
    }
    sendOptoFrame(sh, radio, 0x7F, "\x05");
    std::string status = OptoReply(sh, radio, 0);
    if (abandoned(radio)) {
      return;
    }
    if (auto s = optoStatus(status)) {
      bool carrier = l.opto.carrier;
      l.opto = *s;
      l.opto.carrier = carrier;
      // The interface's squelch bit decides under the radio's own squelch
      // and also under the cable methods (joystick, carrier, ring), whose
      // inputs are not read for this interface; the turbo method has
      // already seen the carrier.
      if (method != detection::kTurbo) {
        l.activity = s->squelch;
      }
    } else if (method != detection::kTurbo) {
      l.activity = false;
    }
    if (!pauseFor(sh, radio, 0.005)) {
      return;
    }
    if (l.hooks.showOptoIndications) {
      l.hooks.showOptoIndications(l.opto);
    }
    if (!l.activity) {
      l.letter = "%";
      radio.families.opto.lastToneText.clear();
      return;
    }
    if (!pauseFor(sh, radio, 0.01)) {
      return;
    }
    if (radio.families.opto.toneSearch && !l.opto.ctcss && !l.opto.dcs &&
        !waitedForTone) {
      waitedForTone = true;
      if (!pauseFor(sh, radio, 0.6)) {
        return;
      }
      continue;
    }
    break;
  }
  if (!pauseFor(sh, radio, 0.01)) {
    return;
  }
  sendOptoFrame(sh, radio, 0x15, "\x02");
  std::string signal = OptoReply(sh, radio, 0.0002);
  if (abandoned(radio)) {
    return;
  }
  if (auto v = optoSignalValue(signal)) {
    int value = optoSignalAdjusted(*v, method == detection::kTurbo);
    l.letter = optoSignalLetter(value);
    if (value == 1) {
      MarkActivity(radio);
    }
  }
  optoToneReads(sh, radio);
  optoToneVerdict(sh, radio);
}

void listenByKind(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  int k = radio.radioKind;
  switch (k) {
    case 3:
    case 6:
      ar3000(sh, radio);
      break;
    case 8:
      nrd535(sh, radio);
      break;
    case kind::kDemo:
      l.letter = SimulatedRadio(l);
      break;
    case kind::kOptoScan:
      optoScan(sh, radio);
      break;
    case kind::kKenwood:
      kenwood(sh, radio);
      break;
    case kind::kDrake:
      readPortLines(sh, radio);
      break;
    case 0:
    case 1:
    case 2:
      pcSideDetection(sh, radio, Polarity::kReleasedActive);
      if (l.letter == "N") {
        l.confirmed = true;
      }
      break;
    case 10:
      aor2500(sh, radio);
      break;
    case 32:
    case 34:
      YaesuStatusQuery(sh, radio);
      break;
    case kind::kNetwork:
      rigctldListen(sh, radio);
      break;
    default:
      if (k == 7 || (k >= 13 && k <= 30)) {
        if (readJoystick(sh, radio, Polarity::kPressedActive) ||
            abandoned(radio)) {
          break;
        }
        readPortLines(sh, radio);
        if (!abandoned(radio) && (k == 24 || k == 25) &&
            radio.detectionMethod == detection::kRadioSquelch) {
          IcomSquelchQuery(sh, radio);
        }
      }
      break;
  }
}

}  // namespace

std::string SimulatedRadio(ListenState& listen) {
  if (listen.simulatedLetters >= 15) {
    return "%";
  }
  int k = static_cast<int>(std::nearbyint(7 - 5 * listen.scanDelay));
  int r = 1 + static_cast<int>(std::floor(k * listen.random.uniform()));
  if (r != 1 && r != 3 && r != 5) {
    return "%";
  }
  ++listen.simulatedLetters;
  return std::string(
      1,
      static_cast<char>(64 + static_cast<int>(16 * listen.random.uniform())));
}

std::string ReadSignalLetter(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  l.letter = "%";
  l.activity = false;
  l.confirmed = false;
  l.keyAbandoned = false;
  if (radio.detectionMethod == detection::kOff) {
    return l.letter;
  }
  if (keyWaiting(sh)) {
    l.keyAbandoned = true;
    return l.letter;
  }
  for (int attempt = 1;; ++attempt) {
    try {
      listenByKind(sh, radio);
      break;
    } catch (const ProgramError& e) {
      // A passing I/O error is worth another try; a device that is gone
      // or keeps failing goes to the error handler, so the user sees it.
      if (e.code() != errc::kDeviceIo || attempt >= kIoRetries) {
        throw;
      }
      l.letter = "%";
    }
  }
  if (l.keyAbandoned) {
    l.letter = "%";
    l.activity = false;
  }
  return l.letter;
}

void SetRemoteState(Shell& sh, RadioState& radio) {
  auto send = familyCommands(familyOf(radio.radioKind)).setRemote;
  if (send) {
    send(sh, radio, RemoteCall::kToggle);
  }
}

void releaseRadioForMainMenu(Shell& sh, RadioState& radio) {
  radio.listen.remoteState = 1;
  auto send = familyCommands(familyOf(radio.radioKind)).setRemote;
  if (send) {
    send(sh, radio, RemoteCall::kMainMenuRelease);
  }
}

}  // namespace tb
