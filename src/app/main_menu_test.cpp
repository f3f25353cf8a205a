#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "app/subsystems.h"
#include "platform/dos_path.h"
#include "shell/config_record.h"

namespace tb {
namespace {

using testing::AppRig;

constexpr int kScanF1 = 59, kScanF5 = 63, kScanAltC = 46;

TEST(MainMenu, EmptyFolderReachesTheMenuWithDefaults) {
  AppRig rig;
  rig.pastBanner();
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
  EXPECT_EQ(rig.text(14, 15, 45),
            "< G >    Interface Parameters=COM1:4800,N,8,2");
  EXPECT_EQ(rig.text(15, 15, 34), "< H >    STANDARD File Selected \"\"");
  EXPECT_EQ(rig.text(15, 49, 3), "   ");
  EXPECT_EQ(rig.text(8, 15, 52), std::string(39, ' ') + " Version 5.02");
  EXPECT_EQ(rig.text(21, 15, 21), "<ALT-C>  Color Setups");
  EXPECT_EQ(rig.text(22, 30, 22), "       F-1 Help       ");
  // Block title in full blocks on rows 3..7, frames around.
  EXPECT_NE(rig.row(3).find('\xdb'), std::string::npos);
  EXPECT_EQ(rig.app.shell.screen.at(1, 6).ch, 201);
  EXPECT_EQ(rig.app.shell.screen.at(23, 1).ch, 200);
  // Default colours: box 15 on 1.
  EXPECT_EQ(rig.app.shell.screen.at(9, 15).attr, 0x1F);
  // The clock runs at row 1, column 56: noon shows with AM.
  EXPECT_EQ(rig.text(1, 56, 3), "12:");
  EXPECT_EQ(rig.text(1, 64, 7), " AM STD");
}

TEST(MainMenu, HTogglesTheRandomFormatHighlighted) {
  AppRig rig;
  rig.pastBanner();
  rig.type("H");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(15, 15, 34), "< H >    RANDOM File Selected \"\"  ");
  EXPECT_EQ(rig.app.shell.screen.at(15, 15).attr, colourAttribute(15, 1));
  EXPECT_EQ(rig.app.config.fileFormat, 1);
}

TEST(MainMenu, QuitWritesSettingsEvenWhenTheUserStays) {
  AppRig rig;
  rig.pastBanner();
  rig.type("EN");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(readWholeFile(rig.dir / "tunebox.cfg").has_value());

  AppRig quit;
  quit.pastBanner();
  quit.type("Ey");
  EXPECT_TRUE(quit.run());
  EXPECT_EQ(quit.row(9), std::string(80, ' '));
}

TEST(MainMenu, DiagnosticKeys) {
  AppRig rig;
  rig.pastBanner();
  rig.type("/");
  rig.console.pause(0.1);
  EXPECT_FALSE(rig.run());
  // The memory report has been shown and row 25 blanked again.
  EXPECT_EQ(rig.row(25), std::string(80, ' '));

  AppRig dot;
  dot.pastBanner();
  dot.type(".Q");
  EXPECT_FALSE(dot.run());
  EXPECT_EQ(dot.text(25, 2, 14), "PROGRAMMER  81");
}

TEST(MainMenu, ShellKeyHandsTheTerminalOverAndBack) {
  AppRig rig;
  rig.pastBanner();
  rig.type("S");
  EXPECT_FALSE(rig.run());
  ASSERT_EQ(rig.children.calls.size(), 1u);
  EXPECT_EQ(rig.console.suspends(), 1);
  EXPECT_EQ(rig.text(18, 15, 21), "< S >    Shell to Dos");
}

TEST(MainMenu, HelpShowsPageZeroAndPagesDown) {
  AppRig rig;
  rig.pastBanner();
  rig.extended(kScanF1);
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(23, 16, 17), " Any Key returns,");
  // The first line of the main menu help page is highlighted, stars blanked.
  EXPECT_NE(rig.row(4).find("MAIN MENU HELP"), std::string::npos);
  EXPECT_EQ(rig.row(4).find('*'), std::string::npos);
}

TEST(MainMenu, MemoPadSavesItsFile) {
  AppRig rig;
  rig.pastBanner();
  rig.extended(kScanF5);
  rig.type("first note");
  rig.console.key(13);
  rig.extended(kScanF5);  // F5 is Esc while the pad is open
  rig.console.pause(0.1);
  EXPECT_FALSE(rig.run());
  auto memo = readWholeFile(rig.dir / "MEMOPAD.mmo");
  ASSERT_TRUE(memo.has_value());
  EXPECT_EQ(memo->substr(0, 17), " 40 \rfirst note\r\r");
  EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// A write that fails at quit is reported (a general error, with the
// operating system's reason behind "?"), and the quit question still comes.
TEST(MainMenu, AFailedWriteAtQuitIsReportedAndTheQuestionStillComes) {
  struct Case {
    const char* name;
    const char* keys;  // after E, up to the error box
    bool quits;
  } cases[] = {
      // A folder in the way of the settings file: the rename cannot work.
      {"settings", "", true},
      {"settings", "", false},
      // The file in memory saved under a name that is a folder.
      {"save as", "YN\b\b\b\bSUB\r", true},
  };
  for (const Case& c : cases) {
    testing::AppRig rig;
    if (std::string(c.name) == "settings") {
      std::filesystem::create_directories(rig.dir / "tunebox.cfg" / "x");
    } else {
      ConfigRecord config;
      config.fileStem = "DEMO";
      writeConfig(rig.dir, config);
      writeFileAtomic(rig.dir / "DEMO.FRQ",
                      readWholeFile(std::filesystem::path(TUNEBOX_SOURCE_DIR) /
                                    "src/files/testdata/canonical.frq")
                          .value());
      std::filesystem::create_directories(rig.dir / "SUB.FRQ");
    }
    rig.pastBanner();
    rig.type("E");
    rig.type(c.keys);
    rig.type("?");   // the diagnostic box
    rig.type("\r");  // answers it
    rig.type(c.quits ? "Y" : "N");
    EXPECT_EQ(rig.run(), c.quits) << c.name;
    EXPECT_TRUE(rig.console.shown("E R R O R - Press Enter")) << c.name;
    EXPECT_TRUE(rig.console.shown("Is a directory")) << c.name;
    EXPECT_TRUE(rig.console.shown("Are you S U R E You want to Quit ???"))
        << c.name;
    if (!c.quits) {
      EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
    }
  }
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST(MainMenu, KeysWithoutAScreenYetLeaveTheMenuAsItIs) {
  for (const char* k : {"4", "5", "Z", "x"}) {
    testing::AppRig rig;
    rig.pastBanner();
    rig.type(k);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections") << k;
    EXPECT_TRUE(rig.app.shell.windows.empty()) << k;
  }
}

TEST(MainMenu, DSelectsTheSimulatedRadioAndUTogglesTheClock) {
  testing::AppRig rig;
  rig.pastBanner();
  rig.type("DU");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.app.config.radioKind, 31);
  EXPECT_EQ(rig.text(1, 64, 7), "    UTC");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST(MainMenu, RadioLineNamesTheSelectedRadio) {
  testing::AppRig rig;
  rig.pastBanner();
  rig.type("D");
  EXPECT_FALSE(rig.run());
  std::string line = rig.text(17, 15, 59);
  EXPECT_EQ(line.substr(0, 23), "< R >    Radio set for ");
  EXPECT_EQ(line.substr(23, rig.app.radio.catalogue.name(31).size()),
            rig.app.radio.catalogue.name(31));
}

TEST(MainMenu, RadioLineShowsTheKenwoodModelAfterTheName) {
  testing::AppRig rig;
  rig.app.radio.radioKind = 5;
  EXPECT_EQ(radioMenuLine(rig.app), "< R >    Radio set for Kenwood ");
  rig.app.radio.kenwoodModel = 9;
  EXPECT_EQ(radioMenuLine(rig.app), "< R >    Radio set for Kenwood TS-850");
  rig.app.radio.radioKind = 24;
  EXPECT_EQ(radioMenuLine(rig.app), "< R >    Radio set for Icom IC-R7100");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Extended keys whose codes are lower-case letters reach the menu as those
// codes: they neither open the screens of T, U or S nor show 84 or 85.
TEST(MainMenu, ExtendedKeysKeepTheirCodesWhileTypedLettersAreUpperCased) {
  struct Case {
    int scanCode;  // 0: the character below
    int ch;
    const char* shown;
  } cases[] = {
      {16, 0, "PROGRAMMER  116"},  // Alt-Q
      {17, 0, "PROGRAMMER  117"},  // Alt-W
      {15, 0, "PROGRAMMER  115"},  // Shift-Tab
      {0, 'q', "PROGRAMMER  81 "},
  };
  for (const Case& c : cases) {
    testing::AppRig rig;
    rig.pastBanner();
    rig.type(".");
    if (c.scanCode != 0) {
      rig.extended(c.scanCode);
    } else {
      rig.type(std::string(1, static_cast<char>(c.ch)));
    }
    rig.console.pause(1);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.text(25, 2, 15), c.shown) << c.shown;
    EXPECT_TRUE(rig.children.calls.empty()) << c.shown;
    EXPECT_EQ(rig.text(1, 64, 7), " AM STD") << c.shown;
    EXPECT_TRUE(rig.app.shell.windows.empty()) << c.shown;
    EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections")
        << c.shown;
  }
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Only the selection screen puts a radio's serial settings into the port
// string; "D" and the command line's radio word select the radio alone.
TEST(MainMenu, DAndTheRadioWordKeepThePortString) {
  struct Case {
    const char* keys;
    const char* radioWord;
    int kind;
    const char* port;
  } cases[] = {
      {"D", "", 31, "COM1:4800,N,8,2"},
      {"", "R7100", 24, "COM1:4800,N,8,2"},
      {"RQ", "", 24, "COM1:1200,N,8,1"},
  };
  for (const Case& c : cases) {
    testing::AppRig rig;
    rig.app.files.commandLine.radioWord = c.radioWord;
    rig.app.files.commandLine.stem = "START";
    rig.pastBanner();
    rig.type(c.keys);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.app.radio.radioKind, c.kind) << c.keys << c.radioWord;
    EXPECT_EQ(rig.app.config.radioPortSpec, c.port) << c.keys << c.radioWord;
  }
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Colours declined at the save question stay for this run only: the quit
// writes the colours last saved.
TEST(MainMenu, DeclinedColoursAreNotWrittenByTheQuit) {
  struct Case {
    const char* answers;  // one per visit of the colour setup
    int storedTextFg;
  } cases[] = {
      {"Y", 2}, {"N", 0}, {"NN", 0}, {"NY", 3}, {"YN", 2},
  };
  for (const Case& c : cases) {
    testing::AppRig rig;
    rig.pastBanner();
    for (const char* a = c.answers; *a != '\0'; ++a) {
      rig.extended(kScanAltC);
      rig.type("1\x1b");  // text colour one up, leave
      rig.type(std::string(1, *a));
    }
    rig.type("EY");
    EXPECT_TRUE(rig.run()) << c.answers;
    // The run used the colours chosen last.
    EXPECT_EQ(rig.app.config.colourTable[1],
              1 + static_cast<int>(std::string(c.answers).size()))
        << c.answers;
    ConfigRecord stored;
    readConfig(rig.dir, stored);
    EXPECT_EQ(stored.colourTable[1], c.storedTextFg) << c.answers;
  }
}

}  // namespace
}  // namespace tb
