/*
 * Maps an errno value, together with the kind of object it came from, to a code for the error
 * handler. errnoError builds on that mapping and adds the location and the system's own text, so a
 * thrown error carries all three.
 */
#include "platform/program_error.h"

#include <cerrno>
#include <cstring>

namespace tb {

int errorCodeForErrno(int err, ErrnoSource source) {
  // Serial writes and printers count as devices too; only kFile takes the file meaning in the
  // cases below.
  const bool device = source != ErrnoSource::kFile;
  switch (err) {
    case ENOSPC:
      return source == ErrnoSource::kPrinter ? errc::kOutOfPaper
                                             : errc::kDiskFull;
    case EDQUOT:
    case EFBIG:
      return errc::kDiskFull;
    case ENOENT:
    case ENOTDIR:
      return device ? errc::kDeviceUnavailable : errc::kFileNotFound;
    case EMFILE:
    case ENFILE:
      return errc::kTooManyFiles;
    case ENXIO:
    case ENODEV:
      return errc::kDeviceUnavailable;
    case EACCES:
    case EPERM:
      return device ? errc::kDeviceUnavailable : errc::kPermissionDenied;
    case EBUSY:
      return device ? errc::kDeviceUnavailable : errc::kPathFileAccess;
    case EIO:
      return errc::kDeviceIo;
    case EAGAIN:
    case ETIMEDOUT:
      return device ? errc::kDeviceTimeout : errc::kPathFileAccess;
    case EROFS:
      return errc::kDiskNotReady;
    case ENOMEM:
      return errc::kOutOfMemory;
    default:
      // An errno with no case of its own still gets a code, so callers need no check for an
      // unknown one.
      return device ? errc::kDeviceFault : errc::kPathFileAccess;
  }
}

ProgramError errnoError(int err, ErrnoSource source,
                        const std::string& location) {
  return ProgramError(errorCodeForErrno(err, source), location,
                      std::strerror(err));
}

}  // namespace tb
