#include "radio/families/icom/icom_listen.h"

#include "radio/framing.h"
#include "radio/listen_step.h"
#include "radio/radio_link.h"

namespace tb {

namespace {

/// An open squelch is activity without a strength.
void squelchQuery(Shell& sh, RadioState& radio) {
  int address = radio.catalogue.civ(radio.radioKind);
  if (address <= 0 || !radio.link.serial || !radio.link.serial->isOpen()) {
    return;
  }
  // Bytes left from the tune (the echo of a frequency such as 101.01 MHz
  // holds 01 01) must not be read as the answer.
  radio.link.serial->readAll();
  SendBytes(sh, radio, BuildCivFrame(address, 0x15, "\x01"));
  if (!listenWait(sh, radio, radio.listen.icomSquelchPause)) {
    return;
  }
  std::string text = listenReply(sh, radio, 7);
  if (!listenAbandoned(radio) && icomSquelchOpen(text)) {
    MarkActivity(radio);
  }
}

}  // namespace

void icomListen(Shell& sh, RadioState& radio) {
  if (pcSideDetection(sh, radio, Polarity::kPressedActive) ||
      listenAbandoned(radio)) {
    return;
  }
  int k = radio.radioKind;
  if ((k == kind::kIcR7100 || k == kind::kIcR9000) &&
      radio.detectionMethod == detection::kRadioSquelch) {
    squelchQuery(sh, radio);
  }
}

bool icomSquelchOpen(std::string_view reply) {
  // Only the radio's answers count: the echo of a tune to 101.01 MHz holds
  // 01 01 as well.
  for (size_t p = findPattern(reply, "\xFE\xFE\xE0");
       p != std::string_view::npos && p + 4 < reply.size();
       p = reply.find("\xFE\xFE\xE0", p + 1)) {
    if (static_cast<uint8_t>(reply[p + 4]) != 0x15) {
      continue;
    }
    std::string_view data = reply.substr(p + 5);
    data = data.substr(0, data.find('\xFD'));
    if (findPattern(data, std::string_view("\x01\x01", 2)) !=
            std::string_view::npos ||
        findPattern(data, std::string_view("\x02\x01", 2)) !=
            std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace tb
