// rxbridge: imports channel lists (CHIRP CSV, spreadsheet CSV) into
// tunebox frequency files and exports them as CHIRP CSV. Without arguments
// it shows the import page, as tunebox's main menu "I" runs it.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bridge_cli.h"
#include "files/import_handover.h"
#include "import_screen.h"
#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/curses/curses_console.h"
#include "platform/program_error.h"
#include "platform/whole_file.h"
#include "shell/config_record.h"

int main(int argc, char** argv) {
  const auto workDir = std::filesystem::current_path();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    return tb::runBridgeCommand(args, workDir, std::cout, std::cerr);
  }

  tb::ignoreFileSizeSignal();
  std::string error;
  auto console = tb::makeCursesConsole(error);
  if (!console) {
    std::fprintf(stderr, "rxbridge: %s\n", error.c_str());
    return 1;
  }
  tb::SystemClock clock;
  tb::PosixChildRunner children;
  tb::Shell sh(tb::Platform{*console, clock, children, workDir, {}});
  tb::ConfigRecord config;
  tb::readConfig(workDir, config);
  tb::ImportScreenResult result = tb::runImportScreen(sh, config);
  console.reset();
  if (result.stem) {
    try {
      tb::writeImportHandOver(workDir, {*result.stem, result.format});
    } catch (const tb::ProgramError& e) {
      std::fprintf(stderr,
                   "rxbridge: cannot tell tunebox which file to "
                   "load: %s\n",
                   e.what());
      return 1;
    }
  }
  return 0;
}
