/*
 * Runs one listen pass over the scanner interface and turns its replies into a signal letter,
 * where "%" stands for nothing heard. The pass first settles whether the squelch is open, starts
 * over once if a tone search still lacks a tone, then asks for the signal strength and ends with
 * the tone reads. A wait or reply may be abandoned, and the pass then returns at once. The four
 * helpers at the end work on bytes and numbers alone and touch no radio state.
 */
#include "radio/families/optoscan/optoscan_listen.h"

#include <algorithm>
#include <cmath>

#include "radio/families/optoscan/opto_tones.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/framing.h"
#include "radio/listen_step.h"

namespace tb {

namespace {

// Indexed by signal value minus 1, 90 entries long: 1 to 3 give A, 74 gives O and 75 to 90 give P,
// so a smaller value means an earlier letter.
constexpr std::string_view kOptoLetters =
    "AAABBBCCCDDDEEEFFFGGGHHHIIIIIJJJJJJKKKKKKKLLLLLLLMMMMMMMNNNNNNNNNOOOOOOOO"
    "OPPPPPPPPPPPPPPPP";

}  // namespace

void optoScanListen(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  int method = radio.detectionMethod;
  bool waitedForTone = false;
  optoListenStart(sh, radio);
  while (true) {
    l.letter = "%";
    if (method == detection::kTurbo) {
      readPortLines(sh, radio);
      if (listenAbandoned(radio)) {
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
    if (listenAbandoned(radio)) {
      return;
    }
    if (auto s = optoStatus(status)) {
      // optoStatus does not fill in the carrier, so the flag already held is carried across the
      // overwrite.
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
    if (!listenWait(sh, radio, 0.005)) {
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
    if (!listenWait(sh, radio, 0.01)) {
      return;
    }
    // With the squelch open but no tone reported yet, the pass is repeated after 0.6 s;
    // waitedForTone limits this to one repeat, so a signal without a tone cannot hold the loop.
    if (radio.families.opto.toneSearch && !l.opto.ctcss && !l.opto.dcs &&
        !waitedForTone) {
      waitedForTone = true;
      if (!listenWait(sh, radio, 0.6)) {
        return;
      }
      continue;
    }
    break;
  }
  if (!listenWait(sh, radio, 0.01)) {
    return;
  }
  sendOptoFrame(sh, radio, 0x15, "\x02");
  std::string signal = OptoReply(sh, radio, 0.0002);
  if (listenAbandoned(radio)) {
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

std::optional<OptoStatus> optoStatus(std::string_view reply) {
  size_t p = findPattern(reply, "\xE0\x80\x7F\x05");
  // The status byte comes right after the four matched bytes, so a reply cut off there gives
  // nothing.
  if (p == std::string_view::npos || p + 4 >= reply.size()) {
    return std::nullopt;
  }
  uint8_t b = static_cast<uint8_t>(reply[p + 4]);
  OptoStatus s;
  s.squelch = (b & 0x10) != 0;
  s.ctcss = (b & 0x20) != 0;
  s.dcs = (b & 0x40) != 0;
  s.dtmf = (b & 0x02) != 0;
  return s;
}

std::optional<int> optoSignalValue(std::string_view reply) {
  size_t p = findPattern(reply, "\x80\x15\x02");
  if (p == std::string_view::npos || p + 4 >= reply.size()) {
    return std::nullopt;
  }
  int high = static_cast<uint8_t>(reply[p + 3]);
  int low = static_cast<uint8_t>(reply[p + 4]);
  // Bytes 01 23 (hex) give 100 + 35 = 135 and so 0; bytes 00 2D give 45 and so 90.
  return std::abs(135 - (100 * high + low));
}

int optoSignalAdjusted(int value, bool turbo) {
  if (turbo && value < 1) {
    return 2;
  }
  return std::max(value, 1);
}

std::string optoSignalLetter(int value) {
  if (value < 1 || value > static_cast<int>(kOptoLetters.size())) {
    return "";
  }
  return std::string(1, kOptoLetters[static_cast<size_t>(value - 1)]);
}

}  // namespace tb
