// The OptoScan interface: CI-V frames to address 80h for tuning, and the
// interface's own 7Fh commands for its status, tone, code and DTMF
// decoders.
#include "radio/optoscan.h"

#include <cstdio>

#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/radio_link.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

// 83 is the PC scan code of Del; with 100 added it cannot be taken for a character key such as ','
// (44) or '.' (46).
constexpr int kDelKey = 100 + 83;
/// Most times a tone or code query is asked while the answer is not there
/// yet; the interface answers within one repeat when a decoder has locked.
constexpr int kQueryAttempts = 5;
constexpr size_t kHistoryLength = 50;
constexpr size_t kLineLength = 25;

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

// Remembers the frame so that setMode can send it again. SendOptoCommand does not, so queries
// never replace the remembered tuning or mode frame.
void sendFrame(Shell& sh, RadioState& radio, int command,
               std::string_view data) {
  std::string frame = BuildCivFrame(kOptoScanAddress, command, data);
  radio.families.opto.lastFrame = frame;
  SendBytes(sh, radio, frame);
}

void civRuleMode(Shell& sh, RadioState& radio, int mode) {
  sendFrame(sh, radio, 0x01,
            std::string(1, static_cast<char>(optoScanModeByte(mode))));
}

void tuningCommand(Shell& sh, RadioState& radio) {
  const std::vector<int>& g = radio.tuning.groups;
  std::string bytes;
  // CI-V frequency data starts with the lowest digits, so the groups go out last first. Counting
  // down in the condition keeps the unsigned index from wrapping, also when there are no groups.
  for (size_t i = g.size(); i-- > 0;) {
    bytes.push_back(static_cast<char>(bcd(g[i])));
  }
  sendFrame(sh, radio, 0x00, bytes);
}

// The mode argument is ignored: the last tuning or mode frame is repeated as it was. Before the
// first such frame nothing is sent.
void setMode(Shell& sh, RadioState& radio, int) {
  const std::string& frame = radio.families.opto.lastFrame;
  if (!frame.empty()) {
    SendBytes(sh, radio, frame);
  }
}

void setRemote(Shell& sh, RadioState& radio, RemoteControl& remote) {
  // Only the release before the main menu (which sets the state to 1
  // first) lets go of the interface; listening leaves it alone.
  if (remote.state == 1) {
    SendOptoCommand(sh, radio, opto::kRelease);
    // A second call then sends nothing.
    remote.state = 0;
  }
}

std::string patternFor(int data) {
  std::string p = "\xE0\x80\x7F";
  p.push_back(static_cast<char>(data));
  return p;
}

std::string hexText(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%X", b);
  return buf;
}

/// The two answer bytes after the pattern as hexadecimal texts; nothing
/// when they have not arrived.
std::optional<std::pair<std::string, std::string>> answerPair(
    std::string_view reply, int data) {
  size_t p = findPattern(reply, patternFor(data));
  // Four pattern bytes and two answer bytes must be there: with the pattern at offset 2 the reply
  // needs at least 8 characters.
  if (p == std::string_view::npos || reply.size() < p + 6) {
    return std::nullopt;
  }
  return std::pair{hexText(static_cast<uint8_t>(reply[p + 4])),
                   hexText(static_cast<uint8_t>(reply[p + 5]))};
}

// The tone text, the labels and their blanking all take the row from here, so they stay on one
// line when the layout changes.
int indicationRow(const RadioState& radio) {
  return radio.display.layoutStep == 2 ? 9 : 7;
}

void showTone(Shell& sh, const RadioState& radio, uint8_t attr) {
  // The trailing blank wipes the last character of a longer text, as when "88.5" follows "123.0".
  sh.screen.printAt(indicationRow(radio), 16,
                    radio.families.opto.lastToneText + " ", attr);
}

void showDtmfCaption(Shell& sh) {
  // CDh is the double horizontal line of the PC character set. 3 + 19 + 3 = 25 characters cover
  // the active caption exactly, and the attribute already on the screen is kept.
  std::string line(3, '\xCD');
  line += "DTMF    Touch Tones";
  line += std::string(3, '\xCD');
  sh.screen.printAt(17, 29, line, sh.screen.at(17, 29).attr);
}

/// Asks a tone or code query until it answers (or a key is waiting).
std::optional<std::string> askTone(Shell& sh, RadioState& radio, int data,
                                   bool ctcss) {
  // A waiting key is looked for before each query, so it costs at most the one under way. Five
  // unanswered queries give the same empty result as a key.
  for (int i = 0; i < kQueryAttempts; ++i) {
    if (keyWaiting(sh)) {
      return std::nullopt;
    }
    std::string reply = optoQuery(sh, radio, data, 0.0002);
    auto text = ctcss ? decodeCtcssReply(reply) : decodeDcsReply(reply);
    if (text) {
      return text;
    }
  }
  return std::nullopt;
}

}  // namespace

// Modes 21, 23 and 26 share one byte, 22 has its own, and all other codes fall back to 02h.
int optoScanModeByte(int mode) {
  switch (mode) {
    case 21:
    case 23:
    case 26:
      return 0x06;
    case 22:
      return 0x05;
    default:
      return 0x02;
  }
}

void SendOptoCommand(Shell& sh, RadioState& radio, int data) {
  SendBytes(sh, radio,
            BuildCivFrame(kOptoScanAddress, 0x7F,
                          std::string(1, static_cast<char>(data))));
}

std::optional<std::string> decodeCtcssReply(std::string_view reply) {
  auto pair = answerPair(reply, opto::kCtcssQuery);
  if (!pair) {
    return std::nullopt;
  }
  const auto& [h1, h2] = *pair;
  // The point goes before the last digit of the second byte: 25 41 gives "25" + "4" + "." + "1" =
  // "254.1".
  return h1 + h2.substr(0, 1) + "." + h2.substr(1);
}

std::optional<std::string> decodeDcsReply(std::string_view reply) {
  auto pair = answerPair(reply, opto::kDcsQuery);
  if (!pair) {
    return std::nullopt;
  }
  // 07 54 gives "7" + "54" = "754", as the first byte loses its leading zero.
  return pair->first + pair->second;
}

char dtmfCharacter(int code) {
  static constexpr std::string_view kKeys = "0123456789ABCD*#ABCD*#";
  // The range is checked on both sides before the code is used as an index; 16 to 21 repeat the
  // keys A to '#'.
  return code >= 0 && code < static_cast<int>(kKeys.size())
             ? kKeys[static_cast<size_t>(code)]
             : '-';
}

std::optional<char> decodeDtmfReply(std::string_view reply) {
  size_t p = findPattern(reply, patternFor(opto::kDtmfQuery));
  // A digit answer has one byte after the pattern, so one character less is enough than for a
  // tone.
  if (p == std::string_view::npos || reply.size() < p + 5) {
    return std::nullopt;
  }
  return dtmfCharacter(static_cast<uint8_t>(reply[p + 4]));
}

void addDtmfDigit(OptoScanState& opto, char digit, double now) {
  opto.lastDtmfAt = now;
  // A new digit allows the next quiet spell its own blank.
  opto.separatorAdded = false;
  opto.dtmfHistory.push_back(digit);
  if (opto.dtmfHistory.size() > kHistoryLength) {
    opto.dtmfHistory.erase(0, opto.dtmfHistory.size() - kHistoryLength);
  }
  if (opto.dtmfHistory.size() > kLineLength) {
    // With 30 characters kept, the view starts at 5 and shows the last 25.
    opto.dtmfOffset = static_cast<int>(opto.dtmfHistory.size() - kLineLength);
  }
}

bool addDtmfSeparator(OptoScanState& opto, double now) {
  // Exactly five seconds is still too early. The flag limits a quiet spell to one blank, and the
  // time of the last digit stays untouched.
  if (opto.separatorAdded || now - opto.lastDtmfAt <= 5) {
    return false;
  }
  opto.separatorAdded = true;
  opto.dtmfHistory.push_back(' ');
  if (opto.dtmfHistory.size() > kHistoryLength) {
    opto.dtmfHistory.erase(0, opto.dtmfHistory.size() - kHistoryLength);
  }
  return true;
}

void drawDtmfBox(Shell& sh, uint8_t boxAttr) {
  drawBox(sh, 15, 28, 3, 27, boxAttr, 1);
  // Row 17 is the box's bottom border, so the caption is drawn after the box.
  sh.screen.printAt(17, 33, "DTMF Touch Tones", boxAttr);
}

void showDtmfLine(Shell& sh, const OptoScanState& opto, uint8_t attr) {
  size_t from = static_cast<size_t>(opto.dtmfOffset);
  std::string line =
      from < opto.dtmfHistory.size() ? opto.dtmfHistory.substr(from) : "";
  line.resize(kLineLength, ' ');
  sh.screen.printAt(16, 29, line.substr(0, kLineLength), attr);
}

bool dtmfHistoryKey(Shell& sh, OptoScanState& opto, int key, uint8_t attr) {
  if (key == ',') {
    // The offset stops at 50, the longest history, and at 0 in the other direction.
    opto.dtmfOffset = std::min(opto.dtmfOffset + 1, 50);
  } else if (key == '.') {
    opto.dtmfOffset = std::max(opto.dtmfOffset - 1, 0);
  } else if (key == kDelKey) {
    if (!opto.dtmfHistory.empty()) {
      opto.dtmfHistory.erase(0, 1);
    }
    // The view goes back to the start, where the character was dropped.
    opto.dtmfOffset = 0;
  } else {
    return false;
  }
  showDtmfLine(sh, opto, attr);
  return true;
}

void showOptoIndications(Shell& sh, const RadioState& radio, uint8_t attr) {
  const OptoScanState& o = radio.families.opto;
  int row = indicationRow(radio);
  if (o.ctcss) {
    sh.screen.printAt(row, 10, "CTCSS", attr);
    if (o.toneSearch) {
      sh.screen.printAt(row + 1, 10, "Search On", attr);
    }
  }
  if (o.dcs) {
    // Two trailing blanks bring the label to the width of "CTCSS", so it replaces that one fully.
    sh.screen.printAt(row, 10, "DCS  ", attr);
  }
  if (o.dtmf) {
    sh.screen.printAt(17, 29, "* DTMF *  * A C T I V E *", attr);
  }
}

void clearOptoIndications(Shell& sh, const RadioState& radio, uint8_t attr) {
  // Twelve blanks from column 10 reach column 21: the label and a tone text such as "123.0" from
  // column 16. "Search On" in the row below is not touched.
  sh.screen.printAt(indicationRow(radio), 10, std::string(12, ' '), attr);
}

void beginOptoListen(Shell& sh, RadioState& radio) {
  OptoScanState& o = radio.families.opto;
  o.lastToneText.clear();
  // Both flags must be set again before readOptoTones, or it skips these reads. The DTMF flag is
  // left alone.
  o.ctcss = false;
  o.dcs = false;
  // Allows optoHit one command in the new step.
  o.hitCommandSent = false;
  if (o.autoMute && o.toneSearch && !o.muteSent) {
    SendOptoCommand(sh, radio, opto::kMuteEngaged);
    o.muteSent = true;
    o.releaseSent = false;
  }
}

bool readOptoTones(Shell& sh, RadioState& radio, uint8_t attr) {
  OptoScanState& o = radio.families.opto;
  if (o.ctcss) {
    pause(sh, 0.005);
    auto tone = askTone(sh, radio, opto::kCtcssQuery, true);
    // No tone ends the step's reads, whether a key was waiting or the queries went unanswered.
    if (!tone) {
      return false;
    }
    o.lastToneText = *tone;
    showTone(sh, radio, attr);
  }
  if (o.dcs) {
    auto code = askTone(sh, radio, opto::kDcsQuery, false);
    if (!code) {
      return false;
    }
    // When both decoders report, the code replaces the tone as the text the tone search looks at.
    o.lastToneText = *code;
    showTone(sh, radio, attr);
  }
  // Taken once for both uses below: a digit added now is 0 seconds old, so no separator can follow
  // it in the same call.
  double now = sh.platform.clock.now();
  if (o.dtmf) {
    if (keyWaiting(sh)) {
      return false;
    }
    // Asked once; an answer without a digit is not a failure and the step goes on.
    if (auto key = decodeDtmfReply(optoQuery(sh, radio, opto::kDtmfQuery, 0))) {
      addDtmfDigit(o, *key, now);
      showDtmfLine(sh, o, attr);
    }
  }
  if (addDtmfSeparator(o, now)) {
    showDtmfCaption(sh);
  }
  return true;
}

void optoHit(Shell& sh, RadioState& radio) {
  OptoScanState& o = radio.families.opto;
  if (!o.hitCommandSent) {
    SendOptoCommand(sh, radio, opto::kHit);
    // Stays set until beginOptoListen, so repeated calls in a step send nothing more.
    o.hitCommandSent = true;
  }
}

void optoResume(Shell& sh, RadioState& radio) {
  SendOptoCommand(sh, radio, opto::kResume);
}

bool toneSearchAccepts(Shell& sh, RadioState& radio) {
  OptoScanState& o = radio.families.opto;
  if (!o.toneSearch) {
    return true;
  }
  // The empty text is tested first, because a search for it would succeed in any list.
  if (o.lastToneText.empty() ||
      o.toneList.find(o.lastToneText) == std::string::npos) {
    return false;
  }
  if (o.autoMute) {
    SendOptoCommand(sh, radio, opto::kMuteReleased);
    o.releaseSent = true;
    // With muteSent cleared, the next beginOptoListen engages the mute again.
    o.muteSent = false;
  }
  return true;
}

void toggleToneSearch(Shell& sh, RadioState& radio, uint8_t attr) {
  OptoScanState& o = radio.families.opto;
  int row = indicationRow(radio) + 1;
  if (o.toneSearch) {
    o.toneSearch = false;
    // Line characters cover "Search On". The list is kept and offered again when the search is
    // next switched on.
    sh.screen.printAt(row, 10, std::string(10, '\xCD'), attr);
    return;
  }
  std::string list(trimRight(o.toneList));
  while (!list.empty() && list.front() == ' ') {
    list.erase(0, 1);
  }
  std::string prefill = list;
  // A tone just heard is offered in front unless the list has it: "91.5" with "88.5 100.0" gives
  // "91.5 88.5 100.0".
  if (!o.lastToneText.empty() &&
      list.find(o.lastToneText) == std::string::npos) {
    prefill = o.lastToneText + (list.empty() ? "" : " " + list);
  }
  sh.field = FieldRequest{};
  sh.field.prompt = "Input Tone(s) ";
  sh.field.defaultText = prefill;
  sh.field.row = 20;
  sh.field.column = 3;
  sh.field.width = 60;
  std::string answer = editField(sh);
  // An empty answer or Esc leaves the search off and the old list unchanged.
  if (answer.empty() || answer == "\x1B") {
    return;
  }
  o.toneList = " " + answer + " ";
  o.toneSearch = true;
  sh.screen.printAt(row, 10, "Search On", attr);
}

void setAutoMute(Shell& sh, RadioState& radio, bool on, uint8_t attr) {
  OptoScanState& o = radio.families.opto;
  o.autoMute = on;
  sh.screen.printAt(10, 59, on ? "ON " : "OFF", attr);
  // Without tone search just the setting is stored; beginOptoListen engages the mute once the
  // search is on. Switching off sends the release whatever the state was.
  if (on && o.toneSearch) {
    SendOptoCommand(sh, radio, opto::kMuteEngaged);
    o.muteSent = true;
    o.releaseSent = false;
  } else if (!on) {
    SendOptoCommand(sh, radio, opto::kMuteReleased);
    o.muteSent = false;
    o.releaseSent = true;
  }
}

std::string optoQuery(Shell& sh, RadioState& radio, int data,
                      double extraPause) {
  if (radio.link.serial && radio.link.serial->isOpen()) {
    radio.link.serial->readAll();  // a late answer must not pass for this one
  }
  SendOptoCommand(sh, radio, data);
  // Nine blanks hold no answer pattern, so the decoders find nothing when no bytes arrive.
  std::string reply(9, ' ');
  ReplyStatus status = ReplyStatus::kNoLink;
  std::string got = WaitReply(sh, radio, 6, kReplyTimeout, &status);
  pause(sh, radio.families.opto.timing + 0.003 + extraPause);
  if (radio.link.serial && radio.link.serial->isOpen()) {
    // The wait asks for six bytes, but a tone answer is nine long; after the pause the rest is
    // picked up here.
    got += radio.link.serial->readAll();
  }
  if (!got.empty()) {
    reply = std::string(lastChars(got, 9));
  }
  return reply;
}

// Four handlers are set; the others keep the defaults of FamilyCommands.
FamilyCommands optoScanCommands() {
  FamilyCommands c;
  c.civRuleMode = civRuleMode;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.setRemote = setRemote;
  return c;
}

}  // namespace tb
