#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace tb {

/// Asks whether a key is waiting (without reading it). Every wait of a link
/// ends early when it says yes.
using KeyCheck = std::function<bool()>;

/// How a wait ended.
enum class WaitResult { kReady, kKeyWaiting, kTimedOut };

/// Most bytes one read takes from the receive buffer.
constexpr size_t kMaxReadChunk = 4096;

/// A serial port with the rules of its port string: DTR and RTS raised on
/// open (RTS not with RS), DSR and carrier awaited on open when their
/// time-outs are set, CTS, DSR and carrier checked before every write, and
/// a write that cannot finish in time reported as a device time-out (24).
/// Waits block in the port's poll or on the clock in short slices and end
/// when a key is waiting.
class SerialLink {
 public:
  SerialLink(std::unique_ptr<SerialPort> port, Clock& clock);

  /// Opens `device` with the port settings; throws ProgramError (68 cannot be
  /// opened, 24 DSR or carrier missing past the time-out).
  void open(const std::string& device, const PortSpec& portSpec,
            PortDirection direction, const KeyCheck& key = {});
  /// Closes the port, dropping whatever it has not yet sent.
  void close();
  /// True from open to close, also while the device is lost: each call
  /// then tries to open it again (and throws 68 while it is still gone).
  bool isOpen() const;
  const PortSpec& portSpec() const { return portSpec_; }
  PortDirection direction() const { return direction_; }
  const std::string& device() const { return device_; }

  /// Writes bytes after the handshake checks and returns once they have
  /// left the wire: the port is drained, and never sooner than the bytes'
  /// time on the line at the port's speed after the write began (a
  /// pseudo-terminal drains at once), so a pause after a write is a gap on
  /// the line and the program never runs ahead of the radio. A key waiting
  /// during a handshake wait ends it like its time-out. When the device
  /// stops taking bytes part-way (a time-out), the rest is kept and goes
  /// out first with the next write; a retry of the same bytes sends only
  /// that rest, so the radio never sees the start of a frame twice.
  void write(std::string_view bytes, const KeyCheck& key = {});
  /// CR, or CR LF with the LF option.
  std::string_view lineEnd() const;

  /// Bytes waiting (0 on an output-only link).
  size_t waiting();
  /// Reads everything waiting, at most kMaxReadChunk bytes.
  std::string readAll();
  /// Waits until at least `count` bytes are waiting, a key is waiting or
  /// the time is up.
  WaitResult waitFor(size_t count, double timeoutSeconds,
                     const KeyCheck& key = {});
  /// Waits until CTS is on (or the port has no lines), a key is waiting or
  /// the time is up; re-raises DTR and RTS first as the old code did.
  WaitResult waitForCts(bool wanted, double timeoutSeconds,
                        const KeyCheck& key = {});

  /// The receive side for a wait that also watches the keyboard; inactive
  /// while the link is closed or only written to.
  InputSource inputSource();

  ModemLines modemLines();
  void setModemControl(bool dtr, bool rts);

  /// Seconds one character takes on the wire at the current settings.
  double characterTime() const;

 private:
  enum class Line { kCts, kDsr, kDcd };
  /// True when the line came on within the time.
  bool waitLine(Line line, int timeoutMs, const KeyCheck& key);
  /// Throws 68 when the link is closed; opens a port lost to a vanished
  /// device again first.
  void requireOpen(const char* what);
  /// Runs a step on the open port; a device that is gone closes the port
  /// and marks it lost, so that the next call opens it again.
  template <typename F>
  auto guard(const char* what, F&& step);
  void writeOpen(std::string_view bytes, const KeyCheck& key);
  WaitResult waitForOpen(size_t count, double timeoutSeconds,
                         const KeyCheck& key);
  WaitResult waitForCtsOpen(bool wanted, double timeoutSeconds,
                            const KeyCheck& key);

  std::unique_ptr<SerialPort> port_;
  Clock& clock_;
  PortSpec portSpec_;
  PortDirection direction_ = PortDirection::kReadWrite;
  std::string device_;
  /// What a timed-out write left unsent, and the bytes that write was asked
  /// for (a retry of those sends only the rest).
  std::string unsent_;
  std::string unsentRequest_;
  /// The device vanished while the link was open (see requireOpen).
  bool lost_ = false;
};

}  // namespace tb
