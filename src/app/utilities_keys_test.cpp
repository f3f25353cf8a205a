#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "platform/dos_path.h"

namespace tb {
namespace {

using testing::AppRig;

TEST(UtilitiesKeys, BAndThreeOpenTheUtilitiesAndEscComesBack) {
  for (const char* key : {"B", "3"}) {
    AppRig rig;
    rig.pastBanner();
    rig.type(key);
    rig.type("\x1b");
    rig.type("8");  // at the main menu: nothing
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");

    AppRig open;
    open.pastBanner();
    open.type(key);
    EXPECT_FALSE(open.run());
    EXPECT_EQ(open.text(3, 27, 21), " Disk File Utilities ") << key;
    EXPECT_EQ(open.text(4, 20, 31), "< 1 >    Create / Read diskfile");
    EXPECT_EQ(open.text(13, 20, 28), "<ESC>    Return to Main menu");
    EXPECT_EQ(open.text(18, 36, 13), " Version 5.02");
  }
}

TEST(UtilitiesKeys, AnEditedRecordIsOfferedForSavingAtQuit) {
  AppRig rig;
  rig.pastBanner();
  // New file: empty name; add a record; leave the editor without saving;
  // leave the utilities; quit saving under a name.
  rig.type("B1");
  rig.type("\r");
  rig.type(
      "3A"
      "SHIP\r"
      "156.8\r"
      "\r"
      ".025\r"
      "\r");
  rig.type(
      "\x1b"
      "N"
      "\x1b");
  rig.type(
      "E"
      "Y"
      "Y"
      "MARINE\r"
      "Y");
  EXPECT_TRUE(rig.run());
  auto saved = readWholeFile(resolveDosPath(rig.dir, "MARINE.FRQ"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_NE(saved->find("0156.80000\r"), std::string::npos);
  EXPECT_NE(saved->find("SHIP\r"), std::string::npos);
}

// "5" of the utilities scans the file in memory as the main menu's "5" does.
TEST(UtilitiesKeys, FiveScansTheFileInMemory) {
  AppRig rig;
  rig.pastBanner();
  rig.type("D");  // the simulated radio: no port needed
  rig.type("B1\r");
  rig.type("3ASHIP\r156.8\r\r.025\r\r");
  rig.type("\x1bN");  // leave the editor without saving
  rig.type("5");
  rig.console.idleLimitSeconds = 1;
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.app.scan.scanKind, 1);
  EXPECT_EQ(rig.app.scan.currentRecord, 1);
  EXPECT_DOUBLE_EQ(rig.app.radio.tuning.frequency, 156.8);
  EXPECT_EQ(rig.text(14, 34, 14), "In Memory File");
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST(UtilitiesKeys, RadioMemoryKeysReachTheRadioRuns) {
  testing::AppRig rig;
  rig.pastBanner();
  // The demo radio has channels but nothing to ask: R reads every one of
  // them as an empty record; L then offers the new file to the radio.
  rig.type("DB");
  rig.type("RMEMS\r 0\r");
  rig.type("L");
  rig.type(" ");
  EXPECT_FALSE(rig.run());
  const FrequencyFile& file = rig.app.files.file;
  EXPECT_EQ(file.recordCount, 27);
  EXPECT_EQ(file.record(1).description, "CH-000");
  EXPECT_EQ(file.record(27).description, "CH-026");
  EXPECT_TRUE(rig.console.shown(" READING MEMORY CH # 26"));
  EXPECT_TRUE(rig.console.shown("\"Demo Without Radio\" Load Facility"));
  EXPECT_TRUE(rig.console.shown("Load  27 of 27 Records Selectively"));
}

TEST(UtilitiesKeys, RadioMemoryKeysDoNothingForRadiosWithoutMemories) {
  testing::AppRig rig;
  rig.pastBanner();
  rig.app.config.radioKind = 0;
  rig.type("B");
  rig.type("R");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(3, 27, 21), " Disk File Utilities ");
  EXPECT_FALSE(rig.console.shown("INPUT  FILENAME"));
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST(UtilitiesKeys, AOpensTheActivityReportOfTheDataFolder) {
  testing::AppRig rig;
  rig.pastBanner();
  rig.type("B");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(11, 20, 43),
            "< A >    Activity report (busiest channels)");
  testing::AppRig open;
  open.pastBanner();
  open.type("BA");
  EXPECT_FALSE(open.run());
  EXPECT_NE(open.row(1).find("Activity Report - ACTIVITY.CSV"),
            std::string::npos);
}

}  // namespace
}  // namespace tb
