#pragma once

// The main menu's links to the subsystems: one place that knows which
// screen serves which key.

#include <optional>

#include "app/app.h"

namespace tb {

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
/// The save offers of quit and import: the frequency file (whenever it
/// holds records) and the preset bands. Returns an entry when the user left
/// the file selector with Esc.
std::optional<MenuEntry> saveBeforeLeaving(App& app);
/// Leaving a screen for the main menu: links and files are closed.
void closeSubsystemFiles(App& app);
/// Keys served by subsystem screens (scan, files, radio, settings, ...).
MenuEntry dispatchSubsystemKey(App& app, int key);
/// Key "I": hands the terminal to the import program and takes it back.
MenuEntry runImportProgram(App& app);

}  // namespace tb
