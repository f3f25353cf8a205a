/*
 * Plays typed keys into the selection and option screens and checks the radio state, the
 * configuration record and the frames kept by the recording console. The keys are queued before
 * the call, so a script must hold enough of them to leave the screen again. Waits run on a fake
 * clock. The tests at the end skip the screens and check loading, storing and the command line's
 * radio word directly.
 */
#include "radio/select_radio.h"

#include <gtest/gtest.h>

#include "platform/child_runner.h"
#include "shell/recording_console.h"

namespace tb {
namespace {

// Members are built in the order they are declared, so the clock comes before the console, and the
// three platform objects before the shell that is given them. Seeding comes before loading, so
// that the state is loaded from a record filled with the catalogue's values.
struct SelectRig {
  SelectRig()
      : console(clock), shell(Platform{console, clock, children, ".", {}}) {
    seedRadioConfigDefaults(config);
    loadRadioSettings(config, radio);
  }
  /// Row `row` (from 1) of the last screen shown that holds `marker`.
  std::string shownRow(int row, const std::string& marker) {
    for (auto it = console.frames.rbegin(); it != console.frames.rend(); ++it) {
      if (it->find(marker) != std::string::npos) {
        // A frame holds 81 characters per row, one more than the 80 columns, so row 6 starts at 5
        // * 81 = 405.
        return it->substr(static_cast<size_t>(row - 1) * 81, 80);
      }
    }
    return "";
  }
  FakeClock clock;
  testing::RecordingConsole console;
  FakeChildRunner children;
  Shell shell;
  RadioState radio;
  ConfigRecord config;
};

TEST(SelectRadioTest, KeysSelectTheFirstKindOfTheKeyMap) {
  // The columns are the key, the kind before and the kind expected after. G and Esc have no radio,
  // so the kind in use stays.
  const std::tuple<const char*, int, int> rows[] = {
      {"-", 24, 14}, {"S", 24, 25},    {"s", 24, 25}, {"G", 24, 24},
      {"Q", 0, 24},  {"\x1b", 13, 13}, {"7", 13, 34},
  };
  for (const auto& [key, before, after] : rows) {
    SCOPED_TRACE(key);
    SelectRig r;
    r.radio.radioKind = before;
    r.console.type(key);
    EXPECT_EQ(SelectRadio(r.shell, r.radio, r.config), MenuEntry::kMenuText);
    EXPECT_EQ(r.radio.radioKind, after);
    // The test sets the earlier kind in the state alone. For Esc the record therefore gets its 13
    // from the write at the end of SelectRadio, not from applyRadioKind.
    EXPECT_EQ(r.config.radioKind, after);
    EXPECT_FALSE(r.radio.dualActive);
    EXPECT_TRUE(r.shell.windows.empty());
  }
}

TEST(SelectRadioTest, PortSettingsFollowTheKind) {
  // The columns are the port string before, the key and the port string after. G has no radio and
  // leaves the string as it was.
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"COM2:4800,N,8,2", "N", "COM2:1200,N,8,1"},
      {"COM2:4800,N,8,2", "0", "COM2:9600,n,8,2"},
      // Only as many characters as both texts allow are replaced.
      {"COM1:1200,N,8,1,CS0", "1", "COM1:4800,N,8,2,CS0"},
      {"COM1:96", "1", "COM1:48"},
      {"COM2:4800,N,8,2", "G", "COM2:4800,N,8,2"},
  };
  for (const auto& [portSpec, key, expected] : rows) {
    SCOPED_TRACE(std::string(portSpec) + " " + key);
    SelectRig r;
    r.config.radioPortSpec = portSpec;
    r.console.type(key);
    SelectRadio(r.shell, r.radio, r.config);
    EXPECT_EQ(r.config.radioPortSpec, expected);
  }
  // The settings stored in the configuration for a kind win over the
  // catalogue's.
  SelectRig r;
  // Changed after the rig was loaded, so the catalogue still holds 1200 for kind 13 and the 9600
  // can only come from the record.
  r.config.serialSettings[13] = "9600,N,8,1";
  r.console.type("N");
  SelectRadio(r.shell, r.radio, r.config);
  EXPECT_EQ(r.config.radioPortSpec, "COM1:9600,N,8,1");
}

TEST(SelectRadioTest, ScreenShowsThePositionsAndTheirKeys) {
  SelectRig r;
  // Set by the test, so that the last check shows S copying the method of kind 25 from the
  // catalogue into the state.
  r.radio.catalogue.detectionMethod[25] = 2;
  r.console.type("S");
  SelectRadio(r.shell, r.radio, r.config);
  const std::string marker = "Press Lettered key to Select Radio";
  // substr counts from 0, so screen column 12 is offset 11 and column 50 is offset 49.
  EXPECT_EQ(r.shownRow(6, marker).substr(11, 16), "1 - Yaesu FT-757");
  EXPECT_EQ(r.shownRow(21, marker).substr(11, 26),
            "F - PRO-2005/6 for OPTO456");
  EXPECT_EQ(r.shownRow(11, marker).substr(11, 17), "6 - Yaesu FRG-100");
  // The right column is blanked up to the window's frame, which stays.
  EXPECT_EQ(r.shownRow(6, marker).substr(49, 27),
            "G - " + std::string(22, ' ') + "\xBA");
  EXPECT_EQ(r.shownRow(10, marker).substr(49, 20), "K - Icom IC-751     ");
  EXPECT_EQ(r.shownRow(20, marker).substr(49, 27),
            "U - Icom (Programmable)   \xBA");
  // Position 32 of the list also lands on row 21, so this checks that the dual entry is drawn over
  // it.
  EXPECT_EQ(r.shownRow(21, marker).substr(49, 24), "V - DUAL Icom Scanning  ");
  EXPECT_EQ(r.shownRow(23, marker).substr(26, 36),
            " Press Lettered key to Select Radio ");
  EXPECT_EQ(r.radio.detectionMethod, 2);
}

TEST(SelectRadioTest, ProgrammableSlotIsDefinedAndTheScreenComesBack) {
  SelectRig r;
  r.radio.radioKind = 24;
  // U, slot T, name, address, memories; then Esc keeps kind 30.
  r.console.type("U");
  r.console.type("T\r");
  r.console.type("My R8600\r");
  r.console.type("150\r");
  r.console.type("2000\r");
  r.console.key(27);
  SelectRadio(r.shell, r.radio, r.config);
  EXPECT_EQ(r.radio.radioKind, 30);
  EXPECT_EQ(r.radio.catalogue.name(29), "My R8600");
  EXPECT_EQ(r.radio.catalogue.civ(29), 150);
  EXPECT_EQ(r.radio.catalogue.memories(29), 2000);
  EXPECT_EQ(r.config.programmableNames[3], "My R8600");
  EXPECT_EQ(r.config.programmableCivAddresses[3], 150);
  EXPECT_EQ(r.config.programmableMemoryCounts[3], 2000);
  // Position 30 is on row 5 + 14 = 19 of the right column. The new name there shows that the list
  // was drawn again after the definition.
  EXPECT_EQ(r.shownRow(19, "My R8600").substr(49, 12), "T - My R8600");
  EXPECT_TRUE(
      r.console.shown("Input Programmable radio's letter <K L M or T>"));
  EXPECT_TRUE(r.console.shown("Input Icom radio address in decimal"));
  EXPECT_TRUE(r.shell.windows.empty());
}

TEST(SelectRadioTest, SlotNumbersTooLargeForAnIntegerAreClamped) {
  SelectRig r;
  r.console.type("UK\r\r");  // slot K, name kept
  // Neither number fits an int. The address ends at its upper limit, 255, and the memory count at
  // its lower limit, 0.
  r.console.type("9E99\r");
  r.console.type("-9E99\r");
  r.console.key(27);  // leaves the selection
  SelectRadio(r.shell, r.radio, r.config);
  EXPECT_EQ(r.radio.catalogue.civ(20), 255);
  EXPECT_EQ(r.radio.catalogue.memories(20), 0);
}

TEST(SelectRadioTest, ProgrammableSlotLetterOtherThanKlmtDefinesNothing) {
  SelectRig r;
  RadioCatalogue before = r.radio.catalogue;
  // A is not a slot letter, so the value prompts do not appear and the N goes to the selection
  // screen, where it picks kind 13.
  r.console.type("UA\r");
  r.console.type("N");
  SelectRadio(r.shell, r.radio, r.config);
  EXPECT_EQ(r.radio.radioKind, 13);
  EXPECT_EQ(r.radio.catalogue.names, before.names);
  EXPECT_EQ(r.radio.catalogue.civAddress, before.civAddress);
}

TEST(SelectRadioTest, DualRadioSet) {
  SelectRig r;
  r.radio.radioKind = 13;
  r.console.type("V");
  // The set's prompts take a single key without Enter, so six keys answer both groups. X has no
  // radio and gives -1.
  r.console.type("SPX");  // HF: R9000, IC-735, none
  r.console.type("QRK");  // VHF: R7100, R7000, IC-751
  SelectRadio(r.shell, r.radio, r.config);
  EXPECT_TRUE(r.radio.dualActive);
  EXPECT_EQ(r.radio.dual.hf, (std::array<int, 3>{25, 19, -1}));
  EXPECT_EQ(r.radio.dual.vhf, (std::array<int, 3>{24, 23, 20}));
  EXPECT_EQ(r.radio.dual.currentHf, 25);
  EXPECT_EQ(r.radio.dual.currentVhf, 24);
  EXPECT_EQ(r.radio.radioKind, 25);
  EXPECT_EQ(r.config.radioKind, 25);
  EXPECT_TRUE(r.console.shown("CHOOSE  H F RADIO # ( 3 ) from menu"));
  EXPECT_TRUE(r.console.shown("CHOOSE  V H F RADIO # ( 1 ) from menu"));

  // Entering the screen again clears the dual flag.
  r.console.type("G");
  SelectRadio(r.shell, r.radio, r.config);
  EXPECT_FALSE(r.radio.dualActive);
  // G has no radio, so the first HF radio of the set stays the current one.
  EXPECT_EQ(r.radio.radioKind, 25);
}

TEST(RadioOptionsTest, DrakeDelayAndIc735Offset) {
  SelectRig r;
  r.radio.radioKind = 9;
  r.console.type(".2\r");
  EXPECT_EQ(radioOptions(r.shell, r.radio, r.config), MenuEntry::kResume);
  EXPECT_DOUBLE_EQ(r.radio.drakeCharDelay, 0.2);
  EXPECT_DOUBLE_EQ(r.config.drakeCharDelay, 0.2);
  EXPECT_TRUE(r.console.shown("Drake timing delay-MSEC (suggest .200 scan )"));
  // The next time the previous answer is offered; Esc keeps it.
  r.console.key(27);
  radioOptions(r.shell, r.radio, r.config);
  EXPECT_DOUBLE_EQ(r.radio.drakeCharDelay, 0.2);
  EXPECT_TRUE(r.console.shown(".2"));

  r.radio.radioKind = 19;
  // The wait runs on the fake clock, so its 1.5 seconds can be measured without real time passing.
  double start = r.clock.now();
  radioOptions(r.shell, r.radio, r.config);
  EXPECT_EQ(r.radio.icom735Offset, 1);
  EXPECT_EQ(r.config.icom735Offset, 1);
  EXPECT_TRUE(r.console.shown("Icom 735 offset = ON "));
  EXPECT_NEAR(r.clock.now() - start, 1.5, 0.01);
  EXPECT_EQ(r.shell.screen.textAt(24, 30, 25), std::string(25, ' '));
  radioOptions(r.shell, r.radio, r.config);
  EXPECT_EQ(r.radio.icom735Offset, 0);
  EXPECT_TRUE(r.console.shown("Icom 735 offset = OFF"));

  r.radio.radioKind = 24;
  size_t frames = r.console.frames.size();
  EXPECT_EQ(radioOptions(r.shell, r.radio, r.config), MenuEntry::kResume);
  // Kind 24 has no option, so the call must return without showing a new frame.
  EXPECT_EQ(r.console.frames.size(), frames);
}

// The prompt asks for milliseconds and suggests ".200": both mean 0.2 s.
TEST(RadioOptionsTest, DrakeDelayIsMillisecondsOrSecondsBelowOne) {
  // "9999" is 9.999 seconds after the division and is cut to 1.0. "1" sits on the boundary and
  // counts as milliseconds, giving 0.001.
  struct Case {
    const char* typed;
    double seconds;
  } cases[] = {{"200", 0.2},  {".200", 0.2}, {"5", 0.005}, {"0", 0},
               {"9E99", 1.0}, {"9999", 1.0}, {"1", 0.001}};
  for (const Case& c : cases) {
    SelectRig r;
    r.radio.radioKind = 9;
    r.radio.drakeDelayText.clear();
    r.console.type(std::string(c.typed) + "\r");
    EXPECT_EQ(radioOptions(r.shell, r.radio, r.config), MenuEntry::kResume);
    EXPECT_DOUBLE_EQ(r.radio.drakeCharDelay, c.seconds) << c.typed;
    EXPECT_DOUBLE_EQ(r.config.drakeCharDelay, c.seconds) << c.typed;
  }
}

TEST(RadioSettingsTest, ConfigurationRoundTrip) {
  ConfigRecord config;
  seedRadioConfigDefaults(config);
  EXPECT_EQ(config.serialSettings[6], "9600,n,8,2");
  EXPECT_EQ(config.programmableNames[0], "Icom IC-751");
  EXPECT_EQ(config.programmableCivAddresses[1], 30);
  EXPECT_EQ(config.programmableMemoryCounts[2], 26);

  config.radioKind = 23;
  // The slot fields end at 187, so this count marks them as read. With a count of 0 the
  // catalogue's names and addresses would win over the record's.
  config.fieldsRead = 189;
  config.programmableNames[3] = "Slot T";
  config.programmableCivAddresses[3] = 94;
  config.icom735Offset = 1;
  config.drakeCharDelay = 0.12;
  config.currentMode = 26;
  config.bandwidthLabel40 = "Bandw=2.3";
  RadioState radio;
  loadRadioSettings(config, radio);
  EXPECT_EQ(radio.radioKind, 23);
  EXPECT_EQ(radio.catalogue.name(29), "Slot T");
  EXPECT_EQ(radio.catalogue.civ(29), 94);
  EXPECT_EQ(radio.icom735Offset, 1);
  EXPECT_EQ(radio.drakeDelayText, ".12");
  EXPECT_EQ(radio.tuning.mode, 26);
  EXPECT_EQ(radio.catalogue.labels[40], "Bandw=2.3");

  // This record is not seeded. storeRadioSettings fills a serial entry only where it is empty,
  // which the last check on this record relies on.
  ConfigRecord out;
  storeRadioSettings(radio, out);
  EXPECT_EQ(out.radioKind, 23);
  EXPECT_EQ(out.programmableNames[3], "Slot T");
  EXPECT_EQ(out.programmableCivAddresses[3], 94);
  EXPECT_EQ(out.icom735Offset, 1);
  EXPECT_EQ(out.currentMode, 26);
  EXPECT_EQ(out.serialSettings[6], "9600,n,8,2");

  // An unread configuration keeps the catalogue's slots; a stored kind out
  // of range becomes 0.
  ConfigRecord empty;
  // The kind is out of range on purpose, and the field count is left at its default, so the slots
  // are not taken from the record.
  empty.radioKind = 77;
  RadioState fresh;
  loadRadioSettings(empty, fresh);
  EXPECT_EQ(fresh.radioKind, 0);
  EXPECT_EQ(fresh.catalogue.name(20), "Icom IC-751");
  EXPECT_EQ(fresh.catalogue.civ(20), 28);
}

TEST(RadioSettingsTest, RadioWordOfTheCommandLine) {
  RadioState radio;
  ConfigRecord config;
  config.radioPortSpec = "COM2:4800,N,8,2";
  EXPECT_TRUE(applyRadioWord(radio, config, "r7100"));
  EXPECT_EQ(radio.radioKind, 24);
  EXPECT_EQ(config.radioKind, 24);
  EXPECT_EQ(config.radioPortSpec, "COM2:4800,N,8,2");
  EXPECT_FALSE(applyRadioWord(radio, config, "nosuchradio"));
  EXPECT_EQ(radio.radioKind, 24);
  // Five characters or fewer leave no settings part to replace, so both strings come back
  // unchanged.
  EXPECT_EQ(withSerialSettings("COM1:", "1200,N,8,1"), "COM1:");
  EXPECT_EQ(withSerialSettings("", "1200,N,8,1"), "");
}

}  // namespace
}  // namespace tb
