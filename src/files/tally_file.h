#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

#include "files/frequency_file.h"
#include "files/tally_tables.h"

namespace tb {

/// The tally file of a frequency file: its stem + ".ANL" in the working
/// folder (not the data folder).
std::filesystem::path tallyFilePath(const std::filesystem::path& workDir,
                                    const std::string& stem);

/// The bytes of a tally file: the step count as a number line ended by
/// CR LF, then for steps 0..stepCount the level and hit bytes, then for
/// record slots 0..recordCount the 77 tally rows, every value as one byte of
/// 128 + value. Values above 127 (hit counts of busy steps) are stored as
/// 127; a step count beyond the table is stored as the table's last step.
std::string encodeTallyFile(const SpectrumTally& spectrum,
                            const FrequencyFile& file, int stepCount);

/// Reads a tally file into the tables: the spectrum block for the steps the
/// header names (within the table) and the record block for slots
/// 0..the current recordCount. A file that ends early stops where it ends;
/// what was read stays. Returns the step count (limited to the table), or
/// nullopt when not even the header was there.
std::optional<int> readTallyFile(std::istream& in, SpectrumTally& spectrum,
                                 FrequencyFile& file);

/// Whether the tally file can be opened for reading.
bool tallyFileExists(const std::filesystem::path& path);

/// Reads the tally file at `path`; nullopt when it cannot be opened or is
/// empty.
std::optional<int> loadTallyFile(const std::filesystem::path& path,
                                 SpectrumTally& spectrum, FrequencyFile& file);

/// Replaces the tally file at `path` atomically; throws ProgramError and
/// leaves the old file when the write fails.
void saveTallyFile(const std::filesystem::path& path,
                   const SpectrumTally& spectrum, const FrequencyFile& file,
                   int stepCount);

}  // namespace tb
