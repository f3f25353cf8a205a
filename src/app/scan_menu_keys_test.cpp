#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "app/subsystems.h"
#include "files/companion_files.h"
#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::AppRig;

// The range set-up from the main menu, directly and through the scanning
// menu "A"; the simulated radio needs no port. The scan runs on the range
// asked until Esc.
TEST(ScanMenuKeys, RangeSetUpFromTheMainMenu) {
  for (const char* way : {"2", "A2"}) {
    AppRig rig;
    rig.pastBanner();
    rig.type("D");
    rig.type(way);
    rig.type("146\r147000\r5\r1N");
    rig.type("\x1b");  // leave the scan
    rig.console.idleLimitSeconds = 1;
    EXPECT_FALSE(rig.run());
    const PromptData& p = rig.app.scan.range;
    EXPECT_EQ(p.scanLowText, "146.") << way;
    EXPECT_EQ(p.scanHighText, " 147") << way;
    EXPECT_EQ(p.scanIncrementText, ".5") << way;
    EXPECT_EQ(rig.app.scan.currentMode, 16) << way;
    EXPECT_EQ(rig.app.radio.tuning.mode, 16) << way;
    // The scan ran on that range before Esc.
    EXPECT_GE(rig.app.radio.tuning.frequency, 146.0) << way;
    EXPECT_LE(rig.app.radio.tuning.frequency, 147.5) << way;
    EXPECT_EQ(rig.app.presets[30].description, "Lst Active Srch");
    // Back at the menu with the window gone.
    EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
    EXPECT_TRUE(rig.app.shell.windows.empty()) << way;
  }
}

TEST(ScanMenuKeys, ScanningMenuShowsTheRangeAndLeavesOnOtherKeys) {
  AppRig rig;
  rig.pastBanner();
  rig.type("D2146\r147\r.0125\r1N\x1b");
  rig.type("A");
  rig.console.idleLimitSeconds = 1;
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(7, 34, 21), " Scanning Selections ");
  EXPECT_EQ(rig.text(12, 19, 52),
            "< 4 > Scan Between : 0146.00000 MHZ & 0147.00000 Mhz");

  AppRig other;
  other.pastBanner();
  other.type("Ax");
  EXPECT_FALSE(other.run());
  EXPECT_TRUE(other.app.shell.windows.empty());
  EXPECT_EQ(other.text(9, 15, 34), "< A >    Radio Scanning Selections");
}

// "P" at the first question opens the presets; a key takes one and the scan
// runs on its range and mode without further questions.
TEST(ScanMenuKeys, PresetChosenWithPStartsTheScanOnItsRange) {
  AppRig rig;
  PresetTable presets{};
  presets[5] = PresetBand{"2M BAND", "144.", "148.", ".005", 26};
  savePresets(rig.dir, presets);
  rig.pastBanner();
  rig.type("D2P\r5N");  // spectrum data kept
  rig.type("\x1b");
  rig.console.idleLimitSeconds = 1;
  EXPECT_FALSE(rig.run());
  const PromptData& p = rig.app.scan.range;
  EXPECT_EQ(p.scanLowText, "144.");
  EXPECT_EQ(p.scanHighText, "148.");
  EXPECT_DOUBLE_EQ(p.scanIncrement, 0.005);
  EXPECT_EQ(rig.app.scan.currentMode, 26);
  EXPECT_EQ(rig.app.scan.chosenPreset, 5);
  EXPECT_EQ(rig.app.presets[30].lowText, "144.");
  EXPECT_GE(rig.app.radio.tuning.frequency, 144.0);
  EXPECT_LE(rig.app.radio.tuning.frequency, 148.005);
}

// A range scan with auto-logging on the simulated radio: its hits become
// stamped records of the range, and the quit sequence saves them.
TEST(ScanMenuKeys, HitsOfAScanFromTheMenuAreLoggedAndSaved) {
  AppRig rig;
  rig.pastBanner();
  rig.app.logging.logMode = logmode::kAuto;
  rig.app.radio.listen.random.seed(11);
  rig.type("D2146\r146.1\r.025\r1N");
  rig.console.pause(20);
  rig.type("\x1b");
  rig.console.idleLimitSeconds = 1;
  EXPECT_FALSE(rig.run());
  App& app = rig.app;
  const FrequencyFile& file = app.files.file;
  ASSERT_GT(file.recordCount, 0);
  EXPECT_EQ(file.recordCount, app.scan.hitsLogged);
  for (int n = 1; n <= file.recordCount; ++n) {
    double mhz = basicVal(file.record(n).frequency);
    EXPECT_GE(mhz, 146.0) << n;
    EXPECT_LE(mhz, 146.125) << n;
    EXPECT_EQ(file.record(n).increment, ".025") << n;
  }
  EXPECT_TRUE(file.modified);

  app.files.file.fileStem = "HITS";
  app.files.file.fileName = "HITS.FRQ";
  const std::string first = file.record(1).frequency;
  // Save the file under its name, not its spectrum hits, and quit.
  rig.type("EYYNY");
  mainLoop(app, MenuEntry::kRestart);
  auto saved = readWholeFile(resolveDosPath(rig.dir, "HITS.FRQ"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_NE(saved->find(first), std::string::npos);
}

TEST(ScanMenuKeys, BankWindowFromKey9SavesTheBanks) {
  AppRig rig;
  rig.pastBanner();
  rig.type("9");
  rig.type("E144\r148\r.00625\r5two metres\r\x1b");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(rig.app.shell.windows.empty());
  BankTable saved{};
  ASSERT_TRUE(loadBanks(rig.dir, saved));
  EXPECT_EQ(saved[1].description, "two metres");
  EXPECT_EQ(saved[1].incrementText, ".0062");
  EXPECT_EQ(saved[1].lowText, "0144.00000");
}

// Hits logged during a scan are offered for saving on the way out.
TEST(ScanMenuKeys, LoggedHitsAreSavedByTheQuitSequence) {
  AppRig rig;
  rig.pastBanner();
  EXPECT_FALSE(rig.run());
  App& app = rig.app;
  app.files.file.fileStem = "HITS";
  app.files.file.fileName = "HITS.FRQ";
  app.logging.logMode = logmode::kAuto;
  LogContext log{app.shell,           app.files,   app.bypass,
                 app.spectrum,        app.prompts, app.logging,
                 app.radio.radioKind, true,        {}};
  HitChannel hit;
  hit.frequencyText = "146.52";
  hit.mode = 26;
  ASSERT_EQ(logHit(log, hit), 1);
  hit.frequencyText = "156.8";
  ASSERT_EQ(logHit(log, hit), 2);
  rig.type("E");
  rig.type("Y");  // save the file in memory
  rig.type("Y");  // under its own name
  rig.type("Y");  // quit
  mainLoop(app, MenuEntry::kRestart);
  auto saved = readWholeFile(resolveDosPath(rig.dir, "HITS.FRQ"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_NE(saved->find("0146.52000"), std::string::npos);
  EXPECT_NE(saved->find("0156.80000"), std::string::npos);
}

}  // namespace
}  // namespace tb
