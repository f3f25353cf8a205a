#pragma once

#include <stdexcept>
#include <string>

namespace tb {

/// Error codes the error handler knows (the numbers it shows to the user).
namespace errc {
constexpr int kIllegalFunction = 5;
constexpr int kOutOfMemory = 14;
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIo = 57;
constexpr int kDiskFull = 61;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kPathFileAccess = 75;
}  // namespace errc

/// A failure of a file, disk, serial port or printer operation that the
/// caller did not expect: carries the code the error handler classifies and
/// where it happened. Thrown by the platform and data layers, caught by the
/// shell's error handler, which retries, skips or returns to the main menu.
class ProgramError : public std::runtime_error {
 public:
  ProgramError(int code, std::string location, const std::string& detail = "")
      : std::runtime_error(location + (detail.empty() ? "" : ": " + detail)),
        code_(code),
        location_(std::move(location)),
        detail_(detail) {}
  int code() const { return code_; }
  const std::string& location() const { return location_; }
  /// The operating system's reason, when there is one.
  const std::string& detail() const { return detail_; }

 private:
  int code_;
  std::string location_;
  std::string detail_;
};

/// What kind of object an errno came from: the same errno means different
/// things for a file and for a device.
enum class ErrnoSource { kFile, kDevice, kSerialWrite, kPrinter };

/// The one table from Linux errno values to the handler's codes:
/// ENOSPC/EDQUOT/EFBIG -> 61, ENOENT/ENOTDIR -> 53, EMFILE/ENFILE -> 67,
/// ENXIO/ENODEV (and EACCES/EBUSY on a device) -> 68, EIO -> 57,
/// EAGAIN/ETIMEDOUT on a serial write -> 24, ENOSPC on a printer -> 27
/// (out of paper), EROFS -> 71; on a file EACCES/EPERM -> 70 and EISDIR or
/// anything else -> 75 (both shown as a general error, never as an empty
/// box); anything else on a device -> 25.
int errorCodeForErrno(int err, ErrnoSource source);

/// Convenience: a ProgramError for errno `err` at `location`.
ProgramError errnoError(int err, ErrnoSource source,
                        const std::string& location);

}  // namespace tb
