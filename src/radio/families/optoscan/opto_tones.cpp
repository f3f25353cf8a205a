/*
 * Turns the interface's binary answers into tone, code and DTMF texts and steers the tone search
 * and mute from them. Within a listen step, optoListenStart clears the old flags, optoToneReads
 * queries what the status flags ask for, and optoToneVerdict then judges the stored tone, so the
 * order matters. The decoders, history and list functions work on plain values and need no port.
 * Tone text, history and mute flags stay in OptoScanState between steps, while a waiting key shows
 * up as listen.keyAbandoned and must be checked before a result is stored.
 */
#include "radio/families/optoscan/opto_tones.h"

#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "radio/detection.h"
#include "radio/framing.h"
#include "radio/families/optoscan/optoscan.h"

namespace tb {

namespace {

constexpr size_t kHistoryLength = 50;
constexpr size_t kLineLength = 25;
constexpr double kDtmfPause = 5;

// The answer carries E0 80 where the sent frame carries 80 E0, so an echo of the query never
// matches this pattern.
std::string patternFor(int query) {
  std::string p = "\xE0\x80\x7F";
  p.push_back(static_cast<char>(query));
  return p;
}

/// Hex text of a byte without a leading zero ("8" for 08h, "85" for 85h).
std::string hexText(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%X", b);
  return buf;
}

/// The two answer bytes after the pattern as hexadecimal texts; nothing
/// when they have not arrived.
std::optional<std::pair<std::string, std::string>> answerPair(
    std::string_view reply, int query) {
  // The pattern is four bytes long, so the answer bytes sit at p + 4 and p + 5 and the reply must
  // reach p + 6.
  size_t p = findPattern(reply, patternFor(query));
  if (p == std::string_view::npos || reply.size() < p + 6) {
    return std::nullopt;
  }
  return std::pair{hexText(static_cast<uint8_t>(reply[p + 4])),
                   hexText(static_cast<uint8_t>(reply[p + 5]))};
}

// Drops from the front, so the newest keys survive.
void trimHistory(OptoScanState& opto) {
  if (opto.dtmfHistory.size() > kHistoryLength) {
    opto.dtmfHistory.erase(0, opto.dtmfHistory.size() - kHistoryLength);
  }
}

/// Asks for a tone or a code, once more when the first answer holds none.
std::string askTwice(Shell& sh, RadioState& radio, int query,
                     std::optional<std::string> (*decode)(std::string_view)) {
  // An empty result means either no tone after two tries or a key press; callers tell them apart
  // by keyAbandoned.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string reply = optoQuery(sh, radio, query, 0.0002);
    if (radio.listen.keyAbandoned) {
      return "";
    }
    if (auto text = decode(reply)) {
      return *text;
    }
  }
  return "";
}

void showTone(RadioState& radio) {
  const std::string& text = radio.families.opto.lastToneText;
  if (!text.empty() && radio.listen.hooks.showToneText) {
    radio.listen.hooks.showToneText(text);
  }
}

// Blanks around both sides make only whole entries match. An empty tone would look for two blanks
// and could match the padding, so callers rule it out first.
bool isEntry(std::string_view list, std::string_view tone) {
  std::string padded = " " + std::string(list) + " ";
  return padded.find(" " + std::string(tone) + " ") != std::string::npos;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  while (!s.empty() && s.back() == ' ') {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

std::optional<std::string> decodeCtcssReply(std::string_view reply) {
  auto pair = answerPair(reply, opto::kCtcssQuery);
  if (!pair) {
    return std::nullopt;
  }
  const auto& [h1, h2] = *pair;
  // The point goes after the second byte's first digit: 12 30 gives "12" + "3" + "." + "0", which
  // is "123.0".
  return h1 + h2.substr(0, 1) + "." + h2.substr(1);
}

std::optional<std::string> decodeDcsReply(std::string_view reply) {
  auto pair = answerPair(reply, opto::kDcsQuery);
  if (!pair) {
    return std::nullopt;
  }
  return pair->first + pair->second;
}

char dtmfCharacter(int code) {
  // Codes 16 to 21 repeat the keys of 10 to 15, so 16 gives 'A' again.
  static constexpr std::string_view kKeys = "0123456789ABCD*#ABCD*#";
  return code >= 0 && code < static_cast<int>(kKeys.size())
             ? kKeys[static_cast<size_t>(code)]
             : '-';
}

std::optional<char> decodeDtmfReply(std::string_view reply) {
  size_t p = findPattern(reply, patternFor(opto::kDtmfQuery));
  // A DTMF answer has a single data byte, so one byte less than for a tone is enough.
  if (p == std::string_view::npos || reply.size() < p + 5) {
    return std::nullopt;
  }
  return dtmfCharacter(static_cast<uint8_t>(reply[p + 4]));
}

void addDtmfDigit(OptoScanState& opto, char digit, double now) {
  opto.lastDtmfAt = now;
  opto.separatorAdded = false;
  opto.dtmfHistory.push_back(digit);
  trimHistory(opto);
  // The history is trimmed first, so the offset set here is at most 25; with 30 characters it
  // becomes 5. Up to 25 characters the offset stays as it was.
  if (opto.dtmfHistory.size() > kLineLength) {
    opto.dtmfOffset = static_cast<int>(opto.dtmfHistory.size() - kLineLength);
  }
}

bool addDtmfSeparator(OptoScanState& opto, double now) {
  // Exactly five seconds is not yet a pause. The flag holds until the next digit, so a long
  // silence adds a single blank.
  if (opto.separatorAdded || now - opto.lastDtmfAt <= kDtmfPause) {
    return false;
  }
  opto.separatorAdded = true;
  opto.dtmfHistory.push_back(' ');
  trimHistory(opto);
  return true;
}

bool dtmfHistoryKey(OptoScanState& opto, int key) {
  if (key == ',') {
    opto.dtmfOffset = std::min(opto.dtmfOffset + 1, 50);
  } else if (key == '.') {
    opto.dtmfOffset = std::max(opto.dtmfOffset - 1, 0);
  } else if (key == key::kDelete) {
    // An empty history is left alone, but the key still counts as handled and resets the view.
    if (!opto.dtmfHistory.empty()) {
      opto.dtmfHistory.erase(0, 1);
    }
    opto.dtmfOffset = 0;
  } else {
    return false;
  }
  return true;
}

std::string dtmfLineText(const OptoScanState& opto) {
  size_t from = static_cast<size_t>(std::max(opto.dtmfOffset, 0));
  std::string line =
      from < opto.dtmfHistory.size() ? opto.dtmfHistory.substr(from) : "";
  // Both pads and cuts: 9 characters gain 16 blanks, and a longer rest is cut to 25. An offset
  // past the end gives a blank line.
  line.resize(kLineLength, ' ');
  return line;
}

bool toneInList(const OptoScanState& opto) {
  // The length test keeps out an empty text, which isEntry could wrongly find in the padding.
  return opto.lastToneText.size() > 1 &&
         isEntry(opto.toneList, opto.lastToneText);
}

std::string toneSearchPrefill(const OptoScanState& opto) {
  std::string list(trimBlanks(opto.toneList));
  const std::string& tone = opto.lastToneText;
  if (tone.empty() || isEntry(list, tone)) {
    return list;
  }
  return list.empty() ? tone : tone + " " + list;
}

bool startToneSearch(OptoScanState& opto, std::string_view typed) {
  // Blank input returns before anything changes, so a search already running keeps its list.
  std::string_view tones = trimBlanks(typed);
  if (tones.empty()) {
    return false;
  }
  opto.toneList = " " + std::string(tones) + " ";
  opto.toneSearch = true;
  return true;
}

void optoListenStart(Shell& sh, RadioState& radio) {
  OptoScanState& o = radio.families.opto;
  // The last step's indications go when this one starts rather than when
  // that one ended: the screen reaches the terminal between steps, and
  // blanked at the end they would never be seen.
  if (radio.listen.hooks.clearOptoIndications) {
    radio.listen.hooks.clearOptoIndications();
  }
  radio.listen.opto.ctcss = false;
  radio.listen.opto.dcs = false;
  o.stepDtmf.clear();
  // The muteEngaged check keeps repeated steps from sending the command again; optoToneVerdict
  // clears it when a listed tone releases the mute.
  if (o.autoMute && o.toneSearch && !o.muteEngaged) {
    SendOptoCommand(sh, radio, opto::kMuteEngaged);
    o.muteEngaged = true;
  }
}

void optoToneReads(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  OptoScanState& o = radio.families.opto;
  // A read cut short by a key keeps the last tone: the key may be "=",
  // whose prompt offers it.
  if (l.opto.ctcss) {
    if (!listenPause(sh, l, 0.005)) {
      return;
    }
    std::string tone = askTwice(sh, radio, opto::kCtcssQuery, decodeCtcssReply);
    if (l.keyAbandoned) {
      return;
    }
    o.lastToneText = tone;
    showTone(radio);
  }
  if (l.opto.dcs) {
    std::string code = askTwice(sh, radio, opto::kDcsQuery, decodeDcsReply);
    if (l.keyAbandoned) {
      return;
    }
    // With both flags set, the code replaces the tone read just before.
    o.lastToneText = code;
    showTone(radio);
  }
  if (!l.opto.ctcss && !l.opto.dcs) {
    o.lastToneText.clear();
  }
  if (l.opto.dtmf) {
    std::string reply = optoQuery(sh, radio, opto::kDtmfQuery, 0.0002);
    if (l.keyAbandoned) {
      return;
    }
    if (auto digit = decodeDtmfReply(reply)) {
      addDtmfDigit(o, *digit, sh.platform.clock.now());
      o.stepDtmf += *digit;
      if (l.hooks.showDtmfLine) {
        l.hooks.showDtmfLine();
      }
    }
  }
  // Runs even without the DTMF flag, since the pause is noticed only by asking. The call must stay
  // left of the && so that the blank is added when no caption hook is set.
  if (addDtmfSeparator(o, sh.platform.clock.now()) && l.hooks.showDtmfCaption) {
    l.hooks.showDtmfCaption();
  }
}

void optoToneVerdict(Shell& sh, RadioState& radio) {
  ListenState& l = radio.listen;
  OptoScanState& o = radio.families.opto;
  if (!o.toneSearch || l.keyAbandoned) {
    return;
  }
  if (!toneInList(o)) {
    // The mute is left engaged here, so an unlisted tone stays silent under auto-mute.
    l.letter = "%";
    l.activity = false;
    return;
  }
  if (o.autoMute) {
    SendOptoCommand(sh, radio, opto::kMuteReleased);
    o.muteEngaged = false;
  }
}

void optoHit(Shell& sh, RadioState& radio) {
  OptoScanState& o = radio.families.opto;
  // The flag outlasts the listen step; only optoResume clears it, so repeated hits send one
  // command.
  if (!o.hitCommandSent) {
    SendOptoCommand(sh, radio, opto::kHit);
    o.hitCommandSent = true;
  }
}

void optoResume(Shell& sh, RadioState& radio) {
  SendOptoCommand(sh, radio, opto::kResume);
  radio.families.opto.hitCommandSent = false;
}

void setAutoMute(Shell& sh, RadioState& radio, bool on, uint8_t attr) {
  OptoScanState& o = radio.families.opto;
  o.autoMute = on;
  sh.screen.printAt(10, 59, on ? "ON " : "OFF", attr);
  // Without a tone search only the switch changes; optoListenStart engages the mute once a search
  // is on. Switching off sends the release even if the mute was never engaged.
  if (on && o.toneSearch) {
    SendOptoCommand(sh, radio, opto::kMuteEngaged);
    o.muteEngaged = true;
  } else if (!on) {
    SendOptoCommand(sh, radio, opto::kMuteReleased);
    o.muteEngaged = false;
  }
}

}  // namespace tb
