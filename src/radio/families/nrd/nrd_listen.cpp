/*
 * Reads whether a signal is present and how strong it is, and leaves the result as a letter in the
 * listen state. The NRD-535 is queried over the serial link, first for its squelch and, only if
 * that is open, for its meter; other kinds use the detection on the PC side. A key press or an
 * abandoned wait ends the step early.
 */
#include "radio/families/nrd/nrd_listen.h"

#include <algorithm>

#include "radio/families/nrd/nrd.h"
#include "radio/framing.h"
#include "radio/listen_step.h"
#include "radio/radio_link.h"
#include "radio/signal_replies.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

/// How long the squelch query is repeated when the radio stays silent.
constexpr double kNrdQueryTime = kReplyTimeout;

void nrd535(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  if (l.justResumed && !listenWait(sh, radio, 0.3)) {
    return;
  }
  if (l.settleReadings != 0) {
    double seconds = 0.3 * l.settleReadings;
    // Cleared before the wait, so an interrupted wait is not repeated next time. Two settle
    // readings make 0.6 seconds.
    l.settleReadings = 0;
    if (!listenWait(sh, radio, seconds)) {
      return;
    }
  }
  // The query is repeated until the radio has answered; a radio that stays
  // silent leaves the reading undecided after the reply time-out.
  Clock& clock = sh.platform.clock;
  double end = clock.now() + kNrdQueryTime;
  while (true) {
    sendNrdLine(sh, radio, "Q");
    if (!listenWait(sh, radio, 0.001)) {
      return;
    }
    // Two characters are enough for "Q0"; the wait ends early on a key so that the user is not
    // held up.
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
      // An empty letter marks the reading as undecided, and the missing reply is noted.
      l.letter = "";
      noteReply(radio, true);
      return;
    }
  }
  noteReply(radio, false);
  std::string squelch = radio.link.serial->readAll();
  if (!nrdSquelchOpen(squelch)) {
    return;
  }
  // Stands for an open squelch of unknown strength, and remains if the meter reply is abandoned or
  // has no "M".
  l.letter = "!";
  sendNrdLine(sh, radio, "M");
  if (!listenWait(sh, radio, 0.1)) {
    return;
  }
  std::string meter = listenReply(sh, radio, 4);
  if (listenAbandoned(radio)) {
    return;
  }
  if (auto level = nrdMeterLevel(meter)) {
    l.letter = letterForLevel(*level);
  }
}

}  // namespace

void nrdListen(Shell& sh, RadioState& radio) {
  if (radio.radioKind == 8) {
    nrd535(sh, radio);
  } else {
    pcSideDetection(sh, radio, Polarity::kPressedActive);
  }
}

bool nrdSquelchOpen(std::string_view reply) {
  return findPattern(reply, "Q0") != std::string_view::npos;
}

std::optional<int> nrdMeterLevel(std::string_view reply) {
  size_t p = findPattern(reply, "M");
  if (p == std::string_view::npos) {
    return std::nullopt;
  }
  // Each 17 meter steps cost one level: 85 gives 16 - 5 = 11. Clamping to 255 keeps the result at
  // 1 or above, and a bare "M" reads as 0, which gives 16.
  double v = std::clamp(basicVal(reply.substr(p + 1, 3)), 0.0, 255.0);
  return roundEven(16 - v / 17);
}

}  // namespace tb
