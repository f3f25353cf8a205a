/*
 * Checks the spectrum display, its tallies and printout, and the hit-history chart by reading
 * characters back from the shell's screen or a fake printer. SpectrumRig owns the shell, tallies,
 * file and display state, and ctx() hands out contexts that refer to them, so a test can call the
 * code and then look at the rig. Keys are queued before the call that reads them. The count, key
 * and erase tables build a fresh rig per case, while the scroll script runs on one.
 */
#include "scan/spectrum.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "files/tally_file.h"
#include "scan/hit_history.h"
#include "shell/format.h"
#include "shell/test_support.h"

namespace tb {
namespace {

using testing::ShellRig;

const std::string kBar(1, static_cast<char>(178));

// The display on a shell, over a range of `steps` increments of 0.01 MHz
// from 100 MHz.
struct SpectrumRig {
  explicit SpectrumRig(int steps = 200) : high(100 + steps * 0.01) {
    display.spectrumTallyInUse = true;
  }
  // Tallies, file, display, pass counter and panel flag are bound by reference, so contexts made
  // at different times share them. The range and lockout are copied, so lockout must be set before
  // the context is made.
  SpectrumContext ctx() {
    return SpectrumContext{rig.shell, tally, file,      display, 100.0,  high,
                           0.01,      ".01", passCount, keypad,  lockout};
  }
  /// One pass over the range: the cursor follows, busy steps are heard
  /// and counted as the scan does on a confirmed reading.
  void scanPass(const std::map<int, int>& busy, int steps) {
    for (int s = 0; s <= steps; ++s) {
      auto c = ctx();
      moveSpectrumCursor(c, s);
      auto it = busy.find(s);
      if (it != busy.end()) {
        // The first update draws the column as active, the last one in the normal colour. The last
        // also runs after countHit, so in the hits view it shows the new count.
        updateSpectrumCell(c, s, it->second, true);
        countHit(c, 0, s, it->second);
        updateSpectrumCell(c, s, it->second);
      }
    }
  }
  /// The chart column of a step as text from the top row down ("#" bar,
  /// "X" birdie, "." blank).
  std::string column(int col) const {
    std::string out;
    for (int row = 9; row <= 19; ++row) {
      uint8_t ch = rig.shell.screen.at(row, col).ch;
      out += ch == 178 ? '#' : ch == 'X' ? 'X' : ch == ' ' ? '.' : '?';
    }
    return out;
  }
  static std::string bars(int height) {
    return std::string(static_cast<size_t>(11 - height), '.') +
           std::string(static_cast<size_t>(height), '#');
  }
  ShellRig rig;
  SpectrumTally tally;
  FrequencyFile file;
  SpectrumDisplay display;
  double high;
  long passCount = 1;
  bool keypad = false;
  bool lockout = false;
};

struct CountCase {
  const char* name;
  int recordCount;
  int record;
  int stepIndex;
  int hitsBefore;
  int slot;  // the tally slot that should have counted (-1 none)
  int hitsAfter;
};

// Covers the slot choice and the limit. With three records, record 2 is counted and stops at 75;
// with none, the given record 2 is ignored and step 40 picks the slot. Step 5000 lies past the
// record table, so only the step tally counts it.
TEST(CountHitTest, RecordsCountTheirFirst75HitsAndEmptyFilesCountBySteps) {
  const CountCase cases[] = {
      {"record", 3, 2, 40, 0, 2, 1},
      {"74th to 75th", 3, 2, 40, 74, 2, 75},
      {"full record", 3, 2, 40, 75, 2, 75},
      {"empty file", 0, 2, 40, 10, 40, 11},
      {"step beyond the record table", 0, 0, 5000, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SpectrumRig r;
    r.file.recordCount = c.recordCount;
    if (c.slot >= 0) {
      r.file.tallyTable[c.slot][kHitCountRow] =
          static_cast<uint8_t>(c.hitsBefore);
      // A last signal of 3 differs from the 9 being logged, which shows whether the slot was
      // written.
      r.file.tallyTable[c.slot][kLastSignalRow] = 3;
    }
    auto ctx = r.ctx();
    countHit(ctx, c.record, c.stepIndex, 9);
    EXPECT_EQ(r.file.tallyChanged, 1) << c.name;
    EXPECT_EQ(r.tally.spectrumTable[c.stepIndex], (StepTally{9, 1})) << c.name;
    if (c.slot < 0) {
      continue;
    }
    const RecordTally& t = r.file.tallyTable[c.slot];
    EXPECT_EQ(t[kHitCountRow], c.hitsAfter) << c.name;
    bool counted = c.hitsAfter > c.hitsBefore;
    EXPECT_EQ(t[kLastSignalRow], counted ? 9 : 3) << c.name;
    if (counted) {
      EXPECT_EQ(t[c.hitsAfter], 9) << c.name;
    }
  }
}

TEST(CountHitTest, WithoutARangeScanOnlyTheRecordCounts) {
  SpectrumRig r;
  r.display.spectrumTallyInUse = false;
  r.file.recordCount = 1;
  auto ctx = r.ctx();
  countHit(ctx, 1, 4, 7);
  updateSpectrumCell(ctx, 4, 7);
  EXPECT_EQ(r.tally.spectrumTable[4], StepTally{});
  EXPECT_EQ(r.file.tallyTable[1][kHitCountRow], 1);
}

// Runs one pass over 200 steps, then checks the window it ended on, the first window in both
// views, and the closing of the display. Steps map to columns as step - windowStart + 5, so step
// 150 is in column 15 of the window at 140, and step 10 is in column 15 of the window at 0.
TEST(SpectrumScreenTest, TwoHundredStepsWithThreeBusyChannelsInBothViews) {
  SpectrumRig r;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  EXPECT_TRUE(r.keypad);
  r.scanPass({{10, 12}, {50, 5}, {150, 16}}, 200);
  // The cursor has taken the window along to the last steps.
  EXPECT_EQ(r.display.windowStart, 140);
  EXPECT_EQ(r.column(150 - 140 + 5), SpectrumRig::bars(11));
  EXPECT_EQ(r.rig.shell.screen.at(20, 200 - 140 + 5).ch, 23);
  EXPECT_EQ(r.rig.text(21, 4, 9), "101.40000");

  scrollSpectrum(ctx, spectrum_key::kFirst);
  EXPECT_EQ(r.column(15), SpectrumRig::bars(11));  // level 12: all 11 rows
  EXPECT_EQ(r.column(55), SpectrumRig::bars(5));
  for (int col : {5, 14, 16, 54, 56, 76}) {
    EXPECT_EQ(r.column(col), SpectrumRig::bars(0)) << col;
  }
  EXPECT_EQ(r.rig.text(21, 4, 9), "100.00000");
  EXPECT_EQ(r.rig.text(21, 18, 9), "100.17000");
  EXPECT_EQ(r.rig.text(21, 36, 9), "100.35000");
  EXPECT_EQ(r.rig.text(21, 54, 9), "100.53000");
  EXPECT_EQ(r.rig.text(21, 69, 9), "100.70000");
  int t = spectrumTitleColumn(ctx);
  EXPECT_EQ(r.rig.text(8, t, 31), "Spectrum Analysis-Signal Level ");
  EXPECT_NE(r.rig.shell.screen.rowText(8).find("\xDB .01 Incr. \xDB Pass # 1 "),
            std::string::npos);
  EXPECT_EQ(r.rig.text(11, 77, 1) + r.rig.text(16, 77, 1), "SL");

  switchSpectrumView(ctx);
  // Each busy step was counted once in the pass, so at scale 1 its bar is one row whatever its
  // level was.
  EXPECT_EQ(r.column(15), SpectrumRig::bars(1));
  EXPECT_EQ(r.column(55), SpectrumRig::bars(1));
  EXPECT_EQ(r.rig.text(8, t, 31), "Spectrum Analysis-No. of Hits  ");
  EXPECT_EQ(r.rig.text(12, 77, 1) + r.rig.text(15, 77, 1), "HS");

  // Off again: the screen under the window and the panel flag come back.
  toggleSpectrum(ctx);
  EXPECT_FALSE(r.keypad);
  EXPECT_EQ(r.column(15), "...........");
  EXPECT_EQ(r.rig.text(21, 4, 9), "         ");
}

// Three updates run with 25 hits: 25 / 1 and 25 / 2 = 12 exceed 10 and raise the scale, 25 / 3 = 8
// does not. The bar is then 8 rows and the title shows the count with *3.
TEST(SpectrumScreenTest, BusyHitsRaiseTheScaleOncePerUpdate) {
  SpectrumRig r;
  r.display.spectrumView = 1;
  r.tally.spectrumTable[3].stepHits = 25;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  updateSpectrumCell(ctx, 3, 4);
  EXPECT_EQ(r.display.hitsScale, 2);
  updateSpectrumCell(ctx, 3, 4);
  EXPECT_EQ(r.display.hitsScale, 3);
  updateSpectrumCell(ctx, 3, 4);
  EXPECT_EQ(r.display.hitsScale, 3);
  EXPECT_EQ(r.column(8), SpectrumRig::bars(8));
  int t = spectrumTitleColumn(ctx);
  EXPECT_EQ(r.rig.text(8, t + 31, 8), " 25  *3 ");
}

// Steps 6 and 7 get the same level but only step 6 is flagged, so columns 11 and 12 differ in
// nothing but the character.
TEST(SpectrumScreenTest, BirdieStepsAreDrawnAsXWhileLockoutIsOn) {
  SpectrumRig r;
  r.lockout = true;
  r.tally.birdieFlags[6] = 1;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  updateSpectrumCell(ctx, 6, 3);
  updateSpectrumCell(ctx, 7, 3);
  EXPECT_EQ(r.column(11), "........XXX");
  EXPECT_EQ(r.column(12), SpectrumRig::bars(3));
}

struct ScrollCase {
  int key;
  int windowStart;
  bool moved;
};

// Each row starts from the window the previous one left. The third Shift-F1 would need step 210 in
// a 200-step range and reports false. Del at the first window stays at 0 and still reports true.
TEST(SpectrumScrollTest, TwoHundredStepsScrollInWindowsOfSeventy) {
  const ScrollCase script[] = {
      {spectrum_key::kNext, 70, true},   {spectrum_key::kNext, 140, true},
      {spectrum_key::kNext, 140, false}, {spectrum_key::kFirst, 0, true},
      {spectrum_key::kLast, 140, true},  {spectrum_key::kBack, 70, true},
      {spectrum_key::kBack, 0, true},    {spectrum_key::kBack, 0, true},
  };
  SpectrumRig r;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  for (const auto& step : script) {
    EXPECT_EQ(scrollSpectrum(ctx, step.key), step.moved) << step.key;
    EXPECT_EQ(r.display.windowStart, step.windowStart) << step.key;
    EXPECT_EQ(r.rig.text(21, 4, 9),
              formatFrequency(numberText(100 + step.windowStart * 0.01), true));
  }
}

// It takes 85 scrolls of 70 to reach 5950, and a further one would start at 6020, past step 6000.
// The right-hand label still names step 6020, 160.20000, because labels are not cut off at the
// upper limit.
TEST(SpectrumScrollTest, TheEndOfASixThousandStepRange) {
  SpectrumRig r(6000);
  r.tally.spectrumTable[5999].stepLevel = 4;
  r.tally.spectrumTable[6000].stepLevel = 16;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  scrollSpectrum(ctx, spectrum_key::kLast);
  EXPECT_EQ(r.display.windowStart, 5950);
  EXPECT_EQ(r.rig.text(21, 4, 9), "159.50000");
  EXPECT_EQ(r.rig.text(21, 69, 9), "160.20000");
  EXPECT_EQ(r.column(5999 - 5950 + 5), SpectrumRig::bars(4));
  EXPECT_EQ(r.column(6000 - 5950 + 5), SpectrumRig::bars(11));
  EXPECT_EQ(r.column(6001 - 5950 + 5), SpectrumRig::bars(0));
  EXPECT_FALSE(scrollSpectrum(ctx, spectrum_key::kNext));
  // A scan pass drives the window there step by step, then back to 0.
  scrollSpectrum(ctx, spectrum_key::kFirst);
  r.scanPass({}, 6000);
  EXPECT_EQ(r.display.windowStart, 5950);

  // A step behind the window does not move it; the end of the pass does.
  moveSpectrumCursor(ctx, 0);
  EXPECT_EQ(r.display.windowStart, 5950);
  endSpectrumPass(ctx);
  moveSpectrumCursor(ctx, 0);
  EXPECT_EQ(r.display.windowStart, 0);
  EXPECT_EQ(r.rig.shell.screen.at(20, 5).ch, 23);
}

struct KeyCase {
  int key;
  bool shownBefore;
  bool handled;
  bool shownAfter;
  int view;
  int windowStart;
};

// Backspace and Shift-F1 appear with the display both open and closed: closed, they are refused
// and leave view and window untouched.
TEST(SpectrumKeysTest, TheDisplayTakesItsKeysOnlyWhileShown) {
  const KeyCase cases[] = {
      {'A', false, true, true, 0, 0},
      {'A', true, true, false, 0, 0},
      {19, true, true, true, 1, 0},
      {8, true, true, true, 1, 0},
      {8, false, false, false, 0, 0},
      {spectrum_key::kNext, true, true, true, 0, 70},
      {spectrum_key::kNext, false, false, false, 0, 0},
      {spectrum_key::kLast, true, true, true, 0, 140},
      {'B', true, false, true, 0, 0},
  };
  for (const auto& c : cases) {
    SpectrumRig r;
    ErrorState errors;
    auto ctx = r.ctx();
    if (c.shownBefore) {
      toggleSpectrum(ctx);
    }
    EXPECT_EQ(handleSpectrumKey(ctx, c.key, errors, nullptr), c.handled)
        << c.key;
    EXPECT_EQ(r.display.spectrumShown, c.shownAfter) << c.key;
    EXPECT_EQ(r.display.spectrumView, c.view) << c.key;
    EXPECT_EQ(r.display.windowStart, c.windowStart) << c.key;
  }
}

struct EraseCase {
  bool defaultNo;
  char key;
  bool erased;
  bool historyPending;
};

// historyPending is true only for the default-yes question, whose erase also clears the record
// tallies and sets the pass counter back from 8 to 1. Y to the default-no question erases the step
// data alone. Enter takes each question's default.
TEST(SpectrumEraseTest, TheAnswerDecidesWhatIsErased) {
  const EraseCase cases[] = {
      {false, 'Y', true, true},   {false, '\r', true, true},
      {false, 'N', false, false}, {true, 'Y', true, false},
      {true, '\r', false, false}, {true, 'N', false, false},
  };
  for (const auto& c : cases) {
    SpectrumRig r;
    r.tally.spectrumTable[80].stepHits = 5;
    r.tally.birdieFlags[9] = 1;
    r.file.tallyTable[1][kHitCountRow] = 4;
    // The window starts at 70 so that its return to 0 shows, which happens even when the erase is
    // refused.
    r.display.windowStart = 70;
    r.passCount = 8;
    r.rig.console.key(c.key);
    auto ctx = r.ctx();
    toggleSpectrum(ctx);
    askEraseSpectrum(ctx, c.defaultNo);
    EXPECT_EQ(r.tally.spectrumTable[80].stepHits == 0, c.erased) << c.key;
    EXPECT_EQ(r.tally.birdieFlags[9] == 0, c.erased) << c.key;
    EXPECT_EQ(r.display.windowStart, 0);
    // The records' tallies go at the redraw that follows the question.
    EXPECT_EQ(r.file.tallyTable[1][kHitCountRow] == 0, c.historyPending);
    EXPECT_EQ(r.passCount, c.historyPending ? 1 : 8);
    EXPECT_FALSE(r.display.historyErasePending);
  }
}

TEST(SpectrumTallyTest, CountsAbove127StayInMemoryAndAreStoredAs127) {
  SpectrumRig r;
  r.display.spectrumView = 1;
  auto ctx = r.ctx();
  for (int i = 0; i < 300; ++i) {
    countHit(ctx, 0, 2, 8);
  }
  EXPECT_EQ(r.tally.spectrumTable[2].stepHits, 300);
  std::istringstream in(encodeTallyFile(r.tally, r.file, 200));
  SpectrumTally loaded;
  FrequencyFile file;
  ASSERT_TRUE(readTallyFile(in, loaded, file));
  EXPECT_EQ(loaded.spectrumTable[2], (StepTally{8, 127}));
  // Loaded back, the hits view scales the stored count.
  SpectrumTally& t = r.tally;
  // Assigning through the reference replaces the tally's contents in place, so ctx keeps drawing
  // from it.
  t = loaded;
  toggleSpectrum(ctx);
  // Eleven updates raise the scale from 1 to 12, where 127 / 12 = 10 no longer exceeds 10, and the
  // twelfth changes nothing. The bar is 10.58 rounded to 11 rows.
  for (int i = 0; i < 12; ++i) {
    updateSpectrumCell(ctx, 2, 8);
  }
  EXPECT_EQ(r.display.hitsScale, 12);
  EXPECT_EQ(r.column(7), SpectrumRig::bars(11));
}

TEST(SpectrumPrintTest, EveryWindowIsPrintedWithItsBarsAndLabels) {
  SpectrumRig r;
  r.tally.spectrumTable[1].stepLevel = 16;
  r.tally.spectrumTable[71].stepLevel = 3;
  ErrorState errors;
  FakePrinter printer;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  // Printing has to begin at the first window and return to this one, so a start other than 0
  // tests both.
  r.display.windowStart = 70;
  printSpectrum(ctx, errors, &printer);
  EXPECT_EQ(r.display.windowStart, 70);
  std::vector<std::string> lines;
  std::istringstream in(printer.output);
  for (std::string line; std::getline(in, line, '\n');) {
    lines.push_back(line);
  }
  // Title, then three charts of 15 bar rows, axis, labels and two blanks,
  // then the closing form feed.
  ASSERT_EQ(lines.size(), 1U + 3 * 19 + 1);
  EXPECT_NE(lines[0].find("Spectrum Analysis-Signal Level "),
            std::string::npos);
  // Step 1 (level 16) fills all 15 rows in position 5; step 71 (level 3)
  // the lowest three in the second chart.
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(lines[row][4], kBar[0]) << row;
    EXPECT_EQ(lines[19 + row][4], row >= 13 ? kBar[0] : ' ') << row;
  }
  EXPECT_EQ(lines[3][1], '+');
  EXPECT_EQ(lines[15][1], '0');
  EXPECT_EQ(lines[17].substr(1, 9), "100.00000");
  EXPECT_EQ(lines[17].substr(70, 9), "100.70000");
  EXPECT_EQ(lines[36].substr(1, 9), "100.70000");
  EXPECT_EQ(lines.back(), "\f");
  EXPECT_EQ(printer.jobsEnded, 1);
}

// Esc is waiting before the first row is built, and text is sent only once a chart is complete, so
// nothing reaches the printer.
TEST(SpectrumPrintTest, EscStopsThePrintout) {
  SpectrumRig r;
  ErrorState errors;
  FakePrinter printer;
  auto ctx = r.ctx();
  toggleSpectrum(ctx);
  r.rig.console.key(27);
  printSpectrum(ctx, errors, &printer);
  EXPECT_EQ(printer.output, "");
}

TEST(HitHistoryTest, AKeyClosesTheChartAndRestoresTheScreen) {
  SpectrumRig r;
  RecordTally& t = r.file.tallyTable[4];
  for (int k = 1; k <= 75; ++k) {
    t[k] = static_cast<uint8_t>(k % 12);
  }
  t[kHitCountRow] = 75;
  r.rig.console.key(' ');
  std::string before = r.rig.shell.screen.rowText(12);
  showHitHistory(r.rig.shell, r.file, 4, "0146.52000");
  EXPECT_EQ(r.rig.shell.screen.rowText(12), before);  // closed again
}

// No key is queued, so the wait for one throws ScriptExhausted and leaves the chart on screen to
// be read. Hit k is in column k + 5 with level k % 12: hit 75 is in column 80 with level 3.
TEST(HitHistoryTest, TheChartShowsEveryHitBeforeTheKey) {
  SpectrumRig r;
  RecordTally& t = r.file.tallyTable[4];
  for (int k = 1; k <= 75; ++k) {
    t[k] = static_cast<uint8_t>(k % 12);
  }
  EXPECT_THROW(showHitHistory(r.rig.shell, r.file, 4, "0146.52000"),
               ScriptExhausted);
  EXPECT_EQ(r.column(6), SpectrumRig::bars(1));    // hit 1
  EXPECT_EQ(r.column(16), SpectrumRig::bars(11));  // hit 11
  EXPECT_EQ(r.column(17), SpectrumRig::bars(0));   // hit 12: level 0
  EXPECT_EQ(r.column(80), SpectrumRig::bars(3));   // hit 75
  EXPECT_EQ(r.rig.text(8, 35, 10), "0146.52000");
  EXPECT_EQ(r.rig.text(21, 22, 11), "17     HITS");
  EXPECT_EQ(r.rig.text(21, 75, 3), "70 ");
}

}  // namespace
}  // namespace tb
