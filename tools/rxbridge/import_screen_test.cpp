/*
 * Drives the import page through a scripted console and checks what it draws, what it returns and
 * which frequency files it leaves in a scratch folder. The page runs until it returns or the
 * queued keys run out, and the screen can then be read as it stood. A new run starts again at the
 * file list, so a later step replays the keys leading up to it. Files written by an earlier run
 * stay in the folder.
 */
#include "import_screen.h"

#include <gtest/gtest.h>

#include "bridge_files.h"
#include "files/files_test_support.h"
#include "files/standard_format.h"
#include "platform/console.h"
#include "platform/whole_file.h"
#include "shell/test_support.h"

namespace tb {
namespace {

using testing::ScratchFolder;
using testing::ShellRig;
using testing::writeBytes;

constexpr int kEnter = 13, kEsc = 27;
constexpr int kDownScan = 80;

class ImportScreen : public ::testing::Test {
 protected:
  ImportScreen() : rig(dir.path()) {}

  // Runs the page on the queued keys; when they run out while the page
  // waits, the screen is left as it was then.
  ImportScreenResult runUntilKeysEnd() {
    // An empty result can mean that the page was left without an import or that the keys ran out;
    // stopped tells the two apart. It is set here but not cleared, so a test resets it before a
    // further run.
    try {
      return runImportScreen(rig.shell, config);
    } catch (const ScriptExhausted&) {
      stopped = true;
      return {};
    }
  }
  std::string row(int r) { return rig.text(r, 1, 80); }
  bool screenHas(const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
      if (row(r).find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // Counts from the bytes on disk, not from what the page reports. A file that cannot be read is
  // parsed as empty text.
  int recordCount(const char* name) {
    FrequencyFile file;
    auto bytes = readWholeFile(dir / name);
    std::istringstream in(bytes.value_or(""));
    readStandardFile(in, file, {});
    return file.recordCount;
  }

  // Must stay above rig: members are built in declaration order, and rig takes its path from dir.
  ScratchFolder dir;
  ShellRig rig;
  ConfigRecord config;
  bool stopped = false;
};

TEST_F(ImportScreen, ListsTheCsvFilesOfTheDataFolderAndLeavesOnEsc) {
  writeBytes(dir / "b.CSV", "Frequency\n146.52\n");
  writeBytes(dir / "a.csv", "Frequency\n146.52\n");
  writeBytes(dir / "list.frq", "0\r\n");
  rig.console.extended(kDownScan);
  runUntilKeysEnd();
  ASSERT_TRUE(stopped);
  EXPECT_NE(row(2).find("RXBRIDGE - Import a channel list"), std::string::npos);
  EXPECT_NE(row(6).find("a.csv"), std::string::npos) << row(6);
  EXPECT_NE(row(7).find("b.CSV"), std::string::npos) << row(7);
  EXPECT_FALSE(screenHas("LIST.FRQ"));
  // The bar is on the second file now.
  EXPECT_EQ(
      rig.shell.screen.at(7, 5).attr,
      colourAttribute(rig.shell.colours.textBg, rig.shell.colours.textFg));
  EXPECT_NE(row(25).find("Back to the main menu"), std::string::npos)
      << row(25);

  // Esc makes the page return by itself, so no exception is thrown and stopped stays false.
  stopped = false;
  rig.console.key(kEsc);
  ImportScreenResult r = runUntilKeysEnd();
  EXPECT_FALSE(stopped);
  EXPECT_FALSE(r.stem);
}

TEST_F(ImportScreen, SaysSoWhenThereIsNoCsvFile) {
  runUntilKeysEnd();
  EXPECT_TRUE(screenHas("No *.CSV file here."));
}

TEST_F(ImportScreen, PreviewsImportsAndReports) {
  writeBytes(dir / "chirp.csv", testing::fixture("chirp_export.csv") +
                                    "10,Broken,abc,,0,,88.5,88.5,023,NN,023,"
                                    "Tone->Tone,FM,5.00,,5.0W,,,,\r\n");
  rig.console.key(kEnter);
  runUntilKeysEnd();
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(screenHas(
      "chirp.csv: 10 channels, 1 line skipped, 0 remarks (CHIRP CSV)"));
  EXPECT_TRUE(screenHas("    2  0146.52000  FM    Calling"));
  EXPECT_TRUE(
      screenHas("    4  0154.43000  FM-N  City Fire        "
                "[TSQL=127.3]"));
  EXPECT_TRUE(screenHas("OFF"));

  // R lists the skipped line with its number and reason.
  stopped = false;
  rig.console.key(kEnter);
  rig.console.type("R");
  runUntilKeysEnd();
  EXPECT_TRUE(screenHas("line 12: skipped: frequency \"abc\" is not a number"));

  // Back, import under the suggested name, and the report.
  stopped = false;
  rig.console.key(kEnter);
  rig.console.type("R");
  rig.console.key(kEsc);
  rig.console.key(kEnter);  // import
  rig.console.key(kEnter);  // the suggested name, CHIRP
  runUntilKeysEnd();
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(screenHas("Imported 10 record(s) from chirp.csv into CHIRP.FRQ"))
      << row(4);
  EXPECT_TRUE(screenHas("1 line(s) skipped, 0 remark(s):"));
  EXPECT_TRUE(screenHas("line 12: skipped"));
  // The run ended with the report still showing, so the file is written before the report is
  // dismissed.
  EXPECT_EQ(recordCount("CHIRP.FRQ"), 10);

  // Importing again asks whether to append or replace.
  stopped = false;
  rig.console.key(kEnter);
  rig.console.key(kEnter);
  rig.console.key(kEnter);
  runUntilKeysEnd();
  EXPECT_TRUE(screenHas("CHIRP.FRQ exists already."));
  EXPECT_TRUE(screenHas("<A> Append to it   <R> Replace it   <Esc> Cancel"));
  stopped = false;
  // The previous run stopped at the question without appending, so the count below is 10 + 10 =
  // 20, not 30.
  for (int k : {kEnter, kEnter, kEnter}) {
    rig.console.key(k);
  }
  rig.console.type("A");
  rig.console.key(kEnter);  // leave the report
  ImportScreenResult r = runUntilKeysEnd();
  EXPECT_FALSE(stopped);
  ASSERT_TRUE(r.stem);
  EXPECT_EQ(*r.stem, "CHIRP");
  EXPECT_EQ(recordCount("CHIRP.FRQ"), 20);
}

TEST_F(ImportScreen, RefusesAFileThatIsNotCsvAndStaysOnTheList) {
  // The explicit length keeps the two zero bytes; without it the string would end after four
  // bytes.
  writeBytes(dir / "photo.csv", std::string("\x89PNG\0\0", 6));
  rig.console.key(kEnter);
  runUntilKeysEnd();
  EXPECT_TRUE(screenHas("photo.csv cannot be imported: not a text file"));
  stopped = false;
  rig.console.key(kEnter);
  rig.console.key(kEnter);  // the message's key, then Esc leaves the list
  rig.console.key(kEsc);
  EXPECT_FALSE(runUntilKeysEnd().stem);
  EXPECT_FALSE(std::filesystem::exists(dir / "PHOTO.FRQ"));
}

TEST_F(ImportScreen, EscAtTheNameWritesNothing) {
  writeBytes(dir / "a.csv", "Frequency\n146.52\n");
  for (int k : {kEnter, kEnter, kEsc, kEsc}) {
    rig.console.key(k);
  }
  // Two Esc keys are enough to get from the name prompt out of the page, so the script does not
  // run out.
  ImportScreenResult r = runUntilKeysEnd();
  EXPECT_FALSE(stopped);
  EXPECT_FALSE(r.stem);
  EXPECT_FALSE(std::filesystem::exists(dir / "A.FRQ"));
}

}  // namespace
}  // namespace tb
