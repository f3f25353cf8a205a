/*
 * Checks a listing against a real temporary folder, both entry by entry through the Shell and
 * directly through listDosPattern.
 */
#include "shell/dir_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos_path.h"
#include "shell/test_support.h"

namespace tb {
namespace {

TEST(DirListing, ListsMatchesWithoutRegardToCaseAndMarksFolders) {
  // The process id in the name keeps test runs that overlap out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() /
             ("tb_dir_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Sub.frq");
  writeFileAtomic(dir / "air.FRQ", "");
  writeFileAtomic(dir / "Marine.frq", "");
  writeFileAtomic(dir / "notes.txt", "");
  testing::ShellRig rig(dir);
  // Byte order would put "air.FRQ" last, after the capitals; comparing upper-cased names puts it
  // first.
  EXPECT_EQ(firstDirEntry(rig.shell, ""), "air.FRQ");
  EXPECT_EQ(nextDirEntry(rig.shell), "Marine.frq");
  EXPECT_EQ(nextDirEntry(rig.shell), "\\Sub.frq");
  EXPECT_EQ(nextDirEntry(rig.shell), "");
  EXPECT_NE(rig.shell.screen.rowText(1).find("Dir=*.FRQ"), std::string::npos);

  auto all = listDosPattern(dir, "SUB.FRQ\\*.*");
  ASSERT_EQ(all.size(), 2u);  // "." and ".." of an empty folder
  EXPECT_EQ(all[1], "\\..");
  EXPECT_TRUE(listDosPattern(dir, "missing\\*.*").empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tb
