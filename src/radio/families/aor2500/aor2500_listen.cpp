/*
 * Asks the radio for its meter with "ME" and reads a level from the first character of the answer.
 * A key waiting after the question, or an abandoned reply, ends the step before a level is taken.
 */
#include "radio/families/aor2500/aor2500_listen.h"

#include <algorithm>

#include "radio/listen_step.h"
#include "radio/radio_link.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

void aor2500Listen(Shell& sh, RadioState& radio) {
  refreshThresholdScale(radio);
  SendHandshakedAor(sh, radio, "ME");
  if (keyWaiting(sh)) {
    radio.listen.keyAbandoned = true;
    return;
  }
  std::string text = listenReply(sh, radio, 1);
  if (listenAbandoned(radio)) {
    return;
  }
  takeMeterLevel(radio, aor2500MeterLevel(text));
}

std::optional<int> aor2500MeterLevel(std::string_view reply) {
  if (reply.empty()) {
    return std::nullopt;
  }
  return static_cast<int>(basicVal(reply.substr(0, 1)));
}

}  // namespace tb
