#pragma once

// tunebox-rigsim for the length of one benchmark: a child on a
// pseudo-terminal with its command log in a temporary file, so that a
// benchmark can count what really reached the radio rather than what the
// program has handed to the terminal's buffer.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "radio/rigsim_child.h"

namespace tb::bench {

class BenchRigsim {
 public:
  /// `options` are tunebox-rigsim's own (family, kind, baud...).
  explicit BenchRigsim(std::vector<std::string> options) {
    char name[] = "/tmp/tunebox_bench_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) {
      close(fd);
      logPath_ = name;
    }
    std::vector<std::string> argv{testing::rigsimPath()};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!logPath_.empty()) {
      argv.push_back("--log=" + logPath_);
    }
    child_ = std::make_unique<testing::RigsimChild>(std::move(argv));
    pty_ = child_->firstLine();
  }
  BenchRigsim(const BenchRigsim&) = delete;
  BenchRigsim& operator=(const BenchRigsim&) = delete;
  ~BenchRigsim() {
    child_.reset();
    if (!logPath_.empty()) {
      unlink(logPath_.c_str());
    }
  }

  /// The terminal to open; empty when the emulator did not start.
  const std::string& pty() const { return pty_; }

  /// Log lines so far that start with `prefix` ("RX " counts every command
  /// the emulator took).
  long logged(std::string_view prefix = "RX ") const {
    std::ifstream in(logPath_);
    std::string line;
    long n = 0;
    while (std::getline(in, line)) {
      if (line.rfind(prefix, 0) == 0) {
        ++n;
      }
    }
    return n;
  }

  /// The monotonic times at which the emulator had each command whose RX
  /// line starts with `prefix` complete (the AT line after it).
  std::vector<double> completedAt(std::string_view prefix) const {
    std::ifstream in(logPath_);
    std::string line;
    std::vector<double> times;
    bool wanted = false;
    while (std::getline(in, line)) {
      if (line.rfind("RX ", 0) == 0) {
        wanted = line.rfind(prefix, 0) == 0;
      } else if (wanted && line.rfind("AT ", 0) == 0) {
        times.push_back(std::strtod(line.c_str() + 3, nullptr));
        wanted = false;
      }
    }
    return times;
  }

  /// Waits until the emulator has taken in everything that was sent: its
  /// log has not grown for `quietSeconds` (at most `limitSeconds` in all).
  /// Gives the monotonic time of the last growth.
  double settle(double quietSeconds, double limitSeconds) {
    SystemClock clock;
    double start = clock.monotonic();
    double grewAt = start;
    std::uintmax_t count = logSize();
    while (clock.monotonic() - grewAt < quietSeconds &&
           clock.monotonic() - start < limitSeconds) {
      clock.sleep(0.01);
      std::uintmax_t now = logSize();
      if (now != count) {
        count = now;
        grewAt = clock.monotonic();
      }
    }
    return grewAt;
  }

 private:
  std::uintmax_t logSize() const {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(logPath_, ec);
    return ec ? 0 : size;
  }

  std::string logPath_;
  std::unique_ptr<testing::RigsimChild> child_;
  std::string pty_;
};

}  // namespace tb::bench
