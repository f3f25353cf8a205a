// The network radio's command set. Every command waits for its whole
// answer before the next goes out, so the dial on the screen is never
// ahead of the radio; nothing else is waited for.
#include "radio/families/rigctld/rigctld.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/program_error.h"
#include "radio/family_commands.h"
#include "radio/radio_link.h"
#include "radio/signal_replies.h"
#include "shell/messages.h"

namespace tb {

namespace {

/// The answer to one command: its RPRT code, or its value lines.
struct Answer {
  std::optional<int> rprt;
  std::vector<std::string> values;
  bool done() const { return rprt && *rprt == 0; }
};

std::string shown(std::string_view line) {
  std::string s(line);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
    s.pop_back();
  }
  return s;
}

/// Sends one command line and collects its answer: an RPRT line, or
/// `values` value lines (at least `fewest` when the time runs out). A
/// server that stays silent for the reply time-out, or sends something
/// that is not the protocol, loses its connection: the error handler then
/// offers the retry, which connects again.
Answer exchange(Shell& sh, RadioState& radio, std::string_view line,
                size_t values, size_t fewest) {
  RigctldState& st = radio.families.rigctld;
  Answer answer;
  if (!radio.link.serial) {
    return answer;
  }
  SerialLink& link = *radio.link.serial;
  if (!link.isOpen()) {
    // A retry after a dropped connection: connect again, and ask afresh
    // how the server listens (it may be another program now); its mode is
    // not known any more.
    link.open(link.device(), link.portSpec(), link.direction());
    st.modeSent.clear();
    probeNetListening(sh, radio);
  } else if (link.waiting() > 0) {
    // Anything left over answers an earlier command, not this one.
    link.readAll();
  }
  st.answer.clear();
  SendBytes(sh, radio, line);
  Clock& clock = sh.platform.clock;
  double deadline = clock.now() + kReplyTimeout;
  std::string what = "rigctld " + shown(line);
  while (true) {
    const auto& lines = st.answer.lines();
    if (!lines.empty()) {
      if (auto code = rprtCode(lines.front())) {
        answer.rprt = code;
        return answer;
      }
      if (lines.size() >= std::max<size_t>(values, 1)) {
        answer.values = lines;
        return answer;
      }
    }
    if (st.answer.overlong()) {
      link.close();
      throw ProgramError(errc::kDeviceFault, what, "answer line too long");
    }
    double left = deadline - clock.now();
    if (left <= 0 || link.waitFor(1, left) != WaitResult::kReady) {
      if (values > 0 && lines.size() >= fewest && fewest > 0) {
        answer.values = lines;
        return answer;
      }
      link.close();
      throw ProgramError(errc::kDeviceUnavailable, what,
                         "no answer within 2 s");
    }
    st.answer.feed(link.readAll());
  }
}

/// A refusal is shown where the screen shows radio notes, or in a message
/// box when no screen has a place for it; the scan goes on.
void refused(Shell& sh, RadioState& radio, std::string_view line,
             const Answer& a) {
  std::string text = shown(line) + ": ";
  if (a.rprt) {
    text += "RPRT " + std::to_string(*a.rprt);
    std::string_view meaning = rprtMeaning(*a.rprt);
    if (!meaning.empty()) {
      text += " " + std::string(meaning);
    }
  } else {
    text += "unexpected answer";
  }
  radio.families.rigctld.refusal = text;
  if (radio.hooks.showRadioNote) {
    radio.hooks.showRadioNote(text);
  } else {
    showMessage(sh, "Radio refused " + text);
  }
}

/// A setting: done when the server says RPRT 0.
bool setting(Shell& sh, RadioState& radio, const std::string& line) {
  Answer a = exchange(sh, radio, line, 0, 0);
  if (!radio.link.serial) {
    return false;
  }
  if (!a.done()) {
    refused(sh, radio, line, a);
    return false;
  }
  return true;
}

/// A query of one number; nothing when the server refused it.
std::optional<double> number(Shell& sh, RadioState& radio,
                             const std::string& line, bool showRefusal) {
  Answer a = exchange(sh, radio, line, 1, 1);
  if (!a.values.empty()) {
    if (auto v = rigctldNumber(a.values.front())) {
      return v;
    }
  }
  if (showRefusal && radio.link.serial) {
    refused(sh, radio, line, a);
  }
  return std::nullopt;
}

void sendMode(Shell& sh, RadioState& radio, int mode) {
  RigctldState& st = radio.families.rigctld;
  std::string_view name = rigctldModeName(mode);
  if (name == st.modeSent) {
    return;
  }
  if (setting(sh, radio, rigctldModeLine(mode))) {
    st.modeSent = std::string(name);
  }
}

void afterOpen(Shell& sh, RadioState& radio) {
  RigctldState& st = radio.families.rigctld;
  st.modeSent.clear();
  st.refusal.clear();
  st.answer.clear();
  probeNetListening(sh, radio);
}

bool frequencyFirst(Shell& sh, RadioState& radio) {
  if (auto hz = hzOfFrequencyText(radio.tuning.frequencyText)) {
    setting(sh, radio, rigctldTuneLine(*hz));
  }
  return true;
}

void modeStep(Shell& sh, RadioState& radio) {
  sendMode(sh, radio, radio.tuning.mode);
}

void setMode(Shell& sh, RadioState& radio, int mode) {
  sendMode(sh, radio, mode);
}

void readBack(Shell& sh, RadioState& radio) {
  auto hz = number(sh, radio, "f\n", true);
  if (!hz || *hz < 0 || *hz > 9999.99999e6) {
    return;
  }
  TuningState& t = radio.tuning;
  std::string text = frequencyTextOfHz(static_cast<uint64_t>(*hz));
  t.frequency = std::stod(text);
  t.frequencyValueText = text;
  t.frequencyText = text + "0";
  Answer m = exchange(sh, radio, "m\n", 2, 1);
  if (!m.values.empty()) {
    if (auto code = modeCodeOfRigctldName(m.values.front())) {
      t.mode = *code;
      radio.families.rigctld.modeSent = std::string(rigctldModeName(*code));
    }
  }
}

void showBar(RadioState& radio, int level) {
  if (radio.listen.hooks.showSignalBar) {
    radio.listen.hooks.showSignalBar(std::clamp(level, 0, 16));
  }
}

/// Busy: the letter of the strength, at least "A".
void busy(RadioState& radio, int level) {
  radio.listen.letter = letterForLevel(std::clamp(level, 1, 16));
  radio.listen.activity = true;
}

}  // namespace

void probeNetListening(Shell& sh, RadioState& radio) {
  RigctldState& st = radio.families.rigctld;
  st.listening = NetListening::kNone;
  st.strength = number(sh, radio, "l STRENGTH\n", false).has_value();
  auto dcd = number(sh, radio, "\\get_dcd\n", false);
  if (dcd && (*dcd == 0 || *dcd == 1)) {
    st.listening = NetListening::kDcd;
    return;
  }
  if (!st.strength) {
    return;
  }
  // Hamlib's squelch level is 0..1; the SDR programs give dBFS, below 0.
  auto sql = number(sh, radio, "l SQL\n", false);
  st.listening =
      sql && *sql < 0 ? NetListening::kSquelchLevel : NetListening::kStrength;
}

std::string_view netListeningText(NetListening listening) {
  switch (listening) {
    case NetListening::kDcd:
      return "Squelch (\\get_dcd)";
    case NetListening::kStrength:
      return "S-meter over threshold";
    case NetListening::kSquelchLevel:
      return "Level over SDR squelch";
    case NetListening::kNone:
      return "None: server has no meter";
    case NetListening::kUnknown:
      break;
  }
  return "Not connected yet";
}

void rigctldListen(Shell& sh, RadioState& radio) {
  RigctldState& st = radio.families.rigctld;
  ListenState& l = radio.listen;
  switch (st.listening) {
    case NetListening::kDcd: {
      auto open = number(sh, radio, "\\get_dcd\n", true);
      int level = 0;
      if (open && *open != 0 && st.strength) {
        if (auto db = number(sh, radio, "l STRENGTH\n", true)) {
          level = levelOfStrengthDb(*db);
        }
      }
      if (open && *open != 0) {
        busy(radio, level);
      }
      showBar(radio, level);
      break;
    }
    case NetListening::kStrength: {
      if (radio.listen.hooks.refreshThresholdScale) {
        radio.listen.hooks.refreshThresholdScale();
      }
      if (auto db = number(sh, radio, "l STRENGTH\n", true)) {
        int level = levelOfStrengthDb(*db);
        if (level >= 1 && level >= l.sigThreshold) {
          busy(radio, level);
        }
        showBar(radio, level);
      }
      break;
    }
    case NetListening::kSquelchLevel: {
      auto strength = number(sh, radio, "l STRENGTH\n", true);
      auto sql = strength ? number(sh, radio, "l SQL\n", true) : std::nullopt;
      if (strength && sql) {
        int level = levelOfDbfs(*strength);
        if (*strength > *sql) {
          busy(radio, level);
        }
        showBar(radio, level);
      }
      break;
    }
    case NetListening::kNone:
    case NetListening::kUnknown:
      break;
  }
}

FamilyCommands rigctldCommands() {
  FamilyCommands c;
  c.afterOpen = afterOpen;
  c.frequencyFirst = frequencyFirst;
  c.modeStep = modeStep;
  c.setMode = setMode;
  c.readBack = readBack;
  c.listen = rigctldListen;
  return c;
}

}  // namespace tb
