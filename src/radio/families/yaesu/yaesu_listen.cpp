/*
 * Takes one listen reading and leaves it in radio.listen. Kinds 32 and 34 are sent a status block,
 * and the third byte of the answer becomes a number, then a letter that drives the signal bar and
 * is checked against the threshold. Kinds 0 to 2 use the cable detection instead, where the letter
 * N counts as confirmed at once.
 */
#include "radio/families/yaesu/yaesu_listen.h"

#include <algorithm>

#include "radio/listen_step.h"
#include "radio/radio_link.h"
#include "radio/signal_replies.h"

namespace tb {

namespace {

void statusQuery(Shell& sh, RadioState& radio) {
  SendBytes(sh, radio, std::string("\x00\x00\x00\x00\xF7", 5));
  if (!listenWait(sh, radio, 0.13)) {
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
  // The bar gets the measured letter; the threshold below only changes the stored one.
  showSignalBar(radio, levelOfLetter(letter));
  std::string threshold = thresholdLetter(l.sigThreshold);
  if (letter != "%" && !threshold.empty() && letter < threshold) {
    // A character, not a one-letter literal: g++ 12 takes the literal's
    // copy here for an overlapping one (-Wrestrict, a false alarm).
    letter = '%';
  }
  l.letter = letter;
}

}  // namespace

void yaesuListen(Shell& sh, RadioState& radio) {
  int k = radio.radioKind;
  if (k == 32 || k == 34) {
    statusQuery(sh, radio);
  } else if (k >= 0 && k <= 2) {
    pcSideDetection(sh, radio, Polarity::kReleasedActive);
    if (radio.listen.letter == "N") {
      radio.listen.confirmed = true;
    }
  }
}

std::optional<int> yaesuStatusValue(std::string_view reply) {
  if (reply.size() < 3) {
    return std::nullopt;
  }
  // Raised to 1 before rounding, and ties go to the even number: 06 hex is 1.5 and gives 2, 00
  // gives 1.
  double v = static_cast<uint8_t>(reply[2]) / 4.0;
  return roundEven(std::max(v, 1.0));
}

std::string yaesuStatusLetter(int value) {
  static constexpr std::string_view kLetters = "%ABCDEFGHIJKLMNOP";
  if (value < 1 || value > 17) {
    return "%";
  }
  return std::string(1, kLetters[static_cast<size_t>(value - 1)]);
}

}  // namespace tb
