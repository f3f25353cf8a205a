// The activity report: reading the log back, the totals per frequency and
// the screen with its hour chart, on a generated log of 10,000 hits.
#include "scan/activity_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/child_runner.h"
#include "platform/clock.h"
#include "scan/activity_line.h"
#include "scan/activity_screen.h"
#include "shell/recording_console.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

/// Keeps every frame shown and the last screen.
class ChartConsole : public testing::RecordingConsole {
 public:
  using RecordingConsole::RecordingConsole;
  void present(const ScreenBuffer& screen) override {
    RecordingConsole::present(screen);
    last = screen;
  }
  ScreenBuffer last;
};

struct ReportRig {
  FakeClock clock;
  ChartConsole console{clock};
  FakeChildRunner children;
  Shell shell{Platform{console, clock, children, ".", {}}};
};

/// 10,000 hits: 146.52 is the busiest (3,000 hits of 5.5 s, 2,000 of them
/// in the 07 hour and 1,000 in the 19 hour, with tone 88.5), 35 other
/// channels have 200 hits of 2 s each spread over the day.
std::string generatedLog() {
  std::string text(activityHeader());
  char line[256];
  for (int i = 0; i < 10000; ++i) {
    int day = 1 + i % 28;
    double frequency;
    int hour;
    double duration;
    const char* tone = "";
    if (i % 10 < 3) {
      frequency = 146.52;
      hour = i % 3 == 2 ? 19 : 7;
      duration = 5.5;
      tone = "88.5";
    } else {
      frequency = 150.0 + 0.025 * ((i / 10 * 7 + i % 10) % 35);
      hour = i % 24;
      duration = 2.0;
    }
    std::snprintf(line, sizeof line,
                  "2026-06-%02d,%02d:%02d:10,%02d:%02d:15,STD,%.1f,%.5f,NFM,9,"
                  "8.5,%s,DEMO,,\"NET, %d\",Icom IC-R7100\r\n",
                  day, hour, i % 60, hour, i % 60, duration, frequency, tone,
                  i);
    text += line;
  }
  return text;
}

TEST(ActivityReport, TheBusiestFrequencyItsAirtimeAndItsHours) {
  ActivityLog log = parseActivityLog(generatedLog());
  EXPECT_EQ(log.entries.size(), 10000u);
  EXPECT_EQ(log.badLines, 0);
  EXPECT_FALSE(log.truncated);
  auto rows = summariseActivity(log, {}, ReportOrder::kHits);
  ASSERT_EQ(rows.size(), 36u);
  EXPECT_NEAR(rows[0].frequency, 146.52, 1e-9);
  EXPECT_EQ(rows[0].hits, 3000);
  EXPECT_NEAR(rows[0].airtime, 3000 * 5.5, 1e-6);
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(rows[0].perHour[h], h == 7 ? 2000 : h == 19 ? 1000 : 0) << h;
  }
  EXPECT_EQ(rows[1].hits, 200);
  // The other orders; the filters.
  EXPECT_NEAR(summariseActivity(log, {}, ReportOrder::kFrequency)[0].frequency,
              146.52, 1e-9);
  EXPECT_EQ(summariseActivity(log, {}, ReportOrder::kLastHeard)[0].lastHeard,
            "2026-06-28 23:59:10");
  EXPECT_EQ(summariseActivity(log, {"88.5", "", ""}, ReportOrder::kHits).size(),
            1u);
  auto oneDay = summariseActivity(log, {"", "2026-06-02", "2026-06-02"},
                                  ReportOrder::kHits);
  long hits = 0;
  for (const auto& r : oneDay) {
    hits += r.hits;
  }
  EXPECT_EQ(hits, 358);  // i % 28 == 1 for 358 of the 10,000
}

TEST(ActivityReport, DamagedLinesAreCountedAndTheNewestKept) {
  std::string text = std::string(activityHeader()) +
                     "2026-06-01,07:00:00,07:00:05,STD,5.0,146.52000,NFM,,,,,,,"
                     "\r\n"
                     "garbage without fields\r\n"
                     "2026-06-01,07:0";  // cut off by a crash
  ActivityLog log = parseActivityLog(text);
  EXPECT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.badLines, 2);
  ActivityLog newest = parseActivityLog(generatedLog(), 100);
  EXPECT_TRUE(newest.truncated);
  ASSERT_EQ(newest.entries.size(), 100u);
  EXPECT_EQ(newest.entries.back().time, "15:39:10");
}

TEST(ActivityReportScreen, ListsTheBusiestAndChartsItsHours) {
  fs::path p = fs::temp_directory_path() /
               ("activity-report-" + std::to_string(getpid()) + ".csv");
  {
    std::ofstream out(p, std::ios::binary);
    out << generatedLog();
  }
  ReportRig rig;
  rig.console.key('A');  // by airtime: still 146.52 first
  rig.console.key(27);
  activityReportScreen(rig.shell, p);
  fs::remove(p);
  // The screen that was there comes back after Esc; what it showed is in
  // the frames presented meanwhile.
  EXPECT_TRUE(rig.console.shown("Activity Report"));
  EXPECT_TRUE(rig.console.shown("10000 hits on 36 frequencies"));
  EXPECT_TRUE(rig.console.shown("146.52000    3000    4:35:00"));
  EXPECT_TRUE(rig.console.shown("Sorted by airtime"));
}

TEST(ActivityReportScreen, HourChartAndAMissingLog) {
  fs::path p = fs::temp_directory_path() /
               ("activity-chart-" + std::to_string(getpid()) + ".csv");
  {
    std::ofstream out(p, std::ios::binary);
    out << generatedLog();
  }
  ReportRig rig;
  rig.console.key(27);
  activityReportScreen(rig.shell, p);
  fs::remove(p);
  const ScreenBuffer& chart = rig.console.last;
  // Five rows of bars, rows 17..21; hour h in column 7 + 3h.
  auto block = [&](int row, int hour) {
    return chart.at(row, 7 + 3 * hour).ch == 178;
  };
  for (int row = 17; row <= 21; ++row) {
    EXPECT_TRUE(block(row, 7)) << row;            // the busiest hour: full
    EXPECT_FALSE(block(row, 0)) << row;           // no hits at midnight
    EXPECT_EQ(block(row, 19), row >= 19) << row;  // half as many: 3 rows
  }
  ReportRig none;
  none.console.key(27);
  activityReportScreen(none.shell, "/nonexistent/ACTIVITY.CSV");
  EXPECT_TRUE(none.console.shown("ACTIVITY.CSV: no activity log yet"));
}

}  // namespace
}  // namespace tb
