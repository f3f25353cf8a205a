/*
 * Stands in for a serial port in memory, with time taken from clock_. Incoming bytes wait in
 * incoming_ with their arrival times, and bytesWaiting decides which of them have arrived for read
 * and waitReadable. Accepted output is logged in writes and sets the time until which drain must
 * wait. Errno fields, limits and hooks let a test make calls fail, fall short or trigger replies.
 */
#include "platform/fake_serial_port.h"

#include <algorithm>

#include "platform/program_error.h"

namespace tb {

void FakeSerialPort::deliver(std::string_view bytes, double afterSeconds) {
  double at = clock_.now() + afterSeconds;
  for (char c : bytes) {
    incoming_.push_back(Arrival{at, c});
  }
  // Readers look only at the front of the queue, so it must stay in time order; the stable sort
  // keeps bytes with equal times in the order they were delivered.
  std::stable_sort(
      incoming_.begin(), incoming_.end(),
      [](const Arrival& a, const Arrival& b) { return a.time < b.time; });
}

std::string FakeSerialPort::written() const {
  std::string all;
  for (const Write& w : writes) {
    all += w.bytes;
  }
  return all;
}

// A set error is reported before the check for an open port; passing 0 leaves only that check.
void FakeSerialPort::failIfBroken(int err, const char* what) const {
  if (err != 0) {
    throw errnoError(err, ErrnoSource::kDevice, what);
  }
  if (!open_) {
    throw ProgramError(errc::kDeviceUnavailable, what, "port not open");
  }
}

void FakeSerialPort::open(const std::string& dev, const SerialSettings& s,
                          PortDirection dir) {
  if (openErrno != 0) {
    throw errnoError(openErrno, ErrnoSource::kDevice, "open " + dev);
  }
  open_ = true;
  ++opens;
  device = dev;
  settings = s;
  direction = dir;
  // Bytes delivered before opening are dropped. The hook runs after this, so what it delivers is
  // kept.
  incoming_.clear();
  if (onOpen) {
    onOpen(*this);
  }
}

size_t FakeSerialPort::write(std::string_view bytes, double timeoutSeconds) {
  failIfBroken(writeErrno, "write");
  size_t take = bytes.size();
  if (writeChunk >= 0) {
    take = std::min(take, static_cast<size_t>(writeChunk));
  }
  // The limit counts bytes over all writes: with a limit of 10 and 8 accepted, a write of 5 takes
  // 2 and the next takes none. A negative limit means no limit.
  if (acceptLimit >= 0) {
    take = static_cast<size_t>(std::clamp<long>(
        acceptLimit - accepted_, 0, static_cast<long>(bytes.size())));
  }
  accepted_ += static_cast<long>(take);
  if (take == 0 && bytes.size() > 0) {
    // The device stopped taking bytes: the writer waits out its time.
    clock_.sleep(timeoutSeconds);
  }
  if (take > 0) {
    writes.push_back(Write{clock_.now(), std::string(bytes.substr(0, take))});
    // Counted afresh from the latest write, not added to what was still queued.
    queuedUntil_ = clock_.now() + queuedSeconds;
    if (onWrite) {
      onWrite(*this, bytes.substr(0, take));
    }
  }
  return take;
}

bool FakeSerialPort::drain(double timeoutSeconds) {
  failIfBroken(writeErrno, "drain");
  ++drains;
  double left = queuedUntil_ - clock_.now();
  if (left > timeoutSeconds) {
    clock_.sleep(timeoutSeconds);
    return false;
  }
  clock_.sleep(left);
  return true;
}

void FakeSerialPort::discardOutput() {
  ++discards;
  queuedUntil_ = 0;
}

size_t FakeSerialPort::bytesWaiting() {
  failIfBroken(readErrno, "read");
  double now = clock_.now();
  size_t n = 0;
  for (const Arrival& a : incoming_) {
    if (a.time > now) {
      break;
    }
    ++n;
  }
  if (receiveLimit >= 0 && n > static_cast<size_t>(receiveLimit)) {
    // Nobody read while these arrived: what came after the buffer filled
    // is gone.
    auto first = incoming_.begin() + receiveLimit;
    // With a limit of 4 and 6 bytes due, the fifth and sixth are erased; bytes due later stay.
    incoming_.erase(first, incoming_.begin() + static_cast<long>(n));
    n = static_cast<size_t>(receiveLimit);
  }
  return n;
}

std::string FakeSerialPort::read(size_t max) {
  size_t n = std::min(max, bytesWaiting());
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(incoming_.front().byte);
    incoming_.pop_front();
  }
  return out;
}

InputSource FakeSerialPort::inputSource() {
  InputSource source;
  // Testing open_ first keeps a closed port from throwing here. Both functions hold this object's
  // address, so it must outlive the source.
  source.waiting = [this] { return open_ && bytesWaiting() > 0; };
  source.dueAt = [this] {
    return open_ && !incoming_.empty() ? incoming_.front().time : -1.0;
  };
  return source;
}

bool FakeSerialPort::waitReadable(double timeoutSeconds) {
  if (bytesWaiting() > 0) {
    return true;
  }
  double now = clock_.now();
  if (!incoming_.empty() && incoming_.front().time <= now + timeoutSeconds) {
    // Sleeps only until the first byte is due, not for the whole timeout.
    clock_.sleep(incoming_.front().time - now);
    return true;
  }
  clock_.sleep(timeoutSeconds);
  return false;
}

ModemLines FakeSerialPort::modemLines() {
  failIfBroken(readErrno, "modem status");
  ModemLines m = linesAt ? linesAt(clock_.now()) : lines;
  // Without status lines, CTS and DSR read as on, whatever the test had set.
  if (!m.present) {
    m.cts = true;
    m.dsr = true;
    m.dcd = false;
    m.ri = false;
    m.ringTrailingEdge = false;
  }
  return m;
}

void FakeSerialPort::setModemControl(bool d, bool r) {
  failIfBroken(0, "modem control");
  dtr = d;
  rts = r;
}

}  // namespace tb
