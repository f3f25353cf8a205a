#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_source.h"

namespace tb {

/// Line settings of a serial port: "4800,N,8,2".
struct SerialSettings {
  int baud = 300;
  char parity = 'E';  ///< N, E, O, M or S
  int dataBits = 7;   ///< 5..8
  int stopBits = 1;   ///< 1 or 2
  /// Bytes that arrive with a parity error are dropped (the PE option)
  /// rather than passed on as if they were good.
  bool checkParity = false;
  bool operator==(const SerialSettings&) const = default;
};

/// The handshake options that may follow the settings in a port string.
/// Time-outs are milliseconds; 0 means the line is not checked.
struct SerialOptions {
  bool raiseRts = true;  ///< cleared by RS
  int ctsTimeoutMs = 1000;
  int dsrTimeoutMs = 1000;
  int cdTimeoutMs = 0;
  bool lineFeed = false;     ///< LF: a line end is CR LF
  bool parityCheck = false;  ///< PE
  /// The longest of the three time-outs: how long one write may take.
  int writeTimeoutMs() const;
  bool operator==(const SerialOptions&) const = default;
};

/// A parsed port string such as "COM1:4800,N,8,2,DS0,rs".
struct PortSpec {
  int comNumber = 1;  ///< 1 or 2
  SerialSettings settings;
  SerialOptions options;
};

/// Parses a port string. Letters are not case-sensitive; missing settings
/// take the traditional defaults (300 baud, even parity, 7 data bits, 1 stop
/// bit, 2 below 150 baud). Speeds 75..9600 and the higher standard speeds up
/// to 115200 are accepted. Returns nothing and says why in `error` when the
/// string names no COM port or holds a value the port cannot take.
std::optional<PortSpec> parsePortSpec(std::string_view text,
                                      std::string* error = nullptr);

/// The modem status lines, read together.
struct ModemLines {
  bool cts = false;
  bool dsr = false;
  bool dcd = false;
  bool ri = false;
  /// RI went from on to off since the previous reading.
  bool ringTrailingEdge = false;
  /// False when the port has no modem lines (pseudo-terminal, some USB
  /// adapters): it then reads like a cable with CTS and DSR looped back.
  bool present = true;
  /// The same as the bits of an 8250 modem status register: CTS 10h,
  /// DSR 20h, RI 40h, DCD 80h, trailing-edge RI 04h.
  uint8_t statusRegister() const;
};

/// Whether a link is only written to.
enum class PortDirection { kReadWrite, kOutputOnly };

/// A raw serial device: bytes in and out, the modem lines, nothing else.
/// The handshake rules of the port options live in SerialLink above it.
/// Failures throw ProgramError with the device codes (68 cannot be opened or
/// is gone, 57 I/O error, 25 other faults).
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  /// Opens the device with the settings; an open port is closed first.
  virtual void open(const std::string& device, const SerialSettings& settings,
                    PortDirection direction) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  /// Writes as much as the device takes within `timeoutSeconds`; returns the
  /// number of bytes written (fewer than asked when the time ran out).
  virtual size_t write(std::string_view bytes, double timeoutSeconds) = 0;
  /// Waits, at most `timeoutSeconds`, until everything written has left the
  /// device (the driver's queue and the UART); false when bytes were still
  /// queued at the time-out. A device that cannot tell how much it holds (a
  /// pseudo-terminal) returns at once.
  virtual bool drain(double timeoutSeconds) = 0;
  /// Drops everything written that has not yet left the device.
  virtual void discardOutput() = 0;
  /// Bytes waiting in the receive buffer.
  virtual size_t bytesWaiting() = 0;
  /// Reads at most `max` waiting bytes without blocking.
  virtual std::string read(size_t max) = 0;
  /// Blocks until a byte is waiting or `timeoutSeconds` have passed; true
  /// when something is waiting.
  virtual bool waitReadable(double timeoutSeconds) = 0;
  /// The receive side as something a key wait can also end on (see
  /// Console::waitKeyOrInput). Valid while the port stays open. A port that
  /// cannot be watched gives an inactive source: waits on it then end only
  /// on a key or their time-out.
  virtual InputSource inputSource() { return {}; }
  virtual ModemLines modemLines() = 0;
  /// Sets DTR and RTS.
  virtual void setModemControl(bool dtr, bool rts) = 0;
};

/// The device names of COM1 and COM2.
struct ComPortMap {
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  /// The device of COM n (1 or 2); "" for any other number.
  const std::string& device(int comNumber) const;
};

/// Takes a "--com1=DEVICE" or "--com2=DEVICE" argument into `map`; false
/// when the argument is neither (it is then left for the caller).
bool takeComPortOption(std::string_view argument, ComPortMap& map);

/// The map for this run: the defaults, replaced by the environment values
/// TUNEBOX_COM1 and TUNEBOX_COM2 when set and not empty; the command-line
/// options, applied afterwards with takeComPortOption, win over both.
ComPortMap comPortMapFromEnvironment(const char* com1Env, const char* com2Env);

/// Lines for --help that describe the options above.
std::string_view comPortHelpText();

/// A termios port on a real device (or a pseudo-terminal).
std::unique_ptr<SerialPort> makeTermiosSerialPort();

}  // namespace tb
