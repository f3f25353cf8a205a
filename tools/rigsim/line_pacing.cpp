#include "line_pacing.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tb::rigsim {

namespace {

/// How late a read may come after the last byte and still find a line
/// that was busy all along (the emulator's own scheduling delay).
constexpr double kLateRead = 0.05;

}  // namespace

LinePacing::LinePacing(int baud, int bitsPerByte) {
  if (baud > 0) {
    byteSeconds_ = static_cast<double>(bitsPerByte) / baud;
  }
}

double LinePacing::received(double now, size_t count, bool backlog) {
  // A backlog found soon after the last byte means the line never stopped;
  // one found after a quiet spell is a burst the controller just wrote, and
  // its bytes cannot have started before they were read.
  bool continuing = backlog && now - busFreeAt_ < kLateRead;
  double from = continuing ? busFreeAt_ : std::max(now, busFreeAt_);
  busFreeAt_ = from + byteSeconds_ * static_cast<double>(count);
  return busFreeAt_;
}

double LinePacing::answered(size_t count) {
  busFreeAt_ += byteSeconds_ * static_cast<double>(count);
  return busFreeAt_;
}

bool busEchoes(std::string_view family, bool echoOption) {
  return (family == "icom" && echoOption) || family == "opto";
}

bool writeToBus(int fd, std::string_view bytes, int timeoutMs) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    pollfd p{fd, POLLOUT, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r <= 0) {
      return r == 0;  // nobody reads: the rest is lost
    }
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (w <= 0) {
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

void waitUntil(double seconds) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec =
      static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) ==
         EINTR) {
  }
}

bool parseBaud(const char* text, int& baud) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > 1000000) {
    return false;
  }
  baud = static_cast<int>(v);
  return true;
}

bool takePacingOptions(std::vector<std::string>& args, int& baud, int& byteBits,
                       std::string& error) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string name;
    std::string value;
    for (const char* option : {"--baud", "--byte-bits"}) {
      std::string o = option;
      if (a == o) {
        if (i + 1 >= args.size()) {
          error = o + " needs a value";
          return false;
        }
        name = o;
        value = args[++i];
      } else if (a.rfind(o + "=", 0) == 0) {
        name = o;
        value = a.substr(o.size() + 1);
      }
    }
    if (name.empty()) {
      rest.push_back(a);
    } else if (name == "--baud") {
      if (!parseBaud(value.c_str(), baud)) {
        error = "bad baud " + value;
        return false;
      }
    } else if (value == "10" || value == "11") {
      byteBits = value == "10" ? 10 : 11;
    } else {
      error = "bad byte-bits " + value;
      return false;
    }
  }
  args = rest;
  return true;
}

const char* pacingUsage() {
  return "  --baud=N          take as long as a line at N baud: every byte\n"
         "                    received, echoed and answered costs its bits\n"
         "  --byte-bits=B     bits a byte costs on that line: 10 or 11\n";
}

}  // namespace tb::rigsim
