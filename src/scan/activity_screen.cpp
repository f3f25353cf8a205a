/*
 * Shows an activity log as a scrolling list of frequency totals, with a bar chart of hits per hour
 * for the highlighted one. The log is read once on entry into a ReportView; a change of sort order
 * or filter runs resummarise on that copy and does not read the file again. The key loop updates
 * the view, and draw repaints the screen from it before the next key is awaited. Prompts for tone
 * and dates borrow row 23 and vanish with that repaint. On Esc the earlier screen and clock
 * position are put back.
 */
#include "scan/activity_screen.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/console.h"
#include "scan/activity_report.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kListTop = 5;
// The list fills rows 5 to 14, which leaves row 16 for the chart title.
constexpr int kListRows = 10;
/// The hour chart: rows of bars above the hour axis.
constexpr int kChartTop = 17;
// Bars take rows 17 to 21 and the axis row 22, so row 23 stays free for prompts.
constexpr int kChartRows = 5;
// Columns 2 to 6 hold the five-character scale; 24 hours of three columns each then reach from 7
// to 78.
constexpr int kChartLeft = 7;
/// The block the spectrum display draws its bars with.
constexpr uint8_t kBlock = 178;

// `rows` is derived from `log`, `filter` and `order`, so a change to one of these needs
// resummarise. `top` and `selected` are zero-based indexes into `rows`.
struct ReportView {
  ActivityLog log;
  ReportFilter filter;
  ReportOrder order = ReportOrder::kHits;
  std::vector<FrequencyTotals> rows;
  int top = 0;
  int selected = 0;
  std::string problem;
};

std::string airtimeText(double seconds) {
  // Rounds to whole seconds before splitting, so 59.6 s becomes 0:01:00 and never 0:00:60. 3,000
  // hits of 5.5 s are 16,500 s, shown as 4:35:00.
  long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3ld:%02ld:%02ld", s / 3600, s / 60 % 60,
                s % 60);
  return buf;
}

std::string orderName(ReportOrder o) {
  switch (o) {
    case ReportOrder::kHits:
      return "hits";
    case ReportOrder::kAirtime:
      return "airtime";
    case ReportOrder::kLastHeard:
      return "last heard";
    case ReportOrder::kFrequency:
      return "frequency";
  }
  return "";
}

void drawChart(Shell& sh, const FrequencyTotals* t) {
  uint8_t box = sh.boxAttr();
  // Clears from the title row down to row 23 but keeps off the frame in columns 1 and 80. With no
  // frequency to show, the area stays blank.
  sh.screen.fillRegion(kChartTop - 1, 2, kChartRows + 3, 78, ' ', box);
  if (t == nullptr) {
    return;
  }
  char title[80];
  std::snprintf(title, sizeof title, "Hits per hour of the day: %.5f MHz",
                t->frequency);
  sh.screen.printAt(kChartTop - 1, 4, title, box);
  long most = *std::max_element(t->perHour.begin(), t->perHour.end());
  for (int h = 0; h < 24; ++h) {
    // Heights are rounded to the nearest row: with a peak of 2000, 1000 hits give (5000 + 1000) /
    // 2000 = 3. A single hit would come to 0 and is raised to 1. A peak of 0 is tested first
    // because it would be the divisor.
    long n = t->perHour[static_cast<size_t>(h)];
    // A bar of at least one block for any hour that had a hit.
    int height =
        most == 0
            ? 0
            : std::max(n > 0 ? 1 : 0,
                       static_cast<int>((n * kChartRows + most / 2) / most));
    for (int r = 0; r < kChartRows; ++r) {
      // Bars grow upwards from the axis: r = 0 is row 21 and r = 4 is row 17.
      int row = kChartTop + kChartRows - 1 - r;
      sh.screen.put(row, kChartLeft + 3 * h, r < height ? kBlock : ' ', box);
      sh.screen.put(row, kChartLeft + 3 * h + 1, r < height ? kBlock : ' ',
                    box);
    }
  }
  char scale[16];
  std::snprintf(scale, sizeof scale, "%5ld", most);
  sh.screen.printAt(kChartTop, 2, scale, box);
  sh.screen.printAt(kChartTop + kChartRows - 1, 2, "    0", box);
  std::string axis;
  for (int h = 0; h < 24; ++h) {
    char hh[8];
    std::snprintf(hh, sizeof hh, "%02d ", h);
    axis += hh;
  }
  sh.screen.printAt(kChartTop + kChartRows, kChartLeft, axis, box);
}

void draw(Shell& sh, const std::filesystem::path& path, ReportView& v) {
  uint8_t box = sh.boxAttr();
  uint8_t text = sh.textAttr();
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', text);
  drawBox(sh, 1, 1, 24, 80, box, 2);
  std::string title = " Activity Report - " + path.filename().string() + " ";
  sh.screen.printCentred(1, 1, 80, title, box);
  long hits = 0;
  // The sum runs over the filtered rows, so the count shown follows the filter and not the size of
  // the log.
  for (const auto& r : v.rows) {
    hits += r.hits;
  }
  std::string filter =
      "Tone: " + (v.filter.tone.empty() ? std::string("any") : v.filter.tone);
  filter +=
      "   Dates: " +
      (v.filter.fromDate.empty() ? std::string("first") : v.filter.fromDate) +
      " to " +
      (v.filter.toDate.empty() ? std::string("last") : v.filter.toDate);
  filter += "   Sorted by " + orderName(v.order);
  sh.screen.printAt(2, 3, filter.substr(0, 76), box);
  std::string counts = std::to_string(hits) + " hits on " +
                       std::to_string(v.rows.size()) + " frequencies";
  if (v.log.truncated) {
    counts += " (the newest " + std::to_string(kReportLineLimit) +
              " lines of a longer log)";
  }
  if (v.log.badLines > 0) {
    counts += ", " + std::to_string(v.log.badLines) + " damaged lines skipped";
  }
  sh.screen.printAt(3, 3, counts.substr(0, 76), box);
  sh.screen.printAt(4, 3, "   Frequency MHz    Hits    Airtime    Last heard",
                    box);
  // A log that could not be read also leaves the list empty, so its message takes precedence over
  // the one about the filter.
  if (!v.problem.empty()) {
    sh.screen.printAt(kListTop + 1, 6, v.problem.substr(0, 70), box);
  } else if (v.rows.empty()) {
    sh.screen.printAt(kListTop + 1, 6, "No hits match the filter.", box);
  }
  // The highlight swaps the box's two colours, each cut to the range 0 to 7.
  uint8_t bar = colourAttribute(sh.colours.boxBg & 7, sh.colours.boxFg & 7);
  for (int i = 0; i < kListRows; ++i) {
    int n = v.top + i;
    if (n >= static_cast<int>(v.rows.size())) {
      break;
    }
    const FrequencyTotals& t = v.rows[static_cast<size_t>(n)];
    char line[96];
    std::snprintf(line, sizeof line, " %4d %12.5f  %6ld  %s    %s ", n + 1,
                  t.frequency, t.hits, airtimeText(t.airtime).c_str(),
                  t.lastHeard.c_str());
    sh.screen.printAt(kListTop + i, 3, padTo(line, 76),
                      n == v.selected ? bar : box);
  }
  // The index is valid whenever there are rows: resummarise resets it to 0 and the movement keys
  // stop at the last row.
  drawChart(
      sh, v.rows.empty() ? nullptr : &v.rows[static_cast<size_t>(v.selected)]);
  sh.screen.fillRegion(25, 1, 1, 80, ' ', text);
  sh.screen.printAt(25, 1,
                    "<\x18\x19> Move  Sort: <H>its <A>irtime <L>ast <F>req  "
                    "<T>one  <D>ates  <ESC> Exit",
                    text);
}

// The selection returns to the first row because the old index may now mean another frequency or
// lie past the end.
void resummarise(ReportView& v) {
  v.rows = summariseActivity(v.log, v.filter, v.order);
  v.top = 0;
  v.selected = 0;
}

/// One line of input at row 23; nullopt on Esc.
std::optional<std::string> ask(Shell& sh, const std::string& prompt,
                               const std::string& now, int width) {
  sh.screen.fillRegion(23, 2, 1, 78, ' ', sh.boxAttr());
  sh.field.prompt = prompt;
  sh.field.defaultText = now;
  sh.field.row = 23;
  sh.field.column = 3;
  sh.field.width = width;
  sh.field.noWindow = true;
  std::string answer = editField(sh);
  // Esc comes back as a one-character string, which keeps it apart from an empty answer, a valid
  // reply that removes a filter.
  if (answer == std::string(1, static_cast<char>(key::kEsc))) {
    return std::nullopt;
  }
  return trimRight(answer);
}

// Checks the form only, not the calendar; empty means no limit on that side. The length is tested
// first so that the indexes below stay inside the string.
bool validDate(const std::string& d) {
  if (d.empty()) {
    return true;
  }
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') {
    return false;
  }
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (d[i] < '0' || d[i] > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

void activityReportScreen(Shell& sh, const std::filesystem::path& path) {
  ScreenBuffer saved = sh.screen;
  // The clock goes into the bottom frame, off the title and the list.
  const int clockRow = sh.clock.clockRow;
  const int clockOffset = sh.clock.clockColumnOffset;
  sh.clock.clockRow = 23;
  sh.clock.clockColumnOffset = 8;
  ReportView v;
  std::string error;
  // A failed read does not leave the screen: the message stands in the empty list until Esc.
  if (!readActivityLog(path, v.log, error)) {
    v.problem = path.filename().string() + ": " + error;
  }
  resummarise(v);
  for (;;) {
    draw(sh, path, v);
    int key = upperKey(waitKey(sh));
    int count = static_cast<int>(v.rows.size());
    if (key == key::kEsc) {
      break;
    }
    switch (key) {
      case key::kUp:
        v.selected = std::max(0, v.selected - 1);
        break;
      case key::kDown:
        // The inner max keeps the selection at 0 for an empty list, where count - 1 would be -1.
        v.selected = std::min(std::max(count - 1, 0), v.selected + 1);
        break;
      case key::kPageUp:
        v.selected = std::max(0, v.selected - kListRows);
        break;
      case key::kPageDown:
        v.selected = std::min(std::max(count - 1, 0), v.selected + kListRows);
        break;
      case key::kHome:
        v.selected = 0;
        break;
      case key::kEnd:
        v.selected = std::max(count - 1, 0);
        break;
      case 'H':
        v.order = ReportOrder::kHits;
        resummarise(v);
        break;
      case 'A':
        v.order = ReportOrder::kAirtime;
        resummarise(v);
        break;
      case 'L':
        v.order = ReportOrder::kLastHeard;
        resummarise(v);
        break;
      case 'F':
        v.order = ReportOrder::kFrequency;
        resummarise(v);
        break;
      case 'T':
        // The condition tests whether there was an answer, not its text, so an empty tone still
        // gets through and clears the filter.
        if (auto t = ask(sh, "Tone (empty for any) ", v.filter.tone, 12)) {
          v.filter.tone = *t;
          resummarise(v);
        }
        break;
      case 'D': {
        auto from = ask(sh, "From date YYYY-MM-DD (empty: first) ",
                        v.filter.fromDate, 10);
        if (!from) {
          break;
        }
        auto to =
            ask(sh, "To date YYYY-MM-DD (empty: last) ", v.filter.toDate, 10);
        if (!to) {
          break;
        }
        // Both dates are checked before either is stored, so a mistyped one or Esc at the second
        // prompt leaves the old range in force.
        if (!validDate(*from) || !validDate(*to)) {
          v.problem.clear();
          sh.screen.printAt(23, 3, padTo("Dates are written YYYY-MM-DD", 76),
                            sh.boxAttr());
          waitKey(sh);
          break;
        }
        v.filter.fromDate = *from;
        v.filter.toDate = *to;
        resummarise(v);
        break;
      }
      default:
        break;
    }
    // Scrolls just far enough to keep the selection visible: End on 36 rows selects 35 and sets
    // top to 26, showing 26 to 35.
    if (v.selected < v.top) {
      v.top = v.selected;
    } else if (v.selected >= v.top + kListRows) {
      v.top = v.selected - kListRows + 1;
    }
  }
  sh.clock.clockRow = clockRow;
  sh.clock.clockColumnOffset = clockOffset;
  sh.screen = saved;
}

}  // namespace tb
