#pragma once

// Test-only: a shell on a fake clock and a radio whose link is a fake port.

#include <memory>
#include <string>

#include "platform/fake_serial_port.h"
#include "radio/framing.h"
#include "radio/radio_link.h"
#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/test_support.h"

namespace tb::testing {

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

}  // namespace tb::testing
