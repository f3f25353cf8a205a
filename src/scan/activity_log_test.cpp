// The activity log: the line format, when a hit starts and ends on the fake
// clock, the tone kept with its own hit on the OptoScan emulator, and the
// alert hook.
#include "scan/activity_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "radio/rigsim_child.h"
#include "radio/tuning.h"
#include "scan/activity_report.h"
#include "scan/scan_setup.h"
#include "scan/scan_test_support.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ScanRig;

/// The tests read times in UTC whatever the machine's zone.
class UtcZone : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcZone);

fs::path scratchFile(const std::string& name) {
  fs::path p = fs::temp_directory_path() /
               ("activity-" + std::to_string(getpid()) + "-" + name);
  fs::remove(p);
  return p;
}

std::vector<std::string> linesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// 2026-06-15 12:00:00 UTC, the fake clock's start.
constexpr double kNoon = 1781524800.0;

TEST(ActivityLine, FieldsQuotedAsASpreadsheetReadsThem) {
  ClockState local;
  local.zoneLabel = "EST";
  ClockState utc;
  utc.utcDisplay = 1;
  utc.utcOffsetHours = 5;
  struct Case {
    const char* what;
    ActivityRecord r;
    const char* line;
  };
  ActivityRecord plain;
  plain.start = shownTime(local, kNoon);
  plain.end = shownTime(local, kNoon + 7.04);
  plain.durationSeconds = 7.04;
  plain.frequency = 146.52;
  plain.mode = "NFM";
  plain.peakLevel = 11;
  plain.meanLevel = 9.25;
  plain.fileStem = "DEMO";
  plain.record = 7;
  plain.description = "SIMPLEX";
  plain.radio = "Icom IC-R7100";
  ActivityRecord quoted = plain;
  quoted.description = "NET, \"WX\" 2";
  quoted.radio = "A,B";
  ActivityRecord noLevel = plain;
  noLevel.peakLevel = -1;
  noLevel.meanLevel = -1;
  noLevel.record = -1;
  noLevel.description.clear();
  ActivityRecord toned = plain;
  toned.tone = "D023";
  // 21:15 local with the clock on UTC five hours on: the next day.
  ActivityRecord late = plain;
  late.start = shownTime(utc, kNoon + 9 * 3600 + 15 * 60);
  late.end = shownTime(utc, kNoon + 9 * 3600 + 15 * 60 + 59.9);
  late.durationSeconds = 59.96;
  late.tone = "88.5";
  const Case cases[] = {
      {"plain", plain,
       "2026-06-15,12:00:00,12:00:07,EST,7.0,146.52000,NFM,11,9.2,,DEMO,7,"
       "SIMPLEX,Icom IC-R7100"},
      {"comma and quotes", quoted,
       "2026-06-15,12:00:00,12:00:07,EST,7.0,146.52000,NFM,11,9.2,,DEMO,7,"
       "\"NET, \"\"WX\"\" 2\",\"A,B\""},
      {"no level, not logged", noLevel,
       "2026-06-15,12:00:00,12:00:07,EST,7.0,146.52000,NFM,,,,DEMO,,,"
       "Icom IC-R7100"},
      {"a tone", toned,
       "2026-06-15,12:00:00,12:00:07,EST,7.0,146.52000,NFM,11,9.2,D023,DEMO,"
       "7,SIMPLEX,Icom IC-R7100"},
      {"UTC label", late,
       "2026-06-16,02:15:00,02:15:59,UTC,60.0,146.52000,NFM,11,9.2,88.5,DEMO,"
       "7,SIMPLEX,Icom IC-R7100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(activityLine(c.r), std::string(c.line) + "\r\n");
    // What the report reads back is what went in.
    std::vector<std::string> f = csvFields(activityLine(c.r));
    ASSERT_EQ(f.size(), 14u);
    EXPECT_EQ(f[12], c.r.description);
    EXPECT_EQ(f[13], c.r.radio);
  }
}

/// A scan rig whose hits go to a log of its own.
struct LoggedRig : ScanRig {
  LoggedRig() {
    activity.optionPath = scratchFile(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    env.activity = &activity;
    range(146.0, 147.0, 0.0125);
    prepareRangeScan(env);
  }
  ~LoggedRig() { fs::remove(activity.optionPath); }
  std::vector<std::string> lines() { return linesOf(activity.optionPath); }
  /// The fields of hit line `n` (after the header).
  std::vector<std::string> hit(size_t n) {
    auto all = lines();
    return n + 1 < all.size() ? csvFields(all[n + 1])
                              : std::vector<std::string>{};
  }
  ActivityState activity;
};

TEST(ActivityHits, AHitRunsFromItsFirstActiveReadingToItsLast) {
  LoggedRig rig;
  rig.bypass.entries[35] = "2";  // squelch delay
  double first = 0, last = 0;
  size_t linesDuringHold = 99;
  rig.signal = [&](double, int reading) {
    if (reading <= 40) {
      (reading == 1 ? first : last) = rig.mono();
      return reading % 2 ? 'H' : 'L';
    }
    if (rig.mono() - last < 1.9) {
      // Held for the squelch delay: not over yet.
      linesDuringHold = rig.lines().size();
    }
    return '%';
  };
  rig.endAfter(1e6);
  watchChannel(rig.env);
  EXPECT_EQ(linesDuringHold, 1u);  // the header only
  auto lines = rig.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0] + "\n", std::string(activityHeader()));
  auto f = rig.hit(0);
  EXPECT_EQ(f[0], "2026-06-15");
  EXPECT_EQ(f[1], "12:00:00");
  // The squelch delay is not airtime.
  EXPECT_NEAR(basicVal(f[4]), last - first, 0.051);
  EXPECT_EQ(f[5], "146.00000");
  EXPECT_EQ(f[7], "12");  // 'L'
  // Confirmed from the fourth reading on: 19 of L (12) and 18 of H (8).
  EXPECT_EQ(f[8], "10.1");
  EXPECT_EQ(f[11], "");  // logging off
  EXPECT_EQ(f[13], "Icom IC-R7100");
}

TEST(ActivityHits, CutShortByAKeyAContinueAfterOrEsc) {
  struct Case {
    const char* what;
    double cutAfter;  // seconds of signal before the cut
  };
  // A key that moves on: the hit ends when the key came, not when the
  // next channel was tuned.
  {
    LoggedRig rig;
    rig.signal = [](double, int) { return 'K'; };
    rig.keyAfter(1.5, 'X');
    rig.endAfter(1e6);
    double start = rig.mono();
    watchChannel(rig.env);
    EXPECT_TRUE(rig.scan.keyInterrupt);
    EXPECT_EQ(rig.lines().size(), 1u);  // the header only
    rig.radio.rig.clock.advance(20);    // the key's prompt stays open
    rig.scan.currentFrequency = 146.0125;
    rig.scan.currentFrequencyText = "146.0125";
    tuneCurrent(rig.env);
    auto f = rig.hit(0);
    ASSERT_FALSE(f.empty());
    EXPECT_NEAR(basicVal(f[4]), 1.5 - 0.05, 0.11) << rig.mono() - start;
    EXPECT_EQ(f[5], "146.00000");
  }
  // The continue-after timer leaves a carrier after 3 seconds.
  {
    LoggedRig rig;
    rig.bypass.entries[31] = "3";
    rig.signal = [](double, int) { return 'P'; };
    rig.endAfter(1e6);
    watchChannel(rig.env);
    auto f = rig.hit(0);
    ASSERT_FALSE(f.empty());
    EXPECT_NEAR(basicVal(f[4]), 3.0 + 3 * ScanRig::kReadingSeconds, 0.11);
    EXPECT_EQ(f[7], "16");
  }
  // Esc during a hit leaves the scan: the screen's end writes the hit with
  // the time of the Esc.
  {
    LoggedRig rig;
    rig.signal = [](double f, int) {
      return std::abs(f - 146.0125) < 1e-6 ? 'J' : '%';
    };
    rig.keyAfter(2.0, key::kEsc);
    rig.endAfter(1e6);
    runRangeScanScreen(rig.env, false, {});
    auto f = rig.hit(0);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[5], "146.01250");
    EXPECT_GT(basicVal(f[4]), 1.0);
    EXPECT_LE(basicVal(f[4]), 2.0);
    EXPECT_EQ(rig.lines().size(), 2u);
  }
}

TEST(ActivityHits, EachVisitOfABusyChannelIsAHitWhateverTheLoggingMode) {
  for (int mode : {logmode::kOff, logmode::kAuto}) {
    LoggedRig rig;
    rig.log.logMode = mode;
    // Busy on every visit of two channels; the range wraps over them.
    std::vector<double> spans;
    double first = 0;
    rig.signal = [&](double f, int reading) {
      bool busy = std::abs(f - 146.0125) < 1e-6 || std::abs(f - 146.025) < 1e-6;
      if (busy && reading == 1) {
        first = rig.mono();
      } else if (busy && reading == 8) {
        spans.push_back(rig.mono() - first);
      }
      return busy && reading <= 8 ? 'M' : '%';
    };
    rig.range(146.0, 146.025, 0.0125);
    rig.endAfter(6);
    prepareRangeScan(rig.env);
    try {
      runRangeScan(rig.env);
    } catch (const ScriptExhausted&) {
    }
    activityLeave(rig.env);
    SCOPED_TRACE(mode);
    ASSERT_GE(rig.lines().size(), 5u);
    std::set<std::string> channels;
    // The last hit was cut short by the end of the run: not logged.
    const size_t hits = rig.lines().size() - 1;
    EXPECT_EQ(rig.hit(hits - 1)[11], "");
    for (size_t i = 0; i + 1 < hits; ++i) {
      auto f = rig.hit(i);
      channels.insert(f[5]);
      ASSERT_LT(i, spans.size());
      EXPECT_NEAR(basicVal(f[4]), spans[i], 0.051);
      // Logged hits name their record (the file starts empty).
      EXPECT_EQ(f[11].empty(), mode == logmode::kOff) << rig.lines()[i + 1];
    }
    EXPECT_EQ(channels, (std::set<std::string>{"146.01250", "146.02500"}));
  }
}

TEST(ActivityHits, OffWritesNothingAndAnUnwritableLogIsReportedOnce) {
  {
    // Off: no file, but the alert hook still runs.
    LoggedRig rig;
    rig.activity.enabled = false;
    rig.activity.hookProgram = "notify";
    rig.signal = [](double, int reading) { return reading <= 6 ? 'K' : '%'; };
    rig.endAfter(1e6);
    watchChannel(rig.env);
    EXPECT_FALSE(fs::exists(rig.activity.optionPath));
    EXPECT_EQ(rig.radio.rig.children.background.size(), 1u);
  }
  LoggedRig rig;
  rig.activity.optionPath = "/nonexistent-folder/ACTIVITY.CSV";
  rig.signal = [](double, int reading) { return reading <= 6 ? 'K' : '%'; };
  rig.endAfter(1e6);
  watchChannel(rig.env);
  EXPECT_NE(rig.sh().screen.rowText(22).find(
                "Activity log not written: ACTIVITY.CSV: No such file"),
            std::string::npos)
      << rig.sh().screen.rowText(22);
  rig.sh().screen.fillRegion(22, 1, 1, 80, ' ', 7);
  rig.scan.hitLogged = false;
  watchChannel(rig.env);
  // Once: the scan goes on without the message coming back each hit.
  EXPECT_EQ(rig.sh().screen.rowText(22).find("Activity log"),
            std::string::npos);
  // A folder that appears is used at the next hit.
  fs::path dir = scratchFile("folder");
  fs::create_directories(dir);
  rig.activity.optionPath = dir / "ACTIVITY.CSV";
  rig.scan.hitLogged = false;
  watchChannel(rig.env);
  EXPECT_EQ(linesOf(dir / "ACTIVITY.CSV").size(), 2u);
  fs::remove_all(dir);
}

TEST(ActivityHook, StartedAtEachHitWithItsArgumentsBusyHitsSkipped) {
  LoggedRig rig;
  rig.activity.hookProgram = "notify";
  rig.signal = [](double, int reading) { return reading <= 6 ? 'K' : '%'; };
  rig.endAfter(1e6);
  watchChannel(rig.env);
  FakeChildRunner& children = rig.radio.rig.children;
  ASSERT_EQ(children.background.size(), 1u);
  EXPECT_EQ(children.background[0],
            (std::vector<std::string>{"notify", "146.00000", "LSB", "", "",
                                      "2026-06-15 12:00:00"}));
  EXPECT_EQ(children.backgroundLimit, kHookLimitSeconds);
  children.backgroundBusy = true;
  rig.scan.hitLogged = false;
  watchChannel(rig.env);
  EXPECT_EQ(children.background.size(), 1u);
  EXPECT_EQ(rig.activity.hooksSkipped, 1);
  EXPECT_EQ(rig.lines().size(), 3u);  // the hit is logged all the same
}

/// The OptoScan interface on its emulator, on the system clock.
struct OptoRig {
  OptoRig()
      : console(clock),
        shell(
            Platform{console, clock, children, fs::temp_directory_path(), {}}) {
    console.pause(1e9);
  }
  SystemClock clock;
  ScriptedConsole console;
  FakeChildRunner children;
  Shell shell;
  RadioState radio;
  ConfigRecord config;
  ErrorState errors;
  FilesState files;
  SpectrumTally spectrum;
  PresetTable presets{};
  BankTable banks{};
  BypassList bypass{};
  ScanState scan;
  ScanScreenState screen;
  HitLogState log;
  ActivityState activity;
  ScanEnv env{shell, errors, radio, config, files, spectrum, presets,
              banks, bypass, scan,  screen, log,   {},       {}};
};

TEST(ActivityTones, EachHitKeepsTheToneHeardDuringIt) {
  std::unique_ptr<testing::RigsimChild> sim;
  OptoRig rig;
  // Two channels on the air for a few seconds, each with its own tone.
  std::vector<std::string> argv = {
      testing::rigsimPath(), "--kind=12", "--family=opto",
      "--signal=145.5:255@0-2.5=88.5", "--signal=146.0:255@0-5=D023"};
  sim = std::make_unique<testing::RigsimChild>(argv);
  std::string pty = sim->firstLine();
  ASSERT_FALSE(pty.empty()) << "tunebox-rigsim did not start";
  rig.radio.link.comPorts.com1 = pty;
  rig.radio.radioKind = 12;
  rig.config.radioPortSpec = "COM1:9600,N,8,1";
  rig.radio.detectionMethod = 0;
  rig.activity.optionPath = scratchFile("opto.csv");
  rig.env.activity = &rig.activity;
  rig.log.logMode = logmode::kAuto;
  OpenRadioLink(rig.shell, rig.radio, rig.config);
  for (const char* f : {"145.5", "146.0"}) {
    rig.scan.currentFrequencyText = f;
    rig.scan.currentFrequency = basicVal(f);
    rig.scan.currentMode = 22;
    tuneCurrent(rig.env, true);
    watchChannel(rig.env);
  }
  CloseRadioLink(rig.radio);
  auto lines = linesOf(rig.activity.optionPath);
  fs::remove(rig.activity.optionPath);
  ASSERT_EQ(lines.size(), 3u);
  auto first = csvFields(lines[1]);
  auto second = csvFields(lines[2]);
  EXPECT_EQ(first[5], "145.50000");
  EXPECT_EQ(first[9], "88.5");
  EXPECT_EQ(second[5], "146.00000");
  EXPECT_EQ(second[9], "D023");
  // The logged records keep their own tone in the comment too, though the
  // quiet readings that ended each watch had cleared the radio's.
  ASSERT_EQ(rig.files.file.recordCount, 2);
  EXPECT_EQ(trimRight(rig.files.file.record(1).comment), "88.5");
  EXPECT_EQ(trimRight(rig.files.file.record(2).comment), "023");
}

}  // namespace
}  // namespace tb
