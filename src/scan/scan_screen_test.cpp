#include "scan/scan_screen.h"

#include <gtest/gtest.h>

#include "radio/function_keypad.h"
#include "scan/scan_keys.h"
#include "scan/scan_test_support.h"
#include "shell/clock_display.h"
#include "shell/keys.h"

namespace tb {
namespace {

using testing::ScanRig;

TEST(SignalBar, LevelFillsThreeColumnsAStepBehindTheHeldTime) {
  struct Case {
    int level;
    std::string shown;
  } cases[] = {
      {9, "[0:2.5]--3--4--5--6--7--8--"},
      {16, "[0:2.5]--3--4--5--6--7--8--9--10--20--30--40-"},
      {15, "[0:2.5]--3--4--5--6--7--8--9--10--20--30--40-"},
      {1, "[0:"},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    rig.scan.activityStart = rig.mono() - 2.5;
    drawScanScreen(rig.env);
    drawSignalBar(rig.env, c.level);
    SCOPED_TRACE(c.level);
    EXPECT_EQ(rig.radio.rig.text(10, 19, static_cast<int>(c.shown.size())),
              c.shown);
    // The rest of the row up to column 64 is blank.
    int end = 19 + static_cast<int>(c.shown.size());
    EXPECT_EQ(rig.radio.rig.text(10, end, 65 - end),
              std::string(static_cast<size_t>(65 - end), ' '));
    clearSignalBar(rig.env);
    EXPECT_EQ(rig.radio.rig.text(10, 19, 46), std::string(46, ' '));
  }
}

TEST(ThresholdRuler, TicksMarkTheThresholdOnRadiosThatReportStrength) {
  struct Case {
    int kind;
    int threshold;
    int ticks;  // tick characters in the upper ruler
  } cases[] = {{10, 0, 0}, {10, 15, 14}, {32, 6, 5}, {34, 1, 0}};
  for (const Case& c : cases) {
    ScanRig rig(c.kind);
    rig.scan.sigThreshold = c.threshold;
    drawScanScreen(rig.env);
    std::string upper = rig.radio.rig.text(9, 19, 45);
    std::string lower = rig.radio.rig.text(11, 19, 45);
    SCOPED_TRACE(c.threshold);
    EXPECT_EQ(std::count(upper.begin(), upper.end(), '\xD1'), c.ticks);
    EXPECT_EQ(std::count(lower.begin(), lower.end(), '\xCF'), c.ticks);
    EXPECT_EQ(std::count(upper.begin(), upper.end(), '\xCD'), 45 - c.ticks);
  }
  // Of the Kenwood models only those with an S-meter query get a ruler.
  for (int model : {4, 9}) {
    ScanRig kenwood(kind::kKenwood);
    kenwood.radio.radio.kenwoodModel = model;
    kenwood.scan.sigThreshold = 6;
    drawScanScreen(kenwood.env);
    std::string upper = kenwood.radio.rig.text(9, 19, 45);
    EXPECT_EQ(std::count(upper.begin(), upper.end(), '\xD1'),
              model == 9 ? 5 : 0)
        << "model " << model;
  }
  // Kind 24 reports no strength: the box keeps its caption, no ruler.
  ScanRig icom;
  drawScanScreen(icom.env);
  EXPECT_EQ(icom.radio.rig.text(11, 28, 24), "Relative Signal Strength");
  std::string top = icom.radio.rig.text(9, 19, 45);
  EXPECT_EQ(std::count(top.begin(), top.end(), '\xD1'), 0);
}

TEST(PauseLine, PausedLegendsOfTheRecordAndTheRangeScan) {
  struct Case {
    int scanKind;
    const char* legend;
  } cases[] = {
      {1,
       "L=Log OFF EDIT \x18-\x19-Fwd/Bkwd PGup/dwn- Incrmnt Comm. "
       "Enter-Scan"},
      {2,
       "L=Log OFF \x18-Fowrd. \x19-Bkwrd. Comm. Memory ESC-Exit "
       "ENTER-Restart"},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    rig.scan.scanKind = c.scanKind;
    drawScanScreen(rig.env);
    togglePause(rig.env);
    std::string row = rig.radio.rig.shell.screen.rowText(25);
    SCOPED_TRACE(c.scanKind);
    EXPECT_NE(row.find(c.legend), std::string::npos) << row;
    EXPECT_EQ(rig.radio.rig.text(4, 9 + 26, 11), " P A U S E ");
    togglePause(rig.env);
    EXPECT_NE(rig.radio.rig.shell.screen.rowText(25).find("Slow/Fast"),
              std::string::npos);
  }
}

TEST(ScanScreen, KindsWithoutAReadingShowNeitherGrilleNorSignalBox) {
  struct Case {
    int kind;
    bool box;
    bool grille;
  } cases[] = {{0, false, false},
               {33, false, false},
               {2, false, true},
               {24, true, false}};
  for (const Case& c : cases) {
    ScanRig rig(c.kind);
    drawScanScreen(rig.env);
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(rig.radio.rig.text(11, 28, 24) == "Relative Signal Strength",
              c.box);
    EXPECT_EQ(rig.radio.rig.text(9, 25, 3) == "\xDC\xDC\xDC", c.grille);
  }
}

TEST(ScanScreen, PriorityLabelAndChannelRate) {
  ScanRig rig;
  drawScanScreen(rig.env);
  showPriorityLabel(rig.env, 12);
  EXPECT_EQ(rig.radio.rig.text(8, 33, 17), " PRIORITY CH. 12 ");
  rig.scan.priorityEnabled = true;
  showPriorityLabel(rig.env);
  EXPECT_EQ(rig.radio.rig.text(8, 33, 17), "     Priority    ");
  rig.screen.rateDisplay = true;
  rig.screen.rateSince = rig.mono();
  rig.scan.visitCount = 0;
  rig.radio.rig.clock.advance(2);
  rig.scan.visitCount = 90;
  updateChannelRate(rig.env);
  EXPECT_EQ(rig.radio.rig.text(5, 36, 9), "CH/Sec 45");
}

TEST(ScanScreen, TimingLineByKindAndQuickScreen) {
  struct Case {
    int kind;
    int quick;
    std::string line;
  } cases[] = {
      {24, 0, " Icom IC-R7100 TIMING ADJUSTMENT  25.0"},
      {24, 1, "       <Q>uick Screen Disable #1"},
      {9, 0, " Drake R-8  TIMING ADJUSTMENT 0.0150"},
  };
  for (const Case& c : cases) {
    ScanRig rig(c.kind);
    rig.radio.radio.drakeCharDelay = 0.015;
    drawScanScreen(rig.env);
    rig.radio.radio.display.quickScreen = c.quick;
    showTimingLine(rig.env);
    EXPECT_EQ(rig.radio.rig.text(13, 16, static_cast<int>(c.line.size())),
              c.line);
  }
}

TEST(ScanKeys, AltCStepsThePanelColoursAndKeepsThemAsTheUsersOwn) {
  ScanRig rig;
  drawScanScreen(rig.env);  // monochrome: case 7 on 1, dial 7 on 0
  rig.radio.rig.console.type("1444");
  rig.radio.rig.console.key(27);
  handleScanKey(rig.env, key::kAltC);
  const auto& c = rig.screen.colours;
  EXPECT_EQ(c[2 * pair::kCase], 8);
  EXPECT_EQ(c[2 * pair::kDial + 1], 3);
  // The clock, timing, small-box and grille backgrounds follow the dial's.
  EXPECT_EQ(c[2 * pair::kClock + 1], 3);
  EXPECT_EQ(c[2 * pair::kGrille + 1], 3);
  EXPECT_EQ(c[2 * pair::kReadout + 1], 0);
  EXPECT_TRUE(rig.screen.customScanColours);
  EXPECT_EQ(rig.radio.rig.shell.screen.at(3, 5).attr, colourAttribute(8, 1));
  // A redraw keeps the user's colours instead of deriving them again.
  drawScanScreen(rig.env);
  EXPECT_EQ(rig.screen.colours[2 * pair::kCase], 8);
}

// The keypad window stays the top window whatever W and Alt-C open and
// close under it, so F2 always takes the keypad away and nothing else.
TEST(ScanKeys, KeypadWindowStaysOnTopOfTheCompactLayoutAndTheColours) {
  ScanRig rig;
  rig.scan.scanKind = 1;  // three layouts
  drawScanScreen(rig.env);
  const std::string caption = rig.radio.rig.text(17, 10, 13);
  handleScanKey(rig.env, 160);  // F2
  ASSERT_TRUE(rig.screen.keypadShown);
  const std::string keypadRow = rig.radio.rig.text(10, 6, 20);
  rig.radio.rig.console.key('1');
  rig.radio.rig.console.key(27);
  handleScanKey(rig.env, key::kAltC);
  handleScanKey(rig.env, 'W');
  EXPECT_EQ(rig.screen.layoutStep, 1);
  EXPECT_EQ(rig.radio.rig.text(10, 6, 20), keypadRow);  // still on top
  handleScanKey(rig.env, 160);  // F2: the keypad goes, the layout stays
  EXPECT_FALSE(rig.screen.keypadShown);
  EXPECT_EQ(rig.screen.layoutStep, 1);
  ASSERT_EQ(rig.sh().windows.size(), 1u);
  handleScanKey(rig.env, 'W');
  handleScanKey(rig.env, 'W');
  EXPECT_EQ(rig.screen.layoutStep, 0);
  EXPECT_TRUE(rig.sh().windows.empty());
  EXPECT_EQ(rig.radio.rig.text(17, 10, 13), caption);
  EXPECT_NE(rig.radio.rig.text(10, 6, 20), keypadRow);
}

// The keypad keeps its options in the settings: whether its window is
// open, and the last function chosen, shown on the window's frame.
TEST(ScanKeys, KeypadKeepsItsWindowAndLastSelectionInTheSettings) {
  struct Case {
    int kind;
    int key;
    const char* label;
  } cases[] = {{kind::kIcR7100, '2', "USB"},
               {kind::kIcR7100, '5', "FM-W"},
               {kind::kKenwood, '!', "SPLIT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScanRig rig(c.kind);
    drawScanScreen(rig.env);
    handleScanKey(rig.env, 160);  // F2
    EXPECT_EQ(rig.radio.config.keypadOption, 1);
    handleScanKey(rig.env, c.key);
    EXPECT_EQ(rig.radio.config.keypadSettingText, c.label);
    int bottom = keypadBottomRow(c.kind);
    std::string shown = " Last: " + std::string(c.label) + " ";
    EXPECT_EQ(rig.radio.rig.text(bottom, 5, static_cast<int>(shown.size())),
              shown);
    handleScanKey(rig.env, 160);
    EXPECT_EQ(rig.radio.config.keypadOption, 0);
    EXPECT_EQ(rig.radio.config.keypadSettingText, c.label);
  }
}

// Colours changed while the chart is shown reach the panel under it too.
TEST(ScanKeys, AltCUnderTheChartRepaintsThePanelItCovers) {
  ScanRig rig;
  rig.scan.scanKind = 2;
  drawScanScreen(rig.env);
  handleRangeKey(rig.env, 'A');
  ASSERT_TRUE(rig.display.spectrumShown);
  rig.radio.rig.console.type("12");
  rig.radio.rig.console.key(27);
  handleScanKey(rig.env, key::kAltC);
  EXPECT_TRUE(rig.display.spectrumShown);  // the chart is back
  EXPECT_TRUE(rig.screen.spectrumShown);
  handleRangeKey(rig.env, 'A');
  ASSERT_FALSE(rig.display.spectrumShown);
  const uint8_t caseAttr = scanPairAttr(rig.env, pair::kCase);
  EXPECT_EQ(caseAttr, colourAttribute(8, 2));
  // A cell of the case the chart covered, and one it did not.
  EXPECT_EQ(rig.sh().screen.at(15, 6).attr, caseAttr);
  EXPECT_EQ(rig.sh().screen.at(3, 5).attr, caseAttr);
  EXPECT_TRUE(rig.sh().windows.empty());
}

// Only the pause keys change the pause: the layouts of "W" keep it.
TEST(ScanKeys, CompactLayoutsKeepThePause) {
  for (int kindOfScan : {1, 2}) {
    SCOPED_TRACE(kindOfScan);
    ScanRig rig;
    rig.scan.scanKind = kindOfScan;
    drawScanScreen(rig.env);
    handleScanKey(rig.env, ' ');
    ASSERT_TRUE(rig.scan.paused);
    // Range: full, compact, full; record: full, 1, 2, full.
    for (int i = 0; i < (kindOfScan == 1 ? 3 : 2); ++i) {
      handleScanKey(rig.env, 'W');
    }
    EXPECT_EQ(rig.screen.layoutStep, 0);
    EXPECT_TRUE(rig.scan.paused);
    EXPECT_EQ(rig.radio.rig.text(4, 9 + 26, 11), " P A U S E ");
  }
}

// Esc at a prompt a scan key asks (the increment, the duplex offset, the
// priority frequency) cancels the prompt, not the scan.
TEST(ScanKeys, EscAtAScanKeysPromptGoesBackToTheScan) {
  struct Case {
    int scanKind;
    int key;
  } cases[] = {{1, 'I'}, {2, 'D'}, {1, 'P'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    ScanRig rig;
    rig.range(146.0, 147.0, 0.0125);
    rig.scan.scanKind = c.scanKind;
    rig.scan.paused = true;
    drawScanScreen(rig.env);
    rig.scan.paused = true;
    const std::string increment = rig.scan.range.scanIncrementText;
    rig.radio.rig.console.key(key::kEsc);
    EXPECT_NO_THROW({
      handleScanKey(rig.env, c.key);
      if (c.scanKind == 1) {
        handleRecordKey(rig.env, c.key);
      } else {
        handleRangeKey(rig.env, c.key);
      }
    });
    EXPECT_FALSE(rig.scan.leaveRequested);
    EXPECT_EQ(rig.scan.range.scanIncrementText, increment);
    EXPECT_EQ(rig.radio.rig.shell.windows.size(), 0u);
  }
}

// F1 shows the help file's scan-screen page.
TEST(ScanKeys, F1ShowsTheScanScreensHelpPage) {
  ScanRig rig;
  Shell& sh = rig.sh();
  sh.overlay.helpPages[0] = {"MAIN MENU HELP"};
  sh.overlay.helpPages[2] = {"SCAN SCREEN HELP"};
  drawScanScreen(rig.env);
  EXPECT_THROW(handleScanKey(rig.env, 159), ScriptExhausted);
  EXPECT_EQ(rig.radio.rig.text(4, 5, 16), "SCAN SCREEN HELP");
}

// ":" on and off again gives back row 1 as the layout drew it, and touches
// nothing else of the panel.
TEST(ScanKeys, DebugLineOffRestoresRowOneOnly) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    ScanRig rig;
    drawScanScreen(rig.env);
    if (compact) {
      handleScanKey(rig.env, 'W');
    }
    std::vector<std::string> before;
    for (int row = 1; row <= 24; ++row) {
      before.push_back(rig.sh().screen.rowText(row));
    }
    rig.sh().screen.printAt(1, 1, std::string(80, '#'), 7);
    handleScanKey(rig.env, ':');
    handleScanKey(rig.env, ':');
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(rig.sh().screen.rowText(row), before[row - 1]) << row;
    }
  }
}

// At quick-screen levels 1 and 2 the clock is not refreshed.
TEST(ScanKeys, QuickScreensStopTheClock) {
  ScanRig rig;
  drawScanScreen(rig.env);
  auto clock = [&] { return rig.radio.rig.text(2, 56, 8); };
  showClock(rig.sh(), false);
  for (int level = 1; level <= 3; ++level) {
    handleScanKey(rig.env, 'Q');
    std::string before = clock();
    rig.radio.rig.clock.advance(2);
    showClock(rig.sh(), false);
    EXPECT_EQ(clock() == before, level != 3) << "level " << level % 3;
  }
  EXPECT_EQ(rig.radio.radio.display.quickScreen, 0);
}

// A window opened over the scan screen (the special functions here; the
// logging modes, the banks) is not written over by the clock on row 2.
TEST(ScanKeys, TheClockStaysOffWindowsOpenedOverTheScan) {
  ScanRig rig;
  drawScanScreen(rig.env);
  rig.radio.rig.console.pause(3);
  EXPECT_THROW(handleScanKey(rig.env, 'F'), ScriptExhausted);
  EXPECT_EQ(rig.radio.rig.text(2, 20, 46),
            "Special Functions / Frequency Bypass Selection");
}

}  // namespace
}  // namespace tb
