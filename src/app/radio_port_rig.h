#pragma once

// Test-only: the whole program with a radio on COM1 behind a fake port.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_rig.h"
#include "platform/fake_serial_port.h"

namespace tb::testing {

/// AppRig with a radio of the given kind on COM1. The port has no modem
/// lines; every write costs about a millisecond a byte on the fake clock, is
/// kept in `sent`, and goes to `onSent` when a test answers as the radio.
struct RadioPortRig : AppRig {
  explicit RadioPortRig(int kind) {
    app.config.radioKind = kind;
    app.radio.link.comPorts.com1 = "/dev/fake1";
    app.radio.link.makePort = [this] {
      auto p = std::make_unique<FakeSerialPort>(clock);
      p->lines.present = false;
      p->onWrite = [this](FakeSerialPort& port, std::string_view bytes) {
        clock.advance(0.001 * static_cast<double>(bytes.size()));
        sent += bytes;
        if (onSent) {
          onSent(port, bytes);
        }
      };
      return std::unique_ptr<SerialPort>(std::move(p));
    };
  }

  /// Runs until `seconds` pass after the last key (false), or the program
  /// quits (true).
  bool runFor(double seconds) {
    console.idleLimitSeconds = seconds;
    return run();
  }

  /// Everything written to the radio (the port itself goes with the link).
  std::string sent;
  std::function<void(FakeSerialPort&, std::string_view)> onSent;
};

}  // namespace tb::testing
