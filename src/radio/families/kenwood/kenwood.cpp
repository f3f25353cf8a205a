// The Kenwood command set: ASCII commands ending in ";". The radio names
// its model when the link opens, and a few commands depend on it.
#include "radio/families/kenwood/kenwood.h"

#include <array>

#include "platform/program_error.h"
#include "radio/families/kenwood/kenwood_keypad.h"
#include "radio/families/kenwood/kenwood_listen.h"
#include "radio/family_commands.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

bool isKenwood(const RadioState& radio) {
  return radio.radioKind == kind::kKenwood;
}

/// Runs one statement the way Kenwood traffic is guarded: a device time-out
/// or I/O error repeats it (until a key is waiting, so a dead link cannot
/// hold the program), a device that is gone goes to the general handler,
/// and any other fault skips the statement.
template <typename F>
void guarded(Shell& sh, F&& statement) {
  while (true) {
    try {
      statement();
      return;
    } catch (const ProgramError& e) {
      bool repeat =
          e.code() == errc::kDeviceTimeout || e.code() == errc::kDeviceIo;
      // With a key waiting, the time-out or I/O error itself is thrown on, so callers must expect
      // either one to leave through here.
      if (e.code() == errc::kDeviceUnavailable || (repeat && keyWaiting(sh))) {
        throw;
      }
      // A skipped statement returns like a successful one. Callers get no sign of it, and a
      // variable the statement was to fill keeps its earlier value.
      if (!repeat) {
        return;
      }
    }
  }
}

// The minimum is the number of bytes that must be waiting before KenwoodQuery reads the port;
// parseKenwoodReply also sizes its search window by it. For ID it covers the prefix and three
// digits, not the closing semicolon.
struct QueryShape {
  std::string_view prefix;
  size_t minimum;
};

QueryShape shapeOf(KenwoodQueryKind kind) {
  switch (kind) {
    case KenwoodQueryKind::kId:
      return {"ID", 5};
    case KenwoodQueryKind::kIf:
      return {"IF", 38};
    case KenwoodQueryKind::kMr:
      return {"MR", 24};
  }
  return {"ID", 5};
}

// An MR request depends on channelCounter, splitHalf and bank in the Kenwood state, so callers set
// these before they query. Channel 95 with the second split half gives "MR1 95;" on models other
// than 3.
std::string requestFor(const RadioState& radio, KenwoodQueryKind kind) {
  const KenwoodState& kw = radio.families.kenwood;
  switch (kind) {
    case KenwoodQueryKind::kId:
      return "ID;";
    case KenwoodQueryKind::kIf:
      return "IF;";
    case KenwoodQueryKind::kMr: {
      std::string r = "MR";
      r.push_back(radio.kenwoodModel == 3 ? ' '
                                          : (kw.splitHalf != 0 ? '1' : '0'));
      r.push_back(radio.kenwoodModel == 3 ? kw.bank : ' ');
      // The remainder keeps the number to two digits; a negative one has its sign dropped, since
      // the digit arithmetic below needs 0 to 99.
      int channel = kw.channelCounter % 100;
      if (channel < 0) {
        channel = -channel;
      }
      r.push_back(static_cast<char>('0' + channel / 10));
      r.push_back(static_cast<char>('0' + channel % 10));
      r.push_back(';');
      return r;
    }
  }
  return "ID;";
}

// Returns false when the command was only prepared and nothing was sent, true after a send.
bool frequencyCommand(Shell& sh, RadioState& radio) {
  KenwoodState& kw = radio.families.kenwood;
  std::string text = kw.vfo == 0 ? "FA00" : "FB00";
  text += radio.tuning.digits.substr(0, 9);
  if (radio.tuning.memoryLoadMode) {
    // Left without its semicolon, because the memory write cuts the eleven digits after the
    // two-letter prefix out of it: "FA00145500000" yields "00145500000".
    kw.preparedFrequency = text;
    return false;
  }
  text.push_back(';');
  guarded(sh, [&] { SendBytes(sh, radio, text); });
  if (kw.singleFrequencyScreen && kw.voice) {
    guarded(sh, [&] { SendBytes(sh, radio, "VR;"); });
    pause(sh, 0.25);
  }
  return true;
}

// Changes the stored mode itself, so later readers see 16 or 17. Codes 30 and 31 have no entry in
// kenwoodModeCommand and would send nothing without this step.
void modeStep(Shell&, RadioState& radio) {
  int& m = radio.tuning.mode;
  if (m == 28 || m == 31) {
    m = 16;
  } else if (m == 29 || m == 18 || m == 30) {
    m = 17;
  }
}

void tuningCommand(Shell& sh, RadioState& radio) {
  std::string_view command = kenwoodModeCommand(radio.tuning.mode);
  if (!command.empty()) {
    guarded(sh, [&] { SendBytes(sh, radio, command); });
  }
}

// A command prepared by the keypad takes the place of the mode command, so the mode is not sent
// that time. It is cleared before the send, which keeps it from going out again even if the send
// throws.
void setMode(Shell& sh, RadioState& radio, int mode) {
  KenwoodState& kw = radio.families.kenwood;
  std::string command = kw.preparedCommand;
  kw.preparedCommand.clear();
  if (command.empty()) {
    command = kenwoodModeCommand(mode);
  }
  if (!command.empty()) {
    guarded(sh, [&] { SendBytes(sh, radio, command); });
  }
}

void afterOpen(Shell& sh, RadioState& radio) {
  guarded(sh, [&] { SendLine(sh, radio, "AI0;"); });
  pause(sh, 0.2);
  // A key press during the query leaves the model number as it was. The header is drawn afterwards
  // because the displayed name contains the model.
  if (auto reply = KenwoodQuery(sh, radio, KenwoodQueryKind::kId)) {
    radio.kenwoodModel = kenwoodModelOf(*reply);
  }
  if (radio.hooks.showHeader) {
    radio.hooks.showHeader(radioDisplayName(radio, radio.radioKind));
  }
}

void readBack(Shell& sh, RadioState& radio) {
  auto reply = KenwoodQuery(sh, radio, KenwoodQueryKind::kIf);
  // Without a reply the tuning state stays untouched, so the last known frequency and mode remain.
  if (!reply) {
    return;
  }
  TuningState& t = radio.tuning;
  t.nudgeCount = 0;
  std::string v = normaliseTuningValue(basicVal(reply->frequencyText),
                                       radio.display.quickScreen, t.nudgeCount);
  t.frequency = basicVal(v);
  t.frequencyValueText = v;
  t.frequencyText = formatFrequency(v) + "0";
  t.mode = kenwoodModeForDigit(reply->modeDigit);
}

void sendVfoCommand(Shell& sh, RadioState& radio, char which) {
  if (!isKenwood(radio)) {
    return;
  }
  int model = radio.kenwoodModel;
  // Models 9 to 12 switch the VFO with FR, the others with FN. The keypad's panelText makes the
  // same choice, and the two must agree.
  std::string command = model >= 9 && model <= 12 ? "FR" : "FN";
  command.push_back(which);
  command.push_back(';');
  guarded(sh, [&] { SendBytes(sh, radio, command); });
}

}  // namespace

std::string_view kenwoodModelName(int model) {
  static constexpr std::array<std::string_view, 14> kNames = {
      "",        "TS-711",     "TS-811",     "TS-940", "TS-440",
      "R-5000",  "TS-140/680", "ID# 7",      "TS-950", "TS-850",
      "TS-450S", "TS-690S",    "TS-950-SDX", "ID# 13"};
  // The number comes from the radio's own reply and may be as high as 999, so the bounds check is
  // what keeps the index inside the table.
  return model >= 0 && model < static_cast<int>(kNames.size())
             ? kNames[static_cast<size_t>(model)]
             : "";
}

std::string radioDisplayName(const RadioState& radio, int kind) {
  std::string name(radio.catalogue.name(kind));
  if (kind == kind::kKenwood) {
    name += kenwoodModelName(radio.kenwoodModel);
  }
  return name;
}

std::optional<KenwoodReply> parseKenwoodReply(KenwoodQueryKind kind,
                                              std::string_view received) {
  QueryShape shape = shapeOf(kind);
  std::string_view text = received;
  // Keeps the newest characters only: 15 for ID, 48 for IF and 34 for MR. The search then takes
  // the first prefix within them.
  if (text.size() > 10 + shape.minimum) {
    text = text.substr(text.size() - (10 + shape.minimum));
  }
  size_t at = text.find(shape.prefix);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  text = text.substr(at);
  KenwoodReply r;
  r.text = std::string(text);
  // 1-based positions of the fields; the IF reply has them four earlier.
  auto field = [&text](size_t from, size_t to) {
    return std::string(text.substr(from - 1, to - from + 1));
  };
  switch (kind) {
    // The lengths are checked again after the cut, since bytes before the prefix counted towards
    // the minimum in KenwoodQuery. Each limit is the last position that is read: 5, 30 and 19.
    case KenwoodQueryKind::kId:
      if (text.size() < 5) {
        return std::nullopt;
      }
      return r;
    case KenwoodQueryKind::kIf:
      if (text.size() < 30) {
        return std::nullopt;
      }
      // For "IF00014250000" the fields are "014" and "25000", which join to "014.25000" MHz. The
      // last frequency digit, at position 13, is dropped.
      r.frequencyText = formatFrequency(field(5, 7) + "." + field(8, 12), true);
      r.modeDigit = text[29];
      return r;
    case KenwoodQueryKind::kMr:
      if (text.size() < 19) {
        return std::nullopt;
      }
      r.frequencyText =
          formatFrequency(field(9, 11) + "." + field(12, 16), true);
      r.modeDigit = text[17];
      r.chars56 = field(5, 6);
      r.char19 = text[18];
      return r;
  }
  return std::nullopt;
}

int kenwoodModelOf(const KenwoodReply& reply) {
  // Three characters, but read leniently: "4E9" must not overflow.
  return clampToInt(basicVal(reply.text.substr(2, 3)), 0, 999);
}

// Not a full inverse of kenwoodModeCommand: 18 is sent as "MD2;" but reads back as 17, because
// several codes share one digit.
int kenwoodModeForDigit(char digit) {
  switch (digit) {
    case '1':
      return 16;
    case '2':
      return 17;
    case '3':
      return 25;
    case '4':
      return 26;
    case '5':
      return 27;
    case '6':
      return 24;
    default:
      return 16;
  }
}

// kenwoodMemoryModeDigit groups the codes the same way, so a new code belongs in both. They differ
// for unlisted codes: here nothing is sent, there the digit is '1'.
std::string_view kenwoodModeCommand(int mode) {
  switch (mode) {
    case 16:
    case 28:
      return "MD1;";
    case 17:
    case 18:
    case 29:
      return "MD2;";
    case 20:
    case 21:
    case 27:
      return "MD5;";
    case 22:
    case 23:
    case 26:
      return "MD4;";
    case 24:
      return "MD6;";
    case 25:
      return "MD3;";
    default:
      return "";
  }
}

std::optional<KenwoodReply> KenwoodQuery(Shell& sh, RadioState& radio,
                                         KenwoodQueryKind kind) {
  QueryShape shape = shapeOf(kind);
  std::string request = requestFor(radio, kind);
  while (true) {
    guarded(sh, [&] { SendBytes(sh, radio, request); });
    // A radio that does not answer is asked again and again until a key
    // is pressed: the user sees the screen that asks, not the one before.
    sh.present();
    pause(sh, 0.2);
    // The key is checked before the port, so a press wins even over an answer that has already
    // arrived.
    if (keyWaiting(sh)) {
      return std::nullopt;
    }
    // A closed link also ends the query; otherwise the loop would wait for an answer that cannot
    // come.
    if (!radio.link.serial || !radio.link.serial->isOpen()) {
      return std::nullopt;
    }
    std::string received;
    guarded(sh, [&] {
      // A partial reply stays in the port and can be completed while the request is repeated.
      if (radio.link.serial->waiting() >= shape.minimum) {
        received = radio.link.serial->readAll();
      }
    });
    if (received.empty()) {
      continue;
    }
    // Text that does not parse is discarded with this read, and the next round asks afresh.
    if (auto reply = parseKenwoodReply(kind, received)) {
      return reply;
    }
  }
}

// The choice is stored on any radio, and only the command is limited to a Kenwood.
// frequencyCommand later uses it to pick FA or FB.
void SelectVfoA(Shell& sh, RadioState& radio) {
  radio.families.kenwood.vfo = 0;
  sendVfoCommand(sh, radio, '0');
}

void SelectVfoB(Shell& sh, RadioState& radio) {
  radio.families.kenwood.vfo = 1;
  sendVfoCommand(sh, radio, '1');
}

void SplitOn(Shell& sh, RadioState& radio) {
  if (isKenwood(radio)) {
    guarded(sh, [&] { SendBytes(sh, radio, "SP1;"); });
  }
}

FamilyCommands kenwoodCommands() {
  FamilyCommands c;
  c.afterOpen = afterOpen;
  c.frequencyFirst = frequencyCommand;
  c.modeStep = modeStep;
  c.tuningCommand = tuningCommand;
  c.setMode = setMode;
  c.readBack = readBack;
  c.listen = kenwoodListen;
  c.keypadKey = kenwoodKeypadKey;
  c.keypadSettings = kenwoodKeypadSettings;
  return c;
}

}  // namespace tb
