/*
 * Formats one hit of the activity log as a CSV line of fourteen fields. Times are first turned
 * into seconds of the shown clock, and the date and time of day are worked out from that number.
 * activityLinePieces builds the parts around the end time and the duration, and activityLine joins
 * them, so both give the same columns in the same order as the header.
 */
#include "scan/activity_line.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/append_log.h"

namespace tb {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long z, int& y, int& m, int& d) {
  // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. Day 0
  // of 1970 gives era 4, year 369 of the era and day 306, which is month 10 counted from March: 1
  // January 1970.
  z += 719468;
  // Subtracting 146096 makes the division round down for days before the shifted origin.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// A negative level means none was reported and leaves the field empty, which keeps it apart from a
// measured 0.
std::string levelText(double level, bool tenths) {
  if (level < 0) {
    return "";
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, tenths ? "%.1f" : "%.0f", level);
  return buf;
}

}  // namespace

std::string_view activityHeader() {
  return "date,start,end,zone,duration_s,frequency_mhz,mode,peak_level,"
         "mean_level,tone,file,record,description,radio\r\n";
}

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
  return out;
}

ShownTime shownFromSeconds(long long shownSeconds, std::string zone) {
  ShownTime t;
  t.seconds = shownSeconds;
  long long days = shownSeconds / 86400;
  // Division rounds toward zero, so second -1 would land on day 0; the correction puts it on
  // 1969-12-31.
  if (shownSeconds % 86400 < 0) {
    --days;
  }
  int y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  t.date = buf;
  char clock[16];
  size_t n = pending_line::formatClock(shownSeconds, clock);
  t.time.assign(clock, n);
  t.zone = std::move(zone);
  return t;
}

ShownTime shownTime(const ClockState& clock, double epoch) {
  time_t whole = static_cast<time_t>(std::floor(epoch));
  tm parts{};
  localtime_r(&whole, &parts);
  long long shown = static_cast<long long>(whole) + parts.tm_gmtoff;
  // The offset is added to the seconds, so the date follows: 20:00 local with an offset of 5 shows
  // 01:00 on the next day.
  if (clock.utcDisplay != 0) {
    // The clock line's UTC: the local hour plus the chosen offset.
    shown += static_cast<long long>(clock.utcOffsetHours % 24) * 3600;
    return shownFromSeconds(shown, "UTC");
  }
  return shownFromSeconds(shown, clock.zoneLabel);
}

LinePieces activityLinePieces(const ActivityRecord& r) {
  LinePieces p;
  p.head = r.start.date + "," + r.start.time + ",";
  p.middle = "," + csvField(r.start.zone) + ",";
  char freq[32];
  std::snprintf(freq, sizeof freq, "%.5f", r.frequency);
  p.tail = std::string(",") + freq + "," + csvField(r.mode) + "," +
           levelText(r.peakLevel, false) + "," + levelText(r.meanLevel, true) +
           "," + csvField(r.tone) + "," + csvField(r.fileStem) + "," +
           (r.record >= 0 ? std::to_string(r.record) : std::string()) + "," +
           csvField(r.description) + "," + csvField(r.radio) + "\r\n";
  return p;
}

std::string activityLine(const ActivityRecord& r) {
  LinePieces p = activityLinePieces(r);
  char tenths[32];
  size_t n = pending_line::formatTenths(r.durationSeconds, tenths);
  return p.head + r.end.time + p.middle + std::string(tenths, n) + p.tail;
}

}  // namespace tb
