/*
 * Drives selectFile with scripted keystrokes in a scratch folder, and calls the name, rename and
 * kill helpers directly. Keys are queued before select() runs; afterwards the tests look at the
 * result, the screen, the recorded frames, the shared file state and the files on disk. A script
 * has to end with Esc or with Enter on a name or an empty answer, because selectFile prompts again
 * after a disk command. When fileStem is set it is pre-filled in the prompt, so a script that
 * types something else first sends one backspace per letter.
 */
#include "files/file_selector.h"

#include <gtest/gtest.h>

#include "files/files_test_support.h"
#include "files/files_ui_rig.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::readBytes;
using testing::writeBytes;

constexpr int kPageDown = 81;  // scan codes
constexpr int kPageUp = 73;

// Gives every test its own folder and rig, as GoogleTest builds a new fixture object for each
// test. Two select() calls within one test share the rig, so the second starts from the fileStem,
// list and page the first one left.
class FileSelectorTest : public ::testing::Test {
 protected:
  FileSelectorTest() : rig_(dir_.path()) {}

  void touch(const std::string& name, const std::string& bytes = "x") {
    writeBytes(dir_ / name, bytes);
  }
  SelectResult select(const SelectRequest& request = {}) {
    return selectFile(rig_.shell, rig_.files, request);
  }
  bool exists(const std::string& name) {
    return std::filesystem::exists(dir_ / name);
  }

  // dir_ has to be declared before rig_: members are built in declaration order, and the
  // constructor hands the path of dir_ to rig_.
  testing::ScratchFolder dir_;
  testing::FilesUiRig rig_;
};

TEST_F(FileSelectorTest, ListsMatchingNamesFiveToARowAndReturnsTheStem) {
  for (const char* n : {"golf.frq", "ALPHA.FRQ", "echo.FRQ", "Delta.frq",
                        "bravo.frq", "charlie.frq", "notes.txt"}) {
    touch(n);
  }
  std::filesystem::create_directory(dir_ / "SUB.FRQ");
  rig_.files.file.fileStem = "ALPHA";
  rig_.console.type("\r");
  SelectResult r = select();
  EXPECT_FALSE(r.escaped);
  EXPECT_EQ(r.stem, "ALPHA");
  EXPECT_EQ(rig_.files.file.fileStem, "ALPHA");
  const int columns[] = {1, 16, 32, 48, 64};
  const char* names[] = {"ALPHA.FRQ   ", "BRAVO.FRQ   ", "CHARLIE.FRQ ",
                         "DELTA.FRQ   ", "ECHO.FRQ    ", "GOLF.FRQ    ",
                         "\\SUB.FRQ    "};
  // Name i sits on row 2 + i / 5: the seventh, i = 6, is on row 3, column 16. The folder comes
  // last because a backslash sorts after the capital letters in ASCII.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(rig_.text(2 + i / 5, columns[i % 5], 12), names[i]) << i;
  }
  EXPECT_EQ(rig_.text(3, 32, 12), std::string(12, ' '));
  EXPECT_EQ(rig_.files.selector.names.size(), 7u);
  EXPECT_TRUE(rig_.console.shown("INPUT  FILENAME "));
  EXPECT_TRUE(rig_.console.shown("Dir=*.FRQ"));
  EXPECT_TRUE(rig_.console.shown("KILL FILENAME"));
  EXPECT_TRUE(rig_.shell.windows.empty());
}

// While the prompt waits, every listed name and the "Dir=" line are in
// view: the prompt window sits one blank row below the list.
TEST_F(FileSelectorTest, ThePromptWindowCoversNoName) {
  // The expected rows follow the sum in drawList: 13 names need 3 rows, giving 2 + 3 + 1 = 6, and
  // a full page of 80 needs 16, giving 19.
  struct Case {
    int files;
    int promptRow;
  } cases[] = {{0, 3}, {1, 4}, {5, 4}, {13, 6}, {80, 19}};
  for (const Case& c : cases) {
    testing::ScratchFolder dir;
    testing::FilesUiRig rig(dir.path());
    std::vector<std::string> names;
    for (int i = 0; i < c.files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.FRQ", i);
      writeBytes(dir / name, "x");
      names.push_back(name);
    }
    rig.console.type("\x1b");
    selectFile(rig.shell, rig.files);
    // Without this flag the test would also pass if no frame showed the prompt, since the checks
    // in the loop would then be skipped.
    bool prompted = false;
    for (const std::string& f : rig.console.frames) {
      const size_t at = f.find("INPUT  FILENAME");
      if (at == std::string::npos) {
        continue;
      }
      prompted = true;
      EXPECT_EQ(static_cast<int>(at / 81) + 1, c.promptRow) << c.files;
      EXPECT_NE(f.substr(0, 80).find("Dir="), std::string::npos) << c.files;
      for (const std::string& n : names) {
        EXPECT_NE(f.find(n), std::string::npos) << c.files << " " << n;
      }
    }
    EXPECT_TRUE(prompted) << c.files;
  }
}

// Disk commands that cannot act say why on the legend row.
TEST_F(FileSelectorTest, RefusedDiskCommandsSayWhyOnTheLegendRow) {
  struct Case {
    const char* command;
    const char* why;
  } cases[] = {
      {"KILL *.FRQ", "KILL refused: no * or ? in a file name"},
      {"KILL ..\\X", "KILL refused: no folder in the name: data folder only"},
      {"RENAME ..\\X Y", "RENAME refused: no folder in the name"},
      {"RENAME A.FRQ", "RENAME refused: it needs the old and the new name"},
  };
  for (const Case& c : cases) {
    testing::ScratchFolder dir;
    testing::FilesUiRig rig(dir.path());
    writeBytes(dir / "A.FRQ", "x");
    rig.console.type(std::string(c.command) + "\r\x1b");
    selectFile(rig.shell, rig.files);
    bool told = false;
    for (const std::string& f : rig.console.frames) {
      // A frame takes 81 characters per row, 80 columns and a separator, so row 25 starts at
      // offset 24 * 81. The match is on the beginning of the row, so the table may hold shortened
      // reasons.
      told = told || f.substr(24 * 81, 80).find(c.why) == 0;
    }
    EXPECT_TRUE(told) << c.command;
    EXPECT_TRUE(std::filesystem::exists(dir / "A.FRQ")) << c.command;
  }
}

TEST_F(FileSelectorTest, ATypedNameWithAnExtensionGivesItsStem) {
  rig_.console.type("myfile.txt\r");
  SelectResult r = select();
  EXPECT_EQ(r.stem, "MYFILE");
  EXPECT_EQ(rig_.files.file.fileStem, "MYFILE");
  // The stem carries the data folder, upper-cased; fileStem does not.
  rig_.files.file.dataPath = "radio\\";
  std::filesystem::create_directory(dir_ / "radio");
  rig_.console.type("\b\b\b\b\b\bnew\r");
  r = select();
  EXPECT_EQ(r.stem, "RADIO\\NEW");
  EXPECT_EQ(rig_.files.file.fileStem, "NEW");
}

TEST_F(FileSelectorTest, AnEmptyFolderStillAcceptsANameAndAnEmptyAnswer) {
  rig_.console.type("\r");
  SelectResult r = select();
  EXPECT_FALSE(r.escaped);
  EXPECT_EQ(r.stem, "");
  EXPECT_EQ(rig_.files.file.fileStem, "");
  EXPECT_TRUE(rig_.files.selector.names.empty());
}

TEST_F(FileSelectorTest, EscClosesTheWindowsAndLeaves) {
  rig_.console.type("\x1b");
  SelectResult r = select();
  EXPECT_TRUE(r.escaped);
  EXPECT_TRUE(rig_.shell.windows.empty());
}

TEST_F(FileSelectorTest, PagesByEightyNames) {
  for (int i = 1; i <= 85; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.FRQ", i);
    touch(name);
  }
  // With 85 names the second page starts at 80, and another Page Down must leave it there. Paging
  // keys come back from editField as empty answers that redraw the list, so it is the Enter that
  // ends the call.
  rig_.console.extended(kPageDown);
  rig_.console.extended(kPageDown);  // no further than the last page
  rig_.console.type("\r");
  select();
  // The second page: names 81..85 on the first row, nothing below.
  EXPECT_EQ(rig_.text(2, 1, 12), "F081.FRQ    ");
  EXPECT_EQ(rig_.text(2, 64, 12), "F085.FRQ    ");
  EXPECT_EQ(rig_.text(3, 1, 12), std::string(12, ' '));
  EXPECT_EQ(rig_.files.selector.firstShown, 80);
  EXPECT_TRUE(rig_.console.shown("UP/DWN Arws/Page = MORE = 0  to 80"));
  EXPECT_TRUE(rig_.console.shown("UP/DWN Arws/Page = MORE = 80  to 160"));

  rig_.console.extended(kPageUp);
  rig_.console.extended(kPageUp);  // not below the first page
  rig_.console.type("\r");
  select();
  EXPECT_EQ(rig_.files.selector.firstShown, 0);
  EXPECT_EQ(rig_.text(2, 1, 12), "F001.FRQ    ");
  // The eightieth name, i = 79, lies on row 2 + 79 / 5 = 17, in the fifth column.
  EXPECT_EQ(rig_.text(17, 64, 12), "F080.FRQ    ");
}

// TEST.SCN stays because .SCN is no companion in STANDARD format, and TESTER.FRQ because the stem
// must match as a whole. test.mmo goes although the command builds TEST.MMO, so the lookup has to
// ignore case.
TEST_F(FileSelectorTest, KillDeletesTheFileAndItsCompanionsOnly) {
  for (const char* n : {"TEST", "TEST.FRQ", "test.mmo", "TEST.ANL", "TEST.ICF",
                        "TEST.SCN", "TESTER.FRQ", "OTHER.FRQ"}) {
    touch(n);
  }
  rig_.files.file.fileStem = "OTHER";
  rig_.console.type("\b\b\b\b\bKILL TEST\r");
  rig_.console.type("\r");
  SelectResult r = select();
  for (const char* gone :
       {"TEST", "TEST.FRQ", "test.mmo", "TEST.ANL", "TEST.ICF"}) {
    EXPECT_FALSE(exists(gone)) << gone;
  }
  for (const char* kept : {"TEST.SCN", "TESTER.FRQ", "OTHER.FRQ"}) {
    EXPECT_TRUE(exists(kept)) << kept;
  }
  // The default answer was emptied and the list read again.
  EXPECT_EQ(r.stem, "");
  EXPECT_EQ(rig_.files.selector.names,
            (std::vector<std::string>{"OTHER.FRQ   ", "TESTER.FRQ  "}));
}

TEST_F(FileSelectorTest, KillInRandomFormatDeletesTheStorePair) {
  for (const char* n : {"A.SCN", "A.IND", "A.ANL", "A.FRQ"}) {
    touch(n);
  }
  // No file is called plain A, so the count is made up of A.SCN and A.IND. A rename would take
  // A.ANL along, but a kill leaves it.
  EXPECT_EQ(killFileGroup(dir_.path(), "", "A", FileFormat::kRandom), 2);
  EXPECT_FALSE(exists("A.SCN"));
  EXPECT_FALSE(exists("A.IND"));
  EXPECT_TRUE(exists("A.ANL"));
  EXPECT_TRUE(exists("A.FRQ"));
}

TEST_F(FileSelectorTest, KillAndRenameStayInsideTheDataFolder) {
  std::filesystem::create_directory(dir_ / "DATA");
  std::filesystem::create_directory(dir_ / "KEEP.FRQ");
  touch("OUTSIDE.FRQ");
  touch("DATA/IN.FRQ");
  const std::string hostile[] = {"..\\OUTSIDE.FRQ", "../OUTSIDE.FRQ",
                                 "C:\\OUTSIDE.FRQ", "..", ""};
  for (const std::string& name : hostile) {
    // These names fail plainName before a path is built, so both counts are 0. In the rename the
    // stem of the new name is tested: "..\OUTSIDE.FRQ" has an empty one, and that of
    // "C:\OUTSIDE.FRQ" still holds a colon and a backslash.
    EXPECT_EQ(killFileGroup(dir_.path(), "DATA\\", name, FileFormat::kStandard),
              0)
        << name;
    EXPECT_EQ(renameFileGroup(dir_.path(), "DATA\\", "IN", name,
                              FileFormat::kStandard),
              0)
        << name;
  }
  EXPECT_TRUE(exists("OUTSIDE.FRQ"));
  EXPECT_TRUE(exists("DATA/IN.FRQ"));
  // A folder is never deleted, whatever its name.
  EXPECT_EQ(killFileGroup(dir_.path(), "", "KEEP.FRQ", FileFormat::kStandard),
            0);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "KEEP.FRQ"));
}

TEST_F(FileSelectorTest, NamesAreNeverSeenByAShell) {
  touch("A;TOUCH X.FRQ");
  touch("X.FRQ");
  // The whole text, semicolon and blank included, reaches unlink as one path. The .FRQ companion
  // of its stem is the same file, already gone by then, so the count is 1.
  EXPECT_EQ(
      killFileGroup(dir_.path(), "", "A;TOUCH X.FRQ", FileFormat::kStandard),
      1);
  EXPECT_FALSE(exists("A;TOUCH X.FRQ"));
  EXPECT_TRUE(exists("X.FRQ"));
  // Wildcards are names, not patterns.
  EXPECT_EQ(killFileGroup(dir_.path(), "", "*.FRQ", FileFormat::kStandard), 0);
  EXPECT_TRUE(exists("X.FRQ"));
}

// The distinct contents show that the files were moved and kept their own extensions. A.FRQ stays,
// since .FRQ is no companion in RANDOM format.
TEST_F(FileSelectorTest, RenameMovesTheRandomStoreAndItsCompanions) {
  rig_.files.file.fileFormat = FileFormat::kRandom;
  for (const char* n : {"A.SCN", "A.IND", "A.ICF", "A.ANL", "A.FRQ"}) {
    touch(n, std::string("content of ") + n);
  }
  rig_.console.type("RENAME A B\r");
  rig_.console.type("\x1b");
  select();
  for (const char* ext : {".SCN", ".IND", ".ICF", ".ANL"}) {
    EXPECT_FALSE(exists(std::string("A") + ext)) << ext;
    EXPECT_EQ(readBytes(dir_ / (std::string("B") + ext)),
              std::string("content of A") + ext);
  }
  EXPECT_TRUE(exists("A.FRQ"));
  EXPECT_FALSE(exists("B.FRQ"));
}

TEST_F(FileSelectorTest, RenameNeverReplacesAnExistingFile) {
  touch("A.FRQ", "a");
  touch("A.MMO", "a memo");
  touch("b.frq", "b");
  // The extensions in both names are ignored, so B.XYZ stands for the stem B. A.FRQ stays because
  // b.frq already takes the name B.FRQ in another case; A.MMO still moves, which makes the count
  // 1.
  EXPECT_EQ(
      renameFileGroup(dir_.path(), "", "A.FRQ", "B.XYZ", FileFormat::kStandard),
      1);
  EXPECT_EQ(readBytes(dir_ / "A.FRQ"), "a");
  EXPECT_EQ(readBytes(dir_ / "b.frq"), "b");
  EXPECT_EQ(readBytes(dir_ / "B.MMO"), "a memo");
  // Without a second name nothing changes its name.
  rig_.console.type("RENAME A\r\x1b");
  select();
  EXPECT_EQ(readBytes(dir_ / "A.FRQ"), "a");
}

TEST_F(FileSelectorTest, DirListsAnotherPatternAndEmptiesTheStem) {
  touch("one.txt");
  touch("two.frq");
  rig_.files.file.fileStem = "TWO";
  rig_.console.type("\b\b\bDIR *.TXT\r");
  rig_.console.type("\r");
  SelectResult r = select();
  EXPECT_EQ(rig_.files.selector.names,
            std::vector<std::string>{"ONE.TXT     "});
  EXPECT_EQ(r.stem, "");
  EXPECT_TRUE(rig_.console.shown("Dir=*.TXT"));
}

TEST_F(FileSelectorTest, CdChangesTheDataFolder) {
  // A short absolute folder, since CD names folders from the root.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("tbcd" + std::to_string(::getpid()));
  // The process id in the name keeps two test programs running at once from sharing this folder.
  std::filesystem::create_directories(root);
  writeBytes(root / "FAR.FRQ", "x");
  std::string dos = root.string();
  for (char& c : dos) {
    if (c == '/') {
      c = '\\';
    }
  }
  rig_.files.file.fileStem = "STEM";
  rig_.console.type("\b\b\b\bCD" + dos + "\r");
  rig_.console.type("\r");
  select();
  EXPECT_EQ(rig_.files.file.dataPath, upperCase(dos) + "\\");
  EXPECT_EQ(rig_.files.selector.names,
            std::vector<std::string>{"FAR.FRQ     "});
  EXPECT_EQ(rig_.files.file.fileStem, "");
  // CD. returns to the working folder.
  touch("HERE.FRQ");
  // HERE.FRQ was created after the last listing; it is found because CD. marks the list stale as
  // well as emptying dataPath.
  rig_.console.type("CD.\r\r");
  select();
  EXPECT_EQ(rig_.files.file.dataPath, "");
  EXPECT_EQ(rig_.files.selector.names,
            std::vector<std::string>{"HERE.FRQ    "});
  // A failed EXPECT does not leave the test, so this clean-up still runs after one.
  std::filesystem::remove_all(root);
}

TEST_F(FileSelectorTest, CdPathForms) {
  const std::pair<const char*, const char*> cases[] = {{"DATA", "\\DATA\\"},
                                                       {"C:\\X", "C:\\X\\"},
                                                       {"A:", "A:"},
                                                       {"", "\\"},
                                                       {"DATA\\", "DATA\\"}};
  for (auto [typed, path] : cases) {
    EXPECT_EQ(dataPathForCd(typed), path) << typed;
  }
}

// In LONGERNAME12.TXT the point is at index 12, so 12 + 4 = 16 characters are kept, which is the
// whole name; 12 is the least width, not a limit.
TEST_F(FileSelectorTest, ListedNamesAreCutAfterTheirExtension) {
  EXPECT_EQ(listedName("A.FRQX"), "A.FRQ       ");
  EXPECT_EQ(listedName("NOEXT"), "NOEXT       ");
  EXPECT_EQ(listedName("\\DIR.D"), "\\DIR.D      ");
  EXPECT_EQ(listedName("LONGERNAME12.TXT"), "LONGERNAME12.TXT");
}

// The pattern is the same in all three calls, so st.current alone decides: B.FRQ stays unseen
// until the flag is cleared.
TEST_F(FileSelectorTest, TheListIsKeptUntilACommandChangesIt) {
  touch("A.FRQ");
  rig_.console.type("\r");
  select();
  touch("B.FRQ");
  rig_.console.type("\r");
  select();
  EXPECT_EQ(rig_.files.selector.names.size(), 1u);
  // The format toggle (or any caller) marks it stale.
  rig_.files.selector.current = false;
  rig_.console.type("\r");
  select();
  EXPECT_EQ(rig_.files.selector.names.size(), 2u);
}

// Both attempts in readList fail, as each puts the missing folder in front of its pattern; the
// prompt still appears and takes an answer.
TEST_F(FileSelectorTest, AMissingDataFolderShowsAnEmptyList) {
  rig_.files.file.dataPath = "NOWHERE\\";
  rig_.console.type("\r");
  SelectResult r = select();
  EXPECT_TRUE(rig_.files.selector.names.empty());
  EXPECT_FALSE(r.escaped);
}

}  // namespace
}  // namespace tb
