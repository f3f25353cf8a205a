#pragma once

// One line of the activity log (ACTIVITY.CSV): a hit with its start, end,
// duration, levels and tone, in a form a spreadsheet opens (RFC 4180).

#include <string>
#include <string_view>

#include "shell/shell.h"

namespace tb {

/// The first line of a new log: the column names.
std::string_view activityHeader();

/// A text as one CSV field: as it is, or in double quotes (quotes inside
/// doubled) when it holds a comma, a quote or a line break.
std::string csvField(std::string_view text);

/// A moment as the clock line shows it: local time with the zone label, or
/// UTC (local time plus the clock's offset) labelled "UTC".
struct ShownTime {
  /// Seconds since the epoch of the shown clock (as if it were UTC), so
  /// that the date and time are plain arithmetic on it.
  long long seconds = 0;
  std::string date;  ///< "YYYY-MM-DD"
  std::string time;  ///< "HH:MM:SS"
  std::string zone;  ///< "EST", "STD", "UTC"
};
/// `epoch` is the program's time (Shell::now()).
ShownTime shownTime(const ClockState& clock, double epoch);
/// The same for seconds of the shown clock (no time zone involved).
ShownTime shownFromSeconds(long long shownSeconds, std::string zone);

/// Everything a line holds.
struct ActivityRecord {
  ShownTime start;
  ShownTime end;
  double durationSeconds = 0;
  /// Frequency in MHz (5 decimals in the line).
  double frequency = 0;
  std::string mode;
  /// 0..16; -1 when the radio reports no level.
  int peakLevel = -1;
  double meanLevel = -1;
  std::string tone;
  std::string fileStem;
  /// The record the hit was logged to as the list editor numbers it; -1
  /// when it was not logged.
  int record = -1;
  std::string description;
  std::string radio;
};

/// The line, ended by CR LF.
std::string activityLine(const ActivityRecord& r);

/// The line cut in three around the end time and the duration, for the
/// line a signal writes: head + end + middle + duration + tail.
struct LinePieces {
  std::string head, middle, tail;
};
LinePieces activityLinePieces(const ActivityRecord& r);

}  // namespace tb
