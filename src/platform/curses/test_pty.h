#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace tb {

/// A pseudo-terminal for tests: the code under test gets the slave side as
/// its terminal, the test reads what it drew and types keys on the master.
class TestPty {
 public:
  explicit TestPty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
      master_ = slave_ = -1;
    }
  }
  ~TestPty() {
    closeMaster();
    if (slave_ >= 0) {
      close(slave_);
    }
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  bool ok() const { return master_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  /// Hangs up the terminal, as closing a terminal window does.
  void closeMaster() {
    if (master_ >= 0) {
      close(master_);
      master_ = -1;
    }
  }

  void resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  /// Types bytes as the terminal would send them.
  void type(std::string_view bytes) const {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }

  /// What the program wrote: waits up to firstMs for the first byte, then
  /// takes whatever follows without a 100 ms pause.
  std::string drain(int firstMs = 1000) const {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    int wait = firstMs;
    while (poll(&p, 1, wait) > 0 && (p.revents & POLLIN) != 0) {
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) {
        break;
      }
      out.append(buf, static_cast<size_t>(n));
      wait = 100;
    }
    return out;
  }

  /// Reads until `needle` has appeared (or about `ms` have passed).
  std::string readUntil(std::string_view needle, int ms) const {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    for (int waited = 0; waited < ms && out.find(needle) == out.npos;
         waited += 50) {
      if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN) != 0) {
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
          out.append(buf, static_cast<size_t>(n));
        }
      }
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace tb
