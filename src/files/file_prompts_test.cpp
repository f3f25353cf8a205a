/*
 * Runs the load and save dialogues against a scratch folder and a scripted console, then checks
 * the files on disk, the flags in memory and the texts shown. Keys are queued before the call that
 * asks for them, in the order of the questions: save or not, under this name or not, then the
 * tallies. A question without a queued key throws, so the scripts also prove which questions are
 * not asked. Counting the entries of the folder shows that no stray file was left behind.
 */
#include "files/file_prompts.h"

#include <gtest/gtest.h>

#include "files/files_test_support.h"
#include "files/files_ui_rig.h"
#include "files/standard_format.h"
#include "files/tally_file.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::fixture;
using testing::readBytes;
using testing::writeBytes;

// dir_ is declared before rig_ because the rig is built on its path; members are constructed in
// order of declaration and destroyed in reverse.
class FilePromptsTest : public ::testing::Test {
 protected:
  FilePromptsTest() : rig_(dir_.path()) {}

  // The canonical file stored as STEM.FRQ and named by the configuration as
  // the working file, then loaded as start-up does.
  void startWithCanonicalFile() {
    writeBytes(dir_ / "STEM.FRQ", fixture("canonical.frq"));
    rig_.files.file.fileStem = "STEM";
    loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                             rig_.stepCount);
  }
  // Takes the rig's state as it stands, so a test sets the flags and queues the keys first.
  std::optional<MenuEntry> offerSave() {
    return offerSaveOfMemoryFile(rig_.shell, rig_.files, rig_.spectrum,
                                 rig_.stepCount);
  }

  testing::ScratchFolder dir_;
  testing::FilesUiRig rig_;
};

TEST_F(FilePromptsTest,
       StartUpLoadsTheWorkingFileAndQuitRewritesItIdentically) {
  startWithCanonicalFile();
  EXPECT_EQ(rig_.files.file.recordCount, 3);
  // The name is built with ".frq" while the disk holds STEM.FRQ: DOS names are matched without
  // regard to case, and saving must reuse the existing file.
  EXPECT_EQ(rig_.files.file.fileName, "STEM.frq");
  EXPECT_TRUE(rig_.shell.windows.empty());
  // The quit sequence sets `modified` and offers the save: "Y", "Y"; the
  // file's tally flag is set, so the tally question follows.
  rig_.files.file.modified = true;
  rig_.console.type("YYN");
  EXPECT_EQ(offerSave(), std::nullopt);
  EXPECT_TRUE(rig_.console.shown("Save Disk File in Memory to Disk ? <y/N>"));
  EXPECT_TRUE(rig_.console.shown("Save In-Memory file as \"STEM.frq\" <Y/n>"));
  EXPECT_TRUE(rig_.console.shown("Save Spectrum Hits for STEM File"));
  // Loading and saving unchanged records gives the same bytes.
  EXPECT_EQ(readBytes(dir_ / "STEM.FRQ"), fixture("canonical.frq"));
  // One entry means that the save left no temporary file and that "N" wrote no tally file.
  EXPECT_EQ(testing::entriesIn(dir_.path()), 1);
  EXPECT_FALSE(rig_.files.file.modified);
  EXPECT_TRUE(rig_.shell.windows.empty());
}

TEST_F(FilePromptsTest, WithoutAStoredStemTheCommandLineStemIsLoaded) {
  writeBytes(dir_ / "STEM.FRQ", fixture("canonical.frq"));
  // The members are stem, radio word and pending.
  rig_.files.commandLine = {"STEM", "", true};
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  EXPECT_EQ(rig_.files.file.recordCount, 3);
  EXPECT_FALSE(rig_.files.commandLine.pending);

  // Without a stem anywhere nothing is loaded and the command line (a radio
  // word alone cannot be given) waits for the first real load.
  FilesState none;
  // Still pending, but without a stem: the start-up load returns before loadFile, so the command
  // line is not used up.
  none.commandLine = {"", "", true};
  loadWorkingFileAtStartUp(rig_.shell, none, rig_.spectrum, rig_.stepCount);
  EXPECT_EQ(none.file.recordCount, 0);
  EXPECT_TRUE(none.commandLine.pending);
}

TEST_F(FilePromptsTest, TheCommandLineCountsOnTheFirstLoadOnly) {
  writeBytes(dir_ / "OTHER.FRQ", fixture("canonical.frq"));
  // The two fixtures are told apart by their record counts, 3 for canonical.frq and 2 for
  // old_layout.frq.
  writeBytes(dir_ / "STEM.FRQ", fixture("old_layout.frq"));
  std::vector<std::string> radios;
  rig_.files.selectRadioByWord = [&](const std::string& w) {
    radios.push_back(w);
  };
  const char* argv[] = {"tunebox", "other", "icom"};
  rig_.files.commandLine = commandLineFromArgs(3, argv);
  rig_.files.file.fileStem = "STEM";
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  // The stem of the command line wins over the configured one, and both words arrive in upper
  // case.
  EXPECT_EQ(rig_.files.file.fileStem, "OTHER");
  EXPECT_EQ(rig_.files.file.recordCount, 3);
  EXPECT_EQ(radios, std::vector<std::string>{"ICOM"});
  // A second load takes the name it is given.
  rig_.files.file.fileStem = "STEM";
  rig_.files.file.fileName = "STEM.frq";
  rig_.files.file.formatVersion = 1;
  loadFile(rig_.shell, rig_.files, rig_.spectrum, rig_.stepCount);
  EXPECT_EQ(rig_.files.file.recordCount, 2);
  // Still one entry: the second load did not send the radio word again.
  EXPECT_EQ(radios.size(), 1u);
}

TEST_F(FilePromptsTest, TheTallyFileIsOfferedAfterALoadAndReadOnYes) {
  writeBytes(dir_ / "STEM.ANL", fixture("canonical.ANL"));
  // A key typed ahead is discarded before the question.
  rig_.console.type("N");
  // Arrives later than the typed "N", so it survives the discarding of keys and answers the
  // question.
  rig_.console.key('Y', 1.0);
  startWithCanonicalFile();
  EXPECT_TRUE(rig_.console.shown("Load Spectrum Hits for STEM File y/N"));
  // The step count comes from the tally file; the rig starts at 0, as the declined case below
  // shows.
  EXPECT_EQ(rig_.stepCount, 4);
  EXPECT_EQ(rig_.spectrum.spectrumTable[2], (StepTally{16, 127}));
  EXPECT_EQ(rig_.files.file.tallyTable[1][kHitCountRow], 2);
  // Reading the tallies leaves the flag set, whereas declining them clears it.
  EXPECT_EQ(rig_.files.file.tallyChanged, 1);
}

TEST_F(FilePromptsTest, DecliningTheTallyFileClearsTheTallyFlag) {
  writeBytes(dir_ / "STEM.ANL", fixture("canonical.ANL"));
  // Neither "Y" nor "N": anything but "Y" declines.
  rig_.console.key('x', 1.0);
  startWithCanonicalFile();
  EXPECT_EQ(rig_.stepCount, 0);
  EXPECT_EQ(rig_.files.file.tallyTable[1][kHitCountRow], 0);
  EXPECT_EQ(rig_.files.file.tallyChanged, 0);
}

TEST_F(FilePromptsTest, AnEmptyFileStillOffersTheTallies) {
  FrequencyFile empty;
  // A valid file with no records. The offer depends on the file having been read, not on how many
  // records it gave.
  writeBytes(dir_ / "STEM.FRQ", encodeStandardFile(empty));
  writeBytes(dir_ / "STEM.ANL", fixture("canonical.ANL"));
  rig_.files.file.fileStem = "STEM";
  rig_.console.key('Y', 1.0);
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  EXPECT_EQ(rig_.files.file.recordCount, 0);
  EXPECT_EQ(rig_.stepCount, 4);
}

TEST_F(FilePromptsTest, TheSavePromptAsksOnlyWhenThereIsSomethingToSave) {
  // Nothing queued: a question would end the script with an exception.
  rig_.files.file.modified = true;
  // The absence of an exception proves that no question was asked.
  EXPECT_NO_THROW(offerSave());  // no records
  startWithCanonicalFile();
  rig_.files.file.modified = false;
  rig_.files.file.tallyChanged = 1;
  EXPECT_NO_THROW(offerSave());  // not modified
  // The flags are cleared even when no question was needed.
  EXPECT_EQ(rig_.files.file.tallyChanged, 0);
}

TEST_F(FilePromptsTest, AnyAnswerButYesSkipsSavingAndClearsTheFlags) {
  startWithCanonicalFile();
  // Three ways not to save: "N" or Esc at the first question, or "Y" followed by Esc at the
  // question about the name.
  for (const char* keys : {"N", "\x1b", "Y\x1b"}) {
    // Makes memory differ from the disk, so that an unwanted save would show in the bytes compared
    // below.
    rig_.files.file.record(1).description = "changed";
    // Set again in each round because the previous answer cleared both flags.
    rig_.files.file.modified = true;
    rig_.files.file.tallyChanged = 1;
    rig_.console.type(keys);
    EXPECT_EQ(offerSave(), std::nullopt);
    EXPECT_EQ(readBytes(dir_ / "STEM.FRQ"), fixture("canonical.frq")) << keys;
    EXPECT_FALSE(rig_.files.file.modified);
    EXPECT_EQ(rig_.files.file.tallyChanged, 0);
  }
}

TEST_F(FilePromptsTest, AnsweringNoToTheNameSavesUnderTheSelectedName) {
  startWithCanonicalFile();
  rig_.files.file.modified = true;
  // Yes to saving, no to the present name, which opens the file selector.
  rig_.console.type("YN");
  rig_.console.type("copy.txt\r");
  rig_.console.type("N");  // the tally question
  EXPECT_EQ(offerSave(), std::nullopt);
  // The typed extension gives way to .FRQ, and name and stem both follow the new file.
  EXPECT_EQ(rig_.files.file.fileName, "COPY.FRQ");
  EXPECT_EQ(rig_.files.file.fileStem, "COPY");
  EXPECT_EQ(readBytes(dir_ / "COPY.FRQ"), fixture("canonical.frq"));
  // The file loaded first is left as it was.
  EXPECT_EQ(readBytes(dir_ / "STEM.FRQ"), fixture("canonical.frq"));
}

TEST_F(FilePromptsTest, LeavingTheSelectorWithEscSavesNothing) {
  startWithCanonicalFile();
  rig_.files.file.modified = true;
  rig_.console.type("YN\x1b");
  EXPECT_EQ(offerSave(), MenuEntry::kRestart);
  EXPECT_EQ(testing::entriesIn(dir_.path()), 1);
  // Esc returns before the flags are cleared, so the changes are still guarded.
  EXPECT_TRUE(rig_.files.file.modified);
  EXPECT_TRUE(rig_.shell.windows.empty());
}

// A save-as answer that names no file of the data folder is told why and
// asked again; fileStem keeps naming a file that exists.
TEST_F(FilePromptsTest, ARefusedOrEmptySaveNameIsToldAndAskedAgain) {
  // `answer` is typed in the file selector and `why` is text that the refusal must show.
  struct Case {
    const char* answer;
    const char* why;
  } cases[] = {
      {"..\\ESCAPED\r",
       "NOT SAVED: no folder in the name: data folder only - Press Enter"},
      {"\r", "NOT SAVED: no file name given - Press Enter"},
      {"*.FRQ\r", "NOT SAVED: no * or ? in a file name - Press Enter"},
      {".FRQ\r", "NOT SAVED: the name needs letters before its point - Press"},
  };
  for (const Case& c : cases) {
    // A folder and rig of its own for each case, so that messages shown or files written by one
    // case cannot satisfy the next.
    testing::ScratchFolder dir;
    testing::FilesUiRig rig(dir.path());
    writeBytes(dir / "STEM.FRQ", fixture("canonical.frq"));
    rig.files.file.fileStem = "STEM";
    loadWorkingFileAtStartUp(rig.shell, rig.files, rig.spectrum, rig.stepCount);
    rig.files.file.modified = true;
    rig.console.type("YN");
    // Four backspaces for four letters; for the case that is just Enter this leaves an empty name.
    rig.console.type("\b\b\b\b");  // the default, STEM, removed
    rig.console.type(c.answer);
    rig.console.type("\r");    // the message
    rig.console.type("\x1b");  // the question again: leave
    EXPECT_EQ(offerSaveOfMemoryFile(rig.shell, rig.files, rig.spectrum,
                                    rig.stepCount),
              MenuEntry::kRestart)
        << c.answer;
    EXPECT_TRUE(rig.console.shown(std::string("NOT SAVED: "))) << c.answer;
    EXPECT_TRUE(rig.console.shown(c.why)) << c.answer;
    EXPECT_EQ(testing::entriesIn(dir.path()), 1) << c.answer;
    // The answer with "..\" would have landed one folder above the data folder.
    EXPECT_FALSE(
        std::filesystem::exists(dir.path().parent_path() / "ESCAPED.FRQ"));
    // The refused answer must not stay behind as the stem.
    EXPECT_EQ(rig.files.file.fileStem, "STEM") << c.answer;
  }
}

// A file cut at the record capacity says so when it is loaded, and saving
// over it asks first, with another name as the default.
TEST_F(FilePromptsTest, AFileCutOnLoadIsNeverOverwrittenSilently) {
  // The first line announces 450 records and 450 follow, while memory takes 400. They are all
  // alike, which is no obstacle because this load does not check for duplicates.
  std::string big = " 450 \r\n";
  for (int i = 0; i < 450; ++i) {
    big += "0146.52000\r 20 \rDESC\r 1 \r\r\r000.00500\r 0 \r 0 \r";
  }
  struct Case {
    const char* keys;  // after "Save ... ? Y", "as ... ? Y"
    bool replaced;
    const char* otherName;
  } cases[] = {
      {"N\b\b\b\bPART\rN", false, "PART.FRQ"},  // another name
      {"\x1b\x1b", false, nullptr},  // not replaced, the selector left
      {"YN", true, nullptr},         // replace, as asked
  };
  for (const Case& c : cases) {
    testing::ScratchFolder dir;
    testing::FilesUiRig rig(dir.path());
    writeBytes(dir / "BIG.FRQ", big);
    rig.files.file.fileStem = "BIG";
    // Queued before the load, since the message about the cut file waits for a key.
    rig.console.type("\r");  // the cut message
    loadWorkingFileAtStartUp(rig.shell, rig.files, rig.spectrum, rig.stepCount);
    EXPECT_EQ(rig.files.file.recordCount, 400);
    EXPECT_TRUE(
        rig.console.shown("Only 400 records loaded: the file holds 450"));
    rig.files.file.modified = true;
    // Yes to saving and yes to the name BIG.frq, which is the cut file and so brings up the extra
    // question.
    rig.console.type("YY");
    rig.console.type(c.keys);
    offerSaveOfMemoryFile(rig.shell, rig.files, rig.spectrum, rig.stepCount);
    EXPECT_TRUE(rig.console.shown(
        "\"BIG.frq\" on disk holds 450 records, memory 400. Replace it ?"))
        << c.keys;
    // A replaced file holds 400 records instead of 450 and so differs from `big`; in the other
    // cases it must be unchanged to the byte.
    EXPECT_EQ(readBytes(dir / "BIG.FRQ") == big, !c.replaced) << c.keys;
    // A null name means that the case writes no second file.
    if (c.otherName != nullptr) {
      EXPECT_TRUE(std::filesystem::exists(dir / c.otherName)) << c.keys;
    }
  }
}

TEST_F(FilePromptsTest, ChangedTalliesAreOfferedAfterTheSave) {
  startWithCanonicalFile();
  rig_.files.file.modified = true;
  rig_.files.file.tallyChanged = 1;
  rig_.files.file.tallyTable[2][kHitCountRow] = 9;
  rig_.stepCount = 3;
  // The third "Y" accepts saving the tallies.
  rig_.console.type("YYY");
  offerSave();
  EXPECT_TRUE(rig_.console.shown("Save Spectrum Hits for STEM File"));
  FrequencyFile reread = rig_.files.file;
  // Cleared so that the 9 checked below can only come from the tally file.
  clearTallyTable(reread);
  SpectrumTally spectrum;
  // The step count of 3 set above comes back as the return value.
  EXPECT_EQ(loadTallyFile(dir_ / "STEM.ANL", spectrum, reread), 3);
  EXPECT_EQ(reread.tallyTable[2][kHitCountRow], 9);
  // The flag went into the file's trailer before it was cleared.
  FrequencyFile saved;
  std::istringstream in(readBytes(dir_ / "STEM.FRQ"));
  readStandardFile(in, saved, {});
  EXPECT_EQ(saved.tallyChanged, 1);
  EXPECT_EQ(rig_.files.file.tallyChanged, 0);
}

TEST_F(FilePromptsTest, TheTallyFileLivesInTheWorkingFolderNotTheDataFolder) {
  std::filesystem::create_directory(dir_ / "DATA");
  writeBytes(dir_ / "DATA" / "STEM.FRQ", fixture("canonical.frq"));
  // The path needs its trailing backslash, because dosFileName joins the parts without adding one.
  rig_.files.file.dataPath = "DATA\\";
  rig_.files.file.fileStem = "STEM";
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  ASSERT_EQ(rig_.files.file.recordCount, 3);
  // offerTallySave then derives "STEM" from the name "DATA\STEM.frq", without the folder.
  rig_.files.file.fileStem.clear();  // taken from the name again
  rig_.files.file.modified = true;
  rig_.files.file.tallyChanged = 1;
  rig_.console.type("YYY");
  offerSave();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "STEM.ANL"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DATA" / "STEM.ANL"));
}

TEST_F(FilePromptsTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  startWithCanonicalFile();
  rig_.files.file.modified = true;
  for (int k = 1; k <= 3; ++k) {
    // Three comments of 60 characters make 180 bytes, which together with the other fields exceed
    // the limit of 200 set below.
    rig_.files.file.record(k).comment = std::string(60, 'x');
  }
  rig_.console.type("YY");
  {
    // The limit applies to this block only, so the checks that follow run without it.
    testing::FileSizeLimit limit(200);
    EXPECT_THROW(offerSave(), ProgramError);
  }
  EXPECT_EQ(readBytes(dir_ / "STEM.FRQ"), fixture("canonical.frq"));
  // The failed write left no partial file beside the old one.
  EXPECT_EQ(testing::entriesIn(dir_.path()), 1);
  // The exception leaves offerSaveOfMemoryFile before it clears the flag, so the user can try
  // again.
  EXPECT_TRUE(rig_.files.file.modified);
  // The busy window was closed while the exception passed through saveFile.
  EXPECT_TRUE(rig_.shell.windows.empty());
}

TEST_F(FilePromptsTest, MergingReturnsToThePreviousFileAndShowsDuplicates) {
  startWithCanonicalFile();
  // The same three records as in memory, so that each one is a duplicate.
  writeBytes(dir_ / "MORE.FRQ", fixture("canonical.frq"));
  // Stands in for the file selector, which names the file to merge before the load; the request
  // carries the names to return to.
  rig_.files.file.fileStem = "MORE";
  rig_.files.file.fileName = "MORE.frq";
  LoadRequest merge{.merge = true,
                    .checkDuplicates = true,
                    .previousStem = "STEM",
                    .previousName = "STEM.frq"};
  auto outcome =
      loadFile(rig_.shell, rig_.files, rig_.spectrum, rig_.stepCount, merge);
  EXPECT_EQ(outcome.read.duplicatesDropped, 3);
  // All three were dropped, so the count stays where it was.
  EXPECT_EQ(rig_.files.file.recordCount, 3);
  EXPECT_EQ(rig_.files.file.fileStem, "STEM");
  EXPECT_EQ(rig_.files.file.fileName, "STEM.frq");
  EXPECT_EQ(rig_.text(25, 1, 33), " Search for Dupes-Total Records 3");
  // Later messages overwrite earlier ones in the same place, so the last duplicate remains on the
  // row.
  EXPECT_EQ(rig_.text(25, 40, 28), "Found duplicate @ 3 0007.050");
}

TEST_F(FilePromptsTest, RandomFormatOnlyChecksTheStore) {
  rig_.files.file.fileFormat = FileFormat::kRandom;
  rig_.files.file.fileStem = "SAMPLE";
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  // There is no store file yet; the check fails without a message.
  EXPECT_FALSE(rig_.files.store.available);
  // Written in lower case although the stem is SAMPLE: the store is found whatever the case of its
  // name.
  writeBytes(dir_ / "sample.scn", fixture("sample.scn"));
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  EXPECT_TRUE(rig_.files.store.available);
  // The store is only checked; no records are copied into memory.
  EXPECT_EQ(rig_.files.file.recordCount, 0);
}

TEST_F(FilePromptsTest, AMissingFileLoadsNothingQuietly) {
  rig_.files.file.fileStem = "GONE";
  rig_.files.file.recordCount = 0;
  loadWorkingFileAtStartUp(rig_.shell, rig_.files, rig_.spectrum,
                           rig_.stepCount);
  EXPECT_EQ(rig_.files.file.recordCount, 0);
  EXPECT_TRUE(rig_.shell.windows.empty());
  // No window is left open and no bell sounds, so the missing file goes by in silence.
  EXPECT_EQ(rig_.console.bells(), 0);
}

}  // namespace
}  // namespace tb
