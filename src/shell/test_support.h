#pragma once

// Test-only helpers: a Shell on a fake clock and a scripted console.

#include <memory>

#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "shell/shell.h"

namespace tb::testing {

/// A fresh Shell with scripted keys and a fake clock; the work folder is
/// given by the test (or the current folder).
struct ShellRig {
  explicit ShellRig(std::filesystem::path workDir = ".")
      : console(clock),
        shell(Platform{console, clock, children, std::move(workDir), {}}) {}
  FakeClock clock;
  ScriptedConsole console;
  FakeChildRunner children;
  Shell shell;

  /// Row text from col, n characters.
  std::string text(int row, int col, int n) const {
    return shell.screen.textAt(row, col, n);
  }
};

}  // namespace tb::testing
