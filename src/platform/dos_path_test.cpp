/*
 * Exercises DOS name lookup together with the file writing and error mapping it is used with. The
 * fixture makes a scratch folder with one subfolder, Data, for the tests that need real files; the
 * wildcard and errno tests are plain tables.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/program_error.h"

namespace tb {
namespace {

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("tb_dospath_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Data");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(DosPathTest, NamesMatchExistingFilesWithoutRegardToCase) {
  writeFileAtomic(dir_ / "tunebox.frp", "x");
  EXPECT_EQ(resolveDosPath(dir_, "TUNEBOX.FRP"), dir_ / "tunebox.frp");
  // Backslashes separate folders; each part is matched.
  writeFileAtomic(dir_ / "Data" / "Air.FRQ", "y");
  EXPECT_EQ(resolveDosPath(dir_, "DATA\\air.frq"), dir_ / "Data" / "Air.FRQ");
  // A name that does not exist keeps its spelling.
  EXPECT_EQ(resolveDosPath(dir_, "new.FRQ"), dir_ / "new.FRQ");
  // A drive letter names the root folder.
  EXPECT_EQ(resolveDosPath(dir_, "C:\\tmp"), fs::path("/tmp"));
}

TEST_F(DosPathTest, WritingUnderAnotherCaseReplacesTheExistingFile) {
  writeFileAtomic(dir_ / "tunebox.frp", "old");
  // Resolving first turns the name into the spelling on disk. On a file system that tells case
  // apart, writing to the name as given would add a second file, and the count below would be 3.
  writeFileAtomic(resolveDosPath(dir_, "TUNEBOX.FRP"), "new");
  EXPECT_EQ(readWholeFile(dir_ / "tunebox.frp").value(), "new");
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) {
    ++files;
  }
  EXPECT_EQ(files, 2);  // the file and Data: no stray temporary
}

TEST_F(DosPathTest, FailedWriteKeepsTheOldFileAndReportsTheCode) {
  try {
    writeFileAtomic(dir_ / "missing" / "x.cfg", "data");
    FAIL() << "no error";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code(), errc::kFileNotFound);
  }
  if (::geteuid() != 0) {  // root writes into read-only folders
    // Mode 0555 forbids creating or renaming entries in the folder.
    writeFileAtomic(dir_ / "Data" / "keep.cfg", "old");
    ::chmod((dir_ / "Data").c_str(), 0555);
    // EXPECT rather than ASSERT lets the test run on after a failure, so the folder becomes
    // writable again and TearDown can empty it.
    EXPECT_THROW(writeFileAtomic(dir_ / "Data" / "keep.cfg", "new"),
                 ProgramError);
    ::chmod((dir_ / "Data").c_str(), 0755);
    EXPECT_EQ(readWholeFile(dir_ / "Data" / "keep.cfg").value(), "old");
  }
}

// "frq" does not match "*.frq" even when retried as "frq.", because the pattern wants the letters
// after the point.
TEST(DosWildcard, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.FRQ", "air.frq", true}, {"*.FRQ", "air.frqx", false},
      {"*.*", "README", true},    {"A?R.*", "air.scn", true},
      {"*.frq", "frq", false},    {"*", "anything.txt", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosWildcardMatch(c.pattern, c.name), c.match)
        << c.pattern << " vs " << c.name;
  }
}

// The same errno gives different codes depending on its source: ENOSPC is 61 for a file but 27 for
// a printer, and EACCES is 70 for a file but 68 for a device.
TEST(ErrnoMapping, LinuxFailuresMapToHandlerCodes) {
  struct Case {
    int err;
    ErrnoSource src;
    int code;
  } cases[] = {
      {ENOSPC, ErrnoSource::kFile, 61},
      {EDQUOT, ErrnoSource::kFile, 61},
      {EFBIG, ErrnoSource::kFile, 61},
      {ENOENT, ErrnoSource::kFile, 53},
      {EMFILE, ErrnoSource::kFile, 67},
      {ENXIO, ErrnoSource::kDevice, 68},
      {ENODEV, ErrnoSource::kDevice, 68},
      {EACCES, ErrnoSource::kDevice, 68},
      {EIO, ErrnoSource::kDevice, 57},
      {EAGAIN, ErrnoSource::kSerialWrite, 24},
      {ENOSPC, ErrnoSource::kPrinter, 27},
      // Files: a general error with a message, never the empty code 5.
      {EACCES, ErrnoSource::kFile, 70},
      {EPERM, ErrnoSource::kFile, 70},
      {EISDIR, ErrnoSource::kFile, 75},
      {ELOOP, ErrnoSource::kFile, 75},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorCodeForErrno(c.err, c.src), c.code) << c.err;
  }
}

}  // namespace
}  // namespace tb
