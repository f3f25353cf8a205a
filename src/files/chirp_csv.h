#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/frequency_file.h"

namespace tb {

/// The header CHIRP writes, column by column.
inline constexpr std::array<std::string_view, 21> kChirpColumns = {
    "Location",   "Name",      "Frequency", "Duplex",   "Offset",
    "Tone",       "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity",
    "RxDtcsCode", "CrossMode", "Mode",      "TStep",    "Skip",
    "Power",      "Comment",   "URCALL",    "RPT1CALL", "RPT2CALL",
    "DVCODE"};

/// Lowest and highest frequency a record may take, in Hz.
constexpr long long kLowestImportHz = 100'000;
constexpr long long kHighestImportHz = 2'000'000'000;

/// A remark on one line of the file.
struct CsvIssue {
  int line = 0;
  std::string text;
};

/// A record made from one line of the file.
struct CsvRecord {
  int line = 0;
  FrequencyRecord record;
};

/// What reading a CSV channel list gave.
struct CsvImport {
  /// Why nothing of the file can be used (empty when it can).
  std::string refusal;
  /// The header is CHIRP's (it has a Location column).
  bool chirpHeader = false;
  /// The text was UTF-8 (else it was read as Windows-1252).
  bool utf8 = true;
  /// Lines below the header that hold data.
  int dataRows = 0;
  std::vector<CsvRecord> records;
  /// Lines that gave no record, and why.
  std::vector<CsvIssue> skipped;
  /// Lines imported with a change the user should know of (a name cut, a
  /// character shown as "?", an unknown mode).
  std::vector<CsvIssue> changed;
};

/// Reads a channel list: CHIRP's generic CSV or any spreadsheet list with a
/// Frequency column. Columns are found by their header names in any order;
/// extra columns are ignored and short rows read as if filled with empty
/// fields. Tones, duplex and CHIRP modes the record cannot hold are kept in
/// a "[...]" note at the end of the comment (see writeChirpCsv).
CsvImport readFrequencyCsv(std::string_view bytes);

/// CHIRP's generic CSV for `records`: its header, then one row per record
/// with a usable frequency, Location numbered from 0 as CHIRP numbers the
/// rows of its own CSV files, lines ended by CR LF. The comment's "[...]"
/// note goes back into the tone, duplex and mode columns; a mode CHIRP has
/// no name for is written as its nearest CHIRP mode and kept exactly as
/// "[tb=NN]" in the comment. `skipped` (when given) receives the numbers of
/// records left out for want of a frequency.
std::string writeChirpCsv(const std::vector<FrequencyRecord>& records,
                          std::vector<int>* skipped = nullptr);

/// The record's mode code for a mode name of CHIRP ("NFM") or of this
/// program ("FM-Narrow"), without regard to case; nullopt when unknown.
std::optional<int> modeFromName(std::string_view name);

/// The CHIRP mode nearest to a record's mode code ("Auto" for none).
std::string_view chirpModeFor(int code);

/// A decimal text ("146.52", " 146,520 ") in units of 10^-decimals:
/// nullopt when it is not a number; values too large for any use are
/// clamped (to 10^13 units) before conversion.
std::optional<long long> parseDecimal(std::string_view text, int decimals);

}  // namespace tb
