#pragma once

// The main menu's links to the subsystems: one place that knows which
// screen serves which key.

#include <functional>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "scan/scan_menus.h"
#include "terminal/quick_terminal.h"

namespace tb {

/// The subsystems a scan works with.
ScanEnv scanEnv(App& app);

/// Start-up reads of the companion data files (bypass list, macros,
/// presets) before the banner.
void startUpReadDataFiles(App& app);
/// Start-up load of the working frequency file the configuration names.
void startUpLoadWorkingFile(App& app);
/// The menu's "R" line: the radio's name, or both radios of a dual set.
std::string radioMenuLine(App& app);
/// Settings kept by the subsystems go into the configuration record before
/// it is written.
void storeSubsystemSettings(App& app);
/// What a failed write does to the sequence it is part of.
enum class AfterFailedWrite {
  /// The error handler's way back to the menu is taken (import: the file
  /// is not released when it could not be saved).
  kBackToMenu,
  /// The failure has been reported; the next write and the question after
  /// them still come (quit: a folder that cannot be written must not keep
  /// the user in).
  kCarryOn,
};

/// Runs one write under the general error handler; with kCarryOn a failure
/// that would leave for the menu ends only this write. True when it
/// completed.
bool writeReported(App& app, AfterFailedWrite after, std::string_view what,
                   const std::function<void()>& write);

/// The save offers of quit and import: the frequency file (whenever it
/// holds records) and the preset bands. Returns an entry when the user left
/// the file selector with Esc.
std::optional<MenuEntry> saveBeforeLeaving(
    App& app, AfterFailedWrite after = AfterFailedWrite::kBackToMenu);
/// Leaving a screen for the main menu: links and files are closed.
void closeSubsystemFiles(App& app);
/// What the utilities screens use from the program context.
UtilitiesContext utilitiesContext(App& app);
/// The scan screens' view of the program context.
ScanContext scanContext(App& app);
/// Keys served by subsystem screens (scan, files, radio, settings, ...).
MenuEntry dispatchSubsystemKey(App& app, int key);
/// The quick terminal with the program's state; `startComment` is the
/// comment of the record current where it was opened (its "TNC=...;" is
/// sent). Screens that open it (the menu's "C", the scan screen) go on from
/// what it returns.
TerminalEnd runQuickTerminal(App& app, std::string_view startComment = "");
/// Key "I": hands the terminal to the import program and takes it back.
MenuEntry runImportProgram(App& app);

}  // namespace tb
