#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/chirp_csv.h"
#include "files/frequency_file.h"

namespace tb {

/// Most bytes a CSV file may have: far more than any channel list.
constexpr size_t kCsvFileLimit = 16u << 20;

/// A CSV file read from disk, or why it could not be.
struct CsvFileRead {
  CsvImport list;
  std::string error;  ///< the file could not be read at all
};

/// Reads and parses a CSV channel list (a checked regular file, bounded).
CsvFileRead readCsvFile(const std::filesystem::path& path);

/// Where a frequency file of the data folder is.
struct TargetFile {
  std::filesystem::path workDir;
  std::string dataPath;  ///< DOS form, empty or ending in "\"
  std::string stem;
  FileFormat format = FileFormat::kStandard;
};

/// The DOS name of the target ("DATA\STEM.FRQ" or "STEM.SCN").
std::string targetName(const TargetFile& target);
/// Whether the target's file exists already.
bool targetExists(const TargetFile& target);

/// What writing the imported records did.
struct WriteOutcome {
  int written = 0;
  /// Records that did not fit the file's capacity.
  int leftOut = 0;
  /// Records the file holds now.
  int total = 0;
  std::string error;  ///< non-empty: nothing was written
};

/// Writes `records` into the target: a new file (replacing any old one) or,
/// with `append`, after the records it holds. STANDARD files take at most
/// the record capacity; the rest is counted in leftOut. The old file is
/// replaced only once the new one is complete.
WriteOutcome writeImportedRecords(const TargetFile& target,
                                  const std::vector<FrequencyRecord>& records,
                                  bool append);

/// The records of a frequency file (the STANDARD file, or the RANDOM store
/// when only that exists), for export. `cut` is set when a STANDARD file
/// holds more records than fit.
struct FileRecords {
  std::vector<FrequencyRecord> records;
  bool cut = false;
  std::string error;
};
FileRecords readFrequencyFileRecords(const TargetFile& target);

/// Data folder (DOS form) and colours from tunebox.cfg in `workDir`.
std::string dataPathFromConfig(const std::filesystem::path& workDir);

}  // namespace tb
