#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <string>

#include "files/frequency_file.h"

namespace tb {

/// How a STANDARD file is read into memory.
struct StandardReadOptions {
  /// Drop a record whose frequency is already held (value 0 never counts).
  bool checkDuplicates = false;
};

/// Things a screen shows while a STANDARD file is read.
struct StandardReadHooks {
  /// Called after every record read from the file, with its number (1..N).
  std::function<void(int)> recordRead;
  /// A record was dropped because record `existing` holds its frequency.
  std::function<void(int existing, const std::string& frequency)>
      duplicateFound;
};

/// What a read did.
struct StandardReadResult {
  int recordsKept = 0;
  int duplicatesDropped = 0;
  /// The file holds more records than fit: the rest, the trailer and the
  /// bandwidth groups were not read.
  bool cutShort = false;
  /// The record count the file gives (0 when it gives none).
  double countInFile = 0;
  /// The file ended before its last value; what was read stays.
  bool endedEarly = false;
  /// Whether the tally file may be offered for this load.
  bool offerTallies = false;
};

/// Reads a STANDARD file into `file` after its current records (a
/// non-merging load clears the file first). The old layout is read when
/// formatVersion is 1; formatVersion is 0 afterwards. Lenient: numbers that
/// are not numbers read as 0, over-long lines are cut, and a count larger
/// than the free slots reads only what fits (memoryLimitHits counts it).
/// A record is kept only when all its values were read.
StandardReadResult readStandardFile(std::istream& in, FrequencyFile& file,
                                    const StandardReadOptions& options,
                                    const StandardReadHooks* hooks = nullptr);

/// The bytes of a STANDARD file holding `file`'s records in the layout of
/// its formatVersion.
std::string encodeStandardFile(const FrequencyFile& file);

/// Writes `file` as a STANDARD file at `path`, replacing any old file only
/// once the new one is complete. Throws ProgramError on failure, leaving the
/// old file as it was.
void saveStandardFile(const std::filesystem::path& path,
                      const FrequencyFile& file);

}  // namespace tb
