#pragma once

#include <string_view>

#include "files/frequency_file.h"
#include "scan/scan_menus.h"

namespace tb {

/// What the record search makes of one record.
struct SearchVerdict {
  /// The record is visited.
  bool visit = false;
  /// Its comment line is shown while it is visited.
  bool commentLine = false;
  /// It matched the search text but not the time: passed over, and the run
  /// of skipped records starts again.
  bool timeMismatch = false;
};

/// Matches a record against the search text ("*" for any) and, with the
/// time-stamp search on, against the time text, without regard to case.
SearchVerdict searchRecord(const FrequencyRecord& record,
                           std::string_view searchText,
                           std::string_view timeText, bool stampSearch);

/// The search-word prompt of the disk-file scan: the search text and, with
/// time stamping on, the time text. False when left with Esc.
bool askRecordSearch(ScanContext& c);

/// "S" during a record scan: switches the search off, or asks for it and
/// switches it on. Returns whether the scan restarts at the record visited
/// last (the search was switched on).
bool toggleRecordSearch(ScanContext& c);

}  // namespace tb
