/*
 * Checks the bypass list from three sides: the functions on the list alone, the screen driven by
 * scripted keys, and the hook that lets a tune be skipped. Screen tests queue their keys first and
 * then run the screen in one call, comparing list texts or screen cells afterwards. A script that
 * ends in Esc returns normally; one without it ends in ScriptExhausted at the key wait, which
 * leaves the window drawn for inspection. The hook test watches what is sent to the radio, where
 * silence means that the tune was skipped.
 */
#include "scan/special_functions.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"
#include "radio/tuning.h"
#include "scan/bypass_check.h"
#include "shell/format.h"
#include "shell/test_support.h"

namespace tb {
namespace {

using testing::RadioRig;
using testing::ShellRig;

// One comparison: the listed entry, the frequency about to be tuned, and whether the resolution
// makes them equal.
struct ResolutionCase {
  int resolution;
  const char* entry;
  const char* frequency;
  bool bypassed;
};

// Digits are cut, not rounded. Resolution 1 compares "0146.5", so 146.58 matches and 146.60 does
// not; resolution 3 compares "0146.520", so 146.5209 still matches. Resolution 0 is corrected to
// 1, and the thousands digit keeps 1240.505 apart from 240.505.
TEST(BypassCheckTest, ResolutionDecidesHowManyDigitsCount) {
  const ResolutionCase cases[] = {
      {1, "146.500", "146.52", true},    {1, "146.500", "146.58", true},
      {1, "146.500", "146.60", false},   {2, "146.520", "146.525", true},
      {2, "146.520", "146.53", false},   {3, "146.520", "146.5205", true},
      {3, "146.520", "146.5209", true},  {3, "146.520", "146.521", false},
      {0, "146.500", "146.59", true},    {2, "1240.500", "1240.505", true},
      {2, "1240.500", "240.505", false},
  };
  for (const auto& c : cases) {
    ShellRig rig;
    RadioState radio;
    BypassList list;
    // A fresh state for each case means the list has not been normalised yet, which the length
    // check at the end depends on.
    SpecialFunctionsState state;
    list.entries[5] = c.entry;
    list.entries[32] = std::to_string(c.resolution);
    recountBypass(list);
    bool skipped = checkBypass(rig.shell, list, state, radio, c.frequency);
    EXPECT_EQ(skipped, c.bypassed) << c.resolution << " " << c.frequency;
    EXPECT_EQ(state.bypassed, c.bypassed);
    // Compares two truths, so the test also fails when " PASS " appears for a frequency that is
    // not skipped.
    EXPECT_EQ(rig.text(7, 27, 6) == " PASS ", c.bypassed) << c.frequency;
    // The first check leaves every entry in its 10-character form.
    EXPECT_EQ(list.entries[5].size(), 10U);
  }
}

// The first load mixes values out of range with valid ones, and the second reuses the same list
// with values that are too large. Text and number are checked side by side because the screen
// shows the one and the scan uses the other.
TEST(SpecialSettingsTest, StoredValuesOutOfRangeAreCorrectedInTextAndValue) {
  RadioState radio;
  BypassList list;
  SpecialFunctionsState state;
  list.entries[28] = "7";
  list.entries[29] = "3";
  list.entries[30] = "0";
  list.entries[32] = "-2";
  list.entries[35] = "00.5";
  loadSettings(list, state, radio);
  EXPECT_EQ(state.settings.icomSpeed, 2);
  EXPECT_EQ(list.entries[28], "2");
  EXPECT_EQ(radio.tuning.icomSpeed, 2);
  EXPECT_TRUE(state.settings.birdieLockout);
  EXPECT_EQ(list.entries[29], "1");
  // The stored 0 is within range; the 10 is what loadSettings puts in its place.
  EXPECT_EQ(state.settings.priorityIntervalSeconds, 10);
  EXPECT_EQ(state.settings.bypassResolution, 1);
  EXPECT_EQ(list.entries[32], "1");
  EXPECT_DOUBLE_EQ(state.settings.squelchDelaySeconds, 0.5);

  // Times and rates beyond what the screen can store are held to its
  // limits, and their texts say so.
  list.entries[30] = "86400";
  // Exponent forms in either case are read as numbers, so this is 1000000000 held to 999.999, not
  // a 1 followed by stray characters.
  list.entries[31] = "1e9";
  list.entries[32] = "7";
  list.entries[35] = "1E9";
  loadSettings(list, state, radio);
  EXPECT_EQ(state.settings.priorityIntervalSeconds, 999);
  EXPECT_EQ(list.entries[30], "999");
  EXPECT_DOUBLE_EQ(state.settings.continueAfterSeconds, 999.999);
  EXPECT_EQ(list.entries[31], "999.999");
  EXPECT_EQ(state.settings.bypassResolution, 3);
  EXPECT_EQ(list.entries[32], "3");
  EXPECT_DOUBLE_EQ(state.settings.squelchDelaySeconds, 99.9);
  EXPECT_EQ(list.entries[35], "99.9");
}

TEST(BypassListTest,
     AddBypassFillsTheFirstFreeEntryOnceAndSortPutsEmptiesLast) {
  BypassList list;
  list.entries[1] = "0440.00000";
  list.entries[2] = "0000.00000";  // value 0: free
  list.entries[3] = "0146.52000";
  recountBypass(list);
  addBypass(list, "162.55");
  EXPECT_EQ(list.entries[2], "0162.55000");
  // The same value in another spelling: entry 4 is the next free one and has to stay empty.
  addBypass(list, "162.550");
  EXPECT_EQ(list.entries[4], "");
  sortBypassList(list);
  EXPECT_EQ(list.entries[1], "0440.00000");
  EXPECT_EQ(list.entries[2], "0162.55000");
  EXPECT_EQ(list.entries[3], "0146.52000");
  EXPECT_EQ(list.bypassCount, 3);
}

// The screen on a shell: keys scripted, the list and radio visible.
struct ScreenRig {
  // Everything the screen refers to lives here, so a test can look at it after run() has returned
  // or thrown.
  ShellRig rig;
  RadioState radio;
  BypassList list;
  SpecialFunctionsState state;
  void keys(std::string_view text) {
    for (char c : text) {
      // Through unsigned char, so that a character above 127 would not arrive as a negative key
      // code.
      rig.console.key(static_cast<unsigned char>(c));
    }
  }
  // No activity state is passed, so the F3 and F4 lines are not drawn.
  void run() { specialFunctionsScreen(rig.shell, list, state, radio); }
};

TEST(SpecialFunctionsScreenTest, DelEmptiesTheFrequenciesButKeepsTheSettings) {
  ScreenRig s;
  for (int i = 1; i <= 27; ++i) {
    s.list.entries[i] = "0" + std::to_string(100 + i) + ".00000";
  }
  // All in range, so that loadSettings has no reason to rewrite them and the texts can be compared
  // unchanged afterwards.
  const char* settings[] = {"1", "1", "15", "030.000", "2", "1", "1", "00.5"};
  for (int i = 0; i < 8; ++i) {
    s.list.entries[28 + i] = settings[i];
  }
  recountBypass(s.list);
  s.rig.console.extended(83);  // Del
  s.keys("\x1b");
  s.run();
  for (int i = 1; i <= 27; ++i) {
    EXPECT_EQ(s.list.entries[i], "") << i;
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.list.entries[28 + i], settings[i]) << 28 + i;
  }
  EXPECT_EQ(s.list.bypassCount, 0);
}

// The first key opens the entry, the text after it goes to the field editor, and the last Esc
// leaves the screen. `stored` is the raw list text, not its value.
struct EditCase {
  const char* keys;
  int entry;
  const char* before;
  const char* stored;
};

// ".5" and "2.25" show the four-character delay form, and 15.7 shows the cut to whole seconds. In
// the Esc case the first Esc ends the edit and the second the screen; four backspaces erase the
// four characters of "00.5".
TEST(SpecialFunctionsScreenTest, EditedAnswersAreStoredInTheirShortForms) {
  const EditCase cases[] = {
      {"Y.5\r\x1b", 35, "", "00.5"},
      {"Y2.25\r\x1b", 35, "", "02.2"},
      {"T15.7\r\x1b", 30, "", "015.000"},
      {"U30\r\x1b", 31, "", "030.000"},
      // Entry 1 empty: the current frequency is offered, Enter keeps it.
      {"1\r\x1b", 1, "", "146.520"},
      // Esc keeps what was there; an empty answer empties the entry.
      {"Y\x1b\x1b", 35, "00.5", "00.5"},
      {"Y\b\b\b\b\r\x1b", 35, "00.5", ""},
  };
  for (const auto& c : cases) {
    ScreenRig s;
    s.radio.tuning.frequencyValueText = "146.52";
    s.list.entries[static_cast<size_t>(c.entry)] = c.before;
    s.keys(c.keys);
    s.run();
    EXPECT_EQ(s.list.entries[static_cast<size_t>(c.entry)], c.stored) << c.keys;
  }
}

// Icom speed starts at 2, so a single press tests the wrap to 0. The blank resolution is corrected
// to 1 by the first draw, which is why one press of V gives 2.
TEST(SpecialFunctionsScreenTest, SettingKeysCycleAndTheScreenShowsThem) {
  ScreenRig s;
  s.list.entries[28] = "2";
  s.keys("RSVXW\x1b");
  s.run();
  EXPECT_EQ(s.list.entries[28], "0");
  EXPECT_EQ(s.list.entries[29], "1");
  EXPECT_EQ(s.list.entries[32], "2");
  EXPECT_EQ(s.list.entries[33], "1");
  EXPECT_EQ(s.list.entries[34], "1");
  EXPECT_EQ(s.radio.tuning.icomSpeed, 0);
}

// Six methods make a full turn, so the seventh label equals the first. Each count of presses gets
// a new rig, and the method is checked both in the catalogue, where the key changes it, and in the
// radio state, where the redraw copies it.
TEST(SpecialFunctionsScreenTest, ZCyclesTheMethodLabelsAndBack) {
  const char* labels[] = {
      "1.Squelch Det.CABLE OFF",        "2.Joystick CABLE Detect ON",
      "3.Serial CABLE Detect ON",       "4.ALL Serial detect OFF",
      "5.AUDIO or DELTACOMM Detect ON", "6.OptoScan TURBO Scan ON",
      "1.Squelch Det.CABLE OFF"};
  for (int presses = 0; presses < 7; ++presses) {
    ScreenRig t;
    t.radio.radioKind = 24;
    t.keys(std::string(static_cast<size_t>(presses), 'Z'));
    EXPECT_THROW(t.run(), ScriptExhausted);
    // Column 42 is just behind "Z-". Padding to 30, the length of the longest label, also catches
    // remains of a longer one.
    EXPECT_EQ(t.rig.text(20, 42, 30), padTo(labels[presses], 30));
    EXPECT_EQ(t.radio.detectionMethod, presses % 6);
    EXPECT_EQ(t.radio.catalogue.detectionMethod[24], presses % 6);
  }
}

// Entries 1 and 19 are given in short form and have to appear with ten characters. Entry 28 stays
// blank, reads as 0 and so shows FAST.
TEST(SpecialFunctionsScreenTest, ScreenShowsEntriesAndSettingsInTheirPlaces) {
  ScreenRig s;
  s.radio.radioKind = 24;
  s.list.entries[1] = "146.52";
  s.list.entries[19] = "440.1";
  s.list.entries[31] = "5";
  s.list.entries[32] = "2";
  s.list.entries[35] = "00.5";
  recountBypass(s.list);
  // No key left: the scripted console ends the run at the key wait, with
  // the screen drawn.
  EXPECT_THROW(s.run(), ScriptExhausted);
  EXPECT_EQ(s.rig.text(2, 20, 46),
            "Special Functions / Frequency Bypass Selection");
  EXPECT_EQ(s.rig.text(3, 7, 12), "1-0146.52000");
  EXPECT_EQ(s.rig.text(3, 40, 12), "I-0440.10000");
  EXPECT_EQ(s.rig.text(12, 40, 31), "R-Icom Scan Speed Adjust. FAST ");
  // The text has 24 characters; the three blanks after it check that the rest of the row was
  // cleared.
  EXPECT_EQ(s.rig.text(15, 40, 27), "U-Cont.Scan After 5 Sec.   ");
  EXPECT_EQ(s.rig.text(16, 40, 27), "V-2 Place(s) Resolution KHZ");
  EXPECT_EQ(s.rig.text(19, 40, 27), "Y-Squelch delay (Secs) 00.5");
  EXPECT_EQ(s.rig.text(20, 40, 25), "Z-1.Squelch Det.CABLE OFF");
  // Resolution 2 compares seven characters; the rest is highlighted.
  uint8_t compared = s.rig.shell.screen.at(3, 15).attr;
  // The key and dash take columns 7 and 8, so the seven compared characters "0146.52" end at
  // column 15 and the rest starts here.
  uint8_t rest = s.rig.shell.screen.at(3, 16).attr;
  EXPECT_NE(compared, rest);
}

// Follows one frequency through four situations: tuned, locked out on its marked channel, passed
// over by the list on another channel, and tuned again once the scan stops.
TEST(BypassHookTest, ABirdieAddedAfterContinueAfterIsNeverTunedAgain) {
  RadioRig r;
  r.select(24);
  r.radio.tuning.mode = 23;
  r.open();
  // sent() hands over what has gone out since the last call, so this discards the traffic of
  // opening the link.
  r.sent();
  BypassList list;
  SpecialFunctionsState state;
  SpectrumTally tally;
  list.entries[29] = "1";   // birdie lockout
  list.entries[31] = "10";  // continue after 10 s
  bool scanning = true;
  int channel = 7;
  // Both lambdas capture by reference, so the later assignments to `scanning` and `channel` reach
  // the installed hook.
  installBypassChecks(r.radio, BypassHookContext{r.shell(), list, state, tally,
                                                 [&] { return scanning; },
                                                 [&] { return channel; }});
  TuneRadio(r.shell(), r.radio, std::string_view("162.55"));
  EXPECT_NE(r.sent(), "");
  // The carrier outlasted the continue-after time: the scan marks the
  // channel and locks the frequency out.
  tally.birdieFlags[7] = 1;
  addBypass(list, "162.55");
  EXPECT_EQ(list.entries[1], "0162.55000");
  TuneRadio(r.shell(), r.radio, std::string_view("162.55"));
  EXPECT_EQ(r.sent(), "");
  EXPECT_TRUE(r.radio.tuning.skipped);
  // With the pass option on, the entry bypasses it on any channel.
  list.entries[34] = "1";
  // Channel 8 carries no mark, so the skip now has to come from the listed entry.
  channel = 8;
  TuneRadio(r.shell(), r.radio, std::string_view("162.55"));
  EXPECT_EQ(r.sent(), "");
  // The blank resolution counts as 1, and "0162.6" differs from the listed "0162.5", so this one
  // is tuned.
  TuneRadio(r.shell(), r.radio, std::string_view("162.65"));
  EXPECT_NE(r.sent(), "");
  // Paused or outside a scan nothing is skipped.
  scanning = false;
  TuneRadio(r.shell(), r.radio, std::string_view("162.55"));
  EXPECT_NE(r.sent(), "");
  // Once removed, the hook is an empty function that tests as false, and the radio no longer
  // refers to this test's local objects through it.
  removeBypassChecks(r.radio);
  EXPECT_FALSE(r.radio.hooks.skipFrequency);
}

}  // namespace
}  // namespace tb
