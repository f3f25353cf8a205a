// tunebox: receiver control, scanning and logging in an 80x25 terminal.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/curses/curses_console.h"
#include "platform/data_dir.h"
#include "platform/joystick.h"
#include "platform/printer.h"
#include "platform/serial_port.h"
#include "platform/whole_file.h"
#include "shell/format.h"

namespace {

// The last three parts come from the modules that read those options, so their help stays with
// their code. The temporary strings live until printf returns, which keeps the c_str() pointers
// valid.
void printUsage() {
  std::printf(
      "usage: tunebox [options] [STEM [RADIO]]\n"
      "\n"
      "  STEM            frequency file to load first (STEM.FRQ in the data "
      "folder)\n"
      "  RADIO           select the first radio whose name contains this "
      "word\n"
      "\n"
      "options:\n"
      "  --help          show this text\n"
      "  --version       show the version\n"
      "  --log-mode=N    start with hit logging mode N (0 off, 1 auto, 2 "
      "manual,\n"
      "                  3 auto with duplicate check, 4 and 5 manual with\n"
      "                  duplicate prompts); \"L\" on the scan screen changes "
      "it\n"
      "  --activity-log=FILE\n"
      "                  write the activity log (one line per hit) to FILE\n"
      "                  instead of ACTIVITY.CSV in the data folder\n"
      "  --activity-log=off\n"
      "                  write no activity log\n"
      "  --on-hit=PROGRAM\n"
      "                  run PROGRAM (no shell) at the start of each hit with\n"
      "                  the frequency, mode, description, tone and start\n"
      "                  time as its arguments; killed after 10 seconds\n"
      "%s%s%s"
      "\n"
      "Settings and data files are kept in the current folder.\n",
      std::string(tb::comPortHelpText()).c_str(),
      std::string(tb::joystickHelpText()).c_str(),
      tb::printerHelpText().c_str());
}

}  // namespace

// The whole command line is checked before the console starts, so errors appear as plain text on
// stderr. A bad option returns 2 and a console that cannot start returns 1.
int main(int argc, char** argv) {
  std::vector<std::string> words;
  std::optional<std::string> printerOption;
  int logMode = 0;
  bool activityOff = false;
  std::string activityPath;
  std::string hookProgram;
  // The environment is read first so that options in the loop below can override it.
  tb::ComPortMap comPorts = tb::comPortMapFromEnvironment(
      std::getenv("TUNEBOX_COM1"), std::getenv("TUNEBOX_COM2"));
  std::string joystickDevice =
      tb::joystickDeviceFromEnvironment(std::getenv("TUNEBOX_JOYSTICK"));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      printUsage();
      return 0;
    }
    if (a == "--version") {
      std::printf("tunebox %s\n", TUNEBOX_VERSION);
      return 0;
    }
    // These options have to be tried before the general "--" test further down, which would refuse
    // them as unknown.
    if (tb::takeComPortOption(a, comPorts) ||
        tb::takeJoystickOption(a, joystickDevice)) {
      continue;
    }
    if (a.rfind("--log-mode=", 0) == 0) {
      std::string v = a.substr(11);
      // The length is tested first, so an empty value is refused before v[0] is looked at. "12"
      // and "6" are refused as well, and "3" becomes 3.
      if (v.size() != 1 || v[0] < '0' || v[0] > '5') {
        std::fprintf(stderr, "tunebox: --log-mode takes 0 to 5\n");
        return 2;
      }
      logMode = v[0] - '0';
      continue;
    }
    if (a.rfind("--activity-log=", 0) == 0) {
      std::string v = a.substr(15);
      if (v.empty()) {
        std::fprintf(stderr, "tunebox: --activity-log needs a file or off\n");
        return 2;
      }
      // Both values are set each time, so the last --activity-log given wins. A file that is
      // really called off can be given as ./off.
      activityOff = v == "off";
      activityPath = activityOff ? std::string() : v;
      continue;
    }
    if (a.rfind("--on-hit=", 0) == 0) {
      hookProgram = a.substr(9);
      // Looked up now, so a mistyped name is reported at the start and not at the first hit.
      if (!tb::findProgram(hookProgram)) {
        std::fprintf(stderr,
                     "tunebox: --on-hit: %s is not a program that can be "
                     "run\n",
                     hookProgram.c_str());
        return 2;
      }
      continue;
    }
    if (a.rfind("--printer=", 0) == 0) {
      // An empty value still counts as given and keeps the system's default printer from being
      // looked up below.
      printerOption = a.substr(10);
      continue;
    }
    if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "tunebox: unknown option %s (try --help)\n",
                   a.c_str());
      return 2;
    }
    // The first word is the file stem and the second the radio; further words are ignored.
    words.push_back(a);
  }

  tb::ignoreFileSizeSignal();
  std::string error;
  auto console = tb::makeCursesConsole(error);
  if (!console) {
    std::fprintf(stderr, "tunebox: %s\n", error.c_str());
    return 1;
  }
  // The console, clock and child runner are declared before app and so are destroyed after it, as
  // app works with them until it ends.
  tb::SystemClock clock;
  tb::PosixChildRunner children;
  tb::App app(tb::Platform{*console, clock, children,
                           std::filesystem::current_path(), TUNEBOX_DATA_DIR});
  app.radio.link.comPorts = comPorts;
  app.radio.listen.joystick = tb::makeLinuxJoystick(joystickDevice, clock);
  app.logging.logMode = logMode;
  app.activity.enabled = !activityOff;
  app.activity.optionPath = activityPath;
  app.activity.hookProgram = hookProgram;
  const char* printerEnv = std::getenv("TUNEBOX_PRINTER");
  // The system is asked about a default printer only when neither the option nor a non-empty
  // TUNEBOX_PRINTER names one. The && below skips the lookup otherwise.
  bool askSystem = !printerOption && !(printerEnv && *printerEnv);
  app.printer = tb::makePrinter(tb::choosePrinterDestination(
      printerOption, printerEnv, app.shell.platform.workDir,
      askSystem && tb::systemHasDefaultPrinter()));
  // DOS handed the command line over in capitals.
  if (!words.empty()) {
    app.files.commandLine.stem = tb::upperCase(words[0]);
  }
  if (words.size() > 1) {
    app.files.commandLine.radioWord = tb::upperCase(words[1]);
  }
  // Replaces the built-in folder passed to the constructor, and has to be done before runProgram()
  // starts using the app.
  app.shell.platform.installDataDir = tb::findShippedDataDir(
      tb::runningExecutable(), TUNEBOX_DATA_FROM_BIN, TUNEBOX_DATA_DIR);
  return tb::runProgram(app);
}
