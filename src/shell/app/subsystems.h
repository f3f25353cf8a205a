#pragma once

// The main menu's links to the subsystems: one place that knows which
// screen serves which key.

#include "shell/app/app.h"

namespace tb {

/// Start-up reads of the companion data files (bypass list, macros,
/// presets) before the banner.
void startUpReadDataFiles(App& app);
/// Start-up load of the working frequency file the configuration names.
void startUpLoadWorkingFile(App& app);
/// Radio name and model suffix for the menu's "R" line.
std::string radioMenuName(App& app);
/// Keys served by subsystem screens (scan, files, radio, settings, ...).
MenuEntry dispatchSubsystemKey(App& app, int key);
/// Key "I": hands the terminal to the import program and takes it back.
MenuEntry runImportProgram(App& app);

}  // namespace tb
