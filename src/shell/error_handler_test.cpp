/*
 * Drives the error handler with scripted keys and a fake clock, and checks the outcome, the
 * screen, the bells and the counters. Most tests run a FailingStep through withRetry; the others
 * call handleError directly. The time given to a key matters: a key queued without a delay is
 * already waiting when the failure is handled, while one queued with kLater is still to come and
 * answers the message. Keys left pending at the end show that no message asked for one.
 */
#include "shell/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/child_runner.h"
#include "shell/menu_entry.h"
#include "shell/recording_console.h"
#include "shell/windows.h"

namespace tb {
namespace {

using testing::RecordingConsole;

// Members are constructed in the order they are declared, so the clock must come before the
// console, and the clock, console and child runner before the shell that is built from them.
struct Rig {
  Rig() : console(clock), shell(Platform{console, clock, children, ".", {}}) {}
  FakeClock clock;
  RecordingConsole console;
  FakeChildRunner children;
  Shell shell;
  ErrorState errors;
};

// A step that fails with `code` the first `failures` times, each failure
// taking half a second (as a time-out would).
struct FailingStep {
  FakeClock& clock;
  int code;
  int failures;
  int calls = 0;
  void operator()() {
    ++calls;
    clock.advance(0.5);
    // With failures = 10, calls 1 to 10 throw and the eleventh succeeds. The tests use 1000 for a
    // step that never recovers within the test.
    if (calls <= failures) {
      throw ProgramError(code, "step");
    }
  }
};

constexpr double kLater = 100;  // a key the user presses after the report

TEST(ErrorTable, CodesHaveTheirMessagesAndRecoveries) {
  const std::string dev =
      "DEVICE NOT AVAILABLE PRESS <ENTER> TO CONT.<ESC> TO EXIT";
  // Codes 70, 75 and 99 fall to the default of both switches. Codes 53, 61, 67 and 71 have a
  // message of their own but take the default recovery, the menu.
  struct Case {
    int code;
    std::string message;
    RecoveryClass recovery;
  } cases[] = {
      {5, "", RecoveryClass::kMenu},
      {14, "Out of MemoryPRESS <ENTER> TO CONT.<ESC> TO EXIT",
       RecoveryClass::kMemory},
      {24, dev, RecoveryClass::kDevice},
      {25, dev, RecoveryClass::kDevice},
      {27, "PRINTER ERROR - PRESS <ENTER> TO CONT.<ESC> TO EXIT",
       RecoveryClass::kDevice},
      {53, "The File was not found on this Disk/Path", RecoveryClass::kMenu},
      {61, "DISK FULL ", RecoveryClass::kMenu},
      {67, "DRIVE NOT AVAILABLE PRESS <ENTER> TO CONT.<ESC> TO EXIT",
       RecoveryClass::kMenu},
      {68, dev, RecoveryClass::kDevice},
      {71, "DRIVE NOT AVAILABLE PRESS <ENTER> TO CONT.<ESC> TO EXIT",
       RecoveryClass::kMenu},
      {70, "E R R O R - Press Enter", RecoveryClass::kMenu},
      {75, "E R R O R - Press Enter", RecoveryClass::kMenu},
      {99, "E R R O R - Press Enter", RecoveryClass::kMenu},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorMessageFor(c.code), c.message) << c.code;
    EXPECT_EQ(recoveryFor(c.code), c.recovery) << c.code;
  }
}

TEST(ErrorHandler, DeviceTimeoutsRetryNineTimesSilentlyThenAsk) {
  Rig rig;
  FailingStep step{rig.clock, errc::kDeviceTimeout, 1000};
  rig.console.key(key::kEnter, kLater);
  rig.console.key(key::kEsc, kLater);
  EXPECT_THROW(withRetry(rig.shell, rig.errors, "tune", std::ref(step)),
               RestartRequest);
  // Ten time-outs before the first message, Enter retried once more, and Esc
  // at the second message left.
  EXPECT_EQ(step.calls, 11);
  // Nine silent retries, a tenth time-out that is reported and answered with Enter, and an
  // eleventh that is reported at once because the count is still above nine.
  EXPECT_EQ(rig.errors.deviceRetryCount, 11);
  EXPECT_EQ(rig.errors.deviceTimeoutTotal, 11);
  EXPECT_TRUE(rig.console.shown(
      "DEVICE NOT AVAILABLE PRESS <ENTER> TO CONT.<ESC> TO EXIT"));
  EXPECT_EQ(rig.console.bells(), 4);  // alarm and message beep, twice
  EXPECT_TRUE(rig.shell.arrowsEndEdit);
}

TEST(ErrorHandler, DeviceThatAnswersAfterEnterCompletesTheStep) {
  Rig rig;
  // Ten failures are the fewest that bring up the message, so a single Enter is enough for the
  // eleventh call to succeed.
  FailingStep step{rig.clock, errc::kDeviceTimeout, 10};
  rig.console.key(key::kEnter, kLater);
  EXPECT_TRUE(withRetry(rig.shell, rig.errors, "tune", std::ref(step)));
  EXPECT_EQ(step.calls, 11);
  EXPECT_EQ(rig.console.pending(), 0u);

  // A transfer that resets the count gets its nine silent retries again.
  rig.errors.deviceRetryCount = 0;
  rig.console.key('Z', kLater);  // not yet pressed while the radio is retried
  FailingStep again{rig.clock, errc::kDeviceTimeout, 9};
  EXPECT_TRUE(withRetry(rig.shell, rig.errors, "tune", std::ref(again)));
  // Nine failures stay within the silent retries, so the tenth call succeeds, Z is left unread and
  // the two bells are those of the first step.
  EXPECT_EQ(again.calls, 10);
  EXPECT_EQ(rig.console.pending(), 1u);
  EXPECT_EQ(rig.console.bells(), 2);
  // Ten time-outs from the first step and nine from the second: resetting the retry count leaves
  // the total alone.
  EXPECT_EQ(rig.errors.deviceTimeoutTotal, 19);
}

TEST(ErrorHandler, IoErrorSkipsTheStepSilently) {
  Rig rig;
  FailingStep step{rig.clock, errc::kDeviceIo, 1000};
  rig.console.key('X', kLater);  // still there afterwards
  // False tells the caller that the step was skipped, not completed.
  EXPECT_FALSE(withRetry(rig.shell, rig.errors, "read", std::ref(step)));
  EXPECT_EQ(step.calls, 1);
  EXPECT_EQ(rig.console.bells(), 0);
  EXPECT_EQ(rig.console.pending(), 1u);
}

TEST(ErrorHandler, EscWaitingLeavesForTheMenuWithoutAMessage) {
  Rig rig;
  // One open window is fewer than the five the menu recovery closes, so this also covers closing
  // more windows than there are.
  openWindow(rig.shell, 2, 5, 10, 5, 40, true);
  rig.console.key(key::kEsc);
  EXPECT_THROW(handleError(rig.shell, rig.errors, errc::kDeviceFault, "tune"),
               RestartRequest);
  EXPECT_EQ(rig.console.bells(), 0);
  EXPECT_EQ(rig.console.pending(), 0u);
  EXPECT_TRUE(rig.shell.windows.empty());
  EXPECT_FALSE(rig.console.shown("DEVICE"));
}

TEST(ErrorHandler, OtherKeyWaitingIsConsumedAndTheReportGoesOn) {
  Rig rig;
  // The waiting A is swallowed by the check at the start of the handler. If it were left in the
  // queue, it would answer the message in place of Enter.
  rig.console.key('A');
  rig.console.key(key::kEnter, kLater);
  EXPECT_EQ(handleError(rig.shell, rig.errors, errc::kDeviceFault, "tune"),
            ErrorOutcome::kRetry);
  EXPECT_EQ(rig.console.pending(), 0u);
  EXPECT_EQ(rig.shell.lastKey, "\r");
}

TEST(ErrorHandler, MenuClassFailuresReturnToTheMenuAfterAnyKey) {
  struct Case {
    int code;
    std::string message;
  } cases[] = {
      {errc::kDiskFull, "DISK FULL "},
      {errc::kFileNotFound, "The File was not found on this Disk/Path"},
      {errc::kDiskNotReady, "DRIVE NOT AVAILABLE "},
      {42, "E R R O R - Press Enter"},
  };
  for (const auto& c : cases) {
    Rig rig;
    // Six windows, so that closing five leaves one. The message's own window must be gone before
    // the count starts, or two would remain.
    for (int i = 0; i < 6; ++i) {
      openWindow(rig.shell, 2, 3 + i, 6 + i, 5, 40, true);
    }
    FailingStep step{rig.clock, c.code, 1000};
    // Enter would mean retry for a device error; here it must still lead to the menu after a
    // single call.
    rig.console.key(key::kEnter, kLater);
    EXPECT_THROW(withRetry(rig.shell, rig.errors, "save", std::ref(step)),
                 RestartRequest)
        << c.code;
    EXPECT_EQ(step.calls, 1) << c.code;
    EXPECT_TRUE(rig.console.shown(c.message)) << c.code;
    EXPECT_EQ(rig.shell.windows.size(), 1u) << c.code;  // five closed
  }
}

TEST(ErrorHandler, PrinterErrorDoesNotMakeALaterFileErrorRetry) {
  Rig rig;
  FailingStep printer{rig.clock, errc::kOutOfPaper, 1};
  rig.console.key(key::kEnter, kLater);
  EXPECT_TRUE(withRetry(rig.shell, rig.errors, "print", std::ref(printer)));
  EXPECT_TRUE(rig.console.shown("PRINTER ERROR - "));
  EXPECT_EQ(rig.errors.recoveryClass, RecoveryClass::kDevice);

  // The printer error left the device class in the shared state. If the handler did not set the
  // class afresh, Enter would retry the missing file instead of leaving.
  FailingStep load{rig.clock, errc::kFileNotFound, 1000};
  rig.console.key(key::kEnter, kLater);
  EXPECT_THROW(withRetry(rig.shell, rig.errors, "load", std::ref(load)),
               RestartRequest);
  EXPECT_EQ(load.calls, 1);
  EXPECT_EQ(rig.errors.recoveryClass, RecoveryClass::kMenu);
}

TEST(ErrorHandler, QuestionMarkShowsTheDiagnosticBoxBeforeRecovering) {
  Rig rig;
  rig.console.key('?', kLater);
  rig.console.key(key::kEsc, kLater);
  EXPECT_THROW(handleError(rig.shell, rig.errors, errc::kDiskFull,
                           "write tunebox.cfg", "No space left on device"),
               RestartRequest);
  EXPECT_TRUE(rig.console.shown("DISK FULL "));
  // The whole line is 70 characters long, so neither the location nor the reason is cut.
  EXPECT_TRUE(rig.console.shown(
      " ERROR  61 LINE # write tunebox.cfg @  PGM-CTR No space left"));

  // The answer on the diagnostic box decides a device recovery.
  Rig dev;
  // Two boxes need two keys: "?" answers the message and Enter the diagnostic. Enter comes last,
  // so the step is retried.
  dev.console.key('?', kLater);
  dev.console.key(key::kEnter, kLater);
  EXPECT_EQ(handleError(dev.shell, dev.errors, errc::kDeviceUnavailable,
                        "open radio"),
            ErrorOutcome::kRetry);
}

// The diagnostic line stays between the frame lines of its box, and the
// operating system's reason survives a long location.
TEST(ErrorHandler, DiagnosticBoxTextStaysInsideItsFrame) {
  // The first line is 61 characters and fits. In the second, the 90-character location is cut to
  // 26 so that the reason stays whole. In the third, the reason is too long by itself: the
  // location disappears and 43 of the D's remain.
  struct Case {
    int code;
    std::string location, detail, shown;
  } cases[] = {
      {75, "write tunebox.cfg", "Is a directory",
       " ERROR  75 LINE # write tunebox.cfg @  PGM-CTR Is a directory"},
      {70, std::string(90, 'L'), "Permission denied",
       "@  PGM-CTR Permission denied"},
      {70, "x", std::string(90, 'D'), " ERROR  70 LINE #  @  PGM-CTR DDD"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.console.key('?', kLater);
    rig.console.key(key::kEsc, kLater);
    EXPECT_THROW(
        handleError(rig.shell, rig.errors, c.code, c.location, c.detail),
        RestartRequest);
    // Without this flag the test would pass even if the diagnostic box never appeared, since
    // frames without it are skipped.
    bool seen = false;
    for (const std::string& f : rig.console.frames) {
      // A frame holds 81 characters per row, the 80 columns and one separator, so row 9 starts at
      // offset 8 * 81 = 648.
      const std::string row9 = f.substr(8 * 81, 80);
      if (row9.find("PGM-CTR") == std::string::npos) {
        continue;
      }
      seen = true;
      // The frame's sides at columns 2 and 76 are whole.
      EXPECT_EQ(static_cast<unsigned char>(row9[1]), 186) << c.location;
      EXPECT_EQ(static_cast<unsigned char>(row9[75]), 186) << c.location;
      EXPECT_NE(row9.find(c.shown), std::string::npos) << row9;
    }
    EXPECT_TRUE(seen) << c.location;
  }
}

TEST(ErrorHandler, OutOfMemoryGivesUpWorkStorageAndRetries) {
  Rig rig;
  int released = 0;
  rig.errors.releaseWorkStorage = [&] { ++released; };
  openWindow(rig.shell, 2, 5, 10, 5, 40, true);
  int calls = 0;
  rig.console.key(key::kEnter, kLater);
  EXPECT_TRUE(withRetry(rig.shell, rig.errors, "sort", [&] {
    if (++calls == 1) {
      // Not a ProgramError: this goes through withRetry's second catch, which reports it as out of
      // memory.
      throw std::bad_alloc();
    }
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(rig.shell.windows.empty());  // the top window was closed
  EXPECT_TRUE(rig.console.shown("Out of Memory"));

  // Esc gives up instead, for the main menu.
  Rig esc;
  // The second rig has no release hook, and none is needed, because Esc leaves before the storage
  // would be given up.
  esc.console.key(key::kEsc, kLater);
  EXPECT_THROW(handleError(esc.shell, esc.errors, errc::kOutOfMemory, "sort"),
               RestartRequest);
}

}  // namespace
}  // namespace tb
