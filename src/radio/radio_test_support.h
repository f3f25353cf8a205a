#pragma once

// Test-only: a shell on a fake clock and a radio whose link is a fake port.

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/fake_serial_port.h"
#include "radio/framing.h"
#include "radio/radio_link.h"
#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/test_support.h"

namespace tb::testing {

/// Bytes written as numbers, for replies that hold control bytes.
inline std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int v : bytes) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

struct RadioRig {
  /// With `idle`, no key is ever pressed; otherwise the test scripts the
  /// keys (an empty script counts as a key waiting).
  explicit RadioRig(bool idle = true) {
    if (idle) {
      rig.console.pause(1e9);
    }
    radio.link.makePort = [this] {
      auto p = std::make_unique<FakeSerialPort>(rig.clock);
      p->lines.present = false;
      if (onNewPort) {
        onNewPort(*p);
      }
      port = p.get();
      seen = 0;
      return std::unique_ptr<SerialPort>(std::move(p));
    };
    // The network radio's connection is a fake port as well.
    radio.link.makeNetPort = radio.link.makePort;
    radio.link.comPorts.com1 = "/dev/fake1";
    radio.link.comPorts.com2 = "/dev/fake2";
  }
  Shell& shell() { return rig.shell; }
  void select(int kind) {
    radio.radioKind = kind;
    config.radioKind = kind;
  }
  void open() {
    // Opening always closes the previous link, and a kind without a link
    // makes no new port: forget the old one before it is freed.
    port = nullptr;
    seenPort = nullptr;
    OpenRadioLink(rig.shell, radio, config);
  }
  /// Everything written since the last call, as hex.
  std::string sent() {
    if (port != seenPort) {
      seenPort = port;
      seen = 0;
    }
    std::string all = port != nullptr ? port->written() : "";
    std::string fresh = all.substr(std::min(seen, all.size()));
    seen = all.size();
    return hexBytes(fresh);
  }

  ShellRig rig;
  RadioState radio;
  ConfigRecord config;
  FakeSerialPort* port = nullptr;
  std::function<void(FakeSerialPort&)> onNewPort;
  size_t seen = 0;
  FakeSerialPort* seenPort = nullptr;
};

/// Seconds one byte takes on the line at the port's settings.
inline double byteTime(const FakeSerialPort& port) {
  const SerialSettings& s = port.settings;
  return (1.0 + s.dataBits + (s.parity == 'N' ? 0 : 1) + s.stopBits) / s.baud;
}

/// The gap on the line after write `i` of `port`: from the moment its last
/// byte left (at the port's speed) to the start of write i + 1.
inline double gapAfter(const FakeSerialPort& port, size_t i) {
  return port.writes[i + 1].time - port.writes[i].time -
         byteTime(port) * static_cast<double>(port.writes[i].bytes.size());
}

}  // namespace tb::testing
