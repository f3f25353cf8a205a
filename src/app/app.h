#pragma once

#include <memory>
#include <string>

#include "files/companion_files.h"
#include "files/files_state.h"
#include "files/tally_tables.h"
#include "files/utilities_context.h"
#include "platform/printer.h"
#include "radio/radio_state.h"
#include "scan/activity_log.h"
#include "scan/hit_logging.h"
#include "scan/scan_menu_state.h"
#include "scan/scan_state.h"
#include "scan/special_functions.h"
#include "scan/spectrum.h"
#include "shell/config_record.h"
#include "shell/error_handler.h"
#include "shell/menu_entry.h"
#include "shell/prompts.h"
#include "shell/shell.h"
#include "terminal/macro_file.h"
#include "terminal/terminal_state.h"

namespace tb {

/// The program context: the shell and every subsystem's state, owned in one
/// place so each run (and each test) starts fresh.
struct App {
  explicit App(Platform platform) : shell(std::move(platform)) {}

  Shell shell;
  ConfigRecord config;
  ErrorState errors;
  RadioState radio;
  /// LPT1: where print runs go (none in tests that do not print).
  std::unique_ptr<Printer> printer;
  /// The in-memory frequency file, the RANDOM store, the selector and the
  /// command line (`tunebox [STEM [RADIO]]`, taken by the first load).
  FilesState files;
  SpectrumTally spectrum;
  /// The spectrum display and the step tally's in-use flag.
  SpectrumDisplay spectrumDisplay;
  int stepCount = 0;
  PresetTable presets{};
  BankTable banks{};
  BypassList bypass{};
  /// The special-function settings as numbers, and the bypass checks.
  SpecialFunctionsState special;
  MacroTable macros{};
  /// The quick terminal's settings and its TNC link.
  TerminalState terminal;
  /// Defaults and answers of the standard prompts, shared by the screens.
  PromptData prompts;
  /// The utilities menu's and list editor's state between runs.
  UtilitiesState utilities;
  /// The scan engine's state and the scan screen's, kept between scans.
  ScanState scan;
  ScanScreenState scanScreen;
  ScanMenuState scanMenus;
  HitLogState logging;
  /// The activity log (ACTIVITY.CSV) and the alert hook.
  ActivityState activity;
  /// Multiple-bank scanning as it was at the last Redraw: "4" scans with it.
  bool rememberedMultibank = false;
  /// The import program main-menu "I" runs; empty: rxbridge beside this
  /// program, else on PATH.
  std::string importProgram;
};

/// Start-up: banner, configuration, data files; then the main loop until the
/// quit sequence ends the program. Returns the exit status.
int runProgram(App& app);

/// The start-up steps up to (not including) the main menu.
void startUp(App& app);

/// The main loop from the given entry until the program quits.
void mainLoop(App& app, MenuEntry first = MenuEntry::kRestart);

/// Performs one main-menu entry (Restart, Redraw, MenuText or Resume, each
/// doing the work of those below it), waits for a key and dispatches it.
/// Returns the entry the dispatched key asks for.
MenuEntry enterMainMenu(App& app, MenuEntry entry);

/// Acts on one normalised main-menu key.
MenuEntry dispatchMainKey(App& app, int key);

/// The text lines of the main menu, rows 3..21 (index 0 = row 3).
std::vector<std::string> mainMenuLines(App& app);

}  // namespace tb
