#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

/// A text file that only ever grows by whole lines: each line goes out in
/// one write() on a descriptor opened with O_APPEND, so a crash or a kill
/// loses at most a line not yet handed over and never damages the lines
/// before it.
class AppendLog {
 public:
  AppendLog() = default;
  ~AppendLog();
  AppendLog(const AppendLog&) = delete;
  AppendLog& operator=(const AppendLog&) = delete;

  /// Opens `path` for appending, creating it (mode 0644 less the umask).
  /// Only a regular file is taken: a folder, pipe or device in its place
  /// is refused without blocking. False with the reason in `error`.
  bool open(const std::filesystem::path& path, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  /// The file held no bytes when it was opened (a header line is due).
  bool wasEmpty() const { return wasEmpty_; }
  const std::filesystem::path& path() const { return path_; }
  /// The descriptor (for the signal-time line); -1 when closed.
  int fd() const { return fd_; }
  /// Appends `line` with a single write(). A write the kernel takes only in
  /// part (a full disk) is cut back to where the file ended, so the file
  /// never holds half a line. False with the reason in `error`.
  bool append(std::string_view line, std::string& error);
  void close();

 private:
  int fd_ = -1;
  bool wasEmpty_ = false;
  std::filesystem::path path_;
};

/// The line of a hit in progress, written by a signal that ends the
/// program: the handler fills in the end time and the duration and writes
/// it with one write(). Everything it touches is static plain data, and the
/// text is swapped between two buffers so that a signal arriving while the
/// line is being changed still finds a whole one.
namespace pending_line {

/// The pieces of the line: `head` (up to the end time), `middle` (between
/// the end time and the duration), `tail` (after the duration, with its
/// line end). `startMonotonic` is CLOCK_MONOTONIC seconds at the start of
/// the hit; `shownOffset` is added to CLOCK_REALTIME seconds to get the
/// time of day as the log shows it. Texts longer than the buffer are cut.
void arm(int fd, std::string_view head, std::string_view middle,
         std::string_view tail, double startMonotonic, double shownOffset);
/// A line complete as it is (the hit's end is already known), written as
/// it stands by a signal.
void armWhole(int fd, std::string_view line);
/// No hit in progress any more.
void disarm();
/// Writes the line now, if one is armed, and disarms. Async-signal-safe.
void writeNow();

/// The end time "HH:MM:SS" for `shownSeconds` (seconds since the epoch of
/// the shown clock) and the duration "12.3" for `seconds`, as writeNow
/// forms them; into `out`, returning the length. Async-signal-safe.
size_t formatClock(long long shownSeconds, char* out);
size_t formatTenths(double seconds, char* out);

}  // namespace pending_line

}  // namespace tb
