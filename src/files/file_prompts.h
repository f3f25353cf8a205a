#pragma once

#include <optional>

#include "files/file_loading.h"
#include "files/files_state.h"
#include "files/tally_tables.h"
#include "shell/menu_entry.h"
#include "shell/shell.h"

namespace tb {

/// Loads the working file (`fileName`) as the utilities menu and start-up
/// do: the command line on the first load, the busy indicator, the
/// duplicate messages on row 25 and, when the tally file of the stem exists,
/// the offer to load it. Never reports a missing or bad file.
LoadOutcome loadFile(Shell& sh, FilesState& files, SpectrumTally& spectrum,
                     int& stepCount, const LoadRequest& request = {});

/// The start-up load: when the configuration named a working file
/// (fileStem not empty), loads dataPath + fileStem + ".frq"; a stem on the
/// command line takes its place, whether or not the settings name one.
void loadWorkingFileAtStartUp(Shell& sh, FilesState& files,
                              SpectrumTally& spectrum, int& stepCount);

/// Writes the in-memory file as a STANDARD file under `fileName` (asking
/// for a name when there is none), then offers to save the tallies when
/// they changed. Nothing is written without records. Returns the menu entry
/// to go to when the user left the file selector with Esc, else nullopt.
/// A failed write throws ProgramError and leaves the old file intact.
std::optional<MenuEntry> saveFile(Shell& sh, FilesState& files,
                                  const SpectrumTally& spectrum, int stepCount);

/// The guard against losing changes: when the file was modified and holds
/// records, asks whether to save it and under which name; afterwards
/// `modified` and the tally flag are cleared. Returns the menu entry to go
/// to when the user left the file selector with Esc, else nullopt.
std::optional<MenuEntry> offerSaveOfMemoryFile(Shell& sh, FilesState& files,
                                               const SpectrumTally& spectrum,
                                               int stepCount);

/// After a load: when the stem's tally file exists, asks whether to load
/// it; "Y" reads it (and sets stepCount), anything else clears the tally
/// flag.
void offerTallyLoad(Shell& sh, FilesState& files, SpectrumTally& spectrum,
                    int& stepCount);

/// After a save: when the tally flag is set, asks whether to save the
/// tallies under the stem; "Y" writes the tally file, anything else clears
/// the flag.
void offerTallySave(Shell& sh, FilesState& files, const SpectrumTally& spectrum,
                    int stepCount);

}  // namespace tb
