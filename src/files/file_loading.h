#pragma once

#include <filesystem>
#include <string>

#include "files/files_state.h"
#include "files/standard_format.h"

namespace tb {

/// One load of the working frequency file.
struct LoadRequest {
  /// Add the file's records after those in memory.
  bool merge = false;
  bool checkDuplicates = false;
  /// The working file's stem and name before the file selector named the
  /// file to merge; a merge returns to them, so that the merged file is not
  /// what a later save overwrites.
  std::string previousStem;
  std::string previousName;
};

/// What a load did.
struct LoadOutcome {
  /// The STANDARD file could be opened, or the RANDOM store is readable.
  bool opened = false;
  StandardReadResult read;
  /// The tally file may now be offered.
  bool offerTallies = false;
};

/// The first load after start-up takes the command line into account: its
/// stem replaces fileStem (and names fileName), its radio word goes to
/// selectRadioByWord. Later calls do nothing.
void applyCommandLine(FilesState& files);

/// Loads `fileName` (a DOS name below workDir) into the in-memory file, or,
/// in RANDOM format, only checks that the store can be read. Without merge
/// the file and its record tallies are emptied first. A missing or
/// unreadable file loads nothing, without an error. formatVersion is 0
/// afterwards.
LoadOutcome loadFrequencyFile(FilesState& files,
                              const std::filesystem::path& workDir,
                              const LoadRequest& request,
                              const StandardReadHooks* hooks = nullptr);

/// dataPath + stem + extension: the DOS name of a file of the working set.
std::string dosFileName(const std::string& dataPath, const std::string& stem,
                        const std::string& extension);

/// The stem of a DOS file name: without folder, up to the first point.
std::string stemOfName(const std::string& name);

}  // namespace tb
