#pragma once

#include "shell/config_record.h"
#include "shell/error_handler.h"
#include "shell/menu_entry.h"
#include "shell/shell.h"

namespace tb {

/// Loads colour table entries 1..5 into the colour set, as the main menu's
/// Restart does (without its fallback for an all-zero table).
void coloursFromTable(Shell& sh, const ConfigRecord& config);

/// Stores the colour set into colour table entries 1..5.
void coloursToTable(const Shell& sh, ConfigRecord& config);

/// The colour setup screen: each key changes one colour (or picks a scheme)
/// and shows it at once; Esc returns with the colours in sh.colours and in
/// colour table entries 1..5 and 28. Sets `colourChanged`. The border colour
/// is kept in the data only: a terminal has no border to paint.
void colourSetup(Shell& sh, ConfigRecord& config, bool& colourChanged);

/// Main menu ALT-C: colourSetup, the save prompt (writing only on "Y"),
/// closes the top window and clears the screen. Returns Restart.
MenuEntry colourSetupScreen(Shell& sh, ErrorState& errors,
                            ConfigRecord& config);

}  // namespace tb
