#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/program_error.h"
#include "shell/shell.h"

namespace tb {

/// How a reported failure is recovered from.
enum class RecoveryClass {
  kMenu = 0,    ///< abandon the screen for the main menu's Restart
  kMemory = 1,  ///< give up work storage and retry
  kDevice = 2,  ///< Enter retries, Esc leaves for the main menu
};

/// What the failing step's caller does next when the handler returns (the
/// menu recovery does not return: it throws RestartRequest).
enum class ErrorOutcome {
  kRetry,     ///< run the failing step again
  kContinue,  ///< skip the failing step and carry on after it
};

/// The error handler's state for the whole run.
struct ErrorState {
  RecoveryClass recoveryClass = RecoveryClass::kMenu;
  /// Consecutive device time-outs; the radio transfers reset it to 0 when
  /// they start. Up to nine are retried without a word.
  int deviceRetryCount = 0;
  /// Device time-outs since start-up (kept for diagnosis, never shown).
  long deviceTimeoutTotal = 0;
  /// Result of the last checkPrinter: true when the printer was not ready.
  bool printerNotReady = false;
  /// Called by the memory recovery before it retries: frees storage that
  /// can be rebuilt (never user data). Optional.
  std::function<void()> releaseWorkStorage;
};

/// " PRESS <ENTER> TO CONT.<ESC> TO EXIT" ending of the device messages.
constexpr const char* kErrorSuffix = "PRESS <ENTER> TO CONT.<ESC> TO EXIT";

/// The message shown for a code ("" for the silent and the empty ones).
std::string errorMessageFor(int code);
/// The recovery a code gets once it is reported.
RecoveryClass recoveryFor(int code);

/// The general error handler. A key waiting when the failure happens is
/// consumed; Esc then abandons the screen at once without a message. Device
/// time-outs (24) are retried silently nine times in a row; an I/O error
/// (57) is skipped silently. Otherwise it sounds the alarm, shows the
/// message (and on "?" a diagnostic box with the code, `location` and
/// `detail`), and recovers: returns kRetry or kContinue, or closes five
/// windows and throws RestartRequest for the main menu.
ErrorOutcome handleError(Shell& sh, ErrorState& errors, int code,
                         std::string_view location,
                         std::string_view detail = "");

/// handleError for a caught ProgramError.
ErrorOutcome handleError(Shell& sh, ErrorState& errors,
                         const ProgramError& error);

/// Runs `step` under the general handler: a ProgramError (or running out of
/// memory, code 14) goes to handleError, and the step is run again for as
/// long as the handler says retry. Returns true when the step completed,
/// false when the handler skipped it. RestartRequest passes through.
bool withRetry(Shell& sh, ErrorState& errors, std::string_view location,
               const std::function<void()>& step);

/// The alarm: three two-tone calls and a last tone, one terminal bell.
void alarmSound(Shell& sh);

}  // namespace tb
