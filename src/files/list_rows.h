#pragma once

#include <string>

#include "files/companion_files.h"
#include "files/frequency_file.h"

namespace tb {

/// Width of a frequency-file row and of a preset row.
constexpr int kFileRowWidth = 70;
constexpr int kPresetRowWidth = 60;

/// How a list row is to be drawn: the editor and the printout share it.
struct RowStyle {
  int radioKind = 0;
  /// T key: 0 shows AGC and bandwidth for the receivers that have them,
  /// 1 the stamp for every kind.
  int columnToggle = 0;
  /// STANDARD lists show the hit columns and the priority mark.
  bool standard = true;
};

/// Radio kinds whose records carry AGC and bandwidth settings.
bool hasAgcColumns(int radioKind);

/// The two header lines over a frequency-file list.
std::string listHeaderLine1(const RowStyle& style);
std::string listHeaderLine2();
/// The header over the preset list.
std::string presetHeaderLine();

/// The AGC (4 characters) and bandwidth (5 characters) texts of a record.
std::string agcText(int radioKind, int agc);
std::string bandwidthText(int radioKind, int bandwidth);

/// One frequency-file row of kFileRowWidth characters. `number` is what
/// the row shows in its first column; `hits` and `signal` the record's
/// tally cells; `priority` marks the priority channel.
std::string buildListRow(const FrequencyRecord& record, int number,
                         const RowStyle& style, int hits, int signal,
                         bool priority);

/// The row of a record slot of the in-memory file, numbered as a STANDARD
/// list numbers it (record r shows r - 1).
std::string buildFileRow(const FrequencyFile& file, int recordNumber,
                         const RowStyle& style);

/// One preset row of kPresetRowWidth characters.
std::string buildPresetRow(const PresetBand& band, int number);

}  // namespace tb
