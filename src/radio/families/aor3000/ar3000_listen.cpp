/*
 * Takes one signal reading: kind 3 is asked with "Y" between two pauses, other kinds are only
 * listened to, and the last "%" or capital in the reply becomes the letter. An abandoned wait or
 * reply leaves the earlier letter in place.
 */
#include "radio/families/aor3000/ar3000_listen.h"

#include <algorithm>

#include "radio/listen_step.h"
#include "radio/radio_link.h"

namespace tb {

void ar3000Listen(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  size_t minCount = 3;
  if (radio.radioKind == 3) {
    if (!listenWait(sh, radio, l.ar3000PollPause)) {
      return;
    }
    SendLine(sh, radio, "Y");
    if (!listenWait(sh, radio, l.ar3000PollPause)) {
      return;
    }
    minCount = 4;
  }
  std::string text = listenReply(sh, radio, minCount);
  if (!listenAbandoned(radio)) {
    l.letter = ar3000Letter(text);
  }
}

std::string ar3000Letter(std::string_view reply) {
  for (size_t i = reply.size(); i-- > 0;) {
    char c = reply[i];
    if (c == '%') {
      return "%";
    }
    if (c >= 'A' && c <= 'Z') {
      return std::string(1, std::min(c, 'P'));
    }
  }
  return "";
}

}  // namespace tb
