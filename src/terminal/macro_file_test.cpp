/*
 * Checks reading, encoding and saving of the macro table. Parsing is driven through string
 * streams, loading and saving through real files in a scratch folder.
 */
#include "terminal/macro_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/files_test_support.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::fixture;

TEST(MacroFileTest, LoadsTenMacrosAndSavesTheSameBytes) {
  testing::ScratchFolder dir;
  testing::writeBytes(dir / "TUNEBOX.MAC", fixture("TUNEBOX.MAC"));
  MacroTable macros;
  ASSERT_TRUE(loadMacros(dir.path(), macros));
  EXPECT_EQ(macros[0], "CONNECT W1AW^M;call the club");
  EXPECT_EQ(macros[2], "");
  EXPECT_EQ(macros[3], "^C;break");
  EXPECT_EQ(macros[9], "BYE");
  EXPECT_EQ(encodeMacros(macros), fixture("TUNEBOX.MAC"));
  // Written as tunebox.mac: the same file in a folder that ignores case.
  saveMacros(dir.path(), macros);
  EXPECT_EQ(testing::entriesIn(dir.path()), 1);
  EXPECT_EQ(testing::readBytes(dir / "TUNEBOX.MAC"), fixture("TUNEBOX.MAC"));
}

TEST(MacroFileTest, ShortOrMissingFilesKeepTheOtherTexts) {
  MacroTable macros;
  macros[4] = "old";
  // A lone CR ends a text just as CR LF does, so this input holds two macros and runs out before
  // index 4.
  std::istringstream in("ONE\rTWO\r\n");
  EXPECT_FALSE(readMacros(in, macros));
  EXPECT_EQ(macros[0], "ONE");
  EXPECT_EQ(macros[1], "TWO");
  EXPECT_EQ(macros[4], "old");
  testing::ScratchFolder dir;
  EXPECT_FALSE(loadMacros(dir.path(), macros));
  EXPECT_EQ(macros[0], "ONE");
}

TEST(MacroFileTest, OverLongAndBinaryLinesAreBounded) {
  MacroTable macros;
  std::istringstream in(std::string(100000, '\x01') + "\r\nNEXT\r\n");
  readMacros(in, macros);
  // The text is cut at 255 characters and the rest of its line is skipped, so the second macro is
  // NEXT.
  EXPECT_EQ(macros[0].size(), 255u);
  EXPECT_EQ(macros[1], "NEXT");
}

TEST(MacroFileTest, AFailedSaveLeavesTheOldFile) {
  testing::ScratchFolder dir;
  testing::writeBytes(dir / "TUNEBOX.MAC", fixture("TUNEBOX.MAC"));
  MacroTable macros;
  macros.fill(std::string(48, 'M'));
  {
    // Ten texts of 48 characters plus CR LF make 500 bytes, well over the limit of 60. The inner
    // block ends the limit before the file is read back.
    testing::FileSizeLimit limit(60);
    EXPECT_THROW(saveMacros(dir.path(), macros), ProgramError);
  }
  EXPECT_EQ(testing::readBytes(dir / "TUNEBOX.MAC"), fixture("TUNEBOX.MAC"));
}

}  // namespace
}  // namespace tb
