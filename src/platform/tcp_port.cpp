/*
 * Lets a TCP connection stand in for a serial line and parses the text that names its far end.
 * open() turns the text into a host and port, looks the host up and tries each address found until
 * one connects or the list ends. From then on fd_ alone says whether the port is open, and the
 * input and output calls check it first. Errors on the connection end in dropped(), which closes
 * the socket before it throws, so a caller can simply open again.
 */
#include "platform/tcp_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/program_error.h"

namespace tb {

namespace {

// Stores the reason if the caller wants one; a null `error` is allowed and the reason is then
// discarded.
bool fail(std::string* error, std::string why) {
  if (error != nullptr) {
    *error = std::move(why);
  }
  return false;
}

bool hostCharacter(char c) {
  // The cast matters: isalnum() is undefined for negative values, which a plain char holding a
  // non-ASCII byte can have.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
         c == '_';
}

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Rounds up, so that a short remainder still waits: 0.0004 s gives 1 ms, where rounding down would
// give 0 and make a caller's loop spin. A negative time becomes 0, because poll() takes a negative
// one as no limit, and the cap of 3600 s keeps the product within an int.
int pollMillis(double seconds) {
  return static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 3600.0) * 1000));
}

class TcpPort : public SerialPort {
 public:
  ~TcpPort() override { close(); }

  void open(const std::string& device, const SerialSettings&,
            PortDirection) override {
    // The connect loop below runs only while fd_ is negative, so an earlier connection has to be
    // gone first.
    close();
    std::string why;
    auto address = parseNetAddress(device, &why);
    if (!address) {
      throw ProgramError(errc::kDeviceUnavailable, "connect " + device, why);
    }
    where_ = netAddressText(*address);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(address->port);
    std::string host = address->host;
    // The brackets belong to the HOST:PORT notation, not to the address, and getaddrinfo() does
    // not take them: "[::1]" is looked up as "::1".
    if (host.size() > 2 && host.front() == '[') {
      host = host.substr(1, host.size() - 2);
    }
    int gai = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (gai != 0) {
      throw ProgramError(errc::kDeviceUnavailable, "connect " + where_,
                         gai_strerror(gai));
    }
    std::string lastWhy = "no address";
    // One deadline covers all addresses: if the first uses 1.5 s, the rest share the remaining 0.5
    // s. It is set after the name lookup, whose time does not count.
    double deadline = monotonicSeconds() + kConnectTimeout;
    for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
      lastWhy = tryConnect(*a, deadline);
    }
    freeaddrinfo(found);
    if (fd_ < 0) {
      throw ProgramError(errc::kDeviceUnavailable, "connect " + where_,
                         lastWhy);
    }
  }

  void close() override {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  bool isOpen() const override { return fd_ >= 0; }

  // Sends what the kernel accepts and polls for room until all is sent or the time is up. The
  // result may be short: if 8 of 12 bytes fit before the deadline, it returns 8. The send comes
  // before the deadline check, so even a time-out of 0 tries once.
  size_t write(std::string_view bytes, double timeoutSeconds) override {
    requireOpen("write");
    double deadline = monotonicSeconds() + timeoutSeconds;
    size_t done = 0;
    while (done < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
      // SIGPIPE, which by default would end the program.
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done,
                         MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        dropped(errno, "write");
      }
      double left = deadline - monotonicSeconds();
      if (left <= 0) {
        break;
      }
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, pollMillis(left)) < 0 && errno != EINTR) {
        dropped(errno, "write");
      }
    }
    return done;
  }

  // A command to a network radio is complete when the server has answered
  // it, which the family waits for; the socket has no line to drain.
  bool drain(double) override { return true; }

  // The kernel's send queue cannot be taken back; the server reads whole
  // lines, so nothing half-sent is left behind.
  void discardOutput() override {}

  size_t bytesWaiting() override {
    requireOpen("read");
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) != 0) {
      dropped(errno, "read");
    }
    // Zero bytes can mean an idle line or a closed one. With bytes still queued the check is
    // skipped, so data sent before the close can be read first.
    if (n == 0) {
      checkClosed();
    }
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

  std::string read(size_t max) override {
    requireOpen("read");
    std::string out(max, '\0');
    ssize_t n = ::recv(fd_, out.data(), max, MSG_DONTWAIT);
    // recv() returns 0 at the end of the stream, but also when asked for 0 bytes, which must not
    // count as a close.
    if (n == 0 && max > 0) {
      dropped(0, "read");
    }
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        dropped(errno, "read");
      }
      n = 0;
    }
    out.resize(static_cast<size_t>(n));
    return out;
  }

  // A closed connection also counts as readable: this returns true, and the next bytesWaiting() or
  // read() throws. A signal can end the wait early with false.
  bool waitReadable(double timeoutSeconds) override {
    requireOpen("read");
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, pollMillis(timeoutSeconds));
    if (r < 0 && errno != EINTR) {
      dropped(errno, "read");
    }
    return r > 0;
  }

  InputSource inputSource() override {
    InputSource source;
    // The port keeps ownership of the descriptor. It is no longer valid after close() or a dropped
    // connection, so ask again after each open().
    source.fd = fd_;
    return source;
  }

  ModemLines modemLines() override {
    requireOpen("modem status");
    ModemLines lines;
    lines.cts = true;
    lines.dsr = true;
    lines.present = false;
    return lines;
  }

  void setModemControl(bool, bool) override {}

 private:
  /// One address of the host: a non-blocking connect awaited in poll()
  /// until the deadline. "" on success (fd_ set), else why it failed.
  std::string tryConnect(const addrinfo& a, double deadline) {
    int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      a.ai_protocol);
    if (fd < 0) {
      return std::strerror(errno);
    }
    int r = ::connect(fd, a.ai_addr, a.ai_addrlen);
    if (r != 0 && errno != EINPROGRESS) {
      // The text is taken before the close, which may change errno.
      std::string why = std::strerror(errno);
      ::close(fd);
      return why;
    }
    if (r != 0) {
      while (true) {
        double left = deadline - monotonicSeconds();
        pollfd p{fd, POLLOUT, 0};
        int ready = left > 0 ? ::poll(&p, 1, pollMillis(left)) : 0;
        if (ready < 0 && errno == EINTR) {
          continue;
        }
        if (ready <= 0) {
          ::close(fd);
          return "no answer within 2 s";
        }
        break;
      }
      // A failed connect also makes the socket writable; only SO_ERROR tells success (0) from
      // failure.
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
        err = errno;
      }
      if (err != 0) {
        ::close(fd);
        return std::strerror(err);
      }
    }
    // Commands are single short lines answered at once: they must not
    // wait in the kernel for more to send.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    return "";
  }

  void requireOpen(const char* what) const {
    if (fd_ < 0) {
      throw ProgramError(errc::kDeviceUnavailable, what, "not connected");
    }
  }

  /// Nothing is waiting: a readable socket then means the other end has
  /// closed (or reset) the connection.
  void checkClosed() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) {
      return;
    }
    char c = 0;
    // MSG_PEEK leaves a byte that arrived since the count was taken in the queue for read().
    ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0) {
      dropped(0, "read");
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      dropped(errno, "read");
    }
  }

  // `err` is a copy of errno, so the close cannot alter it; 0 stands for an orderly end by the
  // other side. where_ outlives the close and still names the address in the message.
  [[noreturn]] void dropped(int err, const char* what) {
    close();
    throw ProgramError(
        errc::kDeviceUnavailable, std::string(what) + " " + where_,
        err == 0 ? "connection closed by the other end" : std::strerror(err));
  }

  int fd_ = -1;
  std::string where_;
};

}  // namespace

std::optional<NetAddress> parseNetAddress(std::string_view text,
                                          std::string* error) {
  std::string_view t = text;
  if (t.size() >= 4 && (t.substr(0, 4) == "tcp:" || t.substr(0, 4) == "TCP:")) {
    t.remove_prefix(4);
  }
  // The last colon separates the port, so those inside "[::1]:4532" stay with the host.
  size_t colon = t.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    fail(error, "expected HOST:PORT");
    return std::nullopt;
  }
  std::string_view host = t.substr(0, colon);
  std::string_view port = t.substr(colon + 1);
  // Five digits at most keep stoi() from overflowing, and digits only rule out signs and spaces.
  // Values such as 0 or 70000 pass here and fail the range check below.
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    fail(error, "the port must be a number 1..65535");
    return std::nullopt;
  }
  int number = std::stoi(std::string(port));
  if (number < 1 || number > 65535) {
    fail(error, "the port must be a number 1..65535");
    return std::nullopt;
  }
  bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  bool plain = host.size() <= 253 &&
               std::all_of(host.begin(), host.end(), hostCharacter);
  bool v6 =
      bracketed && std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' ||
               c == '.';
      });
  // An IPv6 address without brackets fails both tests: "::1:4532" gives the host "::1", whose
  // colons are not host characters.
  if (!plain && !v6) {
    fail(error, "the host name holds characters no host name has");
    return std::nullopt;
  }
  // The host keeps its brackets, so that netAddressText() gives text that parses again.
  return NetAddress{std::string(host), number};
}

bool isTcpDevice(std::string_view device) {
  return device.size() > 4 &&
         (device.substr(0, 4) == "tcp:" || device.substr(0, 4) == "TCP:");
}

std::string netAddressText(const NetAddress& address) {
  return address.host + ":" + std::to_string(address.port);
}

std::unique_ptr<SerialPort> makeTcpPort() {
  return std::make_unique<TcpPort>();
}

}  // namespace tb
