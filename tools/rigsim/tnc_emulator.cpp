/*
 * Plays a packet TNC on a pseudo-terminal: it echoes and prompts for what is typed, and sends
 * scripted packets at the pace of a serial line. tncMain reads the options, sets up the terminal
 * and then loops, sending the bytes that PacketSchedule says are due, sleeping until the next one
 * or until input comes, and passing input through TncEmulator. Times in the schedule are seconds
 * since the loop's `begin`, taken from the monotonic clock. The signal handler only sets
 * stopRequested, which the loop and writeAll check so that the link and the descriptors are
 * cleaned up on the way out.
 */
#include "tnc_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tb::rigsim {

// `line_` lives on between calls, so a command may arrive in any number of pieces; it reaches
// `commands` only with its carriage return. An empty line is recorded and prompted for too.
std::string TncEmulator::receive(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') {
      continue;  // a terminal that ends lines with CR LF
    }
    if (c == '\r') {
      commands.push_back(line_);
      line_.clear();
      out += "\r\n";
      out += kPrompt;
      continue;
    }
    if (c == '\b' || c == 0x7F) {
      // With nothing typed there is no echo, so backspacing cannot eat into the prompt on the
      // screen.
      if (!line_.empty()) {
        line_.pop_back();
        // Steps back, overwrites the character with a space and steps back again.
        out += "\b \b";
      }
      continue;
    }
    line_.push_back(c);
    out.push_back(c);
  }
  return out;
}

// The speed is held to at least 1 character a second because it is used as a divisor. An empty
// `current_` marks the end of the script; a packet always has its CR LF, so it is never mistaken
// for that.
PacketSchedule::PacketSchedule(std::vector<std::string> packets,
                               double charsPerSecond, double gapSeconds,
                               double startSeconds, bool repeat)
    : packets_(std::move(packets)),
      cps_(std::max(1.0, charsPerSecond)),
      gap_(std::max(0.0, gapSeconds)),
      repeat_(repeat),
      packetStart_(startSeconds) {
  if (!packets_.empty()) {
    current_ = packets_[0] + "\r\n";
  }
}

// The next start is reckoned from the last start, not from the present time, so late calls do not
// make the schedule drift. A packet of 94 characters is 96 bytes with CR LF; at 960 a second and a
// gap of 1 s the next one starts 1.1 s after it.
void PacketSchedule::advance() {
  double length = static_cast<double>(current_.size()) / cps_;
  packetStart_ += length + gap_;
  sentInPacket_ = 0;
  ++index_;
  if (index_ >= packets_.size() && repeat_) {
    index_ = 0;
  }
  current_ = index_ < packets_.size() ? packets_[index_] + "\r\n" : "";
}

std::string PacketSchedule::take(double elapsed) {
  std::string out;
  while (!current_.empty() && elapsed >= packetStart_) {
    // The 1 is added because the first byte is due at packetStart_ itself. At 960 characters a
    // second, 0.01 s into the packet gives floor(9.6) + 1 = 10 bytes. nextDue uses the same rule:
    // byte n, counted from 0, is due n / cps_ after the start.
    auto due =
        static_cast<size_t>(std::floor((elapsed - packetStart_) * cps_) + 1);
    due = std::min(due, current_.size());
    if (due > sentInPacket_) {
      out += current_.substr(sentInPacket_, due - sentInPacket_);
      sentInPacket_ = due;
    }
    // The packet is still under way, so the one after it cannot be due.
    if (sentInPacket_ < current_.size()) {
      break;
    }
    advance();
    // What remains is not lost: it is overdue, and the next call returns it.
    if (out.size() > 65536) {
      break;  // a long way behind: let the writer catch up first
    }
  }
  return out;
}

double PacketSchedule::nextDue() const {
  if (current_.empty()) {
    return -1;
  }
  return packetStart_ + static_cast<double>(sentInPacket_) / cps_;
}

void PacketSchedule::setCharsPerSecond(double charsPerSecond, double elapsed) {
  charsPerSecond = std::max(1.0, charsPerSecond);
  // tncMain calls this on every pass. Moving the start each time would make the pace follow the
  // loop and not the clock.
  if (charsPerSecond == cps_) {
    return;
  }
  // Moving the start puts the next unsent byte at `elapsed`. With 48 bytes sent and a change to
  // 120 a second at 2.0 s, the start becomes 2.0 - 0.4 = 1.6 s. A packet that has not begun keeps
  // its start and goes out wholly at the new speed.
  if (elapsed > packetStart_ && sentInPacket_ > 0) {
    // The packet goes on from here at the new speed.
    packetStart_ =
        elapsed - static_cast<double>(sentInPacket_) / charsPerSecond;
  }
  cps_ = charsPerSecond;
}

std::vector<std::string> parsePacketScript(std::string_view text) {
  std::vector<std::string> packets;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    // The CR goes before the test for an empty line, so a blank CR LF line is dropped as well, and
    // no packet gets a second CR when the schedule adds its own line end.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty() && line[0] != '#') {
      packets.emplace_back(line);
    }
    start = end + 1;
  }
  return packets;
}

bool wantsTnc(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--family=tnc") {
      return true;
    }
  }
  return false;
}

namespace {

// The type that a signal handler may write while the main flow reads it.
volatile sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

// Seconds on a clock that does not jump when the system time is set, so the packet pace stays
// even.
double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void usage(FILE* to) {
  std::fputs(
      "usage: tunebox-rigsim --family=tnc [options]\n"
      "Acts as a packet TNC in command mode on a new pseudo-terminal and\n"
      "prints its path on the first line of standard output. Point the TNC\n"
      "port at it (settings key G, e.g. COM2:9600,N,8,1):\n"
      "  tunebox --com2=/dev/pts/N   (or TUNEBOX_COM2=/dev/pts/N)\n"
      "options:\n"
      "  --packets=FILE     packets to receive, one a line (# starts a\n"
      "                     remark line)\n"
      "  --baud=N           speed the packets arrive at (default: the speed\n"
      "                     the program set on the line)\n"
      "  --start=SECONDS    wait before the first packet (default 1)\n"
      "  --gap=SECONDS      pause between packets (default 1)\n"
      "  --repeat           play the packets again and again\n"
      "  --link=PATH        also make PATH a symbolic link to the terminal\n"
      "  --log=FILE         write every line typed to FILE\n"
      "It echoes what is typed and prompts \"cmd:\" after each line.\n"
      "Stops on SIGINT or SIGTERM.\n",
      to);
}

// The "=" must follow the name directly. An empty value is accepted, and for the path options
// tncMain treats it as not given.
bool valueOf(std::string_view arg, std::string_view name, std::string& out) {
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
      arg[name.size()] == '=') {
    out = std::string(arg.substr(name.size() + 1));
    return true;
  }
  return false;
}

bool number(const std::string& text, double low, double high, double& out) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The whole text has to be a number. The range test is written as a negation so that "nan",
  // which strtod accepts, fails it too.
  if (end == text.c_str() || *end != '\0' || !(v >= low && v <= high)) {
    return false;
  }
  out = v;
  return true;
}

/// Bits a second of a termios speed; 0 when unknown.
double baudOf(speed_t speed) {
  // The B constants are codes that need not equal the speed they stand for, hence the table.
  struct {
    speed_t code;
    double baud;
  } const table[] = {{B50, 50},       {B75, 75},       {B110, 110},
                     {B150, 150},     {B300, 300},     {B600, 600},
                     {B1200, 1200},   {B1800, 1800},   {B2400, 2400},
                     {B4800, 4800},   {B9600, 9600},   {B19200, 19200},
                     {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
  for (const auto& e : table) {
    if (e.code == speed) {
      return e.baud;
    }
  }
  return 0;
}

// Repeats until all bytes are out, since the non-blocking terminal may take only some of them.
// False on a write error or when a stop is requested while waiting.
bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) {
      continue;
    }
    if (w < 0 && errno == EAGAIN) {
      // Nobody reads the terminal side yet: wait until it drains.
      pollfd p{fd, POLLOUT, 0};
      // The wait is limited so that a stop request is noticed even if nobody ever reads.
      poll(&p, 1, 200);
      if (stopRequested != 0) {
        return false;
      }
      continue;
    }
    if (w <= 0) {
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// Returns 2 for bad options, 1 when the set-up fails, and 0 after --help or once the loop has
// ended.
int tncMain(int argc, char** argv) {
  std::string packetsPath;
  std::string linkPath;
  std::string logPath;
  double baud = 0;  // 0: the speed the program set on the line
  double start = 1;
  double gap = 1;
  bool repeat = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string value;
    // wantsTnc looks for this option; here it only has to be kept from being reported as unknown.
    if (arg == "--family=tnc") {
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    }
    bool ok = true;
    if (valueOf(arg, "--packets", value)) {
      packetsPath = value;
    } else if (valueOf(arg, "--link", value)) {
      linkPath = value;
    } else if (valueOf(arg, "--log", value)) {
      logPath = value;
    } else if (valueOf(arg, "--baud", value)) {
      ok = number(value, 50, 1000000, baud);
    } else if (valueOf(arg, "--start", value)) {
      ok = number(value, 0, 86400, start);
    } else if (valueOf(arg, "--gap", value)) {
      ok = number(value, 0, 86400, gap);
    } else if (arg == "--repeat") {
      repeat = true;
    } else {
      std::fprintf(stderr, "tunebox-rigsim: unknown option %s\n", argv[i]);
      usage(stderr);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "tunebox-rigsim: bad value in %s\n", argv[i]);
      return 2;
    }
  }
  // Without --packets the list stays empty, the schedule is done from the outset, and the program
  // just echoes and prompts.
  std::vector<std::string> packets;
  if (!packetsPath.empty()) {
    std::ifstream in(packetsPath, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "tunebox-rigsim: cannot read %s\n",
                   packetsPath.c_str());
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    packets = parsePacketScript(text.str());
  }

  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  // The terminal side can be opened only after it has been granted and unlocked, so this comes
  // before the open below.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("tunebox-rigsim: pseudo-terminal");
    return 1;
  }
  const char* name = ptsname(master);
  if (name == nullptr) {
    std::perror("tunebox-rigsim: ptsname");
    return 1;
  }
  // Copied because ptsname returns a buffer that a later call may overwrite.
  std::string slavePath = name;
  // Held open so the line stays up while the program closes and reopens
  // its port; raw from the start so the line discipline echoes nothing.
  int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (slave < 0 || tcgetattr(slave, &t) != 0) {
    std::perror("tunebox-rigsim: terminal side");
    return 1;
  }
  cfmakeraw(&t);
  if (tcsetattr(slave, TCSANOW, &t) != 0) {
    std::perror("tunebox-rigsim: raw mode");
    return 1;
  }
  FILE* log = nullptr;
  if (!logPath.empty()) {
    log = std::fopen(logPath.c_str(), "w");
    if (log == nullptr) {
      std::perror("tunebox-rigsim: log");
      return 1;
    }
  }
  if (!linkPath.empty()) {
    unlink(linkPath.c_str());
    if (symlink(slavePath.c_str(), linkPath.c_str()) != 0) {
      std::perror("tunebox-rigsim: link");
      return 1;
    }
  }
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // Writing to a closed pipe, such as a standard output nobody reads any more, then fails with an
  // error and does not end the process.
  signal(SIGPIPE, SIG_IGN);

  std::printf("%s\n", slavePath.c_str());
  // Standard output is buffered when it is a pipe, so a parent waiting for the path would not see
  // it without the flush. The link and the signal handlers are already in place by then.
  std::fflush(stdout);

  TncEmulator tnc;
  // Ten bits a character on the wire.
  auto lineRate = [&] {
    // --baud cannot be below 50, so 0 means it was not given. The speed is then read from the
    // terminal on each call, which picks up a change by the program; an unknown one counts as
    // 9600, or 960 characters a second.
    if (baud > 0) {
      return baud / 10.0;
    }
    termios now{};
    double b = tcgetattr(slave, &now) == 0 ? baudOf(cfgetospeed(&now)) : 0;
    return (b > 0 ? b : 9600) / 10.0;
  };
  PacketSchedule schedule(std::move(packets), lineRate(), gap, start, repeat);
  const double begin = monotonicNow();
  size_t logged = 0;
  bool ok = writeAll(master, TncEmulator::kPrompt);
  while (ok && stopRequested == 0) {
    double elapsed = monotonicNow() - begin;
    // Comes before take so that the bytes due are counted at the present speed.
    schedule.setCharsPerSecond(lineRate(), elapsed);
    std::string due = schedule.take(elapsed);
    if (!due.empty() && !writeAll(master, due)) {
      break;
    }
    double next = schedule.nextDue();
    int timeoutMs = 1000;
    // Rounded up to whole milliseconds and at least 1, so the loop does not spin on a byte that is
    // nearly due. The upper limit of a second lets a changed line speed show even during a long
    // gap.
    if (next >= 0) {
      timeoutMs = std::clamp(
          static_cast<int>(std::ceil((next - elapsed) * 1000)), 1, 1000);
    }
    pollfd p{master, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    // A signal ends the wait early, and the loop condition then sees stopRequested.
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r < 0) {
      std::perror("tunebox-rigsim: poll");
      break;
    }
    if (r == 0) {
      continue;
    }
    char buf[512];
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) {
      // EIO: no one has the terminal side open besides us; try later.
      if (n < 0 && errno == EIO) {
        // Sleeps without watching a descriptor: poll on the master reports a hang-up at once, so
        // the loop would otherwise run without pause.
        poll(nullptr, 0, 50);
      }
      continue;
    }
    if (n <= 0) {
      break;
    }
    std::string back =
        tnc.receive(std::string_view(buf, static_cast<size_t>(n)));
    // `logged` counts the commands already written, so each goes to the file once. The flush lets
    // the log be followed while the program runs.
    if (log != nullptr) {
      for (; logged < tnc.commands.size(); ++logged) {
        std::fprintf(log, "%s\n", tnc.commands[logged].c_str());
      }
      std::fflush(log);
    }
    ok = writeAll(master, back);
  }
  if (log != nullptr) {
    std::fclose(log);
  }
  // The terminal disappears with this process, so a link left behind would point to nothing.
  if (!linkPath.empty()) {
    unlink(linkPath.c_str());
  }
  close(slave);
  close(master);
  return 0;
}

}  // namespace tb::rigsim
