#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial_port.h"

namespace tb {

/// How long a connection attempt may take before the server counts as not
/// answering.
constexpr double kConnectTimeout = 2.0;

/// Where a network radio is: "localhost:4532", "127.0.0.1:4532",
/// "[::1]:4532".
struct NetAddress {
  std::string host;
  int port = 0;
  bool operator==(const NetAddress&) const = default;
};

/// Parses "HOST:PORT", with or without a leading "tcp:" (the form the COM
/// port options take). Ports 1..65535; a host of letters, digits, dots,
/// dashes and underscores, or an IPv6 address in brackets. Nothing, with
/// the reason in `error`, for anything else.
std::optional<NetAddress> parseNetAddress(std::string_view text,
                                          std::string* error = nullptr);

/// True when a device name from the COM port map names a TCP address
/// ("tcp:HOST:PORT") rather than a serial device.
bool isTcpDevice(std::string_view device);

/// "HOST:PORT" again, the form the link opens.
std::string netAddressText(const NetAddress& address);

/// A TCP connection behind the serial port interface, so that the link, its
/// waits and its reopen-on-retry work unchanged: `open` takes "HOST:PORT"
/// and ignores the line settings; there are no modem lines (they read as a
/// cable with CTS and DSR looped back). The socket is non-blocking and
/// every wait is a poll() with a time-out. A refused or unanswered
/// connection (kConnectTimeout) and a connection the other end closed or
/// reset throw ProgramError 68 (device unavailable); after the throw the
/// port is closed, so that the next open connects afresh.
std::unique_ptr<SerialPort> makeTcpPort();

}  // namespace tb
