/*
 * Turns the text of the hit log back into entries and adds them up by frequency. The reader takes
 * at most the last 64 MiB of the file and hands it to the parser, which picks the newest lines,
 * splits them into fields and keeps those shaped like hits. The summary then filters, groups and
 * sorts these entries. No state is kept between calls: the log the caller holds carries the result
 * from reading to summing.
 */
#include "scan/activity_report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "shell/format.h"

namespace tb {

namespace {

/// Bytes read from the end of the log: room for the line limit at far
/// more than a line's usual length.
constexpr std::uintmax_t kTailBytes = 64ull << 20;

bool isDate(std::string_view s) {
  return s.size() == 10 && s[4] == '-' && s[7] == '-';
}

// The hour's two characters must be digits, because the parser does arithmetic on them.
bool isTime(std::string_view s) {
  return s.size() == 8 && s[2] == ':' && s[5] == ':' && s[0] >= '0' &&
         s[0] <= '2' && s[1] >= '0' && s[1] <= '9';
}

/// Frequencies are grouped to the hertz.
long long frequencyKey(double mhz) {
  // 146.52 gives 146520000, so tiny floating-point differences do not split a channel into two
  // rows.
  return static_cast<long long>(std::llround(mhz * 1e6));
}

}  // namespace

// Walks the line once, with `quoted` telling whether a comma is text or a separator. It starts
// with one empty field, so even an empty line returns one.
std::vector<std::string> csvFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote stands for one: "a ""b""" yields a "b". The second is skipped so that it
        // does not close the field.
        if (i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r' && c != '\n') {
      fields.back() += c;
    }
  }
  return fields;
}

ActivityLog parseActivityLog(std::string_view text, size_t maxLines) {
  ActivityLog log;
  // The newest lines: walk back from the end.
  std::vector<std::string_view> lines;
  size_t end = text.size();
  while (end > 0) {
    size_t start = text.rfind('\n', end - 1);
    size_t from = start == std::string_view::npos ? 0 : start + 1;
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\n') {
      line.remove_suffix(1);
    }
    if (!line.empty() && line != "\r") {
      // Tested only once another non-blank line turns up, so a log of exactly `maxLines` lines is
      // not marked truncated. Header and damaged lines count towards the limit.
      if (lines.size() == maxLines) {
        log.truncated = true;
        break;
      }
      lines.push_back(line);
    }
    if (start == std::string_view::npos) {
      break;
    }
    end = start;
  }
  log.entries.reserve(lines.size());
  // Lines were gathered newest first; going backwards restores the file's order.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    std::vector<std::string> f = csvFields(*it);
    // Ten fields are needed because the tone is read from f[9].
    if (f.size() < 10 || !isDate(f[0]) || !isTime(f[1])) {
      if (!(f.size() > 0 && f[0] == "date")) {
        ++log.badLines;
      }
      continue;
    }
    ActivityEntry e;
    e.date = f[0];
    e.time = f[1];
    // "02:15:00" gives 2, while "29:00:00" passes the shape test and is held to 23, which keeps
    // the index into the 24 hourly counts in range.
    e.hour = std::clamp((f[1][0] - '0') * 10 + (f[1][1] - '0'), 0, 23);
    e.duration = clampNumber(basicVal(f[4]), 0, 1e9);
    e.frequency = clampNumber(basicVal(f[5]), 0, 1e6);
    e.tone = f[9];
    log.entries.push_back(std::move(e));
  }
  return log;
}

bool readActivityLog(const std::filesystem::path& path, ActivityLog& log,
                     std::string& error, size_t maxLines) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = ec || !std::filesystem::exists(path, ec) ? "no activity log yet"
                                                     : "not a regular file";
    return false;
  }
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    error = "cannot be read";
    return false;
  }
  std::uintmax_t from = size > kTailBytes ? size - kTailBytes : 0;
  in.seekg(static_cast<std::streamoff>(from));
  std::string text(static_cast<size_t>(size - from), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short read leaves only the bytes that arrived, not trailing zeros.
  text.resize(static_cast<size_t>(in.gcount()));
  bool cut = false;
  if (from > 0) {
    // The first line read is only the end of one.
    size_t nl = text.find('\n');
    text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
    cut = true;
  }
  log = parseActivityLog(text, maxLines);
  // Parsing replaces the whole log, so the cut is added afterwards.
  log.truncated = log.truncated || cut;
  return true;
}

std::vector<FrequencyTotals> summariseActivity(const ActivityLog& log,
                                               const ReportFilter& filter,
                                               ReportOrder order) {
  // Holds row positions rather than pointers, since `rows` may move as it grows.
  std::unordered_map<long long, size_t> index;
  std::vector<FrequencyTotals> rows;
  // Matched as a substring in capitals: "d02" finds "D023". Hits without a tone fail any non-empty
  // filter.
  std::string tone = upperCase(trimRight(filter.tone));
  for (const ActivityEntry& e : log.entries) {
    if (!tone.empty() && upperCase(e.tone).find(tone) == std::string::npos) {
      continue;
    }
    // Year-first dates sort correctly as text; both end dates are included.
    if (!filter.fromDate.empty() && e.date < filter.fromDate) {
      continue;
    }
    if (!filter.toDate.empty() && e.date > filter.toDate) {
      continue;
    }
    long long key = frequencyKey(e.frequency);
    auto [it, added] = index.try_emplace(key, rows.size());
    if (added) {
      rows.emplace_back();
      rows.back().frequency = e.frequency;
    }
    FrequencyTotals& t = rows[it->second];
    ++t.hits;
    t.airtime += e.duration;
    ++t.perHour[static_cast<size_t>(e.hour)];
    std::string when = e.date + " " + e.time;
    if (when > t.lastHeard) {
      t.lastHeard = std::move(when);
    }
  }
  // Settles ties, as std::sort does not keep equal rows in order.
  auto byFrequency = [](const FrequencyTotals& a, const FrequencyTotals& b) {
    return a.frequency < b.frequency;
  };
  std::sort(rows.begin(), rows.end(),
            [&](const FrequencyTotals& a, const FrequencyTotals& b) {
              switch (order) {
                case ReportOrder::kHits:
                  if (a.hits != b.hits) {
                    return a.hits > b.hits;
                  }
                  break;
                case ReportOrder::kAirtime:
                  if (a.airtime != b.airtime) {
                    return a.airtime > b.airtime;
                  }
                  break;
                case ReportOrder::kLastHeard:
                  if (a.lastHeard != b.lastHeard) {
                    return a.lastHeard > b.lastHeard;
                  }
                  break;
                case ReportOrder::kFrequency:
                  break;
              }
              return byFrequency(a, b);
            });
  return rows;
}

}  // namespace tb
