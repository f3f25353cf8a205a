/*
 * Reads tones, codes and DTMF digits from the scanner interface during a listen step and lets the
 * tone search judge the result. A step runs in order: optoListenStart forgets the old tone and may
 * engage the mute, optoToneReads asks for what the status flags report, and optoToneVerdict keeps
 * or cancels the signal letter. The start clears the tone and code flags, so they must be set
 * again before the reads. State is shared through radio.listen, where keyAbandoned, once set,
 * makes the later reads and the verdict stand back.
 */
#include "radio/opto_tones.h"

#include <cstdio>

#include "radio/detection.h"
#include "radio/framing.h"
#include "radio/radio_link.h"

namespace tb {

namespace {

// Indexed by the reported code: 14 gives '*', 15 gives '#', and 16 to 21 repeat A to D, '*' and
// '#'. Codes from 22 on give a dash.
constexpr std::string_view kDtmfTable =
    "0123456789ABCD*#ABCD*#--------------------";
constexpr size_t kDtmfHistory = 50;
constexpr size_t kDtmfShown = 25;
constexpr double kDtmfPause = 5;

/// Hex text of a byte without a leading zero ("8" for 08h, "85" for 85h).
std::string hexText(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%X", b);
  return buf;
}

/// The bytes after the answer pattern of interface command 7F `query`;
/// nothing when the pattern is missing.
std::optional<std::string_view> answerBytes(std::string_view reply,
                                            uint8_t query) {
  // E0 80 is the address order of a frame from the interface to the program, so a frame going the
  // other way does not match.
  std::string pattern = "\xE0\x80\x7F";
  pattern.push_back(static_cast<char>(query));
  size_t p = findPattern(reply, pattern);
  if (p == std::string_view::npos) {
    return std::nullopt;
  }
  // The result is a view into `reply`, which must outlive it.
  return reply.substr(p + pattern.size());
}

/// Asks for a tone or a code, once more when the first answer holds none.
std::string askTwice(Shell& sh, RadioState& radio, uint8_t query,
                     std::optional<std::string> (*parse)(std::string_view)) {
  // Two unanswered tries and a waiting key both end in an empty text, which showTone does not
  // display.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sendOptoFrame(sh, radio, 0x7F, std::string(1, static_cast<char>(query)));
    std::string reply = OptoReply(sh, radio, 0.0002);
    if (radio.listen.keyAbandoned) {
      return "";
    }
    if (auto text = parse(reply)) {
      return *text;
    }
  }
  return "";
}

void showTone(RadioState& radio, const std::string& text) {
  if (!text.empty() && radio.listen.hooks.showToneText) {
    radio.listen.hooks.showToneText(text);
  }
}

}  // namespace

void sendOptoFrame(Shell& sh, RadioState& radio, int command,
                   std::string_view data) {
  SendBytes(sh, radio, BuildCivFrame(kOptoScanAddress, command, data));
}

std::string OptoReply(Shell& sh, RadioState& radio, double extraPause) {
  ListenState& l = radio.listen;
  std::string text(9, ' ');
  ReplyStatus status = ReplyStatus::kComplete;
  std::string got = WaitReply(sh, radio, 6, kReplyTimeout, &status);
  if (status == ReplyStatus::kKeyWaiting) {
    // The flag tells the callers to stop; bytes that had already arrived are dropped and blanks
    // returned.
    l.keyAbandoned = true;
    return text;
  }
  // A timing of 0 counts as not set. With an extra pause of 0.0002 the wait is then 0.0002 + 0.003
  // + 0.0002 = 0.0034 s.
  double timing = l.optoTiming == 0 ? 0.0002 : l.optoTiming;
  if (!listenPause(sh, l, timing + 0.003 + extraPause)) {
    return text;
  }
  if (radio.link.serial && radio.link.serial->isOpen()) {
    got += radio.link.serial->readAll();
  }
  if (!got.empty()) {
    // A tone answer such as FE FE E0 80 7F 06 08 85 FD is nine bytes long, so the tail holds one
    // whole frame and cuts off what came before it.
    text = std::string(lastChars(got, 9));
  }
  return text;
}

std::optional<std::string> optoToneText(std::string_view reply) {
  auto bytes = answerBytes(reply, 0x06);
  if (!bytes || bytes->size() < 2) {
    return std::nullopt;
  }
  std::string h1 = hexText(static_cast<uint8_t>((*bytes)[0]));
  std::string h2 = hexText(static_cast<uint8_t>((*bytes)[1]));
  // 12 30 becomes "12" and "30", then "12" + "3" + "." + "0" = "123.0".
  return h1 + h2.substr(0, 1) + "." + h2.substr(1);
}

std::optional<std::string> optoDcsText(std::string_view reply) {
  auto bytes = answerBytes(reply, 0x07);
  if (!bytes || bytes->size() < 2) {
    return std::nullopt;
  }
  return hexText(static_cast<uint8_t>((*bytes)[0])) +
         hexText(static_cast<uint8_t>((*bytes)[1]));
}

std::optional<char> optoDtmfDigit(std::string_view reply) {
  auto bytes = answerBytes(reply, 0x08);
  if (!bytes || bytes->empty()) {
    return std::nullopt;
  }
  // The cast through uint8_t keeps high bytes positive: FFh becomes 255, beyond the table, and
  // gives the dash.
  size_t code = static_cast<uint8_t>((*bytes)[0]);
  return code < kDtmfTable.size() ? kDtmfTable[code] : '-';
}

void addDtmfDigit(OptoTones& tones, char digit, double now) {
  tones.lastDtmfTime = now;
  tones.separatorAdded = false;
  tones.dtmfHistory.push_back(digit);
  if (tones.dtmfHistory.size() > kDtmfHistory) {
    tones.dtmfHistory.erase(0, tones.dtmfHistory.size() - kDtmfHistory);
  }
  // The view starts 25 characters before the end: with 30 characters the offset is 5. Up to 25 it
  // is left as it is.
  if (tones.dtmfHistory.size() > kDtmfShown) {
    tones.dtmfOffset = tones.dtmfHistory.size() - kDtmfShown;
  }
}

bool separateDtmf(OptoTones& tones, double now) {
  if (tones.separatorAdded || now - tones.lastDtmfTime <= kDtmfPause) {
    return false;
  }
  // The old time is passed on, so the blank does not count as a fresh digit. addDtmfDigit clears
  // separatorAdded, so the flag must be set after the call.
  addDtmfDigit(tones, ' ', tones.lastDtmfTime);
  tones.separatorAdded = true;
  return true;
}

bool toneAccepted(const OptoTones& tones) {
  if (tones.lastToneText.size() <= 1) {
    return false;
  }
  // The blanks make it a whole-word search: "8.5" is not found inside " 88.5 ". The list therefore
  // needs a blank at both ends.
  return tones.toneList.find(" " + tones.lastToneText + " ") !=
         std::string::npos;
}

void optoListenStart(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  l.tones.lastToneText.clear();
  l.opto.ctcss = false;
  l.opto.dcs = false;
  // muteEngaged keeps the command from being sent again until a verdict has released the mute.
  if (l.tones.autoMute && l.toneSearch && !l.tones.muteEngaged) {
    sendOptoFrame(sh, radio, 0x7F, "\x0B");
    l.tones.muteEngaged = true;
  }
}

void optoToneReads(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  if (l.opto.ctcss) {
    if (!listenPause(sh, l, 0.005)) {
      return;
    }
    l.tones.lastToneText = askTwice(sh, radio, 0x06, optoToneText);
    showTone(radio, l.tones.lastToneText);
  }
  // When both flags are set, the code replaces the tone as the text that is judged.
  if (l.opto.dcs && !l.keyAbandoned) {
    l.tones.lastToneText = askTwice(sh, radio, 0x07, optoDcsText);
    showTone(radio, l.tones.lastToneText);
  }
  if (l.opto.dtmf && !l.keyAbandoned) {
    sendOptoFrame(sh, radio, 0x7F, "\x08");
    std::string reply = OptoReply(sh, radio, 0.0002);
    if (l.keyAbandoned) {
      return;
    }
    if (auto digit = optoDtmfDigit(reply)) {
      addDtmfDigit(l.tones, *digit, sh.platform.clock.now());
      if (l.hooks.showDtmfLine) {
        l.hooks.showDtmfLine(l.tones);
      }
    }
  }
  // separateDtmf stands first so that the blank is added even when no caption hook is set.
  if (separateDtmf(l.tones, sh.platform.clock.now()) &&
      l.hooks.showDtmfCaption) {
    l.hooks.showDtmfCaption();
  }
}

void optoToneVerdict(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  if (!l.toneSearch || l.keyAbandoned) {
    return;
  }
  if (!toneAccepted(l.tones)) {
    // "%" is the letter for nothing heard; the mute stays as it is.
    l.letter = "%";
    l.activity = false;
    return;
  }
  if (l.tones.autoMute) {
    sendOptoFrame(sh, radio, 0x7F, "\x0A");
    // Lets the next optoListenStart engage the mute again.
    l.tones.muteEngaged = false;
  }
}

}  // namespace tb
