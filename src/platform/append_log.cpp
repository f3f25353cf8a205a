/*
 * Appends whole lines to a regular file and keeps one line ready for a signal handler to write.
 * AppendLog owns the descriptor; the pending_line functions hold only a bare copy of its number,
 * so a line should be disarmed before its log is closed. Arming fills the slot that is not current
 * and then switches `active` to it. writeNow takes that slot, puts the clock time and the duration
 * between its pieces, and sends the result with one write().
 */
#include "platform/append_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tb {

AppendLog::~AppendLog() { close(); }

// Closes the old file first, so a failed open leaves the log closed, while path_ and wasEmpty_
// keep their earlier values.
bool AppendLog::open(const std::filesystem::path& path, std::string& error) {
  close();
  // O_NONBLOCK: a pipe put in the file's place must not hang the open.
  int fd = ::open(path.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Checked on the open descriptor, not the path, so the file tested is the one that will be
  // written.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return false;
  }
  fd_ = fd;
  wasEmpty_ = st.st_size == 0;
  path_ = path;
  return true;
}

bool AppendLog::append(std::string_view line, std::string& error) {
  if (fd_ < 0) {
    error = "not open";
    return false;
  }
  struct stat before {};
  bool sized = ::fstat(fd_, &before) == 0;
  ssize_t n;
  do {
    n = ::write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(line.size())) {
    wasEmpty_ = false;
    return true;
  }
  // A short write sets no errno, so it is reported as a full disk.
  int saved = n < 0 ? errno : ENOSPC;
  if (n > 0 && sized) {
    // Half a line would run into the next one: take it back.
    [[maybe_unused]] int ignored = ::ftruncate(fd_, before.st_size);
  }
  error = std::strerror(saved);
  return false;
}

void AppendLog::close() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
}

namespace pending_line {

namespace {

constexpr size_t kPieceBytes = 512;

struct Slot {
  char head[kPieceBytes];
  size_t headLength;
  char middle[64];
  size_t middleLength;
  char tail[kPieceBytes];
  size_t tailLength;
  int fd;
  bool whole;
  double startMonotonic;
  double shownOffset;
};

Slot slots[2];
// -1: nothing armed; 0 or 1: the slot a signal writes.
volatile sig_atomic_t active = -1;

size_t copyPiece(char* to, size_t room, std::string_view from) {
  size_t n = std::min(room, from.size());
  std::memcpy(to, from.data(), n);
  return n;
}

double clockSeconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

}  // namespace

void arm(int fd, std::string_view head, std::string_view middle,
         std::string_view tail, double startMonotonic, double shownOffset) {
  // With slot 0 current this picks 1; with slot 1 current, or none, it picks 0. The slot a signal
  // would read is thus left alone.
  int next = active == 0 ? 1 : 0;
  Slot& s = slots[next];
  s.headLength = copyPiece(s.head, sizeof s.head, head);
  s.middleLength = copyPiece(s.middle, sizeof s.middle, middle);
  s.tailLength = copyPiece(s.tail, sizeof s.tail, tail);
  s.fd = fd;
  s.whole = false;
  s.startMonotonic = startMonotonic;
  s.shownOffset = shownOffset;
  active = next;
}

void armWhole(int fd, std::string_view line) {
  int next = active == 0 ? 1 : 0;
  Slot& s = slots[next];
  s.headLength = copyPiece(s.head, sizeof s.head, line);
  s.middleLength = 0;
  s.tailLength = 0;
  s.fd = fd;
  s.whole = true;
  active = next;
}

void disarm() { active = -1; }

// Writes 8 bytes and no terminating null. The remainder of a negative number is negative in C++,
// so -1 becomes 86399, shown as 23:59:59.
size_t formatClock(long long shownSeconds, char* out) {
  long long day = shownSeconds % 86400;
  if (day < 0) {
    day += 86400;
  }
  int parts[3] = {static_cast<int>(day / 3600), static_cast<int>(day / 60 % 60),
                  static_cast<int>(day % 60)};
  size_t n = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      out[n++] = ':';
    }
    out[n++] = static_cast<char>('0' + parts[i] / 10);
    out[n++] = static_cast<char>('0' + parts[i] % 10);
  }
  return n;
}

size_t formatTenths(double seconds, char* out) {
  // Whole tenths, rounded; a year of airtime is the most a line shows.
  double clamped = seconds < 0 ? 0 : (seconds > 3.2e7 ? 3.2e7 : seconds);
  long long tenths = static_cast<long long>(clamped * 10 + 0.5);
  char digits[24];
  size_t d = 0;
  long long whole = tenths / 10;
  // Digits come out lowest first and are copied back in reverse; the do-while gives 0 its one
  // digit.
  do {
    digits[d++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  size_t n = 0;
  while (d > 0) {
    out[n++] = digits[--d];
  }
  out[n++] = '.';
  out[n++] = static_cast<char>('0' + tenths % 10);
  return n;
}

void writeNow() {
  int which = active;
  if (which < 0) {
    return;
  }
  // Cleared before the write, so a later call does not send the same line again.
  active = -1;
  const Slot& s = slots[which];
  // The longest line is 512 + 8 + 64 + 10 + 512 = 1106 bytes, the 10 being 32000000.0, so 1152 is
  // enough.
  char line[2 * kPieceBytes + 128];
  size_t n = 0;
  std::memcpy(line, s.head, s.headLength);
  n += s.headLength;
  if (s.whole) {
    [[maybe_unused]] ssize_t ignored = write(s.fd, line, n);
    return;
  }
  double shown = clockSeconds(CLOCK_REALTIME) + s.shownOffset;
  n += formatClock(static_cast<long long>(shown), line + n);
  std::memcpy(line + n, s.middle, s.middleLength);
  n += s.middleLength;
  n += formatTenths(clockSeconds(CLOCK_MONOTONIC) - s.startMonotonic, line + n);
  std::memcpy(line + n, s.tail, s.tailLength);
  n += s.tailLength;
  [[maybe_unused]] ssize_t ignored = write(s.fd, line, n);
}

}  // namespace pending_line

}  // namespace tb
