/*
 * Asks models 8 to 12 for their meter level and then checks the PC side for activity; an abandoned
 * wait ends the step before either result is used.
 */
#include "radio/families/kenwood/kenwood_listen.h"

#include <algorithm>

#include "radio/framing.h"
#include "radio/listen_step.h"
#include "radio/radio_link.h"
#include "radio/signal_replies.h"
#include "shell/format.h"

namespace tb {

void kenwoodListen(Shell& sh, RadioState& radio) {
  int model = radio.kenwoodModel;
  if (model >= 8 && model <= 12) {
    refreshThresholdScale(radio);
    SendBytes(sh, radio, "SM;");
    std::string text = listenReply(sh, radio, 7);
    if (listenAbandoned(radio)) {
      return;
    }
    takeMeterLevel(radio, kenwoodMeterLevel(text));
  }
  pcSideDetection(sh, radio, Polarity::kPressedActive);
}

std::optional<int> kenwoodMeterLevel(std::string_view reply) {
  std::string_view tail = lastChars(reply, 10);
  size_t p = findPattern(tail, "SM");
  if (p == std::string_view::npos) {
    return std::nullopt;
  }
  // Clamping first bounds the result: 0015 gives 9.9, rounded to 10, and 9999 gives 6599.
  double v = std::clamp(basicVal(tail.substr(p + 2)), 0.0, 9999.0);
  return roundEven(0.66 * v);
}

}  // namespace tb
