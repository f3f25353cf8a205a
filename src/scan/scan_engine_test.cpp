#include "scan/scan_engine.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "scan/hit_logging.h"
#include "scan/scan_keys.h"
#include "scan/scan_test_support.h"
#include "shell/menu_entry.h"

namespace tb {
namespace {

using testing::ScanRig;

// Runs the range scan from its set-up until the key script ends it.
void runRange(ScanRig& rig) {
  prepareRangeScan(rig.env);
  try {
    runRangeScan(rig.env);
  } catch (const ScriptExhausted&) {
  }
}

void runRecords(ScanRig& rig) {
  try {
    runRecordScan(rig.env);
  } catch (const ScriptExhausted&) {
  }
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-7; }

TEST(RangeScan, NarrowerThanOneIncrementAlternatesLowAndOneAbove) {
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  rig.range(146.0, 146.005, 0.0125);
  rig.endAfter(0.2);
  runRange(rig);
  ASSERT_GE(rig.tunes.size(), 6u);
  // The set-up tunes the lower end; the loop then starts one increment up.
  const double expected[] = {146.0, 146.0125, 146.0, 146.0125, 146.0, 146.0125};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(near(rig.tunes[i], expected[i])) << i << ": " << rig.tunes[i];
  }
  EXPECT_EQ(rig.scan.hitsLogged, 0);
  EXPECT_TRUE(rig.readings.empty());  // method 3: tuned, never listened to
}

TEST(RangeScan, ThousandsOfPassesStartExactlyAtTheLowerEnd) {
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  rig.range(118.0, 118.1, 0.025);  // 5 channels a pass
  // Each 11-byte frame takes 25 ms on the 4800-baud line.
  rig.endAfter(400);
  runRange(rig);
  ASSERT_GT(rig.scan.passCount, 2000);
  EXPECT_EQ(rig.scan.currentFrequency,
            rig.scan.range.scanLow +
                rig.scan.rangeStep * rig.scan.range.scanIncrement);
  for (double f : rig.tunes) {
    double steps = (f - 118.0) / 0.025;
    ASSERT_TRUE(near(steps, std::round(steps))) << f;
    ASSERT_GE(f, 118.0 - 1e-9);
    ASSERT_LE(f, 118.125 + 1e-9);
  }
}

// The full set-up keeps the range as the last search; key "4" starts at the
// lower end and leaves the presets alone.
TEST(RangeScan, SetUpKeepsTheLastSearchTheQuickStartDoesNot) {
  for (bool setUp : {true, false}) {
    ScanRig rig;
    rig.presets[30] = PresetBand{"OLD", "1.", "2.", ".1", 16};
    rig.range(100.0, 135.0, 0.005);
    if (setUp) {
      prepareRangeScan(rig.env);
    } else {
      tuneLowerEnd(rig.env);
    }
    SCOPED_TRACE(setUp);
    EXPECT_EQ(rig.presets[30].description, setUp ? "Lst Active Srch" : "OLD");
    EXPECT_EQ(rig.presets[30].lowText, setUp ? "100" : "1.");
    ASSERT_FALSE(rig.tunes.empty());
    EXPECT_TRUE(near(rig.tunes[0], 100.0));
    EXPECT_EQ(rig.scan.stepIndex, 0);
  }
}

TEST(WatchChannel, FourthActiveReadingConfirmsAHit) {
  struct Case {
    int activeReadings;
    long hits;
  } cases[] = {{3, 0}, {4, 1}, {12, 1}};
  for (const Case& c : cases) {
    ScanRig rig;
    rig.endAfter(1e6);
    rig.signal = [&](double, int reading) {
      return reading <= c.activeReadings ? 'K' : '%';
    };
    rig.range(146.0, 147.0, 0.0125);
    prepareRangeScan(rig.env);
    watchChannel(rig.env);
    SCOPED_TRACE(c.activeReadings);
    EXPECT_EQ(rig.scan.hitsLogged, c.hits);
    EXPECT_EQ(rig.scan.hitsCounted, c.hits);
    // Kind 24 on its own squelch leaves after four quiet readings.
    EXPECT_EQ(static_cast<int>(rig.readings.size()), c.activeReadings + 4);
  }
}

TEST(WatchChannel, HoldsForTheSquelchDelayThenLogsOnce) {
  ScanRig rig;
  rig.endAfter(1e6);
  rig.bypass.entries[35] = "2";
  double lastActive = 0;
  rig.signal = [&](double, int reading) {
    if (reading <= 6) {
      lastActive = rig.mono();
      return 'H';
    }
    return '%';
  };
  rig.range(146.0, 147.0, 0.0125);
  prepareRangeScan(rig.env);
  watchChannel(rig.env);
  EXPECT_EQ(rig.scan.hitsLogged, 1);
  EXPECT_GE(rig.mono() - lastActive, 2.0);
  EXPECT_LT(rig.mono() - lastActive, 2.0 + 6 * ScanRig::kReadingSeconds);
  // A new signal during the dwell on the same channel is not logged again.
  rig.signal = [](double, int) { return 'H'; };
  rig.scan.resumeDelaySeconds = 3;
  dwell(rig.env);
  EXPECT_EQ(rig.scan.hitsLogged, 1);
}

TEST(WatchChannel, SquelchHoldAcrossMidnightAndAClockCorrection) {
  ScanRig rig;
  rig.endAfter(1e6);
  // 23:59:59 UTC: the hold runs over midnight, and halfway the time of day
  // is set back an hour; neither may stretch or cut it.
  rig.radio.rig.clock.set(1781567999.0);
  rig.bypass.entries[35] = "2";
  double lastActive = 0;
  bool corrected = false;
  rig.signal = [&](double, int reading) {
    if (reading <= 6) {
      lastActive = rig.mono();
      return 'H';
    }
    if (!corrected && rig.mono() - lastActive > 1) {
      rig.radio.rig.clock.set(rig.radio.rig.clock.now() - 3600);
      corrected = true;
    }
    return '%';
  };
  rig.range(146.0, 147.0, 0.0125);
  prepareRangeScan(rig.env);
  watchChannel(rig.env);
  EXPECT_TRUE(corrected);
  EXPECT_EQ(rig.scan.hitsLogged, 1);
  EXPECT_GE(rig.mono() - lastActive, 2.0);
  EXPECT_LT(rig.mono() - lastActive, 2.5);
}

TEST(WatchChannel, ContinueAfterLeavesACarrierOnceAndMarksABirdie) {
  ScanRig rig;
  rig.endAfter(1e6);
  rig.bypass.entries[31] = "5";
  rig.signal = [](double, int) { return 'P'; };
  rig.range(146.0, 147.0, 0.0125);
  prepareRangeScan(rig.env);
  // A range scan's birdie flag is its step's.
  rig.scan.channelIndex = 7;
  rig.scan.stepIndex = 7;
  double start = rig.mono();
  watchChannel(rig.env);
  EXPECT_EQ(rig.scan.hitsLogged, 1);
  EXPECT_TRUE(rig.scan.forcedAdvance);
  EXPECT_EQ(rig.spectrum.birdieFlags[7], 1);
  EXPECT_EQ(rig.scan.settleReadings, 1);
  // Confirmed after four readings, then held 5 seconds.
  EXPECT_NEAR(rig.mono() - start, 5.0 + 4 * ScanRig::kReadingSeconds, 0.11);
  EXPECT_EQ(rig.radio.rig.text(22, 23, 30), "Advancing scan after 5 seconds");
}

TEST(WatchChannel, BirdieLockoutAddsTheChannelToTheBypassList) {
  ScanRig rig;
  rig.endAfter(1e6);
  rig.bypass.entries[29] = "1";
  rig.bypass.entries[31] = "1";
  rig.bypass.entries[1] = "0121.50000";
  rig.signal = [](double, int) { return 'P'; };
  rig.range(146.0, 147.0, 0.0125);
  prepareRangeScan(rig.env);
  watchChannel(rig.env);
  EXPECT_EQ(rig.bypass.entries[2], "0146.00000");
  EXPECT_EQ(rig.bypass.bypassCount, 2);
}

TEST(RangeScan,
     KeyDuringAConfirmedSignalIsNotLoggedAndTheChannelIsWatchedAgain) {
  ScanRig rig;
  rig.signal = [](double mhz, int) {
    return std::fabs(mhz - 146.0125) < 1e-6 ? 'J' : '%';
  };
  rig.range(146.0, 147.0, 0.0125);
  rig.keyAfter(1.0, '.');  // threshold up: a scan key
  rig.endAfter(2.0);
  runRange(rig);
  EXPECT_EQ(rig.scan.hitsLogged, 0);
  EXPECT_EQ(rig.scan.sigThreshold, 7);
  // Nothing but the busy channel was tuned after the set-up.
  ASSERT_EQ(rig.tunes.size(), 2u);
  EXPECT_TRUE(near(rig.tunes[1], 146.0125));
  // Readings went on after the key was handled.
  EXPECT_GT(rig.readings.size(), 30u);
}

TEST(RangeScan, PrioritySamplesOnItsIntervalThenVisitsTheDisplacedStep) {
  ScanRig rig;
  rig.files.file.record(1).frequency = "0162.55000";
  rig.files.file.record(1).mode = 23;
  rig.files.file.recordCount = 1;
  rig.bypass.entries[30] = "5";
  rig.scan.priorityIntervalSeconds = 5;
  rig.scan.priorityEnabled = true;
  rig.scan.lastPrioritySample = rig.mono();
  rig.range(146.0, 150.0, 0.0125);
  rig.endAfter(12);
  runRange(rig);
  std::vector<double> tuned = rig.visits();
  std::vector<size_t> samples;
  for (size_t i = 0; i < tuned.size(); ++i) {
    if (near(tuned[i], 162.55)) {
      samples.push_back(i);
    }
  }
  ASSERT_EQ(samples.size(), 2u);
  for (size_t i : samples) {
    ASSERT_GT(i, 0u);
    ASSERT_LT(i + 1, tuned.size());
    // The step that was due when the sample came is visited right after.
    EXPECT_TRUE(near(tuned[i + 1], tuned[i - 1] + 0.0125))
        << tuned[i - 1] << " " << tuned[i + 1];
  }
}

TEST(RecordScan, PrioritySamplesOnItsIntervalThenVisitsTheDisplacedRecord) {
  ScanRig rig;
  FrequencyFile& f = rig.files.file;
  const char* freqs[] = {"0162.55000", "0146.52000", "0147.00000",
                         "0147.50000"};
  for (int i = 0; i < 4; ++i) {
    f.record(i + 1).frequency = freqs[i];
    f.record(i + 1).mode = 23;
    f.record(i + 1).selected = i == 0 ? 0 : 1;
  }
  f.recordCount = 4;
  rig.scan.priorityIntervalSeconds = 5;
  rig.scan.priorityEnabled = true;
  rig.scan.lastPrioritySample = rig.mono();
  rig.endAfter(12);
  runRecords(rig);
  int samples = 0;
  std::vector<double> tuned = rig.visits();
  for (size_t i = 1; i + 1 < tuned.size(); ++i) {
    if (near(tuned[i], 162.55)) {
      ++samples;
      // Without the sample the next record would have been visited: it is.
      double before = tuned[i - 1];
      double next = near(before, 146.52)  ? 147.0
                    : near(before, 147.0) ? 147.5
                                          : 146.52;
      EXPECT_TRUE(near(tuned[i + 1], next)) << before;
    }
  }
  EXPECT_EQ(samples, 2);
}

TEST(EndOfPass, FifteenUnselectedBanksSelectBankOneAndScanIt) {
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  rig.banks[1] = ScanBank{"Air", "0118.00000", "0118.10000", 23, ".0250", 0};
  rig.banks[7] = ScanBank{"Marine", "0156.00000", "0157.00000", 23, ".0250", 0};
  rig.scan.bankScan = true;
  rig.scan.currentBank = 4;
  rig.range(146.0, 147.0, 0.0125);
  rig.endAfter(0.3);
  runRange(rig);
  EXPECT_EQ(rig.banks[1].selected, 1);
  EXPECT_EQ(rig.scan.currentBank, 1);
  ASSERT_FALSE(rig.tunes.empty());
  EXPECT_TRUE(near(rig.tunes[0], 118.0));
  for (double t : rig.tunes) {
    EXPECT_GE(t, 118.0 - 1e-9);
    EXPECT_LE(t, 118.125 + 1e-9);
  }
}

TEST(RecordScan, EveryRecordDeselectedSelectsRecordOneAndScansIt) {
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  FrequencyFile& f = rig.files.file;
  const char* freqs[] = {"0162.55000", "0146.52000", "0147.00000"};
  for (int i = 0; i < 3; ++i) {
    f.record(i + 1).frequency = freqs[i];
    f.record(i + 1).selected = 0;
  }
  f.recordCount = 3;
  rig.endAfter(0.5);
  runRecords(rig);
  EXPECT_EQ(f.record(1).selected, 1);
  EXPECT_EQ(f.record(2).selected, 0);
  ASSERT_FALSE(rig.tunes.empty());
  for (double t : rig.tunes) {
    EXPECT_TRUE(near(t, 162.55));
  }
}

TEST(RecordScan, ASearchVisitsTheMatchingRecordsWhateverTheirSelection) {
  struct Case {
    const char* text;
    bool stampSearch;
    const char* time;
    std::vector<double> visited;
  } cases[] = {
      {"WX", false, "", {162.55, 162.4}},
      {"*", false, "", {162.55, 146.52, 162.4}},
      {"WX", true, "9:1", {162.4}},  // only that record's stamp holds 9:1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + c.time);
    ScanRig rig;
    rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
    FrequencyFile& f = rig.files.file;
    struct {
      const char* freq;
      const char* description;
      const char* stamp;
      int selected;
    } recs[] = {{"0162.55000", "NOAA WX 1", " 8:00AM12-16", 0},
                {"0146.52000", "CALLING", " 9:10AM12-16", 1},
                {"0162.40000", "NOAA WX 2", " 9:15AM12-16", 0}};
    for (int i = 0; i < 3; ++i) {
      FrequencyRecord& r = f.record(i + 1);
      r.frequency = recs[i].freq;
      r.description = recs[i].description;
      r.stamp = recs[i].stamp;
      r.selected = recs[i].selected;
    }
    f.recordCount = 3;
    f.searchText = c.text;
    rig.scan.searchActive = true;
    rig.scan.stampSearch = c.stampSearch;
    rig.scan.searchTimeText = c.time;
    rig.endAfter(0.5);
    runRecords(rig);
    ASSERT_GE(rig.tunes.size(), c.visited.size());
    for (size_t i = 0; i < c.visited.size(); ++i) {
      EXPECT_TRUE(near(rig.tunes[i], c.visited[i]))
          << i << ": " << rig.tunes[i];
    }
    for (double t : rig.tunes) {
      EXPECT_TRUE(std::any_of(c.visited.begin(), c.visited.end(),
                              [t](double v) { return near(t, v); }))
          << t << " is not a match";
    }
  }
}

TEST(ScanKeys, SSwitchesTheRecordSearchAndStartsAgainAtTheLastRecord) {
  ScanRig rig;
  rig.files.file.recordCount = 3;
  rig.scan.scanKind = 1;
  rig.scan.currentRecord = 3;
  rig.scan.resumeRecord = 2;
  bool on = false;
  rig.env.toggleRecordSearch = [&] {
    on = !on;
    rig.scan.searchActive = on;
    return on;
  };
  handleRecordKey(rig.env, 'S');
  EXPECT_TRUE(rig.scan.searchActive);
  EXPECT_EQ(rig.scan.currentRecord, 2);
  EXPECT_TRUE(rig.scan.revisitRecord);

  rig.scan.revisitRecord = false;
  rig.scan.currentRecord = 3;
  handleRecordKey(rig.env, 'S');
  EXPECT_FALSE(rig.scan.searchActive);
  EXPECT_EQ(rig.scan.currentRecord, 3) << "switching off carries on";
  EXPECT_FALSE(rig.scan.revisitRecord);
}

// A signal on each of `busy` for the first six readings of its first
// watch; every later visit is quiet.
std::function<char(double, int)> busyOnce(ScanRig& rig,
                                          std::vector<double> busy) {
  auto watches = std::make_shared<std::vector<int>>(busy.size(), 0);
  return [&rig, busy, watches](double f, int reading) {
    (void)rig;
    for (size_t i = 0; i < busy.size(); ++i) {
      if (near(f, busy[i])) {
        if (reading == 1) {
          ++(*watches)[i];
        }
        return (*watches)[i] == 1 && reading <= 6 ? 'K' : '%';
      }
    }
    return '%';
  };
}

// Hits of a running range scan go into the file as the logging mode says.
TEST(ScanLogging, HitsOfARangeScanLandInTheFile) {
  struct Case {
    const char* what;
    int mode;
    bool lockOutTheFirst;  // 146.0125 (channel 1) is a known birdie
    bool firstInFile;      // 146.0125 is already record 1
    std::vector<std::string> frequencies;
    long counted;
  };
  const Case cases[] = {
      {"auto", logmode::kAuto, false, false, {"0146.01250", "0146.03750"}, 2},
      // With lockout on, a flagged channel is passed over: no hit, no log.
      {"birdie lockout", logmode::kAuto, true, false, {"0146.03750"}, 1},
      {"duplicate refreshed",
       logmode::kAutoDupeFrequency,
       false,
       true,
       {"0146.01250", "0146.03750"},
       2},
      {"off", logmode::kOff, false, false, {}, 2},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    SCOPED_TRACE(c.what);
    rig.log.logMode = c.mode;
    setStampOption(rig.bypass, true);
    if (c.lockOutTheFirst) {
      rig.bypass.entries[29] = "1";
      rig.spectrum.birdieFlags[1] = 1;
    }
    FrequencyFile& f = rig.files.file;
    if (c.firstInFile) {
      f.recordCount = 1;
      f.record(1).frequency = "0146.01250";
      f.record(1).description = "SIMPLEX";
      f.record(1).selected = 0;
    }
    rig.signal = busyOnce(rig, {146.0125, 146.0375});
    // The duplicate message is seen while the scan goes on.
    bool sawDuplicate = false;
    rig.onReading = [&] {
      sawDuplicate =
          sawDuplicate || rig.sh().screen.rowText(22).find(
                              "Duplicate Found at # 0 ") != std::string::npos;
    };
    rig.range(146.0, 146.05, 0.0125);
    rig.endAfter(8);
    runRange(rig);
    ASSERT_EQ(f.recordCount, static_cast<int>(c.frequencies.size()));
    for (size_t i = 0; i < c.frequencies.size(); ++i) {
      const FrequencyRecord& rec = f.record(static_cast<int>(i) + 1);
      EXPECT_EQ(rec.frequency, c.frequencies[i]) << i;
      EXPECT_EQ(rec.selected, 1) << i;
      // "HH:MMAMMM-DD" from the program's clock.
      EXPECT_EQ(rec.stamp.size(), 12u) << i;
      EXPECT_EQ(rec.stamp.substr(9, 1), "-") << i;
    }
    EXPECT_EQ(f.modified, c.mode != logmode::kOff);
    EXPECT_EQ(rig.scan.hitsCounted, c.counted);
    EXPECT_EQ(sawDuplicate, c.firstInFile);
    if (c.firstInFile) {
      EXPECT_EQ(f.record(1).description, "SIMPLEX");
      // The display took the message down again 2 seconds later.
      EXPECT_EQ(rig.sh().screen.rowText(22).find("Duplicate"),
                std::string::npos);
    }
  }
}

// The hit's record is what the tally is given: the new record, the
// refreshed duplicate, or (nothing logged) none in a range scan.
TEST(ScanLogging, LogHitGivesTheRecordTheHitBelongsTo) {
  ScanRig rig;
  rig.range(146.0, 147.0, 0.0125);
  rig.endAfter(1e6);
  prepareRangeScan(rig.env);
  EXPECT_EQ(logHit(rig.env, 5), 0);
  rig.log.logMode = logmode::kAuto;
  EXPECT_EQ(logHit(rig.env, 5), 1);
  EXPECT_EQ(logHit(rig.env, 5), 2);
  rig.log.logMode = logmode::kAutoDupeFrequency;
  EXPECT_EQ(logHit(rig.env, 5), 1);
  EXPECT_EQ(rig.files.file.recordCount, 2);
  EXPECT_EQ(rig.files.file.record(1).frequency, "0146.00000");
}

// Mode 2 asks for a description; Esc there during a range scan takes the
// new record back.
TEST(ScanLogging, EscAtTheDescriptionWithdrawsTheRecord) {
  ScanRig rig;
  rig.log.logMode = logmode::kManual;
  rig.signal = busyOnce(rig, {146.0125});
  rig.range(146.0, 146.05, 0.0125);
  // The hit ends within a second; the prompt is up when Esc comes.
  rig.keyAfter(1.5, key::kEsc);
  rig.endAfter(3);
  runRange(rig);
  EXPECT_EQ(rig.scan.hitsLogged, 1);
  EXPECT_EQ(rig.files.file.recordCount, 0);
  EXPECT_EQ(rig.files.file.record(1).frequency, "");
  // The scan went on past the channel after the prompt.
  EXPECT_GT(rig.tunes.size(), 3u);
}

// "L" picks the mode (the legend follows), "M" logs the channel by hand.
TEST(ScanLogging, LPicksTheModeAndMLogsTheChannelByHand) {
  ScanRig rig;
  rig.range(146.0, 146.05, 0.0125);
  rig.keyAfter(0.3, ' ');  // pause on a channel
  rig.keyAfter(0.3, 'L');
  rig.keyAfter(0.2, '1');
  rig.keyAfter(0.3, 'M');
  rig.endAfter(0.5);
  runRange(rig);
  EXPECT_EQ(rig.log.logMode, logmode::kAuto);
  EXPECT_NE(rig.sh().screen.rowText(25).find("L=Log  ON"), std::string::npos)
      << rig.sh().screen.rowText(25);
  ASSERT_EQ(rig.files.file.recordCount, 1);
  EXPECT_EQ(rig.files.file.record(1).frequency,
            formatFrequency(rig.scan.currentFrequencyText).substr(0, 10));
  // A log by hand counts nothing.
  EXPECT_EQ(rig.scan.hitsCounted, 0);
}

TEST(ScanKeys, SlowAndFastStepThroughTheDwellTable) {
  struct Case {
    int startIndex;
    int key;
    int presses;
    double seconds;
  } cases[] = {{0, key::kLeft, 25, 50},
               {20, key::kLeft, 1, 50},
               {0, key::kRight, 1, 0},
               {11, key::kRight, 2, 1},
               {0, key::kLeft, 9, 1}};
  for (const Case& c : cases) {
    ScanRig rig;
    rig.scan.resumeDelayIndex = c.startIndex;
    for (int i = 0; i < c.presses; ++i) {
      handleScanKey(rig.env, c.key);
    }
    EXPECT_EQ(rig.scan.resumeDelaySeconds, c.seconds) << c.startIndex;
  }
}

TEST(ScanKeys, ThresholdAndTimingKeysStayInRange) {
  struct Case {
    int key;
    int before;
    int after;
    bool threshold;
  } cases[] = {{',', 0, 0, true},  {'.', 15, 15, true}, {'.', 6, 7, true},
               {'{', 5, 0, false}, {'}', 5, 15, false}, {']', 0, 1, false}};
  for (const Case& c : cases) {
    ScanRig rig;
    rig.scan.sigThreshold = c.before;
    rig.screen.timingAdjust = c.before;
    handleScanKey(rig.env, c.key);
    int got = c.threshold ? rig.scan.sigThreshold : rig.screen.timingAdjust;
    EXPECT_EQ(got, c.after) << static_cast<char>(c.key);
    if (!c.threshold) {
      // Kind 24 on its own squelch: the brackets set the query pause.
      EXPECT_NEAR(rig.radio.config.scanTimingA, 0.001 * c.after, 1e-12);
    }
  }
}

TEST(ScanKeys, TerminalGetsTheRecordsCommentAndMayLeaveForTheMenu) {
  struct Case {
    int scanKind;
    bool toMenu;
    const char* comment;
  } cases[] = {{1, false, "TNC=CONNECT W1AW;"}, {2, false, ""}, {1, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scanKind * 10 + c.toMenu);
    ScanRig rig;
    FrequencyRecord& r = rig.files.file.record(1);
    r.comment = "tnc=connect w1aw;   ";
    rig.files.file.recordCount = 1;
    rig.scan.scanKind = c.scanKind;
    rig.scan.currentRecord = 1;
    std::vector<std::string> opened;
    rig.env.openTerminal = [&](std::string_view comment) {
      opened.emplace_back(comment);
      return c.toMenu;
    };
    handleScanKey(rig.env, 'C');
    ASSERT_EQ(opened.size(), 1u);
    if (!c.toMenu) {
      EXPECT_EQ(opened[0], c.comment);
    }
    EXPECT_EQ(rig.scan.leaveRequested, c.toMenu);
  }
}

TEST(ScanStates, PauseReleasesTheRadioAndResumeTakesItBack) {
  ScanRig rig;
  rig.range(146.0, 147.0, 0.0125);
  scanSetRemote(rig.env, 0);
  ASSERT_EQ(rig.scan.remoteState, 1);
  int remoteWhilePaused = -1;
  double pausedFrom = -1, pausedTo = -1;
  std::vector<double> tunedWhilePaused;
  rig.onReading = [&] {
    if (rig.scan.paused) {
      remoteWhilePaused = rig.scan.remoteState;
      if (pausedFrom < 0) {
        pausedFrom = rig.mono();
      }
      pausedTo = rig.mono();
      tunedWhilePaused.push_back(rig.radio.radio.tuning.frequency);
    }
  };
  rig.keyAfter(0.5, ' ');
  rig.keyAfter(5, ' ');
  rig.endAfter(0.5);
  runRange(rig);
  EXPECT_EQ(remoteWhilePaused, 0);  // released to the front panel
  EXPECT_GT(pausedTo - pausedFrom, 4.5);
  ASSERT_FALSE(tunedWhilePaused.empty());
  for (double f : tunedWhilePaused) {
    EXPECT_EQ(f, tunedWhilePaused.front());  // the paused channel is watched
  }
  EXPECT_FALSE(rig.scan.paused);
  EXPECT_EQ(rig.scan.remoteState, 1);  // back under PC control
  EXPECT_GT(rig.tunes.back(), tunedWhilePaused.front());
}

// "+", "-" and "O" while paused listen on the band's duplex offset; the
// scan then goes on over the range moved by it until the key comes again.
TEST(ScanKeys, DuplexListeningMovesTheChannelAndTheRangeBounds) {
  struct Case {
    int key;
    double shift;
  } cases[] = {{'+', 0.6}, {'-', -0.6}, {'O', -0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    ScanRig rig;
    rig.radio.config.bandOffsets[bandIndexOf(146.0)] = ".6";
    rig.range(146.0, 146.1, 0.025);
    double pausedOn = 0;
    size_t tunesBefore = 0;
    rig.onReading = [&] {
      if (rig.scan.paused && pausedOn == 0) {
        pausedOn = rig.radio.radio.tuning.frequency;
        tunesBefore = rig.tunes.size();
      }
    };
    rig.keyAfter(0.3, ' ');
    rig.keyAfter(1, c.key);
    rig.keyAfter(1, ' ');
    rig.endAfter(20);
    runRange(rig);
    ASSERT_GT(pausedOn, 0);
    ASSERT_GT(rig.tunes.size(), tunesBefore + 12);
    EXPECT_TRUE(near(rig.tunes[tunesBefore], pausedOn + c.shift))
        << rig.tunes[tunesBefore];
    EXPECT_NEAR(rig.scan.duplexShift, c.shift, 1e-9);
    // Several passes, all on the moved range's steps.
    for (size_t i = tunesBefore; i < rig.tunes.size(); ++i) {
      double f = rig.tunes[i] - c.shift;
      double steps = (f - 146.0) / 0.025;
      ASSERT_TRUE(near(steps, std::round(steps))) << rig.tunes[i];
      ASSERT_GE(f, 146.0 - 1e-9) << rig.tunes[i];
      ASSERT_LE(f, 146.125 + 1e-9) << rig.tunes[i];
    }
    EXPECT_GT(rig.scan.passCount, 2);
  }
}

TEST(ScanKeys, DuplexKeyAgainSwitchesItOffAndWithoutAnOffsetSaysWhy) {
  ScanRig rig;
  rig.range(146.0, 146.1, 0.025);
  rig.radio.config.bandOffsets[bandIndexOf(146.0)] = "";
  rig.scan.paused = true;
  rig.scan.currentFrequency = 146.05;
  auto screen = [&] {
    std::string all;
    for (int r = 1; r <= 25; ++r) {
      all += rig.radio.rig.text(r, 1, 80) + "\n";
    }
    return all;
  };
  handleScanKey(rig.env, '+');
  EXPECT_EQ(rig.scan.duplexShift, 0);
  EXPECT_NE(screen().find("No duplex OFFSET for this band"), std::string::npos);
  rig.radio.config.bandOffsets[bandIndexOf(146.0)] = ".6";
  rig.scan.stepBase = 146.0;
  rig.scan.rangeStep = 2;
  placeOnStep(rig.scan);
  handleScanKey(rig.env, '+');
  EXPECT_NEAR(rig.scan.currentFrequency, 146.65, 1e-9);
  EXPECT_NE(screen().find(" DUPLEX +.6 "), std::string::npos);
  handleScanKey(rig.env, 'O');
  EXPECT_EQ(rig.scan.duplexShift, 0);
  EXPECT_NEAR(rig.scan.currentFrequency, 146.05, 1e-9);
  EXPECT_TRUE(near(rig.tunes.back(), 146.05));
  // Not while scanning.
  rig.scan.paused = false;
  handleScanKey(rig.env, '-');
  EXPECT_EQ(rig.scan.duplexShift, 0);
  // The single-frequency screen listens to one frequency: it moves alone.
  rig.scan.singleFrequency = true;
  rig.scan.currentFrequency = 146.52;
  handleScanKey(rig.env, '-');
  EXPECT_NEAR(rig.scan.currentFrequency, 145.92, 1e-9);
  EXPECT_TRUE(near(rig.tunes.back(), 145.92));
  handleScanKey(rig.env, '-');
  EXPECT_NEAR(rig.scan.currentFrequency, 146.52, 1e-9);
}

TEST(RangeScan, UnpluggedRadioShowsTheDeviceMessageAndEnterRetries) {
  struct Case {
    int key;
    bool leaves;
  } cases[] = {{key::kEnter, false}, {key::kEsc, true}};
  for (const Case& c : cases) {
    ScanRig rig;
    rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
    rig.range(146.0, 147.0, 0.0125);
    prepareRangeScan(rig.env);
    FakeSerialPort* port = rig.radio.port;
    // The adapter is pulled now and is back two seconds later; the message
    // waits for the user's key at three.
    double back = rig.radio.rig.clock.now() + 2;
    port->writeErrno = ENXIO;
    port->linesAt = [port, back](double now) {
      if (now >= back) {
        port->writeErrno = 0;
      }
      ModemLines m;
      m.present = false;
      return m;
    };
    size_t tunesBefore = rig.tunes.size();
    int bells = rig.radio.rig.console.bells();
    double start = rig.mono();
    rig.keyAfter(3, c.key);
    rig.endAfter(0.5);
    bool leftForMenu = false;
    try {
      runRangeScan(rig.env);
    } catch (const ScriptExhausted&) {
    } catch (const RestartRequest&) {
      leftForMenu = true;
    }
    SCOPED_TRACE(c.key);
    EXPECT_EQ(leftForMenu, c.leaves);
    // One alarm and the message box's beep.
    EXPECT_EQ(rig.radio.rig.console.bells(), bells + 2);
    EXPECT_GE(rig.mono() - start, 3.0);
    if (!c.leaves) {
      EXPECT_GT(rig.tunes.size(), tunesBefore + 10);  // scanning again
    } else {
      EXPECT_EQ(rig.tunes.size(), tunesBefore);
    }
  }
}

TEST(ScanStates, APausedScanWaitsInTheKeyPoll) {
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  rig.range(146.0, 147.0, 0.0125);
  rig.keyAfter(0.1, ' ');
  rig.endAfter(600);
  int presentsBefore = rig.radio.rig.console.presents();
  runRange(rig);
  EXPECT_TRUE(rig.scan.paused);
  EXPECT_GE(rig.mono(), 1000 + 600);
  // Ten minutes paused on a channel that is never listened to: the loop
  // sleeps in the key poll and wakes about once a second.
  EXPECT_LT(rig.radio.rig.console.presents() - presentsBefore, 600 * 3);
}

TEST(RangeScan, EchoesNobodyReadsAreDroppedBeforeEachTune) {
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  FakeSerialPort* port = rig.radio.port;
  auto tuneRecorder = port->onWrite;
  // The bus carries every frame back, as a CI-V line does.
  port->onWrite = [tuneRecorder](FakeSerialPort& p, std::string_view bytes) {
    tuneRecorder(p, bytes);
    p.deliver(bytes);
  };
  rig.range(146.0, 147.0, 0.0125);
  rig.endAfter(12);  // 25 ms a frame on the line
  runRange(rig);
  EXPECT_GT(rig.tunes.size(), 400u);
  EXPECT_LE(port->bytesWaiting(), 11u);
}

// A pass in which every channel is passed over (bypassed, or a birdie
// under lockout) still reads the keys and waits between passes.
TEST(RangeScan, APassOfChannelsPassedOverStillReadsKeysAndWaits) {
  for (bool birdies : {false, true}) {
    SCOPED_TRACE(birdies ? "birdie lockout" : "bypass list");
    ScanRig rig;
    if (birdies) {
      rig.bypass.entries[29] = "1";
      for (int step = 0; step <= 6; ++step) {
        rig.spectrum.birdieFlags[static_cast<size_t>(step)] = 1;
      }
    } else {
      rig.bypass.entries[1] = "0146.00000";
      rig.bypass.entries[32] = "1";
      rig.bypass.entries[34] = "1";
      recountBypass(rig.bypass);
    }
    rig.range(146.0, 146.05, 0.0125);
    rig.keyAfter(5, key::kEsc);
    rig.endAfter(1);
    int presents = rig.radio.rig.console.presents();
    double start = rig.mono();
    runRange(rig);
    EXPECT_TRUE(rig.scan.leaveRequested) << "Esc was read";
    EXPECT_GE(rig.mono() - start, 5.0);
    EXPECT_TRUE(rig.readings.empty());
    // Five seconds waited in the key poll, a few wakes a second.
    EXPECT_LT(rig.radio.rig.console.presents() - presents, 5 * 20);
  }
}

// Readings that ask no radio (a squelch line, the joystick button) come
// back at once; a held signal is then read a few dozen times a second, not
// as fast as the processor goes, scanning or paused.
TEST(WatchChannel, HoldingASignalFromAPcLineWaitsBetweenReadings) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "scanning");
    ScanRig rig;
    rig.readingSeconds = 0.0001;
    rig.bypass.entries[35] = "1";
    rig.signal = [&](double, int) { return rig.mono() < 1003 ? 'K' : '%'; };
    rig.range(146.0, 147.0, 0.0125);
    rig.keyAfter(2, ' ');
    rig.endAfter(1e6);
    prepareRangeScan(rig.env);
    rig.scan.paused = paused;
    rig.readings.clear();
    watchChannel(rig.env);
    EXPECT_GE(rig.mono(), 1002.0) << "held until the key";
    EXPECT_LT(rig.readings.size(), 2 * 40u);
    EXPECT_GT(rig.readings.size(), 2 * 10u);
  }
}

// A record scan that visits nothing (a time search that matches no stamp,
// or selected records that are all bypassed) waits in the key poll like a
// scan that listens.
TEST(RecordScan, NothingToVisitWaitsInTheKeyPoll) {
  for (bool bypassed : {false, true}) {
    SCOPED_TRACE(bypassed ? "all bypassed" : "time search");
    ScanRig rig;
    FrequencyFile& f = rig.files.file;
    const char* freqs[] = {"0162.55000", "0162.40000", "0162.47500"};
    for (int i = 0; i < 3; ++i) {
      FrequencyRecord& r = f.record(i + 1);
      r.frequency = freqs[i];
      r.description = "NOAA WX";
      r.stamp = " 8:00AM12-16";
      r.selected = 1;
    }
    f.recordCount = 3;
    if (bypassed) {
      // 100 kHz blocks: 162.5 and 162.4 cover all three.
      rig.bypass.entries[1] = "0162.50000";
      rig.bypass.entries[2] = "0162.40000";
      rig.bypass.entries[32] = "1";
      rig.bypass.entries[34] = "1";
      recountBypass(rig.bypass);
    } else {
      f.searchText = "ZZZ";
      rig.scan.searchActive = true;
      rig.scan.stampSearch = true;
      rig.scan.searchTimeText = "";
    }
    rig.keyAfter(10, key::kEsc);
    rig.endAfter(1);
    runRecords(rig);
    EXPECT_TRUE(rig.scan.leaveRequested) << "Esc was read";
    EXPECT_GE(rig.mono(), 1010.0);
    EXPECT_TRUE(rig.readings.empty());
    // A round of three records each quarter second.
    EXPECT_LT(rig.scan.visitCount, 2 * 10 * 4 * 3);
  }
}

// The stored squelch delay and continue-after time are held to what the
// special-functions screen can store: a squelch delay of 1e9 seconds holds
// a channel at most 99.9 s, and the hit is logged.
TEST(WatchChannel, StoredTimesOutOfRangeAreHeldToTheScreensLimits) {
  struct Case {
    int entry;
    const char* stored;
    double heldAtMost;
  } cases[] = {{35, "1e9", 99.9}, {31, "1e9", 999.999}, {35, "-4", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + " " + c.stored);
    ScanRig rig;
    rig.endAfter(1e6);
    rig.bypass.entries[static_cast<size_t>(c.entry)] = c.stored;
    double confirmed = -1;
    rig.signal = [&](double, int reading) {
      if (reading == 5 && confirmed < 0) {
        confirmed = rig.mono();
      }
      // A carrier that drops after six readings (squelch delay), or one
      // that never drops (continue-after).
      return c.entry == 31 || reading <= 6 ? 'H' : '%';
    };
    rig.range(146.0, 147.0, 0.0125);
    prepareRangeScan(rig.env);
    watchChannel(rig.env);
    EXPECT_EQ(rig.scan.hitsLogged, 1);
    EXPECT_LT(rig.mono() - confirmed, c.heldAtMost + 1.0);
  }
}

// "M" logs the channel as a hit of level 3, whatever was heard last; a hit
// that logs nothing is counted for its step but charged to no record.
TEST(ScanTallies, HandLogsCountLevelThreeAndUnloggedHitsNoRecord) {
  ScanRig rig;
  rig.display.spectrumTallyInUse = true;
  FrequencyFile& f = rig.files.file;
  f.record(1).frequency = "0146.00000";
  f.recordCount = 1;
  rig.log.logMode = logmode::kAutoDupeFrequency;
  rig.range(146.0, 146.05, 0.0125);
  rig.endAfter(1e6);
  prepareRangeScan(rig.env);
  rig.scan.signalLevel = 12;  // heard on another channel before
  handleScanKey(rig.env, 'M');
  EXPECT_EQ(f.tallyTable[1][kHitCountRow], 1);
  EXPECT_EQ(f.tallyTable[1][1], 3);
  EXPECT_EQ(f.tallyTable[1][kLastSignalRow], 3);
  EXPECT_EQ(rig.spectrum.spectrumTable[0].stepLevel, 3);

  // Logging off: a hit on step 1 counts for the step, not for slot 0.
  rig.log.logMode = logmode::kOff;
  rig.signal = busyOnce(rig, {146.0125});
  manualStep(rig.env, 1);
  watchChannel(rig.env);
  EXPECT_EQ(rig.scan.hitsCounted, 2);
  EXPECT_EQ(rig.spectrum.spectrumTable[1].stepHits, 1);
  EXPECT_EQ(f.tallyTable[0][kHitCountRow], 0) << "the template slot";
  EXPECT_EQ(f.tallyTable[1][kHitCountRow], 1);
}

TEST(Soak, HoursOfScanningKeepMemoryAndStackFlat) {
  ScanRig rig;
  rig.bypass.entries[35] = "1";
  // Every 40th channel carries a three-second signal once a minute.
  rig.signal = [&](double mhz, int) {
    long ch = std::lround((mhz - 440.0) / 0.0125);
    double t = std::fmod(rig.mono(), 60.0);
    return ch % 40 == 0 && t < 3.0 ? 'M' : '%';
  };
  rig.range(440.0, 450.0, 0.0125);
  rig.scan.quietReadsRequired = 2;
  uintptr_t deepest = UINTPTR_MAX;
  uintptr_t deepestLate = UINTPTR_MAX;
  size_t heapAtHour = 0;
  double start = rig.mono();
  rig.onReading = [&] {
    int marker = 0;
    auto here = reinterpret_cast<uintptr_t>(&marker);
    double hours = (rig.mono() - start) / 3600;
    if (hours < 1) {
      deepest = std::min(deepest, here);
    } else {
      if (heapAtHour == 0) {
        heapAtHour = mallinfo2().uordblks;
      }
      deepestLate = std::min(deepestLate, here);
    }
  };
  rig.keyAfter(4 * 3600, key::kEsc);
  rig.endAfter(1);
  runRange(rig);
  size_t heapAtEnd = mallinfo2().uordblks;
  EXPECT_GE(rig.mono() - start, 4 * 3600);
  EXPECT_GT(rig.scan.hitsLogged, 100);
  // The watch vectors of the rig grow by design; allow them, nothing else.
  size_t rigGrowth = (rig.readings.size() + rig.tunes.size()) * sizeof(double);
  EXPECT_LT(heapAtEnd, heapAtHour + rigGrowth + 64 * 1024);
  EXPECT_LE(deepest - deepestLate, 512u) << "stack deeper later in the run";
}

}  // namespace
}  // namespace tb
