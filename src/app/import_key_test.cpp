// Main-menu "I": the hand-over to the import program and back.

#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "files/import_handover.h"
#include "files/standard_format.h"
#include "platform/whole_file.h"
#include "shell/config_record.h"

namespace tb {
namespace {

using testing::AppRig;

// Builds a file with one selected record per frequency, in the order given, so the first frequency
// is record 1.
FrequencyFile fileOf(std::initializer_list<const char*> frequencies) {
  FrequencyFile file;
  for (const char* f : frequencies) {
    FrequencyRecord& r = file.record(*appendRecord(file));
    r.frequency = f;
    r.selected = 1;
  }
  return file;
}

// A working file KEEP with two records, loaded at start-up.
void prepareWorkingFile(AppRig& rig) {
  // The stem in the settings is what makes start-up load KEEP.FRQ, so both files are needed.
  ConfigRecord cfg;
  cfg.fileStem = "KEEP";
  writeFileAtomic(rig.dir / "tunebox.cfg", serializeConfig(cfg));
  saveStandardFile(rig.dir / "KEEP.FRQ", fileOf({"0146.52000", "0146.54000"}));
}

// The script holds just "I" and no answer to a save offer. The message can therefore appear only
// if the program is looked for before that question is asked.
TEST(ImportKey, AMissingProgramIsReportedAndTheFileKept) {
  AppRig rig;
  prepareWorkingFile(rig);
  rig.app.importProgram = (rig.dir / "no-such-program").string();
  rig.pastBanner();
  rig.type("I");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(rig.console.shown(
      "Import program rxbridge not found - file in memory kept"));
  EXPECT_TRUE(rig.children.calls.empty());
  EXPECT_EQ(rig.app.files.file.recordCount, 2);
}

TEST(ImportKey, AProgramThatCannotStartLeavesTheFileInMemory) {
  AppRig rig;
  prepareWorkingFile(rig);
  // Any program that exists will do, since the fake runner records the call instead of starting
  // it.
  rig.app.importProgram = "/bin/sh";
  // A status of -1 stands for a program that could not be started, as opposed to one that ran.
  rig.children.status = -1;
  rig.pastBanner();
  rig.type("IN");  // import, and no to the save offer
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(rig.console.shown("Save Disk File in Memory to Disk ? <y/N>"));
  ASSERT_EQ(rig.children.calls.size(), 1u);
  EXPECT_TRUE(rig.console.shown(
      "Import program could not be started - file in memory kept"));
  // Both records are still there although the save offer was declined, so a failed start costs the
  // user nothing.
  EXPECT_EQ(rig.app.files.file.recordCount, 2);
  EXPECT_EQ(rig.app.files.file.record(2).frequency, "0146.54000");
}

TEST(ImportKey, TheFileTheImportWroteIsLoaded) {
  AppRig rig;
  prepareWorkingFile(rig);
  rig.app.importProgram = "/bin/sh";
  // A stale note from an earlier run must not be taken for this one's.
  writeImportHandOver(rig.dir, {"STALE", FileFormat::kStandard});
  // Runs in place of the import program, so its checks see the state at hand-over: the stale note
  // is already deleted and the records in memory are cleared.
  rig.children.action = [&rig](const std::vector<std::string>& argv) {
    EXPECT_FALSE(std::filesystem::exists(rig.dir / kImportHandOverName));
    EXPECT_EQ(rig.app.files.file.recordCount, 0);
    saveStandardFile(rig.dir / "CHIRP.FRQ",
                     fileOf({"0154.43000", "0156.80000", "0462.67500"}));
    writeImportHandOver(rig.dir, {"CHIRP", FileFormat::kStandard});
  };
  rig.pastBanner();
  rig.type("IN");
  EXPECT_FALSE(rig.run());
  ASSERT_EQ(rig.children.calls.size(), 1u);
  // The program gets no arguments; the result comes back through the note in the working folder.
  EXPECT_EQ(rig.children.calls[0], std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(rig.app.files.file.fileStem, "CHIRP");
  EXPECT_EQ(rig.app.files.file.recordCount, 3);
  EXPECT_EQ(rig.app.files.file.record(3).frequency, "0462.67500");
  EXPECT_NE(rig.row(15).find("STANDARD File Selected \"CHIRP\""),
            std::string::npos)
      << rig.row(15);
  // The note is used up by the load, so it cannot be taken for the result of a later import.
  EXPECT_FALSE(std::filesystem::exists(rig.dir / kImportHandOverName));
}

// The fake runner has no action here, so the program counts as run but leaves no note. The records
// were cleared for the hand-over and nothing replaces them, while the stem KEEP stays.
TEST(ImportKey, AnImportThatWroteNothingLeavesTheFileEmpty) {
  AppRig rig;
  prepareWorkingFile(rig);
  rig.app.importProgram = "/bin/sh";
  rig.pastBanner();
  rig.type("IN");
  EXPECT_FALSE(rig.run());
  ASSERT_EQ(rig.children.calls.size(), 1u);
  EXPECT_EQ(rig.app.files.file.recordCount, 0);
  EXPECT_EQ(rig.app.files.file.fileStem, "KEEP");
}

}  // namespace
}  // namespace tb
