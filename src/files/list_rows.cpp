#include "files/list_rows.h"

#include <algorithm>
#include <cstdio>

#include "shell/format.h"

namespace tb {

namespace {

// Writes text into a row buffer from a 1-based position, never past its end.
void place(std::string& row, int position, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = static_cast<size_t>(position - 1) + i;
    if (at >= row.size()) {
      return;
    }
    row[at] = text[i];
  }
}

std::string numberColumn(int number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5d.", number);
  return std::string(buf).substr(std::string(buf).size() - 6);
}

bool hasText(const std::string& s) {
  return s.find_first_not_of(' ') != std::string::npos;
}

// The first two digits of a tally cell as the hit columns show it.
std::string twoDigits(int value) {
  std::string t = numberText(value);
  if (!t.empty() && t[0] == ' ') {
    t.erase(0, 1);
  }
  return t.substr(0, 2);
}

std::string incrementColumn(const std::string& increment) {
  if (basicVal(increment) <= 0) {
    return "";
  }
  return formatFrequency(increment, true).substr(1);
}

}  // namespace

bool hasAgcColumns(int radioKind) {
  return radioKind == 7 || radioKind == 8 || radioKind == 9;
}

std::string listHeaderLine1(const RowStyle& style) {
  std::string line =
      "  Description      Frequency    Mode Incr    Timestamp  # Hits   "
      "Selct";
  if (hasAgcColumns(style.radioKind) && style.columnToggle == 0) {
    place(line, 46, " AGC BDWTH");
  }
  return line;
}

std::string listHeaderLine2() {
  return "                      Mhz             MHZ                Sig.Strg "
         "Scan";
}

std::string presetHeaderLine() {
  return "  Description         Lower     Upper Freq    Mode   Incrmnt";
}

std::string agcText(int radioKind, int agc) {
  int a = std::clamp(agc, 0, 2);
  if (radioKind == 9) {
    static const char* const kNrd[] = {"AGC = Slow", "AGC = Fast",
                                       "AGC = OFF "};
    std::string t = kNrd[a];
    return t.substr(t.size() - 4);
  }
  static const char* const kNames[] = {"SLOW ", "FAST ", "OFF  "};
  return std::string(kNames[a]).substr(0, 4);
}

std::string bandwidthText(int radioKind, int bandwidth) {
  if (radioKind == 9) {
    static const char* const kNrd[] = {"Bandw=6.0", "Bandw=0.5", "Bandw=1.8",
                                       "Bandw=2.3", "Bandw=4.0", "Bandw=6.0"};
    std::string t = kNrd[std::clamp(bandwidth, 0, 5)];
    return (bandwidth == 0 ? "D" : " ") + t.substr(t.size() - 4);
  }
  static const char* const kNames[] = {"WIDE", "WIDE", "INTERMEDIATE", "NARROW",
                                       "AUXILIARY"};
  std::string t = std::string(kNames[std::clamp(bandwidth, 0, 4)]).substr(0, 3);
  return (bandwidth == 0 ? "D=" : " ") + t;
}

std::string buildListRow(const FrequencyRecord& record, int number,
                         const RowStyle& style, int hits, int signal,
                         bool priority) {
  std::string row(kFileRowWidth, ' ');
  place(row, 1, numberColumn(number));
  place(row, 7, padTo(record.description, 15));
  place(row, 21, hasText(record.comment) ? "*" : " ");
  place(row, 22, record.frequency.substr(0, 10));
  if (record.mode > 15) {
    place(row, 33, recordModeName(record.mode).substr(0, 4));
  }
  place(row, 38, incrementColumn(record.increment));
  if (hasAgcColumns(style.radioKind) && style.columnToggle == 0) {
    place(row, 47, agcText(style.radioKind, record.agc));
    place(row, 52, bandwidthText(style.radioKind, record.bandwidth));
  } else {
    place(row, 47, record.stamp.substr(0, 13));
  }
  if (style.standard && hits > 0) {
    place(row, 61, twoDigits(hits));
    place(row, 64, twoDigits(signal));
  }
  std::string selection = record.selected != 0 ? "ON " : "OFF";
  if (style.standard && priority) {
    selection = "PRI";
  }
  place(row, 68, selection);
  return row;
}

std::string buildFileRow(const FrequencyFile& file, int recordNumber,
                         const RowStyle& style) {
  const FrequencyRecord& record = file.record(recordNumber);
  const RecordTally& tally = file.tallyTable.at(recordNumber);
  return buildListRow(record, recordNumber - 1, style, tally[kHitCountRow],
                      tally[kLastSignalRow],
                      recordNumber == file.priorityRecord);
}

std::string buildPresetRow(const PresetBand& band, int number) {
  std::string row(kPresetRowWidth, ' ');
  // Four digits and the point, so the description at position 6 does not
  // overwrite the point.
  place(row, 1, numberColumn(number).substr(1));
  place(row, 6, padTo(band.description, 15));
  if (!band.lowText.empty()) {
    place(row, 24, formatFrequency(band.lowText));
  }
  if (!band.highText.empty()) {
    place(row, 36, formatFrequency(band.highText));
  }
  if (band.mode > 15) {
    place(row, 48, recordModeName(band.mode).substr(0, 4));
  }
  place(row, 53, band.incrementText.substr(0, 8));
  return row;
}

}  // namespace tb
