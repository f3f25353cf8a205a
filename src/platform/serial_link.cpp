/*
 * Runs a serial port under handshake checks, deadlines and key checks, and recovers when its
 * device vanishes. Reads, writes, waits and modem calls go through guard, which first has
 * requireOpen reopen a lost port, then runs the step and marks the link lost if the device is
 * unavailable. Writes carry state between calls: what a timed-out write left over goes out with
 * the next one. Write deadlines run on the monotonic clock, the other waits on now().
 */
#include "platform/serial_link.h"

#include <algorithm>
#include <cerrno>

#include "platform/program_error.h"

namespace tb {

namespace {

/// Longest single block of a wait, so that a key is noticed promptly.
constexpr double kWaitSlice = 0.02;
/// Slack added to the wire time of a write whose handshake time-outs are all
/// off: a device that stops taking bytes must not hang the program.
constexpr double kWriteSlack = 2.0;

// An empty KeyCheck is the default argument and throws if called, so it is tested first and counts
// as no key.
bool keyPressed(const KeyCheck& key) { return key && key(); }

}  // namespace

SerialLink::SerialLink(std::unique_ptr<SerialPort> port, Clock& clock)
    : port_(std::move(port)), clock_(clock) {}

void SerialLink::open(const std::string& device, const PortSpec& portSpec,
                      PortDirection direction, const KeyCheck& key) {
  // Clears the unsent bytes and the lost mark of an earlier session, so neither carries over to
  // the new device.
  close();
  portSpec_ = portSpec;
  direction_ = direction;
  device_ = device;
  SerialSettings settings = portSpec.settings;
  // Parity checking is kept among the options, so it is copied into the settings here and again in
  // requireOpen; both must match for a reopened port to behave alike.
  settings.checkParity = portSpec.options.parityCheck;
  port_->open(device, settings, direction);
  try {
    port_->setModemControl(true, portSpec.options.raiseRts);
    if (!waitLine(Line::kDsr, portSpec.options.dsrTimeoutMs, key) ||
        !waitLine(Line::kDcd, portSpec.options.cdTimeoutMs, key)) {
      throw errnoError(ETIMEDOUT, ErrnoSource::kSerialWrite, "open " + device);
    }
  } catch (...) {
    // A failed handshake leaves the link closed and not lost, so later calls report it as not open
    // rather than trying to reopen it.
    port_->close();
    throw;
  }
}

void SerialLink::close() {
  if (port_->isOpen()) {
    port_->discardOutput();
  }
  unsent_.clear();
  unsentRequest_.clear();
  lost_ = false;
  port_->close();
}

bool SerialLink::isOpen() const { return port_->isOpen() || lost_; }

void SerialLink::requireOpen(const char* what) {
  if (!port_->isOpen() && lost_) {
    // The device went away under an earlier call: every later call opens
    // it again, so a retry finds an adapter plugged back in.
    unsent_.clear();
    unsentRequest_.clear();
    SerialSettings settings = portSpec_.settings;
    settings.checkParity = portSpec_.options.parityCheck;
    port_->open(device_, settings, direction_);
    // Cleared only once the open has succeeded; if it throws, the link stays lost and the next
    // call tries again.
    lost_ = false;
    port_->setModemControl(true, portSpec_.options.raiseRts);
  }
  if (!port_->isOpen()) {
    throw ProgramError(errc::kDeviceUnavailable, what, "link not open");
  }
}

bool SerialLink::waitLine(Line line, int timeoutMs, const KeyCheck& key) {
  // A time-out of zero or less switches the check off: the line is not even read.
  if (timeoutMs <= 0) {
    return true;
  }
  double deadline = clock_.now() + timeoutMs / 1000.0;
  while (true) {
    ModemLines m = port_->modemLines();
    bool on = line == Line::kCts ? m.cts : line == Line::kDsr ? m.dsr : m.dcd;
    if (on) {
      return true;
    }
    // The line is read before time and key are looked at, so a line already on passes even when a
    // key is waiting.
    double left = deadline - clock_.now();
    if (left <= 0 || keyPressed(key)) {
      return false;
    }
    // Modem lines give no event to poll for: look again after a short
    // sleep.
    clock_.sleep(std::min(left, 0.01));
  }
}

// Must be defined above its callers, because its return type is deduced from the body.
template <typename F>
auto SerialLink::guard(const char* what, F&& step) {
  requireOpen(what);
  try {
    return step();
  } catch (const ProgramError& e) {
    // Other errors, such as a time-out, leave the port open. Guarded calls nest, as when waitFor
    // calls waiting: the inner one has then closed the port and set lost_, and the outer one just
    // passes the error on.
    if (e.code() == errc::kDeviceUnavailable && port_->isOpen()) {
      port_->close();
      lost_ = true;
    }
    throw;
  }
}

void SerialLink::write(std::string_view bytes, const KeyCheck& key) {
  guard("write", [&] { writeOpen(bytes, key); });
}

void SerialLink::writeOpen(std::string_view bytes, const KeyCheck& key) {
  const SerialOptions& o = portSpec_.options;
  // The lines are awaited one after another, so their time-outs can add up. A failure here comes
  // before unsent_ is touched, so an earlier rest is kept.
  if (!waitLine(Line::kCts, o.ctsTimeoutMs, key) ||
      !waitLine(Line::kDsr, o.dsrTimeoutMs, key) ||
      !waitLine(Line::kDcd, o.cdTimeoutMs, key)) {
    throw errnoError(ETIMEDOUT, ErrnoSource::kSerialWrite, "write " + device_);
  }
  std::string out;
  // Suppose "ABCDEF" stopped after "ABC", leaving "DEF". Writing "ABCDEF" again sends only "DEF",
  // while writing "XY" sends "DEFXY".
  if (unsent_.empty()) {
    out = bytes;
  } else if (bytes == unsentRequest_) {
    out = unsent_;
  } else {
    out = unsent_ + std::string(bytes);
  }
  unsent_.clear();
  unsentRequest_.clear();
  const double began = clock_.monotonic();
  const double wire = characterTime() * static_cast<double>(out.size());
  // The limit is the larger of the configured time-out and the wire time plus slack, so a long
  // block is not cut off at a slow speed. 960 bytes at 9600 baud with 10 bits each need 1 s, so
  // they get at least 3 s. The drain below shares this deadline.
  const double deadline =
      began + std::max(o.writeTimeoutMs() / 1000.0, wire + kWriteSlack);
  size_t done = 0;
  while (done < out.size()) {
    double left = deadline - clock_.monotonic();
    if (left <= 0) {
      break;
    }
    // The port may take only part of the bytes, so each pass offers the remainder with the time
    // that is left.
    done += port_->write(std::string_view(out).substr(done), left);
  }
  if (done < out.size()) {
    unsent_ = out.substr(done);
    // Holds this call's bytes, not the older rest sent ahead of them, because a retry is
    // recognised by comparing what the caller passes.
    unsentRequest_ = bytes;
    throw errnoError(ETIMEDOUT, ErrnoSource::kSerialWrite, "write " + device_);
  }
  if (!port_->drain(std::max(0.0, deadline - clock_.monotonic()))) {
    throw errnoError(ETIMEDOUT, ErrnoSource::kSerialWrite, "write " + device_);
  }
  // A pseudo-terminal, or a driver that reports its queue empty while the
  // UART still shifts, drains early: the line time is the lower bound.
  double left = began + wire - clock_.monotonic();
  if (left > 0) {
    clock_.sleep(left);
  }
}

std::string_view SerialLink::lineEnd() const {
  return portSpec_.options.lineFeed ? "\r\n" : "\r";
}

size_t SerialLink::waiting() {
  return guard("read", [&]() -> size_t {
    if (direction_ == PortDirection::kOutputOnly) {
      return 0;
    }
    return port_->bytesWaiting();
  });
}

std::string SerialLink::readAll() {
  if (waiting() == 0) {
    return {};
  }
  return guard("read", [&] { return port_->read(kMaxReadChunk); });
}

InputSource SerialLink::inputSource() {
  // Does not go through guard, so asking for the source neither throws on a closed link nor
  // reopens a lost one.
  if (!port_->isOpen() || direction_ == PortDirection::kOutputOnly) {
    return {};
  }
  return port_->inputSource();
}

WaitResult SerialLink::waitFor(size_t count, double timeoutSeconds,
                               const KeyCheck& key) {
  return guard("read", [&] { return waitForOpen(count, timeoutSeconds, key); });
}

WaitResult SerialLink::waitForOpen(size_t count, double timeoutSeconds,
                                   const KeyCheck& key) {
  double deadline = clock_.now() + std::max(0.0, timeoutSeconds);
  while (true) {
    size_t n = waiting();
    // Tested before the key and the time, so bytes already in win over both, and a count of 0
    // returns at once.
    if (n >= count) {
      return WaitResult::kReady;
    }
    if (keyPressed(key)) {
      return WaitResult::kKeyWaiting;
    }
    double left = deadline - clock_.now();
    // Nothing can arrive on an output-only link, so it reports a time-out at once instead of
    // sitting out the wait.
    if (left <= 0 || direction_ == PortDirection::kOutputOnly) {
      return WaitResult::kTimedOut;
    }
    double slice = std::min(left, kWaitSlice);
    if (n == 0) {
      port_->waitReadable(slice);
    } else {
      // Some bytes are in; sleep about as long as the rest needs on the
      // wire instead of polling a descriptor that stays readable.
      double rest = characterTime() * static_cast<double>(count - n);
      clock_.sleep(std::clamp(rest, 0.001, slice));
    }
  }
}

WaitResult SerialLink::waitForCts(bool wanted, double timeoutSeconds,
                                  const KeyCheck& key) {
  return guard("modem status",
               [&] { return waitForCtsOpen(wanted, timeoutSeconds, key); });
}

WaitResult SerialLink::waitForCtsOpen(bool wanted, double timeoutSeconds,
                                      const KeyCheck& key) {
  double deadline = clock_.now() + std::max(0.0, timeoutSeconds);
  while (true) {
    // Raised on each pass, not just once, so both lines are up whenever CTS is read.
    port_->setModemControl(true, true);
    // With wanted false this waits for CTS to drop instead.
    if (port_->modemLines().cts == wanted) {
      return WaitResult::kReady;
    }
    if (keyPressed(key)) {
      return WaitResult::kKeyWaiting;
    }
    double left = deadline - clock_.now();
    if (left <= 0) {
      return WaitResult::kTimedOut;
    }
    clock_.sleep(std::min(left, 0.01));
  }
}

ModemLines SerialLink::modemLines() {
  return guard("modem status", [&] { return port_->modemLines(); });
}

void SerialLink::setModemControl(bool dtr, bool rts) {
  guard("modem control", [&] { port_->setModemControl(dtr, rts); });
}

double SerialLink::characterTime() const {
  const SerialSettings& s = portSpec_.settings;
  // One start bit, the data bits, an optional parity bit and the stop bits: 8 data bits, no parity
  // and 1 stop bit make 10 bits, about 1.04 ms at 9600 baud.
  int bits = 1 + s.dataBits + (s.parity == 'N' ? 0 : 1) + s.stopBits;
  // A speed of zero gives no wire time instead of a division by zero; a write then relies on its
  // time-outs and slack alone.
  return s.baud > 0 ? static_cast<double>(bits) / s.baud : 0.0;
}

}  // namespace tb
