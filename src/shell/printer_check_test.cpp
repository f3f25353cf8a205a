/*
 * Tests the printer check and the retry path with a fake printer and scripted keys. Each test
 * queues its keys before the call that reads them, then looks at the error state, the frames shown
 * and the printer's output.
 */
#include "shell/printer_check.h"

#include <gtest/gtest.h>

#include "platform/child_runner.h"
#include "shell/menu_entry.h"
#include "shell/recording_console.h"

namespace tb {
namespace {

// Members are built in declaration order: the console needs the clock, and the shell needs all
// three before it.
struct Rig {
  Rig() : console(clock), shell(Platform{console, clock, children, ".", {}}) {}
  FakeClock clock;
  testing::RecordingConsole console;
  FakeChildRunner children;
  Shell shell;
};

TEST(CheckPrinter, ReadyPrinterPassesWithoutAWord) {
  Rig rig;
  ErrorState errors;
  // Starts set, to prove that a successful check clears it.
  errors.printerNotReady = true;
  FakePrinter printer;
  EXPECT_TRUE(checkPrinter(rig.shell, errors, printer));
  EXPECT_FALSE(errors.printerNotReady);
  EXPECT_EQ(rig.console.bells(), 0);
}

TEST(CheckPrinter, PrinterOffAsksAndEscLeavesForTheMenu) {
  Rig rig;
  ErrorState errors;
  FakePrinter printer;
  printer.isReady = false;

  // Any key but Esc makes the check return false instead of throwing.
  rig.console.key('N');
  EXPECT_FALSE(checkPrinter(rig.shell, errors, printer));
  EXPECT_TRUE(errors.printerNotReady);
  EXPECT_EQ(rig.console.bells(), 1);
  EXPECT_TRUE(rig.console.shown("PRINTER Seems to be OFF or DESELECTED"));

  rig.console.key(key::kEsc);
  EXPECT_THROW(checkPrinter(rig.shell, errors, printer), RestartRequest);
  EXPECT_TRUE(errors.printerNotReady);
}

TEST(CheckPrinter, OutOfPaperOffersRetryThenLeaves) {
  Rig rig;
  ErrorState errors;
  FakePrinter printer;
  printer.failCode = errc::kOutOfPaper;
  rig.console.key(key::kEnter, 10);
  rig.console.key(key::kEsc, 10);
  EXPECT_THROW(printText(rig.shell, errors, printer, "abc"), RestartRequest);
  EXPECT_EQ(errors.recoveryClass, RecoveryClass::kDevice);
  EXPECT_TRUE(rig.console.shown("PRINTER ERROR - PRESS <ENTER>"));

  // The same text now goes through; output holding a single "abc" shows the failed tries added
  // nothing.
  printer.failCode = 0;
  EXPECT_TRUE(printText(rig.shell, errors, printer, "abc"));
  EXPECT_TRUE(endPrintJob(rig.shell, errors, printer));
  EXPECT_EQ(printer.output, "abc");
  EXPECT_EQ(printer.jobsEnded, 1);
}

}  // namespace
}  // namespace tb
