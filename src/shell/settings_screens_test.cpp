// Headless runs of the settings screens: interface ports (main menu "G"),
// colour setup (ALT-C) with its save prompt, and date, time and zone ("T").

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>

#include "platform/child_runner.h"
#include "platform/dos_path.h"
#include "shell/clock_display.h"
#include "shell/colour_setup.h"
#include "shell/date_time.h"
#include "shell/interface_settings.h"
#include "shell/recording_console.h"

namespace tb {
namespace {

// Given as the second argument for the Enter that answers an error message, so that key is
// scripted apart from the answers typed before it.
constexpr double kLater = 100;

// std::tm counts years from 1900 and months from 0, so 2026 and 6 become 126 and 5. The result is
// in the time zone of the machine running the tests.
double localEpoch(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // -1 lets mktime work out whether daylight saving applies on that date; 0 would put a summer
  // time an hour off wherever it does.
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t));
}

// Googletest builds a new fixture for each test, so no clock setting, scripted key or
// configuration carries over from one test to the next.
class Screens : public ::testing::Test {
 protected:
  Screens()
      : dir(fs::temp_directory_path() /
            ("tb_screens_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        console(clock),
        shell(Platform{console, clock, children, dir, {}}) {
    // A folder left by an earlier run with the same process id could hold a tunebox.cfg, and tests
    // that expect no file would then fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
    clock.set(localEpoch(2026, 6, 15, 9, 30, 0));
  }
  // remove_all accepts a folder that no longer exists, which matters for the test that deletes it
  // itself.
  ~Screens() override { fs::remove_all(dir); }
  fs::path cfgPath() const { return dir / "tunebox.cfg"; }
  // Reads into a new record rather than config, so a value set in memory but not written can't
  // pass for a saved one.
  ConfigRecord readBack() {
    ConfigRecord back;
    readConfig(dir, back);
    return back;
  }

  // Members are built in this order. The console takes the clock, and the shell takes references
  // to the console, clock and child runner, so shell must stay below them.
  fs::path dir;
  FakeClock clock;
  testing::RecordingConsole console;
  FakeChildRunner children;
  Shell shell;
  ErrorState errors;
  ConfigRecord config;
};

// ------------------------------------------------------------ ports ("G")

TEST_F(Screens, InterfaceSettingsEditsBothPortsAndWritesTheFile) {
  // The radio kind selects the slot of serialSettings that receives the text after the colon, here
  // slot 5.
  config.radioKind = 5;
  console.type("COM2:9600,N,8,1\r");
  // Typed in small letters to show that the port is stored in capitals.
  console.type("com1:1200,e,7,1\r");
  EXPECT_EQ(interfaceSettings(shell, errors, config), MenuEntry::kRedraw);
  EXPECT_TRUE(console.shown("Set RADIO Interface - Example- COM1:4800,N,8,2"));
  EXPECT_TRUE(console.shown("Set T N C Interface - Present setting is :"));
  EXPECT_EQ(config.radioPortSpec, "COM2:9600,N,8,1");
  EXPECT_EQ(config.tncPortSpec, "COM1:1200,E,7,1");
  EXPECT_EQ(config.serialSettings[5], "9600,N,8,1");

  ConfigRecord back = readBack();
  EXPECT_EQ(back.radioPortSpec, "COM2:9600,N,8,1");
  EXPECT_EQ(back.tncPortSpec, "COM1:1200,E,7,1");
  EXPECT_EQ(back.serialSettings[5], "9600,N,8,1");
}

// Esc at both prompts leaves the port text as it was, small letters included, yet the part after
// its colon still replaces the 4800,N,8,2 stored in slot 7. That copy stays in memory, since no
// port was accepted.
TEST_F(Screens, InterfaceSettingsEscKeepsPortsButCopiesSerialSettings) {
  config.radioKind = 7;
  config.radioPortSpec = "com2:1200,N,8,2";
  config.serialSettings[7] = "4800,N,8,2";
  console.key(key::kEsc);
  console.key(key::kEsc);
  EXPECT_EQ(interfaceSettings(shell, errors, config), MenuEntry::kRedraw);
  EXPECT_EQ(config.radioPortSpec, "com2:1200,N,8,2");
  EXPECT_EQ(config.serialSettings[7], "1200,N,8,2");
  EXPECT_FALSE(fs::exists(cfgPath()));  // nothing accepted, nothing written
}

// The bad port gives way to a corrected default before the prompt opens. The typed answer is
// padded with blanks so that nothing of a 15-character port such as COM1:4800,N,8,2 is left behind
// it, and the padding is not stored.
TEST_F(Screens, InterfaceSettingsCorrectsABadPortBeforeEditing) {
  config.radioPortSpec = "LPT1";
  config.serialSettings[0] = "4800,N,8,2";
  // Typing over the corrected default; the answer itself is not checked.
  console.type("LPT2           \r");
  console.key(key::kEsc);
  interfaceSettings(shell, errors, config);
  EXPECT_EQ(config.radioPortSpec, "LPT2");
  // A port text that names no COM port leaves the stored settings alone.
  EXPECT_EQ(config.serialSettings[0], "4800,N,8,2");
  EXPECT_EQ(readBack().radioPortSpec, "COM1:4800,N,8,2");  // checked on read
}

TEST_F(Screens, InterfaceSettingsAsksTheNetworkRadiosAddressInstead) {
  config.radioKind = ConfigRecord::kNetworkKind;
  config.radioPortSpec = "COM1:4800,N,8,2";
  console.type("my pc:4532\r");  // not an address: said why, asked again
  console.key(key::kEnter);
  console.type("Sdr.lan:7356\r");
  console.key(key::kEsc);  // the TNC's port is kept
  EXPECT_EQ(interfaceSettings(shell, errors, config), MenuEntry::kRedraw);
  EXPECT_TRUE(console.shown("Set NETWORK Radio - Example- localhost:4532"));
  EXPECT_TRUE(console.shown("Not HOST:PORT"));
  // The address goes into the slot of the network kind and keeps its mix of capitals and small
  // letters, unlike a COM port.
  EXPECT_EQ(config.serialSettings[ConfigRecord::kNetworkKind], "Sdr.lan:7356");
  // The serial radios' port string stays as it was.
  EXPECT_EQ(config.radioPortSpec, "COM1:4800,N,8,2");
  EXPECT_EQ(readBack().serialSettings[ConfigRecord::kNetworkKind],
            "Sdr.lan:7356");
}

TEST_F(Screens, FailedWriteIsReportedAndLeavesForTheMenu) {
  fs::remove_all(dir);  // the working folder is gone
  console.type("COM2:9600,N,8,1\r");
  console.key(key::kEnter, kLater);
  // The Enter queued above answers the message, and the exception then leaves the screen, so no
  // MenuEntry comes back.
  EXPECT_THROW(interfaceSettings(shell, errors, config), RestartRequest);
  EXPECT_TRUE(console.shown("The File was not found on this Disk/Path"));
}

// ----------------------------------------------------- colours (ALT-C)

class ColourScreens : public Screens {
 protected:
  ColourScreens() {
    // Entry 0 only fills the place the loop skips. The table's order is not that of Colours: entry
    // 2 is the box foreground, so these values give text 7 on 1, box 15 on 1 and border 1.
    int table[] = {0, 7, 15, 1, 1, 1};
    for (int i = 1; i <= 5; ++i) {
      config.colourTable[i] = table[i];
    }
    coloursFromTable(shell, config);
  }
};

TEST_F(ColourScreens, KeyOneStepsTheTextColourAndYSavesIt) {
  // One step takes the text colour from 7 to 8; Esc then leads to the save prompt, which takes the
  // y.
  console.key('1');
  console.key(key::kEsc);
  console.key('y');
  EXPECT_EQ(colourSetupScreen(shell, errors, config), MenuEntry::kRestart);
  EXPECT_EQ(shell.colours.textFg, 8);
  EXPECT_EQ(config.colourTable[1], 8);
  EXPECT_EQ(config.colourMonitor(), 1);
  EXPECT_TRUE(console.shown("SAVE COLOR CHANGES TO DISK <Y/N>"));
  ConfigRecord back = readBack();
  EXPECT_EQ(back.colourTable[1], 8);
  EXPECT_EQ(back.colourTable[28], 1);
}

// The new colour goes into both the shell and the table even when the answer is N; what the N
// prevents is the writing of the file.
TEST_F(ColourScreens, AnythingButYKeepsTheColoursForThisRunOnly) {
  console.key('3');
  console.key(key::kEsc);
  console.key('N');
  colourSetupScreen(shell, errors, config);
  EXPECT_EQ(shell.colours.boxFg, 0);  // 15 wraps to 0
  EXPECT_EQ(config.colourTable[2], 0);
  EXPECT_FALSE(fs::exists(cfgPath()));
}

TEST_F(ColourScreens, EachKeyChangesItsColourAndShowsItAtOnce) {
  // Each case has the keys typed before Esc, the colours wanted in the order of Colours, and the
  // monitor value. The text foreground runs 0..15, so sixteen steps from 7 end at 7; its
  // background runs 0..7, so seven steps from 1 end at 0. After 8 a second key chooses: X leaves
  // the colours, s and R set their own.
  struct Case {
    std::string keys;
    Colours want;
    int monitor;
  } cases[] = {
      {"1111111111111111", {7, 1, 15, 1, 1}, 1},  // sixteen steps: back
      {"2", {7, 2, 15, 1, 1}, 1},
      {"2222222", {7, 0, 15, 1, 1}, 1},  // backgrounds wrap after 7
      {"44", {7, 1, 15, 3, 1}, 1},
      {"5", {7, 1, 15, 1, 2}, 1},
      {"7", {7, 1, 15, 1, 1}, 1},  // no change, but a colour display
      {"6", {15, 1, 14, 4, 1}, 1},
      {"8X", {7, 1, 15, 1, 1}, 0},
      {"8s", {7, 0, 7, 0, 0}, 0},
      {"8R", {0, 7, 0, 7, 0}, 0},
      {"Z", {7, 1, 15, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    // A new record per case, given the fixture's colours, keeps the steps of one case from
    // becoming the starting point of the next.
    ConfigRecord cfg;
    for (int i = 1; i <= 5; ++i) {
      cfg.colourTable[i] = config.colourTable[i];
    }
    // Set so that its clearing by key 6 can be seen; the other cases must leave it at 1.
    cfg.customScanColours = 1;
    // The shell still holds the colours of the case before, so they are loaded again from the
    // table.
    coloursFromTable(shell, cfg);
    console.type(c.keys);
    console.key(key::kEsc);
    bool changed = false;
    // This inner call asks no save question, so Esc is the last key it needs.
    colourSetup(shell, cfg, changed);
    const Colours& got = shell.colours;
    // True even for Z, which alters no colour, so the flag does not tell whether the colours
    // differ.
    EXPECT_TRUE(changed);
    EXPECT_EQ(got.textFg, c.want.textFg) << c.keys;
    EXPECT_EQ(got.textBg, c.want.textBg) << c.keys;
    EXPECT_EQ(got.boxFg, c.want.boxFg) << c.keys;
    EXPECT_EQ(got.boxBg, c.want.boxBg) << c.keys;
    EXPECT_EQ(got.borderColour, c.want.borderColour) << c.keys;
    EXPECT_EQ(cfg.colourTable[5], c.want.borderColour) << c.keys;
    EXPECT_EQ(cfg.colourMonitor(), c.monitor) << c.keys;
    EXPECT_EQ(cfg.customScanColours, c.keys == "6" ? 0 : 1) << c.keys;
    // The screen left behind shows the colours chosen: the sample text in
    // the text colours, the prompt sample turned round.
    EXPECT_EQ(shell.screen.at(16, 18).attr,
              colourAttribute(got.textFg, got.textBg))
        << c.keys;
    EXPECT_EQ(shell.screen.textAt(24, 30, 21), "INPUT MESSAGE PROMPTS");
    EXPECT_EQ(shell.screen.at(24, 30).attr,
              colourAttribute(got.textBg, got.textFg))
        << c.keys;
    EXPECT_EQ(shell.screen.textAt(10, 7, 11), "1-TEXT 2-TE");
  }
}

TEST_F(Screens, FirstUseOfTheSetupStartsFromItsOwnScheme) {
  // Differs from the default 15, so its survival shows that the box foreground is not part of the
  // scheme put in for an empty table.
  shell.colours.boxFg = 12;
  console.key(key::kEsc);
  bool changed = false;
  colourSetup(shell, config, changed);  // entries 1..3 all 0
  EXPECT_EQ(shell.colours.textFg, 1);
  EXPECT_EQ(shell.colours.textBg, 7);
  EXPECT_EQ(shell.colours.boxFg, 12);
  EXPECT_EQ(shell.colours.boxBg, 7);
  EXPECT_EQ(shell.colours.borderColour, 1);
}

// --------------------------------------------- date, time and zone ("T")

TEST(ClockForms, LocalAndUtcTexts) {
  ClockState est;
  est.zoneLabel = "EST";
  ClockState utc;
  utc.utcDisplay = 1;
  utc.utcOffsetHours = 5;
  // The UTC form adds the offset to the local hour and wraps at 24: 21 + 5 = 26 shows 02, and 19 +
  // 5 = 24 shows 00. The local form pads a one-digit afternoon hour with a blank, 13 giving " 1",
  // so both forms stay 15 characters wide.
  struct Case {
    const ClockState& clock;
    int h, m, s;
    const char* text;
  } cases[] = {
      {est, 0, 10, 0, "00:10:00 AM EST"},  {est, 12, 30, 0, "12:30:00 AM EST"},
      {est, 13, 5, 0, " 1:05:00 PM EST"},  {est, 23, 59, 59, "11:59:59 PM EST"},
      {utc, 21, 15, 0, "02:15:00    UTC"}, {utc, 9, 5, 7, "14:05:07    UTC"},
      {utc, 19, 0, 0, "00:00:00    UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clockText(c.clock, c.h, c.m, c.s), c.text) << c.text;
  }
  // Offsets from a damaged settings file still give an hour 00..23.
  struct Odd {
    // The offset counts modulo 24, negative values included: 1 - 3 = -2 gives 22, 2147483647
    // leaves 7, and the smallest int leaves -8, which gives 16. That last value is written as a
    // subtraction because 2147483648 does not fit an int.
    int offset, hour;
    const char* text;
  } odd[] = {{24, 21, "21:15:00    UTC"},
             {-3, 1, "22:15:00    UTC"},
             {2147483647, 0, "07:15:00    UTC"},
             {-2147483647 - 1, 0, "16:15:00    UTC"}};
  for (const auto& o : odd) {
    ClockState c;
    c.utcDisplay = 1;
    c.utcOffsetHours = o.offset;
    EXPECT_EQ(clockText(c, o.hour, 15, 0), o.text) << o.offset;
  }
}

TEST_F(Screens, CorrectionMovesTheClockAndTimeStamps) {
  clock.set(localEpoch(2026, 6, 15, 13, 5, 0));
  shell.clock.zoneLabel = "STD";
  showClock(shell, false);
  EXPECT_EQ(shell.screen.textAt(1, 56, 15), " 1:05:00 PM STD");
  EXPECT_EQ(timeText(shell), "13:05:00");

  // One day and one hour, so 13:05 on the 15th must show as 14:05 on the 16th while the fake
  // system clock keeps its time.
  shell.clock.correction = 86400 + 3600;
  showClock(shell, false);
  EXPECT_EQ(shell.screen.textAt(1, 56, 15), " 2:05:00 PM STD");
  EXPECT_EQ(dateText(shell), "06-16-2026");
  EXPECT_EQ(timeText(shell), "14:05:00");
}

TEST(DateTimeText, OnlyRealDatesAndTimesAreTaken) {
  // Dashes, slashes and dots all separate. Two-digit years fall in either century, 99 giving 1999
  // and 05 giving 2005. February 29 passes in 2028, a leap year, but not in 2026.
  struct DateCase {
    const char* text;
    bool valid;
    int y, m, d;
  } dates[] = {
      {"06-15-2026", true, 2026, 6, 15}, {"2/29/2028", true, 2028, 2, 29},
      {"12.31.99", true, 1999, 12, 31},  {"01-01-05", true, 2005, 1, 1},
      {"13-45-2026", false, 0, 0, 0},    {"02-29-2026", false, 0, 0, 0},
      {"00-10-2026", false, 0, 0, 0},    {"06-15-1979", false, 0, 0, 0},
      {"06-15", false, 0, 0, 0},         {"06--15-2026", false, 0, 0, 0},
      {"AB-CD-EFGH", false, 0, 0, 0},    {"", false, 0, 0, 0},
      {"06-15-20261", false, 0, 0, 0},
  };
  for (const auto& c : dates) {
    auto d = parseDateText(c.text);
    ASSERT_EQ(d.has_value(), c.valid) << c.text;
    // The zeros in the refused cases are fillers and are not compared.
    if (d) {
      EXPECT_EQ(d->year, c.y) << c.text;
      EXPECT_EQ(d->month, c.m) << c.text;
      EXPECT_EQ(d->day, c.d) << c.text;
    }
  }
  // Seconds may be left out and trailing blanks are ignored, but one part alone or four parts are
  // refused.
  struct TimeCase {
    const char* text;
    bool valid;
    int h, m, s;
  } times[] = {
      {"13:05:00  ", true, 13, 5, 0}, {"0:00", true, 0, 0, 0},
      {"23.59.59", true, 23, 59, 59}, {"25:61:00", false, 0, 0, 0},
      {"12:60:00", false, 0, 0, 0},   {"12:00:60", false, 0, 0, 0},
      {"12", false, 0, 0, 0},         {"1:2:3:4", false, 0, 0, 0},
      {"-1:00:00", false, 0, 0, 0},
  };
  for (const auto& c : times) {
    auto t = parseTimeText(c.text);
    ASSERT_EQ(t.has_value(), c.valid) << c.text;
    if (t) {
      EXPECT_EQ(t->hour, c.h) << c.text;
      EXPECT_EQ(t->minute, c.m) << c.text;
      EXPECT_EQ(t->second, c.s) << c.text;
    }
  }
}

TEST_F(Screens, SetDateTimeAndZoneMovesOnlyTheProgramsClock) {
  const double system = clock.now();
  // From 9:30 on the 15th to 13:05 on the 16th is 27 hours 35 minutes, so the correction has to
  // come to 99300 seconds.
  console.type("06-16-2026\r");
  console.type("13:05:00\r");
  // A single key with no Enter after it; zone 3 brings the offset 5 and the label CDT.
  console.key('3');
  EXPECT_EQ(setDateTimeZone(shell, errors, config), MenuEntry::kResume);
  EXPECT_TRUE(console.shown("Set date "));
  EXPECT_TRUE(
      console.shown("Press - 1.EDT 2.EST 3.CDT 4.CST 5.MDT 6.MST "
                    "7.PDT 8.PST <M>anual Input"));
  EXPECT_EQ(dateText(shell), "06-16-2026");
  EXPECT_EQ(timeText(shell), "13:05:00");
  EXPECT_DOUBLE_EQ(clock.now(), system);  // the fake system clock stood still
  EXPECT_EQ(shell.clock.zoneIndex, 3);
  EXPECT_EQ(shell.clock.utcOffsetHours, 5);
  EXPECT_EQ(shell.clock.zoneLabel, "CDT");
  EXPECT_EQ(config.zoneIndex, 3);
  EXPECT_EQ(config.utcOffsetHours, 5);
  EXPECT_EQ(shell.screen.textAt(25, 1, 10), "          ");  // legend gone
}

TEST_F(Screens, UnrealDateOrTimeGoesToTheErrorHandlerAndChangesNothing) {
  // A refused date ends the screen before the time is asked, so the first case types no time.
  struct Case {
    const char* date;
    const char* time;
  } cases[] = {{"13-45-2026\r", ""}, {"06-15-2026\r", "25:61:00\r"}};
  for (const auto& c : cases) {
    shell.clock.correction = 0;
    shell.clock.zoneIndex = 2;
    console.type(c.date);
    console.type(c.time);
    console.key(key::kEnter, kLater);  // answers the error message
    EXPECT_THROW(setDateTimeZone(shell, errors, config), RestartRequest)
        << c.date;
    EXPECT_DOUBLE_EQ(shell.clock.correction, 0) << c.date;
    EXPECT_EQ(shell.clock.zoneIndex, 2);
    // A key left over would be read by the next case as its date.
    EXPECT_EQ(console.pending(), 0u);
  }
}

TEST_F(Screens, EscAtTheDatePromptLeavesEverythingAlone) {
  // Values other than the default 0, so a reset would show. One Esc is enough, as the time and
  // zone are then not asked.
  shell.clock.zoneIndex = 4;
  shell.clock.utcOffsetHours = 6;
  console.key(key::kEsc);
  EXPECT_EQ(setDateTimeZone(shell, errors, config), MenuEntry::kResume);
  EXPECT_DOUBLE_EQ(shell.clock.correction, 0);
  EXPECT_EQ(shell.clock.zoneIndex, 4);
  EXPECT_EQ(shell.clock.utcOffsetHours, 6);
}

TEST_F(Screens, ManualOffsetIsAskedUntilItIsInRangeAndLetterRestores) {
  const std::string keepDate = "\r";  // accept the shown date and time
  // Two Enters for the date and time, then M, which opens the offset prompt without an Enter of
  // its own.
  console.type(keepDate + keepDate + "M");
  console.type("30\r");  // out of range: asked again
  console.type("3\r");
  setDateTimeZone(shell, errors, config);
  EXPECT_EQ(shell.clock.utcOffsetHours, 3);
  EXPECT_EQ(shell.clock.zoneIndex, 0);
  EXPECT_EQ(shell.clock.zoneLabel, "STD");
  // The time text holds whole seconds, so a difference of up to one second is allowed.
  EXPECT_NEAR(shell.clock.correction, 0, 1);

  // A letter other than M restores the remembered index (0): offset 0.
  console.type(keepDate + keepDate + "Q");
  setDateTimeZone(shell, errors, config);
  EXPECT_EQ(shell.clock.zoneIndex, 0);
  EXPECT_EQ(shell.clock.utcOffsetHours, 0);

  // Key 9 keeps the offset as it was.
  shell.clock.utcOffsetHours = 11;
  console.type(keepDate + keepDate + "9");
  setDateTimeZone(shell, errors, config);
  EXPECT_EQ(shell.clock.zoneIndex, 9);
  EXPECT_EQ(shell.clock.utcOffsetHours, 11);
  // The kept offset is copied to the configuration too, although key 9 supplied none.
  EXPECT_EQ(config.utcOffsetHours, 11);
}

}  // namespace
}  // namespace tb
