/*
 * Joins the parts of the App to the screens that work on them. scanEnv, scanContext and
 * utilitiesContext bundle App members with callbacks, and a callback that needs another bundle
 * builds it when it is called, so scans, list editor and terminal can open one another.
 * dispatchSubsystemKey turns a menu key into one of these screens and returns what the menu does
 * next. Start-up loads in two steps, the second needing the settings record; on the way out the
 * live state is copied back into that record and the links are closed.
 */
#include "app/subsystems.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "files/file_prompts.h"
#include "files/file_loading.h"
#include "files/frequency_file.h"
#include "files/import_handover.h"
#include "files/list_editor.h"
#include "files/utilities_menu.h"
#include "platform/program_error.h"
#include "radio/detection.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/function_keypad.h"
#include "radio/mode_menu_popup.h"
#include "radio/radio_link.h"
#include "radio/radio_memories.h"
#include "radio/select_radio.h"
#include "radio/signal_letter.h"
#include "scan/activity_screen.h"
#include "scan/hit_history.h"
#include "scan/record_search.h"
#include "scan/scan_menus.h"
#include "scan/scan_setup.h"
#include "scan/single_frequency.h"
#include "shell/child_program.h"
#include "shell/interface_settings.h"
#include "shell/keys.h"
#include "shell/messages.h"

namespace tb {

namespace {

// The error_code overload turns a missing or unreadable path into false instead of an exception.
// The regular-file test is needed as well, because access with X_OK also succeeds on a directory
// that may be searched.
bool executable(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) &&
         ::access(p.c_str(), X_OK) == 0;
}

// The import program: the one the App names, else rxbridge beside our own
// executable, else on PATH; empty when there is none to run.
std::string findImportProgram(const std::string& named) {
  // A name given by the App is final: if it cannot be run the result is empty, and neither our own
  // folder nor PATH is tried.
  if (!named.empty()) {
    return executable(named) ? named : "";
  }
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && executable(self.parent_path() / "rxbridge")) {
    return (self.parent_path() / "rxbridge").string();
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  // Each round takes one directory off the front. "/a::/b" gives "/a", then an empty entry, which
  // is skipped and not read as the current directory, then "/b"; with no colon left, dirs becomes
  // empty and the loop ends.
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? "" : dirs.substr(colon + 1);
    if (!dir.empty() && executable(std::filesystem::path(dir) / "rxbridge")) {
      return (std::filesystem::path(dir) / "rxbridge").string();
    }
  }
  return "";
}

}  // namespace

// The callbacks capture the App by reference, so an env must not outlive it.
ScanEnv scanEnv(App& app) {
  auto openTerminal = [&app](std::string_view comment) {
    return runQuickTerminal(app, comment) == TerminalEnd::kToMainMenu;
  };
  ScanEnv env{app.shell,      app.errors,  app.radio, app.config,  app.files,
              app.spectrum,   app.presets, app.banks, app.bypass,  app.scan,
              app.scanScreen, app.logging, {},        openTerminal};
  env.toggleRecordSearch = [&app] {
    ScanContext c = scanContext(app);
    return toggleRecordSearch(c);
  };
  env.editBanks = [&app] {
    ScanContext c = scanContext(app);
    editBanks(c);
  };
  // The context lives for this one call and takes over the tune callback; the record number
  // returned is read from the same context after the editor has closed.
  env.openListEditor = [&app](const EditorOptions& options,
                              std::function<void(const TuningFields&)> tune) {
    UtilitiesContext ctx = utilitiesContext(app);
    ctx.tune = std::move(tune);
    listEditor(ctx, ListKind::kFile, options);
    return highlightedRecord(ctx);
  };
  env.spectrumDisplay = &app.spectrumDisplay;
  env.special = &app.special;
  env.printer = app.printer.get();
  env.activity = &app.activity;
  return env;
}

void startUpReadDataFiles(App& app) {
  const auto& dir = app.shell.platform.workDir;
  bool bypassRead = loadBypass(dir, app.bypass);
  // Runs whether or not the bypass file could be read, on whatever app.bypass then holds. The
  // special settings below are taken over only after a successful read, so without one they keep
  // the values they had.
  loadDetectionMethods(app.radio.catalogue, app.bypass);
  if (bypassRead) {
    loadSettings(app.bypass, app.special, app.radio);
  }
  loadMacros(dir, app.macros);
  loadPresets(dir, app.presets);
}

void startUpLoadWorkingFile(App& app) {
  loadBanks(app.shell.platform.workDir, app.banks);
  // The last range scanned, so that "4" can scan it again; the file
  // creation's questions offer it too.
  loadScanRange(app.scan, app.config);
  const ConfigRecord& cfg = app.config;
  PromptData& p = app.prompts;
  p.scanLow = cfg.scanLow;
  p.scanHigh = cfg.scanHigh;
  p.scanIncrement = cfg.scanIncrement;
  p.scanLowText = cfg.scanLowText;
  p.scanHighText = cfg.scanHighText;
  p.scanIncrementText = cfg.scanIncrementText;

  FrequencyFile& file = app.files.file;
  file.dataPath = app.config.dataPath;
  // Only a starting value: a stem given on the command line wins over the stored one during the
  // load below.
  file.fileStem = app.config.fileStem;
  // Any stored value other than 1 means the standard format; storeSubsystemSettings writes back 1
  // or 0.
  file.fileFormat =
      app.config.fileFormat == 1 ? FileFormat::kRandom : FileFormat::kStandard;
  // Installed before the load at the end, so that the callback is already in place while the file
  // is read.
  app.files.selectRadioByWord = [&app](const std::string& word) {
    applyRadioWord(app.radio, app.config, word);
  };
  loadWorkingFileAtStartUp(app.shell, app.files, app.spectrum, app.stepCount);
}

std::string radioMenuLine(App& app) {
  const RadioState& r = app.radio;
  if (r.dualActive) {
    return "< R >    Radios " + radioDisplayName(r, r.dual.currentHf) + " + " +
           radioDisplayName(r, r.dual.currentVhf);
  }
  return "< R >    Radio set for " + radioDisplayName(r, r.radioKind);
}

// Brings app.config up to date with the live state, the reverse of the loading at start-up. It has
// to run before the config is saved, as in runImportProgram, or the saved record would hold old
// values.
void storeSubsystemSettings(App& app) {
  storeRadioSettings(app.radio, app.config);
  ScanEnv env = scanEnv(app);
  storeScanSettings(env);
  const FrequencyFile& file = app.files.file;
  app.config.dataPath = file.dataPath;
  app.config.fileStem = file.fileStem;
  app.config.fileFormat = file.fileFormat == FileFormat::kRandom ? 1 : 0;
}

// Returns withRetry's result. A RestartRequest from it counts as a failed write: with kBackToMenu
// it travels on and the caller's remaining steps are skipped, otherwise it becomes false and the
// caller carries on. Other exceptions pass through.
bool writeReported(App& app, AfterFailedWrite after, std::string_view what,
                   const std::function<void()>& write) {
  try {
    return withRetry(app.shell, app.errors, what, write);
  } catch (const RestartRequest&) {
    if (after == AfterFailedWrite::kBackToMenu) {
      throw;
    }
    return false;
  }
}

// A returned entry means that leaving is called off and the caller must go to that entry; the
// presets are then not written. An empty result means carry on, which is also the outcome when a
// write failed and the caller did not ask for kBackToMenu.
std::optional<MenuEntry> saveBeforeLeaving(App& app, AfterFailedWrite after) {
  Shell& sh = app.shell;
  // Offered whenever the file holds records, changed or not.
  app.files.file.modified = true;
  std::optional<MenuEntry> left;
  writeReported(app, after, "save file", [&] {
    left = offerSaveOfMemoryFile(sh, app.files, app.spectrum, app.stepCount);
  });
  if (left) {
    return left;
  }
  const auto& dir = sh.platform.workDir;
  writeReported(app, after, "presets", [&] { savePresets(dir, app.presets); });
  return std::nullopt;
}

void closeSubsystemFiles(App& app) {
  if (radioLinkOpen(app.radio)) {
    try {
      releaseRadioForMainMenu(app.shell, app.radio);
    } catch (const ProgramError&) {
      // The link is closed next anyway; a radio that is gone must not keep
      // the menu from appearing.
    }
  }
  // Both closes run even when no link was open or the release above ended in a ProgramError.
  CloseRadioLink(app.radio);
  app.terminal.link.close();
}

TerminalEnd runQuickTerminal(App& app, std::string_view startComment) {
  TerminalContext ctx{app.shell,
                      app.errors,
                      app.terminal,
                      app.macros,
                      app.files,
                      app.radio,
                      app.config.tncPortSpec,
                      app.radio.link.comPorts,
                      app.printer.get()};
  // The utilities context is built anew for each edit, so it carries the radio settings of that
  // moment.
  ctx.editRecord = [&app](int record) {
    UtilitiesContext u = utilitiesContext(app);
    return editFileRecord(u, record, true);
  };
  return quickTerminal(ctx, startComment);
}

UtilitiesContext utilitiesContext(App& app) {
  UtilitiesContext ctx(app.shell, app.files, app.spectrum, app.stepCount,
                       app.presets, app.prompts, app.errors, app.utilities);
  ctx.printer = app.printer.get();
  ctx.showActivityReport = [&app] {
    activityReportScreen(
        app.shell, activityLogPath(app.activity, app.shell.platform.workDir,
                                   app.files.file.dataPath));
  };
  RadioState& radio = app.radio;
  // The radio kind, the radio line and the stamp option are taken as they stand now, while
  // currentMode below looks at the App on each call. A context kept across a change of radio would
  // show the old one, so build a new one for each use.
  ctx.radioKind = radio.radioKind;
  ctx.radioLine = std::string(radio.catalogue.name(radio.radioKind)) + "  " +
                  app.config.radioPortSpec;
  int k = radio.radioKind;
  ctx.memoryRadio = memoryKindSupported(k);
  ctx.loadRadioMemories = [&app](bool selective) {
    MemoryContext m{app.shell, app.radio,   app.config,
                    app.files, app.prompts, app.errors};
    LoadRadioMemories(m, selective);
  };
  ctx.readRadioMemories = [&app] {
    MemoryContext m{app.shell, app.radio,   app.config,
                    app.files, app.prompts, app.errors};
    ReadRadioMemories(m);
  };
  ctx.modeMenu = [&app](int presetMode) {
    return ModeMenuPopup(app.shell, app.radio, app.prompts, presetMode);
  };
  ctx.currentMode = [&app] { return app.radio.tuning.mode; };
  ctx.defaultBandwidth = [&app] { askDefaultBandwidth(app.shell, app.radio); };
  ctx.timestampLogging = app.special.settings.stampOption;
  // "5" of the utilities is the main menu's disk-file scan.
  ctx.startDiskScan = [&app] {
    ScanContext c = scanContext(app);
    return dispatchScanMenuKey(c, '5');
  };
  ctx.showTallies = [&app](int record) {
    FrequencyFile& file = app.files.file;
    // Records count from 1 to recordCount; with an empty file no number passes and nothing is
    // shown.
    if (record >= 1 && record <= file.recordCount) {
      showHitHistory(app.shell, file, record, file.record(record).frequency);
    }
  };
  return ctx;
}

ScanContext scanContext(App& app) {
  ScanContext c{app.shell,
                app.radio,
                app.config,
                app.files,
                app.scan.range,
                app.presets,
                app.banks,
                app.bypass,
                app.spectrum,
                app.stepCount,
                app.scan,
                app.scanMenus,
                app.logging,
                app.scan.currentMode,
                {},
                {},
                {},
                {}};
  c.spectrumDisplay = &app.spectrumDisplay;
  // The callbacks hold the App's address and none of them captures c, which is returned by value.
  App* a = &app;
  c.drawScanScreen = [a] {
    ScanEnv env = scanEnv(*a);
    showScanScreen(env);
  };
  // Enter while scanning a range asks the set-up's questions again.
  auto askAgain = [a] {
    ScanContext again = scanContext(*a);
    askRangeSetUp(again);
  };
  c.runRangeScan = [a, askAgain] {
    ScanEnv env = scanEnv(*a);
    return runRangeScanScreen(env, true, askAgain);
  };
  c.runQuickRangeScan = [a, askAgain] {
    ScanEnv env = scanEnv(*a);
    return runRangeScanScreen(env, false, askAgain);
  };
  c.runRecordScan = [a] {
    ScanEnv env = scanEnv(*a);
    return runRecordScanScreen(env);
  };
  return c;
}

MenuEntry dispatchSubsystemKey(App& app, int key) {
  // Set ahead of the dispatch below, so that what "4" starts finds the remembered choice and not
  // what an earlier scan left.
  if (key == '4') {
    app.scan.bankScan = app.rememberedMultibank;
  }
  if (key == '1') {
    ScanEnv env = scanEnv(app);
    return SingleFrequencyScreen(env);
  }
  // Tested before the switch, so a key that belongs to the scan menu does not reach the cases
  // below.
  if (isScanMenuKey(key)) {
    ScanContext c = scanContext(app);
    return dispatchScanMenuKey(c, key);
  }
  switch (key) {
    case 'B':
    case '3': {
      UtilitiesContext ctx = utilitiesContext(app);
      return utilitiesMenu(ctx);
    }
    case 'A': {
      ScanContext c = scanContext(app);
      int chosen = scanningSelections(c);
      // A scan chosen here goes through dispatchMainKey like a key pressed at the main menu, not
      // straight to dispatchScanMenuKey; any other answer just resumes the menu.
      return isScanMenuKey(chosen) ? dispatchMainKey(app, chosen)
                                   : MenuEntry::kResume;
    }
    case 'D':
      // The simulated radio, for use without hardware.
      selectRadioKind(app.radio, app.config, 31);
      return MenuEntry::kRedraw;
    case 'C':
      // Either way it ends, the terminal has cleared the screen.
      runQuickTerminal(app);
      return MenuEntry::kRestart;
    case 'F':
      specialFunctionsScreen(
          app.shell, app.bypass, app.special, app.radio, &app.activity,
          activityLogPath(app.activity, app.shell.platform.workDir,
                          app.files.file.dataPath));
      return MenuEntry::kRedraw;
    case 'R':
      return SelectRadio(app.shell, app.radio, app.config);
    case '\\':
      return radioOptions(app.shell, app.radio, app.config);
    default:
      return MenuEntry::kResume;
  }
}

MenuEntry runImportProgram(App& app) {
  Shell& sh = app.shell;
  const std::string program = findImportProgram(app.importProgram);
  // Checked before anything is saved or cleared, so a missing program leaves the session as it
  // was.
  if (program.empty()) {
    showMessage(sh, "Import program rxbridge not found - file in memory kept");
    return MenuEntry::kResume;
  }
  if (auto left = saveBeforeLeaving(app)) {
    return *left;
  }
  storeSubsystemSettings(app);
  saveConfig(sh, app.errors, app.config);
  const auto& dir = sh.platform.workDir;
  // The file and tallies are released for the import program, but kept
  // aside until it has run: one that cannot be started must not cost the
  // records in memory.
  FrequencyFile kept = app.files.file;
  SpectrumTally keptSpectrum = app.spectrum;
  clearFile(app.files.file);
  clearTallyTable(app.files.file);
  app.spectrum = SpectrumTally{};
  // Removes a note left by an earlier run, which would otherwise be taken below for the result of
  // this one.
  dropImportHandOver(dir);
  // Only a negative result brings the kept copies back. After any other result the file in memory
  // stays empty unless a hand-over note names one to load.
  if (runChildProgram(sh, {program}) < 0) {
    app.files.file = std::move(kept);
    app.spectrum = std::move(keptSpectrum);
    showMessage(sh, "Import program could not be started - file in memory kept");
    return MenuEntry::kResume;
  }
  // The import program names the file it wrote: the menu loads it.
  if (auto note = takeImportHandOver(dir)) {
    FrequencyFile& file = app.files.file;
    file.fileStem = note->stem;
    file.fileFormat = note->format;
    file.fileName = dosFileName(file.dataPath, note->stem, ".FRQ");
    loadFile(sh, app.files, app.spectrum, app.stepCount);
    // The records have just come from disk, so they do not count as changed; saveBeforeLeaving
    // will still offer to save them, because it sets this flag itself.
    file.modified = false;
  }
  return MenuEntry::kMenuText;
}

}  // namespace tb
