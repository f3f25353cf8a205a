#pragma once

#include "shell/config_record.h"
#include "shell/error_handler.h"
#include "shell/menu_entry.h"
#include "shell/shell.h"

namespace tb {

/// Writes tunebox.cfg under the general error handler: a failed write
/// (61 for a full disk) is reported, the old file stays, and the handler's
/// recovery applies (the main menu, by RestartRequest).
void saveConfig(Shell& sh, ErrorState& errors, const ConfigRecord& config);

/// Main menu "G": edits the radio and TNC port strings, writing the
/// configuration after each accepted answer, and copies the radio port's
/// serial settings to the current radio kind. For the network radio the
/// first question asks its server's HOST:PORT instead (checked, kept in the
/// kind's settings field). Returns Redraw.
MenuEntry interfaceSettings(Shell& sh, ErrorState& errors,
                            ConfigRecord& config);

/// The second half of "G": the TNC port string. Returns Redraw.
MenuEntry tncSettings(Shell& sh, ErrorState& errors, ConfigRecord& config);

/// After the colour setup: when `colourChanged`, asks on row 24 whether to
/// save and writes the configuration only on "Y". Any other answer keeps
/// the new colours for this run only: until colours are saved, every write
/// of the configuration keeps `before`, the colours the setup started
/// from, or those saved earlier. Clears `colourChanged`.
void askSaveColours(Shell& sh, ErrorState& errors, ConfigRecord& config,
                    bool& colourChanged, const ColourFields& before);

/// Reads one key without the clock or the status line; upper-cased, also
/// left in lastKey.
int readOneKey(Shell& sh);

}  // namespace tb
