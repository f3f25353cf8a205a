// The real serial port: termios for the line settings, ioctls for the modem
// lines, poll for every wait.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/program_error.h"
#include "platform/serial_port.h"

namespace tb {

namespace {

speed_t speedConstant(int baud) {
  switch (baud) {
    case 75:
      return B75;
    case 110:
      return B110;
    case 150:
      return B150;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B0;
  }
}

tcflag_t sizeFlag(int bits) {
  switch (bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

int pollMs(double seconds) {
  if (seconds <= 0) {
    return 0;
  }
  double ms = seconds * 1000.0 + 0.999;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

/// ENOTTY/EINVAL from a modem-line ioctl: the device has no such lines.
bool noModemLines(int err) { return err == ENOTTY || err == EINVAL; }

class TermiosSerialPort : public SerialPort {
 public:
  ~TermiosSerialPort() override { close(); }

  void open(const std::string& device, const SerialSettings& settings,
            PortDirection direction) override {
    close();
    int flags = (direction == PortDirection::kOutputOnly ? O_WRONLY : O_RDWR) |
                O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(device.c_str(), flags);
    if (fd < 0) {
      throw errnoError(errno, ErrnoSource::kDevice, "open " + device);
    }
    device_ = device;
    fd_ = fd;
    try {
      configure(settings);
    } catch (...) {
      close();
      throw;
    }
  }

  void close() override {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    hungUp_ = false;
    linesAbsent_ = false;
    haveIcount_ = true;
    lastRng_ = -1;
    lastRi_ = false;
  }

  bool isOpen() const override { return fd_ >= 0; }

  size_t write(std::string_view bytes, double timeoutSeconds) override {
    requireOpen("write");
    size_t done = 0;
    double deadline = monotonicNow() + std::max(0.0, timeoutSeconds);
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && errno != EAGAIN) {
        failIo(errno, "write");
      }
      double left = deadline - monotonicNow();
      if (left <= 0) {
        break;
      }
      pollFor(POLLOUT, left, "write");
    }
    return done;
  }

  bool drain(double timeoutSeconds) override {
    requireOpen("drain");
    double deadline = monotonicNow() + std::max(0.0, timeoutSeconds);
    // tcdrain has no time-out: wait on the driver's queue first, so that a
    // stalled adapter ends in a time-out, and let tcdrain see the last
    // bytes through the UART.
    while (true) {
      int queued = 0;
      if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) {
        break;
      }
      double left = deadline - monotonicNow();
      if (left <= 0) {
        return false;
      }
      double need = byteSeconds_ * queued;
      ::poll(nullptr, 0, pollMs(std::clamp(need, 0.001, std::min(left, 0.05))));
    }
    while (tcdrain(fd_) != 0) {
      if (errno != EINTR) {
        failIo(errno, "drain");
      }
    }
    return true;
  }

  void discardOutput() override {
    if (fd_ >= 0) {
      tcflush(fd_, TCOFLUSH);
    }
  }

  size_t bytesWaiting() override {
    requireOpen("read");
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) != 0) {
      failIo(errno, "FIONREAD");
    }
    if (n == 0) {
      checkHangup("read");
    }
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

  std::string read(size_t max) override {
    requireOpen("read");
    std::string out(max, '\0');
    size_t got = 0;
    while (got < max) {
      ssize_t n = ::read(fd_, out.data() + got, max - got);
      if (n > 0) {
        got += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && errno == EAGAIN) {
        break;
      }
      if (n == 0) {
        // A raw terminal reads 0 both when it is empty and when the other
        // side has hung up; only the second is an error.
        checkHangup("read");
        break;
      }
      failIo(errno, "read");
    }
    out.resize(got);
    return out;
  }

  bool waitReadable(double timeoutSeconds) override {
    requireOpen("read");
    return pollFor(POLLIN, timeoutSeconds, "read");
  }

  InputSource inputSource() override {
    // The descriptor alone: poll reports waiting bytes and a hang-up, and
    // the reader finds out which.
    InputSource source;
    source.fd = fd_;
    return source;
  }

  ModemLines modemLines() override {
    requireOpen("modem status");
    ModemLines lines;
    int bits = 0;
    if (!linesAbsent_ && ioctl(fd_, TIOCMGET, &bits) != 0) {
      int err = errno;
      if (!noModemLines(err)) {
        failIo(err, "TIOCMGET");
      }
      linesAbsent_ = true;
    }
    if (linesAbsent_) {
      lines.present = false;
      lines.cts = true;
      lines.dsr = true;
      return lines;
    }
    lines.cts = (bits & TIOCM_CTS) != 0;
    lines.dsr = (bits & TIOCM_DSR) != 0;
    lines.dcd = (bits & TIOCM_CAR) != 0;
    lines.ri = (bits & TIOCM_RNG) != 0;
    lines.ringTrailingEdge = trailingRing(lines.ri);
    return lines;
  }

  void setModemControl(bool dtr, bool rts) override {
    requireOpen("modem control");
    if (linesAbsent_) {
      return;
    }
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    for (auto [request, mask] : {std::pair{TIOCMBIS, set}, {TIOCMBIC, clear}}) {
      if (mask == 0) {
        continue;
      }
      if (ioctl(fd_, request, &mask) != 0) {
        int err = errno;
        if (noModemLines(err)) {
          linesAbsent_ = true;
          return;
        }
        failIo(err, "modem control");
      }
    }
  }

 private:
  void configure(const SerialSettings& s) {
    struct termios t {};
    if (tcgetattr(fd_, &t) != 0) {
      // Not a terminal at all: nothing a radio could be attached to.
      int err = errno;
      throw errnoError(err == ENOTTY ? ENODEV : err, ErrnoSource::kDevice,
                       "open " + device_);
    }
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
    t.c_cflag |= CLOCAL | CREAD | sizeFlag(s.dataBits);
    if (s.stopBits == 2) {
      t.c_cflag |= CSTOPB;
    }
    switch (s.parity) {
      case 'E':
        t.c_cflag |= PARENB;
        break;
      case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
      case 'M':
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
      case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
      default:
        break;
    }
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    if (s.checkParity) {
      // A damaged byte is discarded: passed on as a NUL it would look like
      // a valid data byte of a CI-V frame.
      t.c_iflag |= INPCK | IGNPAR;
    }
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    byteSeconds_ = static_cast<double>(1 + s.dataBits +
                                       (s.parity == 'N' ? 0 : 1) + s.stopBits) /
                   std::max(1, s.baud);
    speed_t speed = speedConstant(s.baud);
    if (speed == B0) {
      throw ProgramError(errc::kIllegalFunction, "open " + device_,
                         "unsupported speed");
    }
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0 ||
        tcsetattr(fd_, TCSANOW, &t) != 0) {
      throw errnoError(errno, ErrnoSource::kDevice, "configure " + device_);
    }
    if (tcflush(fd_, TCIOFLUSH) != 0) {
      throw errnoError(errno, ErrnoSource::kDevice, "flush " + device_);
    }
  }

  bool trailingRing(bool ri) {
    bool edge = false;
    if (haveIcount_) {
      serial_icounter_struct counts{};
      if (ioctl(fd_, TIOCGICOUNT, &counts) == 0) {
        edge = lastRng_ >= 0 && counts.rng != lastRng_;
        lastRng_ = counts.rng;
        lastRi_ = ri;
        return edge;
      }
      int err = errno;
      if (!noModemLines(err)) {
        failIo(err, "TIOCGICOUNT");
      }
      haveIcount_ = false;
    }
    // No interrupt counters: an edge seen between two readings is all
    // there is to go on.
    edge = lastRi_ && !ri;
    lastRi_ = ri;
    return edge;
  }

  /// Polls for `events`; true when they are ready, false on time-out.
  bool pollFor(short events, double seconds, const char* what) {
    pollfd p{fd_, events, 0};
    double deadline = monotonicNow() + std::max(0.0, seconds);
    while (true) {
      int r = ::poll(&p, 1, pollMs(deadline - monotonicNow()));
      if (r < 0 && errno == EINTR) {
        continue;
      }
      if (r < 0) {
        failIo(errno, what);
      }
      if (r == 0) {
        return false;
      }
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
          (p.revents & events) == 0) {
        lost(what);
      }
      if ((p.revents & POLLHUP) != 0 && events == POLLIN) {
        // Data may still be waiting after a hang-up; report it first, the
        // next read finds the end.
        int n = 0;
        if (ioctl(fd_, FIONREAD, &n) != 0 || n <= 0) {
          lost(what);
        }
      }
      return true;
    }
  }

  void requireOpen(const char* what) {
    if (fd_ < 0) {
      throw ProgramError(errc::kDeviceUnavailable, what, "port not open");
    }
    if (hungUp_) {
      lost(what);
    }
  }

  void checkHangup(const char* what) {
    pollfd p{fd_, 0, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) {
      lost(what);
    }
  }

  [[noreturn]] void lost(const char* what) {
    hungUp_ = true;
    throw ProgramError(errc::kDeviceUnavailable,
                       std::string(what) + " " + device_, "device gone");
  }

  /// An I/O failure: a device that went away is unavailable (68); an I/O
  /// error on a device that is still there is reported as such (57).
  [[noreturn]] void failIo(int err, const char* what) {
    if (err == EIO || err == ENXIO || err == ENODEV) {
      pollfd p{fd_, 0, 0};
      bool gone =
          err != EIO || (::poll(&p, 1, 0) > 0 &&
                         (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
      if (gone) {
        lost(what);
      }
    }
    throw errnoError(err, ErrnoSource::kDevice,
                     std::string(what) + " " + device_);
  }

  std::string device_;
  int fd_ = -1;
  /// Seconds one byte takes on the line at the port's settings.
  double byteSeconds_ = 0;
  bool hungUp_ = false;
  bool linesAbsent_ = false;
  bool haveIcount_ = true;
  int lastRng_ = -1;
  bool lastRi_ = false;
};

}  // namespace

std::unique_ptr<SerialPort> makeTermiosSerialPort() {
  return std::make_unique<TermiosSerialPort>();
}

}  // namespace tb
