/*
 * Checks the preset, bank and bypass files against stored samples: loading must give known values
 * and saving must give back the same bytes. Other cases cover missing, shortened and garbage input
 * and a write that fails half way. File tests work in a scratch folder of their own, while tests
 * of the parsing alone use string streams. Several tests fill a table beforehand, to show which
 * entries a reader leaves alone.
 */
#include "files/companion_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/files_test_support.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::fixture;

TEST(CompanionFilesTest, PresetsLoadAndSaveTheSameBytes) {
  testing::ScratchFolder dir;
  testing::writeBytes(dir / "TUNEBOX.PRE", fixture("tunebox.PRE"));
  PresetTable presets;
  ASSERT_TRUE(loadPresets(dir.path(), presets));
  EXPECT_EQ(presets[1].lowText, "0141.00000");
  EXPECT_EQ(presets[1].highText, "0141.50000");
  EXPECT_EQ(presets[1].mode, 22);
  EXPECT_EQ(presets[1].description, "Band 1");
  EXPECT_EQ(presets[1].incrementText, ".005");
  EXPECT_EQ(presets[30].description, "Lst Active Srch");
  // An unused preset loads as a default band, equal in every field.
  EXPECT_EQ(presets[4], PresetBand{});
  savePresets(dir.path(), presets);
  // The existing file was replaced under its own name, not beside it.
  EXPECT_EQ(testing::entriesIn(dir.path()), 1);
  EXPECT_EQ(testing::readBytes(dir / "TUNEBOX.PRE"), fixture("tunebox.PRE"));
}

TEST(CompanionFilesTest, BanksLoadAndSaveTheSameBytes) {
  testing::ScratchFolder dir;
  // Stored in lower case while the program asks for TUNEBOX.BNK, so both the load and the save
  // must find it without regard to case.
  testing::writeBytes(dir / "tunebox.bnk", fixture("TUNEBOX.BNK"));
  BankTable banks;
  ASSERT_TRUE(loadBanks(dir.path(), banks));
  EXPECT_EQ(banks[1].description, "Bank 1");
  EXPECT_EQ(banks[1].lowText, "0144.00000");
  EXPECT_EQ(banks[2].highText, "0248.00000");
  EXPECT_EQ(banks[1].mode, 22);
  EXPECT_EQ(banks[1].incrementText, ".0050");
  EXPECT_EQ(banks[1].selected, 1);
  EXPECT_EQ(banks[2].selected, 0);
  EXPECT_EQ(encodeBanks(banks), fixture("TUNEBOX.BNK"));
  saveBanks(dir.path(), banks);
  EXPECT_EQ(testing::readBytes(dir / "tunebox.bnk"), fixture("TUNEBOX.BNK"));
}

TEST(CompanionFilesTest, BypassListLoadsCountsAndSavesTheSameBytes) {
  testing::ScratchFolder dir;
  testing::writeBytes(dir / "tunebox.frp", fixture("tunebox.frp"));
  BypassList list;
  ASSERT_TRUE(loadBypass(dir.path(), list));
  EXPECT_EQ(list.entries[1], "0146.52000");
  EXPECT_EQ(list.entries[5], "0462.56250");
  // The count covers only the frequencies; entries 30 and 35 hold settings and do not raise it.
  EXPECT_EQ(list.bypassCount, 5);
  EXPECT_EQ(list.entries[30], "10");
  EXPECT_EQ(list.entries[35], "00.5");
  EXPECT_EQ(list.detectionMethod[1], 1);
  EXPECT_EQ(list.detectionMethod[6], 0);
  EXPECT_EQ(list.detectionMethod[40], 4);
  // Written as TUNEBOX.FRP: the same file in a folder that ignores case.
  saveBypass(dir.path(), list);
  EXPECT_EQ(testing::entriesIn(dir.path()), 1);
  EXPECT_EQ(testing::readBytes(dir / "tunebox.frp"), fixture("tunebox.frp"));
}

TEST(CompanionFilesTest, BypassCountIgnoresTheSettingsEntries) {
  BypassList list;
  list.entries[27] = "0440.00000";
  list.entries[28] = "1";
  recountBypass(list);
  EXPECT_EQ(list.bypassCount, 27);
  // Entry 28 still holds "1" here, so a recount that looked past entry 27 would not give 0.
  list.entries[27].clear();
  recountBypass(list);
  EXPECT_EQ(list.bypassCount, 0);
}

TEST(CompanionFilesTest, MissingFilesLeaveTheTablesAsTheyWere) {
  testing::ScratchFolder dir;
  PresetTable presets;
  // Marks the tables with values a failed load must not reset.
  presets[2].description = "default";
  BankTable banks;
  BypassList list;
  list.detectionMethod[3] = 2;
  EXPECT_FALSE(loadPresets(dir.path(), presets));
  EXPECT_FALSE(loadBanks(dir.path(), banks));
  EXPECT_FALSE(loadBypass(dir.path(), list));
  EXPECT_EQ(presets[2].description, "default");
  EXPECT_EQ(list.detectionMethod[3], 2);
  // A folder with the file's name is not a file.
  std::filesystem::create_directory(dir / "tunebox.PRE");
  EXPECT_FALSE(loadPresets(dir.path(), presets));
}

TEST(CompanionFilesTest, ShortFilesKeepWhatWasReadAndTheRest) {
  // Each file cut in the middle of its values: what came before is read,
  // the rest keeps the defaults.
  const std::string pre = fixture("tunebox.PRE");
  PresetTable presets;
  presets[3].description = "keep";
  // The cut falls just before the second band's description, after its low, high and mode values.
  // That band is therefore half filled, and the third is never reached.
  std::istringstream preIn(pre.substr(0, pre.find("Band 2")));
  EXPECT_FALSE(readPresets(preIn, presets));
  EXPECT_EQ(presets[1].description, "Band 1");
  EXPECT_EQ(presets[2].lowText, "0142.00000");
  EXPECT_EQ(presets[2].description, "");
  EXPECT_EQ(presets[3].description, "keep");

  const std::string frp = fixture("tunebox.frp");
  BypassList list;
  list.detectionMethod[1] = 5;
  // Eleven bytes hold the ten characters of the first frequency and one byte more, so the count
  // becomes 1 while the detection methods are not reached.
  std::istringstream frpIn(frp.substr(0, 11));
  EXPECT_FALSE(readBypass(frpIn, list));
  EXPECT_EQ(list.entries[1], "0146.52000");
  EXPECT_EQ(list.bypassCount, 1);
  EXPECT_EQ(list.detectionMethod[1], 5);
}

TEST(CompanionFilesTest, HostileBytesNeverBreakTheReaders) {
  // No values are expected of these inputs, only that the readers return and keep their limits:
  // texts of at most 255 characters and a count from 0 to 27.
  const std::string inputs[] = {
      "",
      std::string(10000, 'x'),
      std::string("\x00\x01\xff\r\n\r\n\n\r", 8),
      std::string(5000, '\r'),
      "1e999\r-1e999\rnan\r",
  };
  for (const std::string& bytes : inputs) {
    PresetTable presets;
    BankTable banks;
    BypassList list;
    std::istringstream a(bytes), b(bytes), c(bytes);
    readPresets(a, presets);
    readBanks(b, banks);
    readBypass(c, list);
    for (const auto& p : presets) {
      EXPECT_LE(p.description.size(), 255u);
    }
    EXPECT_GE(list.bypassCount, 0);
    EXPECT_LE(list.bypassCount, 27);
  }
}

TEST(CompanionFilesTest, AFailedSaveLeavesTheOldFile) {
  testing::ScratchFolder dir;
  testing::writeBytes(dir / "tunebox.PRE", fixture("tunebox.PRE"));
  PresetTable presets;
  for (int n = 1; n <= kPresetCount; ++n) {
    // Thirty descriptions of 15 characters make 450 bytes, well over the 200 allowed below, so the
    // write cannot succeed.
    presets[n].description = std::string(15, 'A' + n % 26);
  }
  {
    // Held in a block of its own so that the limit object is gone before the folder is examined.
    testing::FileSizeLimit limit(200);
    EXPECT_THROW(savePresets(dir.path(), presets), ProgramError);
  }
  EXPECT_EQ(testing::readBytes(dir / "tunebox.PRE"), fixture("tunebox.PRE"));
  // The old file must be the only entry: a failed save may not leave a partly written one beside
  // it.
  EXPECT_EQ(testing::entriesIn(dir.path()), 1);
  EXPECT_THROW(saveBanks(dir / "missing", BankTable{}), ProgramError);
}

}  // namespace
}  // namespace tb
