#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace tb {

/// A serial port for tests: records what is written and when, delivers
/// queued replies at set times on the (fake) clock, and shows whatever modem
/// lines the test sets. Waits advance the clock instead of blocking.
class FakeSerialPort : public SerialPort {
 public:
  explicit FakeSerialPort(Clock& clock) : clock_(clock) {}

  /// One write as the device saw it.
  struct Write {
    double time;
    std::string bytes;
  };

  // What the test sets up.
  /// Lines shown while open (`present` false imitates a pseudo-terminal).
  ModemLines lines{true, true, false, false, false, true};
  /// When set, decides the lines from the clock time instead of `lines`.
  std::function<ModemLines(double now)> linesAt;
  /// errno the next open fails with (0 = succeeds).
  int openErrno = 0;
  /// errno every write fails with while not 0.
  int writeErrno = 0;
  /// errno every read, wait and status request fails with while not 0.
  int readErrno = 0;
  /// How many bytes the device takes before it stops taking any (a stalled
  /// adapter); -1 = unlimited.
  long acceptLimit = -1;
  /// How many received bytes the driver keeps unread; bytes that arrive
  /// while it is full are lost, as a tty's buffer loses them. -1 =
  /// unlimited.
  long receiveLimit = -1;
  /// Most bytes one write call takes (a driver queue with little room);
  /// -1 = all of them.
  long writeChunk = -1;
  /// Seconds the bytes of one write stay queued after it (what a drain
  /// waits for on the fake clock).
  double queuedSeconds = 0;
  /// Called after every write with the bytes written; may queue replies.
  std::function<void(FakeSerialPort&, std::string_view)> onWrite;
  /// Called after every successful open; may queue bytes to arrive.
  std::function<void(FakeSerialPort&)> onOpen;

  /// Queues bytes that arrive `afterSeconds` from now.
  void deliver(std::string_view bytes, double afterSeconds = 0);

  // What the test inspects.
  std::vector<Write> writes;
  /// Everything written, in order.
  std::string written() const;
  std::string device;
  SerialSettings settings;
  PortDirection direction = PortDirection::kReadWrite;
  int opens = 0;
  /// Calls of drain and of discardOutput.
  int drains = 0;
  int discards = 0;
  bool dtr = false;
  bool rts = false;

  void open(const std::string& device, const SerialSettings& settings,
            PortDirection direction) override;
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  size_t write(std::string_view bytes, double timeoutSeconds) override;
  bool drain(double timeoutSeconds) override;
  void discardOutput() override;
  size_t bytesWaiting() override;
  std::string read(size_t max) override;
  bool waitReadable(double timeoutSeconds) override;
  InputSource inputSource() override;
  ModemLines modemLines() override;
  void setModemControl(bool dtr, bool rts) override;

 private:
  struct Arrival {
    double time;
    char byte;
  };
  void failIfBroken(int err, const char* what) const;

  Clock& clock_;
  bool open_ = false;
  long accepted_ = 0;
  /// Fake-clock time the last written byte leaves.
  double queuedUntil_ = 0;
  std::deque<Arrival> incoming_;
};

}  // namespace tb
