/*
 * Opens the radio's serial or network link, sends through it and collects the replies. An open
 * closes the old link first and stores the new SerialLink in radio.link.serial only once its
 * open() has succeeded, so a failed open leaves no link. A null serial means there is nothing to
 * send to, while one that is present but closed is opened again by the next send. All sends run
 * through guarded; WaitReply gathers the answer in link.reply and keeps a count of silent waits
 * that lasts from call to call.
 */
#include "radio/radio_link.h"

#include <cerrno>

#include "platform/program_error.h"
#include "radio/detection.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "shell/keys.h"

namespace tb {

namespace {

// The returned check holds a reference to the shell, so it must not outlive it. Waits call it to
// find out whether a key should end them early.
KeyCheck keyCheckFor(Shell& sh) {
  return [&sh] { return keyWaiting(sh); };
}

/// Runs a write; a device that is gone is opened again on the next try, so
/// the error handler's retry can succeed once the adapter is back.
template <typename F>
void guarded(Shell& sh, RadioState& radio, const char* what, F&& step) {
  if (!radio.link.serial) {
    return;  // no link for this kind: nothing is sent
  }
  SerialLink& link = *radio.link.serial;
  // A closed SerialLink still knows its device, settings and direction, so it can be opened again
  // from them. The family's start sequence is not repeated here.
  if (!link.isOpen()) {
    link.open(link.device(), link.portSpec(), link.direction(),
              keyCheckFor(sh));
  }
  try {
    step(link);
  } catch (const ProgramError& e) {
    // Only a vanished device closes the link. After other errors, such as a time-out, it stays
    // open and the next send uses the same port. The error reaches the caller either way.
    if (e.code() == errc::kDeviceUnavailable) {
      link.close();
    }
    throw;
  }
}

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

/// The family's start sequence, if it has one.
void afterOpen(Shell& sh, RadioState& radio) {
  // The start sequence sends through radio.link, so link.serial must be set before this runs.
  if (auto start = familyCommands(familyOf(radio.radioKind)).afterOpen) {
    start(sh, radio);
  }
}

/// The network radio's connection: no line settings, no handshake lines;
/// the server is opened by address and asked how it listens.
void openNetworkLink(Shell& sh, RadioState& radio, const std::string& address) {
  RadioLink& link = radio.link;
  // The "tcp:" prefix lets ReopenRadioLink recognise a network address and cut it off again.
  link.openString = "tcp:" + address;
  PortSpec portSpec;
  portSpec.settings.baud = 0;  // no wire time: the socket takes lines at once
  portSpec.options.raiseRts = false;
  portSpec.options.ctsTimeoutMs = 0;
  portSpec.options.dsrTimeoutMs = 0;
  portSpec.options.cdTimeoutMs = 0;
  auto serial =
      std::make_unique<SerialLink>(link.makeNetPort(), sh.platform.clock);
  serial->open(address, portSpec, PortDirection::kReadWrite, keyCheckFor(sh));
  link.serial = std::move(serial);
  afterOpen(sh, radio);
}

}  // namespace

std::string networkRadioAddress(const RadioState& radio,
                                const ConfigRecord& config) {
  std::string_view portSpec = config.radioPortSpec;
  // The port number is the fourth character: "COM2:1200,N,8,1" gives 2. Any other character, or a
  // string that is too short, gives 1.
  int com = portSpec.size() >= 4 && portSpec[3] == '2' ? 2 : 1;
  const std::string& device = radio.link.comPorts.device(com);
  if (isTcpDevice(device)) {
    return device.substr(4);
  }
  // The table may be shorter than the kind number, so the size is checked before indexing. A
  // missing or empty entry falls back to the catalogue's address.
  if (kind::kNetwork < static_cast<int>(config.serialSettings.size()) &&
      !config.serialSettings[kind::kNetwork].empty()) {
    return config.serialSettings[kind::kNetwork];
  }
  return std::string(radio.catalogue.serial(kind::kNetwork));
}

std::string_view linkOptionsFor(int kind) {
  // The result is appended as it stands: kind 9 turns "COM1:4800,N,8,2" into
  // "COM1:4800,N,8,2,DS0,CS1000".
  switch (kind) {
    case 0:
    case 1:
    case 4:
    case 7:
    case 8:
    case 11:
    case 32:
    case 34:
      return ",DS0,rs";
    case 5:
      return ",cs,ds0";
    case 9:
      return ",DS0,CS1000";
    case 10:
      return ",DS0,RS,CS";
    default:
      return kindHasLink(kind) ? ",DS0" : "";
  }
}

bool kindHasLink(int kind) {
  return validKind(kind) && kind != kind::kDemo && kind != kind::kPlaceholder;
}

void OpenRadioLink(Shell& sh, RadioState& radio, ConfigRecord& config) {
  RadioLink& link = radio.link;
  link.openedAt = sh.platform.clock.now();
  // Closing comes before the test of the kind, so changing to a kind without a link also drops the
  // old one. The function key and the listen timings are set for such kinds too.
  CloseRadioLink(radio);
  sh.functionKeys[1] = 159;
  // Repairs the strings inside config, so it must run before openString is built from them.
  checkPortStrings(config);
  loadListenTimings(radio.listen, config);
  int k = radio.radioKind;
  if (!kindHasLink(k)) {
    return;
  }
  if (k == kind::kNetwork) {
    openNetworkLink(sh, radio, networkRadioAddress(radio, config));
    return;
  }
  link.openString = config.radioPortSpec + std::string(linkOptionsFor(k));
  std::string why;
  // Repair does not catch everything: a string with the baud rate 1234 passes it and fails here
  // with error 52.
  auto portSpec = parsePortSpec(link.openString, &why);
  if (!portSpec) {
    throw ProgramError(kBadPortString, "OpenRadioLink " + link.openString, why);
  }
  const std::string& device = link.comPorts.device(portSpec->comNumber);
  PortDirection direction = outputOnlyLink(k) ? PortDirection::kOutputOnly
                                              : PortDirection::kReadWrite;
  auto serial =
      std::make_unique<SerialLink>(link.makePort(), sh.platform.clock);
  serial->open(device, *portSpec, direction, keyCheckFor(sh));
  link.serial = std::move(serial);
  afterOpen(sh, radio);
}

void ReopenRadioLink(Shell& sh, RadioState& radio) {
  RadioLink& link = radio.link;
  CloseRadioLink(radio);
  int k = radio.radioKind;
  // An empty string means that no open has stored one yet, so there is nothing to repeat.
  if (!kindHasLink(k) || link.openString.empty()) {
    return;
  }
  if (k == kind::kNetwork) {
    // A string left by a serial kind has no "tcp:" prefix and is no network address; nothing is
    // opened then.
    if (isTcpDevice(link.openString)) {
      openNetworkLink(sh, radio, link.openString.substr(4));
    }
    return;
  }
  std::string why;
  // The stored string already carries its options, so none are added here.
  auto portSpec = parsePortSpec(link.openString, &why);
  if (!portSpec) {
    throw ProgramError(kBadPortString, "OpenRadioLink " + link.openString, why);
  }
  link.openedAt = sh.platform.clock.now();
  PortDirection direction = outputOnlyLink(k) ? PortDirection::kOutputOnly
                                              : PortDirection::kReadWrite;
  auto serial =
      std::make_unique<SerialLink>(link.makePort(), sh.platform.clock);
  serial->open(link.comPorts.device(portSpec->comNumber), *portSpec, direction,
               keyCheckFor(sh));
  link.serial = std::move(serial);
  afterOpen(sh, radio);
}

void OpenRadioLinkForMemories(Shell& sh, RadioState& radio,
                              ConfigRecord& config) {
  RadioLink& link = radio.link;
  link.openedAt = sh.platform.clock.now();
  CloseRadioLink(radio);
  checkPortStrings(config);
  if (!kindHasLink(radio.radioKind)) {
    return;
  }
  link.openString = config.radioPortSpec + ",DS0";
  std::string why;
  auto portSpec = parsePortSpec(link.openString, &why);
  if (!portSpec) {
    throw ProgramError(kBadPortString, "OpenRadioLink " + link.openString, why);
  }
  auto serial =
      std::make_unique<SerialLink>(link.makePort(), sh.platform.clock);
  serial->open(link.comPorts.device(portSpec->comNumber), *portSpec,
               PortDirection::kReadWrite, keyCheckFor(sh));
  link.serial = std::move(serial);
}

// Dropping the object, not just closing it, turns later sends into no-ops; guarded would reopen a
// link that was merely closed.
void CloseRadioLink(RadioState& radio) {
  if (radio.link.serial) {
    radio.link.serial->close();
    radio.link.serial.reset();
  }
}

bool radioLinkOpen(const RadioState& radio) {
  return radio.link.serial && radio.link.serial->isOpen();
}

void SendBytes(Shell& sh, RadioState& radio, std::string_view bytes) {
  guarded(sh, radio, "SendBytes",
          [&](SerialLink& link) { link.write(bytes, keyCheckFor(sh)); });
}

void SendLine(Shell& sh, RadioState& radio, std::string_view text) {
  guarded(sh, radio, "SendLine", [&](SerialLink& link) {
    // Text and line end are joined first so that they go out in a single write.
    std::string line(text);
    line += link.lineEnd();
    link.write(line, keyCheckFor(sh));
  });
}

namespace {

/// Waits for CTS to reach `wanted`; false when a key ended the wait.
bool ctsWait(Shell& sh, SerialLink& link, bool wanted, const char* what) {
  // A key makes the caller give up quietly, while a time-out leaves the switch and throws.
  switch (link.waitForCts(wanted, kCtsTimeout, keyCheckFor(sh))) {
    case WaitResult::kReady:
      return true;
    case WaitResult::kKeyWaiting:
      return false;
    case WaitResult::kTimedOut:
      break;
  }
  throw errnoError(ETIMEDOUT, ErrnoSource::kSerialWrite, what);
}

}  // namespace

void SendPacedDrake(Shell& sh, RadioState& radio, std::string_view text) {
  // A delay of 0 means that none was set, and 15 ms is used.
  double delay = radio.drakeCharDelay == 0 ? 0.015 : radio.drakeCharDelay;
  guarded(sh, radio, "SendPacedDrake", [&](SerialLink& link) {
    std::string all(text);
    all.push_back('\r');
    for (char c : all) {
      // CTS is checked before each character, so a key can stop the send halfway. What went out
      // stays sent, and the closing CR is missing.
      if (!ctsWait(sh, link, true, "SendPacedDrake")) {
        return;
      }
      link.write(std::string_view(&c, 1), keyCheckFor(sh));
      pause(sh, delay);
    }
  });
}

void SendHandshakedAor(Shell& sh, RadioState& radio, std::string_view text) {
  guarded(sh, radio, "SendHandshakedAor", [&](SerialLink& link) {
    bool lines = link.modemLines().present;
    if (lines && !ctsWait(sh, link, true, "SendHandshakedAor")) {
      return;
    }
    link.write(" ", keyCheckFor(sh));
    // The radio takes the blank by dropping CTS; the text must not start before that. From here on
    // only the pacing holds the characters back.
    if (lines && !ctsWait(sh, link, false, "SendHandshakedAor")) {
      return;
    }
    std::string all(text);
    all += "\r\n";
    for (char c : all) {
      link.write(std::string_view(&c, 1), keyCheckFor(sh));
      pause(sh, 1.0 / 30);
    }
  });
}

void noteReply(RadioState& radio, bool silent) {
  int& count = radio.link.silentReplies;
  if (!silent) {
    count = 0;
    return;
  }
  // With the limit at 3, two silent waits return normally and the third throws. The count is
  // cleared first, so a retry again has three waits before the next report.
  if (++count >= kSilentRepliesBeforeMessage) {
    count = 0;
    throw ProgramError(errc::kDeviceFault, "WaitReply",
                       "the radio does not answer");
  }
}

std::string WaitReply(Shell& sh, RadioState& radio, size_t minCount,
                      double timeoutSeconds, ReplyStatus* status) {
  RadioLink& link = radio.link;
  // Cleared at the start so that a wait ended by a key, or made without a link, cannot return the
  // previous answer.
  link.reply.clear();
  ReplyStatus result = ReplyStatus::kNoLink;
  if (link.serial && link.serial->isOpen()) {
    KeyCheck key;
    // With auto-read on, the check stays empty and a waiting key cannot cut the wait short.
    if (!radio.tuning.autoRead) {
      key = keyCheckFor(sh);
    }
    switch (link.serial->waitFor(minCount, timeoutSeconds, key)) {
      case WaitResult::kReady:
        result = ReplyStatus::kComplete;
        link.reply = link.serial->readAll();
        break;
      case WaitResult::kKeyWaiting:
        result = ReplyStatus::kKeyWaiting;
        break;
      case WaitResult::kTimedOut:
        result = ReplyStatus::kTimedOut;
        link.reply = link.serial->readAll();
        break;
    }
  }
  if (status != nullptr) {
    *status = result;
  }
  // Only a time-out with nothing received counts as silence. A partial answer, a key or a missing
  // link sets the count back to 0. The status is stored before this call because it may throw.
  noteReply(radio, result == ReplyStatus::kTimedOut && link.reply.empty());
  return link.reply;
}

}  // namespace tb
