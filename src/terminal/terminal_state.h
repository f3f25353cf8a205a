#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/serial_link.h"
#include "platform/serial_port.h"

namespace tb {

/// How typed characters reach the TNC.
enum class SendMode {
  kImmediate = 0,  ///< each character the moment it is typed
  kBuffered = 1,   ///< a line at a time, on Enter, with Backspace
};

/// The TNC's serial link and how it is made.
struct TncLink {
  /// Makes the port the terminal opens: the termios port normally, a fake
  /// in tests.
  std::function<std::unique_ptr<SerialPort>()> makePort = makeTermiosSerialPort;
  /// The open link (null while closed).
  std::unique_ptr<SerialLink> serial;
  /// The port string of the last open attempt ("COM2:9600,N,8,1,DS0").
  std::string openString;
  /// Closes the link if it is open.
  void close() {
    if (serial) {
      serial->close();
    }
    serial.reset();
  }
};

/// What the quick terminal keeps from one use to the next.
struct TerminalState {
  SendMode sendMode = SendMode::kImmediate;
  bool printerEcho = false;
  /// The last spool file name, offered again.
  std::string spoolName;
  TncLink link;
};

}  // namespace tb
