// The spectrum chart, the tallies and the bypass checks as a running scan
// drives them: the scripted radio of the scan rig answers the readings and
// the fake port sees every frequency sent.
#include "scan/scan_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "platform/fake_serial_port.h"
#include "scan/menus_test_support.h"
#include "scan/scan_engine.h"
#include "scan/scan_keys.h"
#include "scan/scan_menus.h"
#include "scan/scan_test_support.h"
#include "scan/spectrum_chart.h"

namespace tb {
namespace {

using testing::ScanRig;

constexpr int kCtrlS = 19;
// PC scan codes of the scroll keys.
constexpr int kScanShiftF1 = 84;
constexpr int kScanShiftF2 = 85;
constexpr int kScanShiftF4 = 87;

void runRange(ScanRig& rig) {
  prepareRangeScan(rig.env);
  try {
    runRangeScan(rig.env);
  } catch (const ScriptExhausted&) {
  }
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-7; }

// A chart column from the top row down: "#" bar, "X" birdie, "." blank.
std::string column(Shell& sh, int col) {
  std::string out;
  for (int row = kChartTopRow; row <= kChartBaseRow; ++row) {
    uint8_t ch = sh.screen.at(row, col).ch;
    out += ch == kBarCell ? '#' : ch == 'X' ? 'X' : ch == ' ' ? '.' : '?';
  }
  return out;
}

std::string bars(int height) {
  return std::string(static_cast<size_t>(11 - height), '.') +
         std::string(static_cast<size_t>(height), '#');
}

// What the chart showed in one view and window, taken while the scan was
// paused on it.
struct Picture {
  std::map<int, std::string> columns;  // by screen column
  std::string firstLabel;
  std::string lastLabel;
  std::string title;
  /// Column of the cursor mark on the axis (0: none).
  int cursorColumn = 0;
};

struct BusyScan {
  // Steps of 10 kHz from 146 MHz; the level each busy step is heard with.
  std::map<int, char> busy = {{20, 'E'}, {90, 'H'}, {170, 'P'}};
  ScanRig rig;
  /// The furthest window the chart moved to while scanning.
  int furthestWindow = 0;
  /// Attributes of the base cell of the busy step 90's column while the
  /// signal was held, and once the scan had moved on.
  std::vector<uint8_t> heldAttrs;
  uint8_t attrAfter = 0;

  explicit BusyScan(double high) {
    rig.range(146.0, high, 0.01);
    // As the range set-up holds it to the tally.
    limitRange(rig.scan.range, rig.radio.radio.radioKind, rig.tallyStepCount);
    rig.signal = [this](double mhz, int reading) {
      int step = static_cast<int>(std::lround((mhz - 146.0) / 0.01));
      auto it = busy.find(step);
      return it != busy.end() && reading <= 6 ? it->second : '%';
    };
  }
  /// Once the scan has passed `step` of pass number `pass`, the keys are
  /// typed (the scan is paused first); every view and window seen while
  /// paused is kept, with the given screen columns.
  std::map<std::pair<int, int>, Picture> pausedPictures(
      long pass, int step, const std::vector<int>& scanCodes,
      const std::vector<int>& columns) {
    std::map<std::pair<int, int>, Picture> seen;
    bool typed = false;
    ScriptedConsole& console = rig.radio.rig.console;
    rig.onReading = [&] {
      if (!typed && rig.scan.passCount >= pass && rig.scan.stepIndex > step) {
        typed = true;
        console.key(' ');
        for (int code : scanCodes) {
          console.pause(1.0);
          if (code < 0) {
            console.key(-code);
          } else {
            console.extended(code);
          }
        }
        rig.endAfter(1.0);
      }
      Shell& sh = rig.sh();
      if (!rig.scan.paused) {
        furthestWindow = std::max(furthestWindow, rig.display.windowStart);
        int col = 90 - rig.display.windowStart + kChartFirstColumn;
        if (rig.scan.stepIndex == 90 && rig.scan.wasActive) {
          heldAttrs.push_back(sh.screen.at(kChartBaseRow, col).attr);
        } else if (rig.scan.stepIndex == 91 && rig.scan.passCount == 0) {
          attrAfter = sh.screen.at(kChartBaseRow, col).attr;
        }
        return;
      }
      Picture p;
      for (int col : columns) {
        p.columns[col] = column(sh, col);
      }
      p.firstLabel = sh.screen.textAt(kChartLabelRow, 4, 9);
      p.lastLabel = sh.screen.textAt(kChartLabelRow, 69, 9);
      p.title = sh.screen.rowText(8);
      for (int col = kChartFirstColumn; col <= kChartLastColumn; ++col) {
        if (sh.screen.at(kChartAxisRow, col).ch == 23) {
          p.cursorColumn = col;
        }
      }
      seen[{rig.display.spectrumView, rig.display.windowStart}] = p;
    };
    rig.keyAfter(0.1, 'A');
    runRange(rig);
    return seen;
  }
};

TEST(ScanSpectrum, ChartOfA200StepScanShowsTheBusyChannelsInBothViews) {
  BusyScan scan(148.0);
  // Paused early in the second pass: step 20 has been heard twice, 90 and
  // 170 once. The chart is walked: first window, Shift-F1, Shift-F2, the
  // hits view (Ctrl-S), its first window.
  auto seen = scan.pausedPictures(
      1, 25, {kScanShiftF4, kScanShiftF1, kScanShiftF2, -kCtrlS, kScanShiftF4},
      {24, 25, 26, 35});
  ASSERT_EQ(seen.size(), 5u);

  const Picture& first = seen.at({0, 0});
  EXPECT_EQ(first.columns.at(25), bars(5));  // step 20 in column 25
  EXPECT_EQ(first.columns.at(24), bars(0));
  EXPECT_EQ(first.columns.at(26), bars(0));
  EXPECT_EQ(first.firstLabel, "146.00000");
  EXPECT_EQ(first.lastLabel, "146.70000");
  EXPECT_NE(first.title.find("Spectrum Analysis-Signal Level"),
            std::string::npos);
  EXPECT_NE(first.title.find("Pass #"), std::string::npos);
  // The cursor marks the step the scan paused on, and the window followed
  // the scan to the end of the range in the first pass.
  EXPECT_EQ(first.cursorColumn, scan.rig.scan.stepIndex + kChartFirstColumn);
  EXPECT_EQ(scan.furthestWindow, 140);
  // While the signal was held its column was black; then the chart's own.
  ASSERT_FALSE(scan.heldAttrs.empty());
  EXPECT_EQ(scan.heldAttrs.back() & 0x0F, 0);
  EXPECT_EQ(scan.attrAfter, scan.rig.sh().boxAttr());
  EXPECT_NE(scan.attrAfter, scan.heldAttrs.back());

  EXPECT_EQ(seen.at({0, 70}).columns.at(25), bars(8));  // step 90
  EXPECT_EQ(seen.at({0, 70}).firstLabel, "146.70000");
  EXPECT_EQ(seen.at({0, 140}).columns.at(35), bars(11));  // step 170, "P"
  EXPECT_EQ(seen.at({0, 140}).firstLabel, "147.40000");

  // Hits: one row per hit at scale 1.
  EXPECT_EQ(seen.at({1, 140}).columns.at(35), bars(1));
  EXPECT_NE(seen.at({1, 140}).title.find("No. of Hits"), std::string::npos);
  EXPECT_EQ(seen.at({1, 0}).columns.at(25), bars(2));
  EXPECT_EQ(seen.at({1, 0}).columns.at(24), bars(0));

  // The tallies behind the picture.
  const auto& table = scan.rig.spectrum.spectrumTable;
  EXPECT_EQ(table[20].stepHits, 2);
  EXPECT_EQ(table[90].stepHits, 1);
  EXPECT_EQ(table[170].stepLevel, 16);
  EXPECT_EQ(table[21].stepHits + table[89].stepHits + table[171].stepHits, 0);
  EXPECT_TRUE(scan.rig.files.file.tallyChanged);
}

TEST(ScanSpectrum, ScrollsToTheLastWindowOfASixThousandStepRange) {
  // 10000 steps asked for; kind 24 keeps 6000 of them.
  BusyScan scan(246.0);
  scan.busy = {{5, 'J'}};
  auto seen = scan.pausedPictures(0, 8, {kScanShiftF2, kScanShiftF1}, {5, 10});
  EXPECT_EQ(scan.rig.tallyStepCount, 6000);
  ASSERT_EQ(seen.count({0, 5950}), 1u);
  // Shift-F1 at the last window reports the end and moves nothing.
  EXPECT_EQ(seen.rbegin()->first.second, 5950);
  const Picture& last = seen.at({0, 5950});
  EXPECT_EQ(last.firstLabel, "205.50000");
  EXPECT_EQ(last.lastLabel, "206.20000");
  EXPECT_EQ(last.columns.at(10), bars(0));  // step 5955: never heard
  // The scanned step is far behind the window: no cursor mark on it.
  for (int col = kChartFirstColumn; col <= kChartLastColumn; ++col) {
    EXPECT_NE(scan.rig.sh().screen.at(kChartAxisRow, col).ch, 23) << col;
  }
  EXPECT_EQ(seen.at({0, 0}).columns.at(10), bars(10));  // step 5, "J"
}

struct BypassCase {
  const char* name;
  const char* entry;
  const char* resolution;
  std::vector<double> skipped;
};

TEST(ScanBypass, BypassedFrequenciesAreNeverSentToTheRadio) {
  const BypassCase cases[] = {
      {"1 kHz", "146.050", "3", {146.05}},
      {"10 kHz", "146.050", "2", {146.05, 146.055}},
      {"100 kHz", "146.1", "1", {146.1}},
  };
  for (const BypassCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanRig rig;
    rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
    rig.range(146.0, 146.1, 0.005);
    rig.bypass.entries[1] = c.entry;
    rig.bypass.entries[32] = c.resolution;
    rig.bypass.entries[34] = "1";  // bypass option on
    recountBypass(rig.bypass);
    rig.endAfter(5.0);
    runRange(rig);
    ASSERT_GT(rig.scan.passCount, 3);
    for (int step = 0; step <= 20; ++step) {
      double f = 146.0 + step * 0.005;
      bool skip = false;
      for (double s : c.skipped) {
        skip = skip || near(s, f);
      }
      int sent = 0;
      for (double t : rig.tunes) {
        sent += near(t, f) ? 1 : 0;
      }
      if (skip) {
        EXPECT_EQ(sent, 0) << f;
      } else {
        EXPECT_GT(sent, 0) << f;
      }
    }
  }
  // The option off: the same entry is tuned like any other.
  ScanRig rig;
  rig.radio.radio.catalogue.detectionMethod[kind::kIcR7100] = 3;
  rig.range(146.0, 146.1, 0.005);
  rig.bypass.entries[1] = "146.050";
  recountBypass(rig.bypass);
  rig.endAfter(2.0);
  runRange(rig);
  bool tuned = false;
  for (double t : rig.tunes) {
    tuned = tuned || near(t, 146.05);
  }
  EXPECT_TRUE(tuned);
  EXPECT_FALSE(rig.radio.radio.hooks.skipFrequency);  // removed at the end
}

TEST(ScanBypass, ACarrierThatOutlastsContinueAfterIsABirdieFromThenOn) {
  struct Case {
    double high;
    int busyStep;
    std::vector<int> stillTuned;
    const char* entry;
  } cases[] = {
      {146.05, 3, {2, 4}, "0146.03000"},
      // Past step 400, where the range's channel counter stops: only the
      // birdie's own step is locked out.
      {151.0, 450, {400, 449, 451, 480}, "0150.50000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busyStep);
    ScanRig rig;
    rig.range(146.0, c.high, 0.01);
    rig.bypass.entries[29] = "1";  // birdie lockout
    rig.bypass.entries[31] = "1";  // continue after 1 s
    const double busy = 146.0 + c.busyStep * 0.01;
    rig.signal = [busy](double mhz, int) {
      return near(mhz, busy) ? 'K' : '%';
    };
    rig.endAfter(c.busyStep > 100 ? 400.0 : 30.0);
    runRange(rig);
    ASSERT_GE(rig.scan.passCount, 3);
    auto sent = [&rig](double f) {
      int n = 0;
      for (double t : rig.tunes) {
        n += near(t, f) ? 1 : 0;
      }
      return n;
    };
    // Heard once until the timer gave up on it, never tuned again.
    EXPECT_EQ(sent(busy), 1);
    for (int step : c.stillTuned) {
      EXPECT_GE(sent(146.0 + step * 0.01), 3) << step;
    }
    EXPECT_EQ(rig.spectrum.birdieFlags[static_cast<size_t>(c.busyStep)], 1);
    EXPECT_EQ(rig.bypass.entries[1], c.entry);
    EXPECT_EQ(rig.scan.hitsCounted, 1);
  }
}

struct RecordHitCase {
  const char* name;
  int scanKind;
  int recordCount;
  int record;
  int hitsBefore;
  int slot;  // the record tally that counts it
  int hitsAfter;
};

TEST(ScanTallies, AHitCountsForItsRecordUpTo75AndForTheRangeStep) {
  const RecordHitCase cases[] = {
      {"record scan, first hit", 1, 3, 2, 0, 2, 1},
      {"record scan, 75th hit", 1, 3, 2, 74, 2, 75},
      {"record scan, full history", 1, 3, 2, 75, 2, 75},
      {"range scan, empty file: the step's slot", 2, 0, 0, 0, 40, 1},
  };
  for (const RecordHitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanRig rig;
    rig.scan.scanKind = c.scanKind;
    rig.display.spectrumTallyInUse = c.scanKind == 2;
    rig.files.file.recordCount = c.recordCount;
    rig.scan.stepIndex = 40;
    rig.scan.signalLevel = 9;
    RecordTally& t = rig.files.file.tallyTable[static_cast<size_t>(c.slot)];
    t[kHitCountRow] = static_cast<uint8_t>(c.hitsBefore);
    for (int k = 1; k <= c.hitsBefore; ++k) {
      t[static_cast<size_t>(k)] = 4;
    }
    countHit(rig.env, c.record);
    EXPECT_EQ(t[kHitCountRow], c.hitsAfter);
    if (c.hitsAfter > c.hitsBefore) {
      EXPECT_EQ(t[static_cast<size_t>(c.hitsAfter)], 9);
      EXPECT_EQ(t[kLastSignalRow], 9);
    } else {
      EXPECT_EQ(t[kLastSignalRow], 0);
    }
    // Only a range scan's step tally counts.
    EXPECT_EQ(rig.spectrum.spectrumTable[40].stepHits, c.scanKind == 2 ? 1 : 0);
    EXPECT_TRUE(rig.files.file.tallyChanged);
  }
}

TEST(ScanKeys, FOpensSpecialFunctionsAndZChangesTheMethodTheScanUses) {
  ScanRig rig;
  rig.range(146.0, 147.0, 0.0125);
  int before = rig.radio.radio.detectionMethod;
  rig.keyAfter(0.5, 'F');
  rig.keyAfter(0.2, 'Z');
  rig.keyAfter(0.2, 27);  // leaves the special functions
  rig.endAfter(0.5);
  runRange(rig);
  EXPECT_EQ(rig.radio.radio.detectionMethod, (before + 1) % 6);
  EXPECT_EQ(rig.radio.radio.catalogue.detection(kind::kIcR7100),
            (before + 1) % 6);
  // The window's panel came back; the scan went on.
  EXPECT_GT(rig.readings.size(), 20u);
  EXPECT_EQ(rig.sh().screen.rowText(2).find("Special Functions"),
            std::string::npos);
}

struct EraseCase {
  const char* name;
  int kind;
  bool bankScan;
  const char* answer;  // nullptr: no question is asked
  bool erased;
};

TEST(RangeSetUp, AsksWhetherToEraseTheSpectrumForTalliedRadios) {
  const EraseCase cases[] = {
      {"IC-R7100, Enter", kind::kIcR7100, false, "\r", true},
      {"IC-R7100, N", kind::kIcR7100, false, "n", false},
      {"kind 7 keeps no step tally", 7, false, nullptr, false},
      {"banks are scanned", kind::kIcR7100, true, nullptr, false},
  };
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MenuRig r;
    r.radio.radioKind = c.kind;
    r.config.radioKind = c.kind;
    r.radio.link.comPorts.com1 = "/dev/fake1";
    r.radio.link.makePort = [&r] {
      auto p = std::make_unique<FakeSerialPort>(r.rig.clock);
      p->lines.present = false;
      return std::unique_ptr<SerialPort>(std::move(p));
    };
    SpectrumDisplay display;
    display.windowStart = 140;
    r.spectrum.spectrumTable[5].stepHits = 3;
    r.spectrum.birdieFlags[5] = 1;
    r.scan.bankScan = c.bankScan;
    r.banks[1] = ScanBank{"BANK ONE", "146.", "147.", 16, ".01", 1};
    auto ctx = r.context();
    ctx.spectrumDisplay = &display;
    ctx.runRangeScan = [] { return MenuEntry::kRestart; };
    if (!c.bankScan) {
      r.rig.console.type("146\r147\r.01\r1");
    }
    if (c.answer != nullptr) {
      r.rig.console.type(c.answer);
    }
    setUpRangeScan(ctx);
    EXPECT_EQ(r.rig.console.pending(), 0u);
    EXPECT_EQ(r.spectrum.spectrumTable[5].stepHits, c.erased ? 0 : 3);
    EXPECT_EQ(r.spectrum.birdieFlags[5], c.erased ? 0 : 1);
    EXPECT_EQ(display.historyErasePending, c.erased);
    EXPECT_EQ(display.windowStart, c.answer != nullptr ? 0 : 140);
  }
}

// The title shows the value of the step last heard in the view shown (its
// hits after Backspace); Up and Down move the cursor, and while paused the
// title follows the step tuned by hand.
TEST(ScanSpectrum, TitleValueFollowsTheViewAndTheCursorFollowsTheArrows) {
  ScanRig rig;
  rig.range(146.0, 147.0, 0.0125);
  rig.endAfter(1e6);
  prepareRangeScan(rig.env);
  for (int i = 0; i < 3; ++i) {
    manualStep(rig.env, 1);
  }
  handleRangeKey(rig.env, 'A');
  ASSERT_TRUE(rig.display.spectrumShown);
  auto title = [&] {
    auto c = scanSpectrum(rig.env);
    return rig.radio.rig.text(8, spectrumTitleColumn(*c) + 31, 4);
  };
  rig.spectrum.spectrumTable[3].stepHits = 2;
  rig.spectrum.spectrumTable[5].stepLevel = 7;
  rig.spectrum.spectrumTable[5].stepHits = 4;
  rig.scan.signalLevel = 9;
  spectrumReading(rig.env, false);
  EXPECT_EQ(title(), " 9  ");
  handleScanKey(rig.env, key::kBackspace);
  handleRangeKey(rig.env, key::kBackspace);
  EXPECT_EQ(title(), " 2  ") << "hits of step 3";

  handleScanKey(rig.env, ' ');
  ASSERT_TRUE(rig.scan.paused);
  for (int i = 0; i < 2; ++i) {
    handleRangeKey(rig.env, key::kUp);
  }
  EXPECT_EQ(rig.scan.stepIndex, 5);
  EXPECT_EQ(rig.sh().screen.at(kChartAxisRow, 5 + kChartFirstColumn).ch, 23)
      << "the cursor mark under step 5";
  EXPECT_EQ(title(), " 4  ");
  handleRangeKey(rig.env, key::kDown);
  EXPECT_EQ(rig.sh().screen.at(kChartAxisRow, 4 + kChartFirstColumn).ch, 23);
  EXPECT_EQ(title(), "    ") << "step 4 was never heard";
}

// "L" on radio kinds 6 and 31 asks whether to erase the step tally in use,
// where only "Y" erases; other kinds are not asked.
TEST(ScanKeys, LogModeOnKindsSixAndThirtyOneOffersToEraseTheSpectrum) {
  struct Case {
    int kind;
    const char* keys;
    bool erased;
  } cases[] = {
      {6, "0Y", true}, {31, "0n", false}, {kind::kIcR7100, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ScanRig rig(c.kind);
    rig.display.spectrumTallyInUse = true;
    rig.spectrum.spectrumTable[5].stepHits = 3;
    rig.radio.rig.console.type(c.keys);
    handleScanKey(rig.env, 'L');
    EXPECT_EQ(rig.radio.rig.console.pending(), 0u);
    EXPECT_EQ(rig.spectrum.spectrumTable[5].stepHits, c.erased ? 0 : 3);
    EXPECT_EQ(rig.log.logMode, 0);
  }
}

}  // namespace
}  // namespace tb
