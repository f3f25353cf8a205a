#include <gtest/gtest.h>

#include <fstream>

#include "app/app_rig.h"
#include "files/companion_files.h"

namespace tb {
namespace {

using testing::AppRig;

constexpr int kScanDel = 83;

TEST(SpecialFunctionsMenu, FEditsTheListAndQuitSavesTheBypassFile) {
  AppRig rig;
  {
    std::ofstream seed(rig.dir / "tunebox.frp", std::ios::binary);
    for (int i = 1; i <= 36; ++i) {
      seed << (i == 3 ? "0162.55000" : i == 28 ? "9" : "") << '\r';
    }
  }
  rig.pastBanner();
  // The simulated radio (kind 31) is selected first. Del erases the
  // frequency list; entry 1 gets a frequency, the squelch
  // delay .5, birdie lockout on, the method steps once; Esc leaves.
  rig.type("DF");
  rig.extended(kScanDel);
  rig.type("1");
  for (int i = 0; i < 10; ++i) {
    rig.extended(kScanDel);  // in the field: clears the offered frequency
  }
  rig.type("446.00625\rY.5\rSZ\x1b");
  rig.type("Ey");
  ASSERT_TRUE(rig.run());

  BypassList saved;
  ASSERT_TRUE(loadBypass(rig.dir, saved));
  EXPECT_EQ(saved.entries[1], "446.006");
  EXPECT_EQ(saved.entries[3], "");
  EXPECT_EQ(saved.entries[35], "00.5");
  EXPECT_EQ(saved.entries[29], "1");
  // The stored Icom speed of 9 was corrected at start-up.
  EXPECT_EQ(saved.entries[28], "2");
  int kind = rig.app.radio.radioKind;
  ASSERT_EQ(kind, 31);
  EXPECT_EQ(saved.detectionMethod[kind], 1);
}

TEST(SpecialFunctionsMenu, DotInTheListEditorShowsTheRecordsHitHistory) {
  AppRig rig;
  FrequencyFile& file = rig.app.files.file;
  file.recordCount = 2;
  file.record(1).frequency = "0146.52000";
  file.record(2).frequency = "0162.55000";
  for (int k = 1; k <= 4; ++k) {
    file.tallyTable[2][k] = static_cast<uint8_t>(2 * k);
  }
  file.tallyTable[2][kHitCountRow] = 4;
  rig.pastBanner();
  // Utilities, the list editor, down to record 2, its chart.
  rig.type("B3");
  rig.extended(80);
  rig.type(".");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(8, 35, 10), "0162.55000");
  EXPECT_EQ(rig.text(21, 22, 11), "17     HITS");
  for (int k = 1; k <= 5; ++k) {
    int height = k <= 4 ? 2 * k : 0;
    // Hit k stands in column k + 5, rows 19 upwards.
    EXPECT_EQ(rig.app.shell.screen.at(19, k + 5).ch, height >= 1 ? 178 : ' ')
        << k;
    EXPECT_EQ(rig.app.shell.screen.at(19 - height, k + 5).ch, ' ') << k;
  }
}

TEST(SpecialFunctionsMenu, TheWindowLeavesTheMenusFrameAndHelpInView) {
  AppRig menu;
  menu.pastBanner();
  EXPECT_FALSE(menu.run());
  AppRig rig;
  rig.pastBanner();
  rig.type("F");
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(2, 20, 46),
            "Special Functions / Frequency Bypass Selection");
  EXPECT_EQ(rig.text(21, 11, 57),
            "Press Lettered Key to Edit  <DEL> Erases ALL  <ESC> EXits");
  // Everything below the window is the menu's own, the help key included.
  for (int r = 22; r <= 25; ++r) {
    EXPECT_EQ(rig.row(r), menu.row(r)) << r;
  }
  EXPECT_NE(rig.row(22).find("F-1 Help"), std::string::npos);
  for (int r = 3; r <= 21; ++r) {
    EXPECT_EQ(rig.text(r, 76, 5), menu.text(r, 76, 5)) << r;
  }
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST(SpecialFunctionsMenu, F3SwitchesTheActivityLogAndF4OpensItsReport) {
  AppRig rig;
  rig.pastBanner();
  rig.type("F");
  rig.extended(61);  // F3
  EXPECT_FALSE(rig.run());
  EXPECT_FALSE(rig.app.activity.enabled);
  EXPECT_EQ(rig.text(19, 20, 20), "<F3>Activity Log OFF");
  EXPECT_EQ(rig.text(20, 20, 19), "<F4>Activity Report");
  AppRig report;
  report.pastBanner();
  report.type("F");
  report.extended(62);  // F4: no log yet
  EXPECT_FALSE(report.run());
  EXPECT_TRUE(report.app.activity.enabled);
  EXPECT_NE(report.row(1).find("Activity Report"), std::string::npos);
  EXPECT_NE(report.row(6).find("ACTIVITY.CSV: no activity log yet"),
            std::string::npos);
}

}  // namespace
}  // namespace tb
