/*
 * Decides what happens after a step fails: run it again, skip it, or abandon the screen for the
 * main menu. withRetry runs the step, turns a caught exception into a code and passes it to
 * handleError, whose outcome drives its loop. handleError deals with the silent cases first, then
 * shows a message and lets the recovery class and the last key choose the way out. The retry
 * counts live in the caller's ErrorState, so they carry over from one failing step to the next.
 */
#include "shell/error_handler.h"

#include <new>

#include "shell/format.h"
#include "shell/keys.h"
#include "shell/menu_entry.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kSilentDeviceRetries = 9;
// The message box holds this many characters between its frame lines.
constexpr size_t kMessageWidth = 73;

// The diagnostic line: code, where and why. It must fit the box; the
// operating system's reason is what the user came for, so the location
// gives way first.
std::string diagnosticText(int code, std::string_view location,
                           std::string_view detail) {
  const std::string head = " ERROR " + numberText(code) + " LINE # ";
  const std::string middle = " @  PGM-CTR ";
  std::string where(location);
  // With a two-digit code the fixed words take 30 of the 73 characters. A 17-character reason then
  // leaves 26 for the location.
  const size_t fixed = head.size() + middle.size() + detail.size();
  if (fixed + where.size() > kMessageWidth) {
    where.resize(fixed < kMessageWidth ? kMessageWidth - fixed : 0);
  }
  std::string text = head + where + middle + std::string(detail);
  // Needed when the reason alone overfills the box: the location is already empty by then, so the
  // end of the reason is cut.
  if (text.size() > kMessageWidth) {
    text.resize(kMessageWidth);
  }
  return text;
}

// What a ProgramError tells the diagnostic: the operating system's reason
// when it has one.
std::string reasonOf(const ProgramError& e) {
  return e.detail().empty() ? e.what() : e.detail();
}

bool isEsc(const std::string& key) {
  return key.size() == 1 && key[0] == key::kEsc;
}

// Leaves by exception, so handleError needs no return value after calling it.
[[noreturn]] void backToMenu(Shell& sh) {
  closeWindows(sh, 5);
  throw RestartRequest();
}

}  // namespace

std::string errorMessageFor(int code) {
  const std::string suffix = kErrorSuffix;
  switch (code) {
    case errc::kIllegalFunction:
    case errc::kDeviceIo:
      return "";
    case errc::kOutOfMemory:
      return "Out of Memory" + suffix;
    case errc::kDeviceTimeout:
    case errc::kDeviceFault:
    case errc::kDeviceUnavailable:
      return "DEVICE NOT AVAILABLE " + suffix;
    case errc::kOutOfPaper:
      return "PRINTER ERROR - " + suffix;
    case errc::kFileNotFound:
      return "The File was not found on this Disk/Path";
    case errc::kDiskFull:
      return "DISK FULL ";
    case errc::kTooManyFiles:
    case errc::kDiskNotReady:
      return "DRIVE NOT AVAILABLE " + suffix;
    default:
      return "E R R O R - Press Enter";
  }
}

RecoveryClass recoveryFor(int code) {
  switch (code) {
    case errc::kOutOfMemory:
      return RecoveryClass::kMemory;
    case errc::kDeviceTimeout:
    case errc::kDeviceFault:
    case errc::kOutOfPaper:
    case errc::kDeviceUnavailable:
      return RecoveryClass::kDevice;
    default:
      return RecoveryClass::kMenu;
  }
}

void alarmSound(Shell& sh) { sh.platform.console.bell(); }

ErrorOutcome handleError(Shell& sh, ErrorState& errors, int code,
                         std::string_view location, std::string_view detail) {
  sh.arrowsEndEdit = true;
  errors.recoveryClass = RecoveryClass::kMenu;

  // The user may already have given up on the screen: Esc typed ahead
  // leaves at once, without a message.
  if (keyWaiting(sh)) {
    // Reading the key here also keeps it from answering the message shown further down.
    int pending = readKeyNow(sh);
    if (pending == key::kEsc) {
      backToMenu(sh);
    }
  }

  if (code == errc::kDeviceTimeout) {
    ++errors.deviceRetryCount;
    ++errors.deviceTimeoutTotal;
    // The count is raised before the test, so time-outs 1 to 9 retry and the tenth is reported.
    // Nothing here resets it: after that, each further time-out is reported at once until the
    // count is set back to 0.
    if (errors.deviceRetryCount <= kSilentDeviceRetries) {
      return ErrorOutcome::kRetry;
    }
  }
  if (code == errc::kDeviceIo) {
    return ErrorOutcome::kContinue;
  }
  errors.recoveryClass = recoveryFor(code);

  alarmSound(sh);
  sh.messageTimeout = 0;
  showMessage(sh, errorMessageFor(code));
  if (sh.lastKey == "?") {
    showMessage(sh, diagnosticText(code, location, detail));
  }

  // Read after the diagnostic box, because that box replaces lastKey: the answer to the last box
  // shown decides.
  const bool esc = isEsc(sh.lastKey);
  switch (errors.recoveryClass) {
    case RecoveryClass::kMemory:
      if (!esc) {
        closeWindow(sh);
        // An empty std::function would throw when called, so the optional hook is tested first.
        if (errors.releaseWorkStorage) {
          errors.releaseWorkStorage();
        }
        return ErrorOutcome::kRetry;
      }
      break;
    case RecoveryClass::kDevice:
      if (!esc) {
        return ErrorOutcome::kRetry;
      }
      break;
    case RecoveryClass::kMenu:
      break;
  }
  backToMenu(sh);
}

ErrorOutcome handleError(Shell& sh, ErrorState& errors,
                         const ProgramError& error) {
  return handleError(sh, errors, error.code(), error.location(),
                     reasonOf(error));
}

// The step starts from its beginning on each retry, so it must tolerate being run again after a
// partial failure.
bool withRetry(Shell& sh, ErrorState& errors, std::string_view location,
               const std::function<void()>& step) {
  for (;;) {
    ErrorOutcome outcome;
    try {
      step();
      return true;
    } catch (const ProgramError& e) {
      // Reports the caller's location instead of the one stored in the exception.
      outcome = handleError(sh, errors, e.code(), location, reasonOf(e));
    } catch (const std::bad_alloc&) {
      outcome = handleError(sh, errors, errc::kOutOfMemory, location,
                            "out of memory");
    }
    if (outcome == ErrorOutcome::kContinue) {
      return false;
    }
  }
}

}  // namespace tb
