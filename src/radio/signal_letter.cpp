// The listen step: the family's own step from the family table, tried again
// after a passing I/O error, and the helpers the families' steps share.
#include "radio/signal_letter.h"

#include <algorithm>
#include <cmath>

#include "platform/program_error.h"
#include "radio/detection.h"
#include "radio/family_commands.h"
#include "radio/listen_step.h"
#include "radio/radio_link.h"
#include "radio/signal_replies.h"
#include "shell/keys.h"

namespace tb {

namespace {

/// How often a step that met a device I/O error is tried again before the
/// error is passed on.
constexpr int kIoRetries = 3;

void listenByKind(Shell& sh, RadioState& radio) {
  if (auto step = familyCommands(familyOf(radio.radioKind)).listen) {
    step(sh, radio);
  }
}

}  // namespace

std::string listenReply(Shell& sh, RadioState& radio, size_t minCount) {
  ReplyStatus status = ReplyStatus::kComplete;
  std::string text = WaitReply(sh, radio, minCount, kReplyTimeout, &status);
  if (status == ReplyStatus::kKeyWaiting) {
    radio.listen.keyAbandoned = true;
  }
  return text;
}

bool listenAbandoned(const RadioState& radio) {
  return radio.listen.keyAbandoned;
}

bool listenWait(Shell& sh, RadioState& radio, double seconds) {
  return listenPause(sh, radio.listen, seconds);
}

bool pcSideDetection(Shell& sh, RadioState& radio, Polarity polarity) {
  if (readJoystick(sh, radio, polarity)) {
    return true;
  }
  if (!listenAbandoned(radio)) {
    readPortLines(sh, radio);
  }
  return false;
}

void showSignalBar(RadioState& radio, int level) {
  if (radio.listen.hooks.showSignalBar) {
    radio.listen.hooks.showSignalBar(level);
  }
}

void refreshThresholdScale(RadioState& radio) {
  if (radio.listen.hooks.refreshThresholdScale) {
    radio.listen.hooks.refreshThresholdScale();
  }
}

void takeMeterLevel(RadioState& radio, std::optional<int> level) {
  if (!level) {
    return;
  }
  if (*level >= 1 && *level >= radio.listen.sigThreshold) {
    radio.listen.letter = letterForLevel(*level);
  }
  showSignalBar(radio, std::clamp(*level, 0, 16));
}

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
  // A radio still under PC control is handed back even when a pause left
  // the latch set; one already released stays as it is.
  if (radio.listen.remoteState == 1) {
    radio.listen.remoteLatch = 0;
  }
  radio.listen.remoteState = 1;
  auto send = familyCommands(familyOf(radio.radioKind)).setRemote;
  if (send) {
    send(sh, radio, RemoteCall::kMainMenuRelease);
  }
}

}  // namespace tb
