#pragma once

#include <string>
#include <vector>

#include "files/utilities_context.h"
#include "shell/menu_entry.h"

namespace tb {

/// The item lines of the utilities menu (rows 4 on), the memory-limit line
/// when a load stopped early, and the Esc line last.
std::vector<std::string> utilitiesMenuLines(UtilitiesContext& ctx);

/// The "Disk File Utilities" menu: load, merge, edit, presets, incremented
/// files, the format toggles. Returns the main-menu entry to go to when the
/// user leaves it.
MenuEntry utilitiesMenu(UtilitiesContext& ctx);

/// Creates a file of incremented frequencies (key 4): names the file, asks
/// for the range, steps, description and mode, and generates the records;
/// "M o r e" repeats for another range. nullopt returns to the menu.
std::optional<MenuEntry> createIncrementedFile(UtilitiesContext& ctx);

}  // namespace tb
