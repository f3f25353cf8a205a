#pragma once

// Test-only: a headless shell in a scratch folder with the frequency-file
// state, for the screens of the files layer.

#include <filesystem>
#include <string>

#include "files/files_state.h"
#include "files/tally_tables.h"
#include "platform/child_runner.h"
#include "platform/clock.h"
#include "shell/recording_console.h"
#include "shell/shell.h"

namespace tb::testing {

struct FilesUiRig {
  explicit FilesUiRig(std::filesystem::path workDir)
      : console(clock),
        shell(Platform{console, clock, children, std::move(workDir), {}}) {}

  FakeClock clock;
  RecordingConsole console;
  FakeChildRunner children;
  Shell shell;
  FilesState files;
  SpectrumTally spectrum;
  int stepCount = 0;

  std::string text(int row, int col, int n) const {
    return shell.screen.textAt(row, col, n);
  }
};

}  // namespace tb::testing
