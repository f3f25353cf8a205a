/*
 * Checks the search order of findShippedDataDir against small folder trees built on disk, and
 * runningExecutable against the test program itself. The fixture gives each test its own scratch
 * root, shipIn plants the marker file in a folder below it, and the executables passed in are only
 * paths, never created.
 */
#include "platform/data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace tb {
namespace {

namespace fs = std::filesystem;

class DataDirTest : public ::testing::Test {
 protected:
  // Process id and test name keep tests that run at the same time apart; the first remove_all
  // clears what an earlier run with the same id may have left.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tb_datadir_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path shipIn(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "TUNEBOX.ovl") << "x\n";
    return dir;
  }

  fs::path root_;
};

TEST_F(DataDirTest, InstallTreeBesideTheExecutableWinsOverTheConfiguredOne) {
  // A tree installed under one prefix and unpacked under another (a
  // package in a scratch root) reads its own files.
  fs::path shipped = shipIn(root_ / "scratch/usr/share/tunebox");
  // Both folders hold the file, so only the order of the candidates decides.
  fs::path configured = shipIn(root_ / "usr/share/tunebox");
  EXPECT_EQ(findShippedDataDir(root_ / "scratch/usr/bin/tunebox",
                               "../share/tunebox", configured),
            shipped);
}

TEST_F(DataDirTest, BuildFolderInsideTheSourceTreeReadsItsDataFolder) {
  fs::path data = shipIn(root_ / "src/data");
  // The installed layout would be src/share/tunebox, which does not exist, so the search moves on
  // to the second candidate.
  EXPECT_EQ(findShippedDataDir(root_ / "src/build-run/tunebox",
                               "../share/tunebox", root_ / "none"),
            data);
}

TEST_F(DataDirTest, ConfiguredFolderWhenNothingIsBesideTheExecutable) {
  fs::path configured = shipIn(root_ / "prefix/share/tunebox");
  EXPECT_EQ(findShippedDataDir(root_ / "elsewhere/bin/tunebox",
                               "../share/tunebox", configured),
            configured);
  // A folder without the file does not count, and an unknown executable
  // falls back as well.
  fs::create_directories(root_ / "elsewhere/share/tunebox");
  EXPECT_EQ(findShippedDataDir(root_ / "elsewhere/bin/tunebox",
                               "../share/tunebox", configured),
            configured);
  EXPECT_EQ(findShippedDataDir(fs::path(), "../share/tunebox", configured),
            configured);
  // The configured folder comes back even though it does not exist.
  EXPECT_EQ(findShippedDataDir(root_ / "elsewhere/bin/tunebox",
                               "../share/tunebox", root_ / "missing"),
            root_ / "missing");
}

TEST_F(DataDirTest, RunningExecutableIsThisTestBinary) {
  fs::path self = runningExecutable();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(fs::is_regular_file(self));
  // This ties the test to a binary whose file name contains "tests".
  EXPECT_NE(self.filename().string().find("tests"), std::string::npos);
}

}  // namespace
}  // namespace tb
