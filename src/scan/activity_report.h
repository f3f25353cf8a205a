#pragma once

// Reading the activity log back: which frequencies were busy, how often,
// for how long, and at which hours of the day.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

/// Lines of the log the report reads at most: the newest ones.
inline constexpr size_t kReportLineLimit = 100000;

/// One hit as the report needs it.
struct ActivityEntry {
  std::string date;  ///< "YYYY-MM-DD"
  std::string time;  ///< start, "HH:MM:SS"
  int hour = 0;
  double frequency = 0;
  double duration = 0;
  std::string tone;
};

/// The fields of one CSV line (RFC 4180 quoting).
std::vector<std::string> csvFields(std::string_view line);

/// What the log held.
struct ActivityLog {
  std::vector<ActivityEntry> entries;
  /// Lines that were not hits (damaged, or from another program).
  long badLines = 0;
  /// Older lines left out to stay within the limit.
  bool truncated = false;
};
/// Parses the text of a log; only the last `maxLines` lines are taken.
ActivityLog parseActivityLog(std::string_view text,
                             size_t maxLines = kReportLineLimit);

/// Reads the log file: a regular file, of which only the end is read (the
/// newest lines up to the limit). False with the reason when it cannot.
bool readActivityLog(const std::filesystem::path& path, ActivityLog& log,
                     std::string& error, size_t maxLines = kReportLineLimit);

/// Which hits count: a tone ("" any), and dates from..to ("" open).
struct ReportFilter {
  std::string tone;
  std::string fromDate;
  std::string toDate;
};

/// The totals of one frequency.
struct FrequencyTotals {
  double frequency = 0;
  long hits = 0;
  double airtime = 0;
  /// Start of the newest hit, "YYYY-MM-DD HH:MM:SS".
  std::string lastHeard;
  std::array<long, 24> perHour{};
};

enum class ReportOrder { kHits, kAirtime, kLastHeard, kFrequency };

/// The frequencies of the hits that pass the filter, busiest first in the
/// chosen order (ties by frequency).
std::vector<FrequencyTotals> summariseActivity(const ActivityLog& log,
                                               const ReportFilter& filter,
                                               ReportOrder order);

}  // namespace tb
