/*
 * Drives the scan menus, range set-up, presets, banks and record search by typing keys into a fake
 * console and then reading the state they leave behind. Each test builds a MenuRig, takes a
 * context that refers to the rig's own state, queues its keys and calls the screen under test. The
 * scan loops are replaced by small lambdas, so a set-up returns at once and the test can tell
 * whether a scan was started. Tests that need a radio give the link a fake serial port before the
 * set-up runs.
 */
#include "scan/scan_menus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/companion_files.h"
#include "platform/fake_serial_port.h"
#include "radio/radio_link.h"
#include "scan/menus_test_support.h"
#include "scan/record_search.h"
#include "scan/scan_banks.h"

namespace tb {
namespace {

using testing::MenuRig;

// An IC-R7100 on a fake port: its mode list has AM-N as entry 3.
void useIcR7100(MenuRig& r) {
  r.radio.radioKind = kind::kIcR7100;
  r.config.radioKind = kind::kIcR7100;
  r.radio.link.comPorts.com1 = "/dev/fake1";
  // The factory is kept inside r and refers back to it for the clock, so the rig must stay where
  // it is while the link can still open a port.
  r.radio.link.makePort = [&r] {
    auto p = std::make_unique<FakeSerialPort>(r.rig.clock);
    p->lines.present = false;
    return std::unique_ptr<SerialPort>(std::move(p));
  };
}

TEST(ScanMenu, LinesFollowTheRangeTheBankChoiceAndTheFile) {
  MenuRig r;
  // The stem has ten characters and the menu shows the last eight, so "AI" is dropped and RBANDS22
  // remains.
  r.files.file.fileStem = "AIRBANDS22";
  auto c = r.context();
  std::vector<std::string> off = scanningSelectionLines(c);
  ASSERT_EQ(off.size(), 5u) << "no range: no line 4";
  EXPECT_EQ(off[1], "< 2 > Between Frequencies ");
  EXPECT_EQ(off[2], "< 3 > Multibank Scanning OFF");
  EXPECT_EQ(off[3], "< 5 > Scan Diskfile\"RBANDS22\"");

  r.scan.bankScan = true;
  r.prompts.scanLow = 146;
  r.prompts.scanLowText = "146.";
  r.prompts.scanHigh = 147;
  r.prompts.scanHighText = " 147";
  std::vector<std::string> on = scanningSelectionLines(c);
  ASSERT_EQ(on.size(), 6u);
  EXPECT_EQ(on[1], "< 2 > Between Frequencies / Multiple Banks");
  EXPECT_EQ(on[2], "< 3 > Multibank Scanning ON ");
  EXPECT_EQ(on[3], "< 4 > Scan Between : 0146.00000 MHZ & 0147.00000 Mhz");
}

TEST(ScanMenu, ReturnsTheScanKeysAndTurnsOthersIntoEnter) {
  struct Case {
    const char* keys;
    int returned;
    bool bankScan;
  };
  // In "34" the 3 switches the banks on and keeps the window open, then 4 is returned. In the last
  // case Esc only leaves the bank window, and the 1 is read by the selections window again. That
  // literal is split because a hex escape takes every hex digit after it, so an unsplit 1 would
  // become part of the escape.
  const Case cases[] = {
      {"2", '2', false},
      {"34", '4', true},
      {"5", '5', false},
      {"x", 13, false},
      {"9\x1b"
       "1",
       '1', true},
  };
  for (const Case& k : cases) {
    // A new rig for each case keeps a bank switch made by one case out of the next.
    MenuRig r;
    auto c = r.context();
    r.rig.console.type(k.keys);
    EXPECT_EQ(scanningSelections(c), k.returned) << k.keys;
    EXPECT_EQ(r.scan.bankScan, k.bankScan) << k.keys;
    EXPECT_TRUE(r.shell().windows.empty());
  }
}

TEST(RangeSetUp, KilohertzRuleIncrementAndMode) {
  struct Case {
    const char* keys;
    double low, high, increment;
    const char *lowText, *highText, *incrementText;
    int mode;
  };
  // Limits typed in kilohertz are brought to megahertz: 147000 gives 147 and 146000 gives 146. The
  // converted texts carry a leading space, as in " 147", while a limit typed as 147 stays "147".
  // In the third case 140000 means 140, which lies below 146, so 147.5 answers the repeated
  // question.
  const Case cases[] = {
      {"146\r147000\r5\r3", 146, 147, 0.5, "146.", " 147", ".5", 20},
      {"146000\r147\r.0125\r6", 146, 147, 0.0125, " 146.", "147", ".0125", 26},
      // An upper limit below the lower one, typed in kHz, is asked again.
      {"146\r140000\r147.5\r.005\r\x1b", 146, 147.5, 0.005, "146.", "147.5",
       ".005", 16},
  };
  for (const Case& k : cases) {
    MenuRig r;
    useIcR7100(r);
    bool started = false;
    auto c = r.context();
    c.runRangeScan = [&] {
      started = true;
      return MenuEntry::kRestart;
    };
    r.rig.console.type(k.keys);
    EXPECT_EQ(setUpRangeScan(c), MenuEntry::kRestart);
    EXPECT_TRUE(started) << k.keys;
    EXPECT_DOUBLE_EQ(r.prompts.scanLow, k.low) << k.keys;
    EXPECT_DOUBLE_EQ(r.prompts.scanHigh, k.high) << k.keys;
    EXPECT_DOUBLE_EQ(r.prompts.scanIncrement, k.increment) << k.keys;
    EXPECT_EQ(r.prompts.scanLowText, k.lowText) << k.keys;
    EXPECT_EQ(r.prompts.scanHighText, k.highText) << k.keys;
    EXPECT_EQ(r.prompts.scanIncrementText, k.incrementText) << k.keys;
    EXPECT_EQ(r.scan.currentMode, k.mode) << k.keys;
    EXPECT_EQ(r.scan.currentFrequency, k.low);
    // The quotient is rounded because binary fractions can leave it just under a whole number,
    // which a plain cast would cut to one step too few. The cases give 2, 80 and 300 steps.
    EXPECT_EQ(r.stepCount,
              static_cast<int>(std::lround((k.high - k.low) / k.increment)));
  }
}

// A Kenwood is put on VFO A before a range is scanned ("2" and "4"), and
// not while a bank is edited.
TEST(RangeSetUp, AKenwoodScansOnVfoA) {
  struct Case {
    const char* what;
    const char* keys;
    bool vfoA;
  };
  const Case cases[] = {
      {"2", "146\r147\r.005\r1", true},
      {"4", "", true},
      {"bank edit", "E146\r147\r.005\r1two metres\r\x1b", false},
  };
  for (const Case& k : cases) {
    MenuRig r;
    r.radio.radioKind = kind::kKenwood;
    r.config.radioKind = kind::kKenwood;
    r.radio.link.comPorts.com1 = "/dev/fake1";
    std::string sent;
    r.radio.link.makePort = [&] {
      auto p = std::make_unique<FakeSerialPort>(r.rig.clock);
      p->lines.present = false;
      // Everything written to the port is gathered in sent for the check at the end. The reply is
      // given only when the identity query arrives as a write of its own.
      p->onWrite = [&sent](FakeSerialPort& port, std::string_view bytes) {
        sent += bytes;
        if (bytes == "ID;") {
          port.deliver("ID009;");
        }
      };
      return std::unique_ptr<SerialPort>(std::move(p));
    };
    // Case "4" types no keys and scans this range as it stands; the other two type their own
    // limits.
    r.prompts.scanLow = 146;
    r.prompts.scanHigh = 147;
    r.prompts.scanIncrement = 0.005;
    auto c = r.context();
    // Neither loop touches the radio, so the bytes in sent come from opening the link and from the
    // set-up alone.
    c.runRangeScan = c.runQuickRangeScan = [] { return MenuEntry::kRestart; };
    r.rig.console.type(k.keys);
    SCOPED_TRACE(k.what);
    if (std::string(k.what) == "2") {
      setUpRangeScan(c);
    } else if (std::string(k.what) == "4") {
      quickRangeScan(c);
    } else {
      // The link is opened by hand here. With no open link, a missing VFO command would prove
      // nothing about the bank editor.
      OpenRadioLink(r.shell(), r.radio, r.config);
      editBanks(c);
      EXPECT_EQ(r.banks[1].description, "two metres");
    }
    // "FR0;" or, for the older models, "FN0;".
    bool vfoA = sent.find("FR0;") != std::string::npos ||
                sent.find("FN0;") != std::string::npos;
    EXPECT_EQ(vfoA, k.vfoA) << sent;
  }
}

TEST(RangeSetUp, EscLeavesForTheMenuKeepingWhatWasAnswered) {
  MenuRig r;
  useIcR7100(r);
  auto c = r.context();
  bool started = false;
  c.runRangeScan = [&] {
    started = true;
    return MenuEntry::kRestart;
  };
  // 150 answers the lower limit and Esc is given at the upper one. The set-up leaves by an
  // exception, yet the answer already stored stays in the range.
  r.rig.console.type("150\r\x1b");
  EXPECT_THROW(setUpRangeScan(c), RestartRequest);
  EXPECT_FALSE(started);
  EXPECT_EQ(r.prompts.scanLow, 150);
  EXPECT_EQ(r.prompts.scanLowText, "150.");
}

TEST(RangeSetUp, RangesOfTalliedRadiosAreHeldTo6000Steps) {
  MenuRig r;
  useIcR7100(r);
  auto c = r.context();
  c.runRangeScan = [] { return MenuEntry::kRestart; };
  // 100 to 200 by 0.01 would be 10000 steps. Held to 6000, the range ends at 100 + 6000 * 0.01 =
  // 160, and the text has to follow the number.
  r.rig.console.type("100\r200\r.01\r1");
  setUpRangeScan(c);
  EXPECT_DOUBLE_EQ(r.prompts.scanHigh, 160);
  EXPECT_EQ(r.prompts.scanHighText, "160");
  EXPECT_EQ(r.stepCount, 6000);
}

TEST(RangeSetUp, MostKindsAreHeldToSixThousandIncrements) {
  struct Case {
    int kind;
    bool cut;
  } cases[] = {{8, true}, {24, true}, {6, true}, {5, false}, {31, false}};
  for (const Case& k : cases) {
    MenuRig r;
    r.radio.radioKind = k.kind;
    // 77 is a marker: for the kinds that are not limited, it must still be there afterwards.
    r.stepCount = 77;
    r.prompts.scanLow = 100;
    // This is 7000 steps, ending at 135. A limited kind ends at 100 + 6000 * 0.005 = 130 instead.
    r.prompts.scanHigh = 100 + 7000 * 0.005;
    r.prompts.scanHighText = "135";
    r.prompts.scanIncrement = 0.005;
    auto c = r.context();
    limitRange(c);
    SCOPED_TRACE(k.kind);
    if (k.cut) {
      EXPECT_NEAR(r.prompts.scanHigh, 130.0, 1e-9);
      EXPECT_EQ(r.prompts.scanHighText, "130");
      EXPECT_EQ(r.stepCount, 6000);
    } else {
      EXPECT_NEAR(r.prompts.scanHigh, 135.0, 1e-9);
      EXPECT_EQ(r.stepCount, 77);
    }
  }
}

TEST(Presets, AKeyLoadsTheBandAndStartsTheScan) {
  MenuRig r;
  useIcR7100(r);
  r.presets[5] = PresetBand{"2M BAND", "144.", "148.", ".005", 26};
  r.presets[21] = PresetBand{"EMPTY", "0", "0", "0", 16};
  r.presets[30] = PresetBand{"Lst Active Srch", "118.", "137.", ".025", 20};
  auto c = r.context();
  int scans = 0;
  c.runRangeScan = [&] {
    ++scans;
    return MenuEntry::kRestart;
  };
  // "L" is preset 21, empty: another key is read.
  r.rig.console.type("p\r");
  // Neither "L" nor "z" loads a band, so the window goes on reading until "5" does. The single
  // scan counted below shows that the first two keys started nothing.
  r.rig.console.type("Lz5");
  setUpRangeScan(c);
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(r.scan.chosenPreset, 5);
  EXPECT_DOUBLE_EQ(r.prompts.scanLow, 144);
  EXPECT_DOUBLE_EQ(r.prompts.scanHigh, 148);
  EXPECT_DOUBLE_EQ(r.prompts.scanIncrement, 0.005);
  EXPECT_EQ(r.scan.currentMode, 26);
  EXPECT_TRUE(r.shell().windows.empty());
}

TEST(Presets, WindowListsBothColumnsAndTheLastSearch) {
  MenuRig r;
  r.presets[1].description = "AIRBAND";
  r.presets[16].description = "MARINE";
  r.presets[30] = PresetBand{"Lst Active Srch", "118.", "137.", ".025", 20};
  auto c = r.context();
  // No key is queued, so the call ends in an exception while waiting for one. The window is then
  // still on the screen and its text can be read.
  EXPECT_ANY_THROW(choosePreset(c));
  // Presets 1 to 15 fill the left column from row 4 and 16 to 30 the right one, which puts preset
  // 30 on row 18. Row 19 repeats the range and mode of preset 30.
  EXPECT_EQ(r.text(4, 17, 10), "1- AIRBAND");
  EXPECT_EQ(r.text(4, 40, 9), "F- MARINE");
  EXPECT_EQ(r.text(18, 40, 18), "T- Lst Active Srch");
  EXPECT_EQ(r.text(19, 38, 17), "118. to 137. AM-N");
}

TEST(Banks, EnterSelectsAndMovesOnBank15WrapsToBank1) {
  MenuRig r;
  r.banks[15] = ScanBank{"LAST", "0450.00000", "0451.00000", 26, ".0125", 0};
  auto c = r.context();
  r.rig.console.extended(72);  // Up: from bank 1 to bank 15
  // Enter selects bank 15 and moves the cursor on, which wraps it to bank 1; Esc then leaves the
  // window.
  r.rig.console.type("\r\x1b");
  editBanks(c);
  EXPECT_EQ(r.menus.bankCursor, 1);
  EXPECT_EQ(r.banks[15].selected, 1);
  EXPECT_TRUE(r.scan.bankScan);
  // Leaving saved the banks and loaded the first selected one.
  BankTable saved{};
  // Reading the banks back from the directory proves that they were written, not just changed in
  // memory.
  ASSERT_TRUE(loadBanks(r.dir, saved));
  EXPECT_EQ(saved[15].selected, 1);
  EXPECT_EQ(r.scan.currentBank, 15);
  EXPECT_DOUBLE_EQ(r.prompts.scanLow, 450);
}

TEST(Banks, AnEditedBankStoresItsRangeInBankForm) {
  MenuRig r;
  useIcR7100(r);
  r.banks[2] = ScanBank{"OLD", "0100.00000", "0101.00000", 16, ".0100", 1};
  auto c = r.context();
  r.rig.console.extended(80);  // Down to bank 2
  // The answers are the lower limit, upper limit, increment, mode and description in that order,
  // and the final Esc leaves the bank window.
  r.rig.console.type("E162.4\r162.55\r.00625\r6weather\r\x1b");
  editBanks(c);
  const ScanBank& b = r.banks[2];
  EXPECT_EQ(b.description, "weather");
  EXPECT_EQ(b.lowText, "0162.40000");
  EXPECT_EQ(b.highText, "0162.55000");
  // A bank keeps four decimals of its increment, so .00625 is stored as .0062. The last check
  // shows that the scan uses this shortened value and not the one typed.
  EXPECT_EQ(b.incrementText, ".0062");
  EXPECT_EQ(b.mode, 26);
  EXPECT_EQ(b.selected, 1);
  EXPECT_EQ(bankLine(b, 2).substr(0, 55),
            " * 2-weather         0162.4000 to 0162.5500 FM         ");
  // The bank scans with the stored increment.
  EXPECT_DOUBLE_EQ(r.prompts.scanIncrement, 0.0062);
}

TEST(Banks, EnterLeavesABankWithoutRangeUnselected) {
  MenuRig r;
  auto c = r.context();
  // Enter on the empty bank 1 moves the cursor down without selecting it. The selection seen below
  // is made on leaving, when no bank is selected.
  r.rig.console.type("\r\x1b");
  editBanks(c);
  EXPECT_EQ(r.banks[1].selected, 1) << "with none selected, bank 1 is taken";
  EXPECT_EQ(r.menus.bankCursor, 2);
  // The line keeps its full width of 55 characters for an empty bank: five for the number and 50
  // blanks.
  EXPECT_EQ(bankLine(r.banks[3], 3), "   3-" + std::string(50, ' '));
}

TEST(Banks, TheCycleVisitsSelectedBanksAndStartsAtTheTopAfterDown) {
  MenuRig r;
  r.scan.bankScan = true;
  r.banks[3] = ScanBank{"A", "0100.00000", "0101.00000", 16, ".0100", 1};
  r.banks[7] = ScanBank{"B", "0200.00000", "0201.00000", 16, ".0100", 1};
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    nextSelectedBank(r.scan, r.banks);
    seen.push_back(r.scan.currentBank);
  }
  // The cycle skips the unselected banks and goes from 7 round to 3 again.
  EXPECT_EQ(seen, (std::vector<int>{3, 7, 3}));
  // The next bank after 3 is 7. With the down key as the last one it is entered at its upper
  // limit, 201, and the flag is used up by that one change.
  r.scan.downLastKey = true;
  nextSelectedBank(r.scan, r.banks);
  EXPECT_DOUBLE_EQ(r.scan.currentFrequency, 201);
  EXPECT_FALSE(r.scan.downLastKey);
}

TEST(ScanKeys, KeysWithNothingToScanLeaveTheMenu) {
  MenuRig r;
  auto c = r.context();
  bool started = false;
  c.runRecordScan = c.runRangeScan = [&] {
    started = true;
    return MenuEntry::kRestart;
  };
  EXPECT_EQ(dispatchScanMenuKey(c, '5'), MenuEntry::kRedraw);
  EXPECT_EQ(dispatchScanMenuKey(c, '4'), MenuEntry::kResume);
  EXPECT_EQ(dispatchScanMenuKey(c, '1'), MenuEntry::kResume);
  // For the random format the store decides and not the record count, so "5" is turned away when
  // no store can be opened under this name.
  r.files.file.fileFormat = FileFormat::kRandom;
  r.files.file.fileStem = "NONE";
  EXPECT_EQ(dispatchScanMenuKey(c, '5'), MenuEntry::kRedraw);
  EXPECT_FALSE(started);

  r.files.file.fileFormat = FileFormat::kStandard;
  r.addRecord("0146.52000", "CALLING");
  EXPECT_EQ(dispatchScanMenuKey(c, '5'), MenuEntry::kRestart);
  EXPECT_TRUE(started);
  EXPECT_EQ(r.scan.scanKind, 1);
  // 212 is the code handleScanKey takes as the request to lock out a record, so the record set-up
  // must have put it on this function key.
  EXPECT_EQ(r.shell().functionKeys[4], 212);
}

TEST(RecordSearch, MatchesTextCommentAndTime) {
  FrequencyRecord rec;
  rec.description = "NOAA WX1";
  rec.comment = "Weather radio";
  rec.stamp = "09:41AM06-30";
  struct Case {
    const char* text;
    const char* time;
    bool stampSearch;
    bool visit, commentLine, timeMismatch;
  };
  // Without a time the text is sought across the description and comment run together, regardless
  // of case, so WX1WEA matches over the join. With a time it must lie within one of the two, and
  // the same text fails. The mismatch flag is raised only when the text was found but the time
  // differs, as for 10:00 against a stamp of 09:41AM.
  const Case cases[] = {
      {"*", "", false, true, false, false},
      {"noaa", "", false, true, true, false},
      {"radio", "", false, true, true, false},
      {"WX1WEA", "", false, true, true, false},  // description runs on
      {"ship", "", false, false, false, false},
      {"noaa", "09:41", true, true, false, false},
      {"radio", "09:41", true, true, true, false},
      {"noaa", "10:00", true, false, false, true},
      {"WX1WEA", "09:41", true, false, false, false},
  };
  for (const Case& c : cases) {
    SearchVerdict v = searchRecord(rec, c.text, c.time, c.stampSearch);
    EXPECT_EQ(v.visit, c.visit) << c.text << " " << c.time;
    EXPECT_EQ(v.commentLine, c.commentLine) << c.text << " " << c.time;
    EXPECT_EQ(v.timeMismatch, c.timeMismatch) << c.text << " " << c.time;
  }
}

TEST(RecordSearch, PromptAsksTheTimeOnlyWithStamping) {
  MenuRig r;
  auto c = r.context();
  r.rig.console.type("wx\r");
  EXPECT_TRUE(toggleRecordSearch(c));
  EXPECT_TRUE(r.scan.searchActive);
  EXPECT_EQ(r.files.file.searchText, "WX");
  // A call while the search is active switches it off without a question, so no keys are queued
  // for it.
  EXPECT_FALSE(toggleRecordSearch(c));
  EXPECT_FALSE(r.scan.searchActive);

  setStampOption(r.settings, true);
  // The empty answer keeps WX as the text. A time typed only in part is accepted and stored as it
  // is.
  r.rig.console.type("\r09:4\r");
  EXPECT_TRUE(toggleRecordSearch(c));
  EXPECT_EQ(r.scan.searchTimeText, "09:4");
  EXPECT_TRUE(r.scan.stampSearch);
  // The search is cleared by hand, since the next call would otherwise just switch it off and
  // never reach the time question. Esc at that question must leave the search off.
  r.scan.searchActive = false;
  r.rig.console.type("\r\x1b");
  EXPECT_FALSE(toggleRecordSearch(c));
  EXPECT_FALSE(r.scan.searchActive);
}

}  // namespace
}  // namespace tb
