/*
 * Runs the import and export commands in-process against a scratch folder and checks exit status,
 * messages and the files produced. CSV input is written first, a command runs with its output
 * captured in strings, and the resulting frequency file is read back through the standard reader
 * or, for a RANDOM store, measured by size or exported again. Tests that run several commands
 * depend on their order, since later ones append to, replace or export what earlier ones wrote.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "bridge_cli.h"
#include "bridge_files.h"
#include "files/files_test_support.h"
#include "files/standard_format.h"
#include "platform/dos_path.h"
#include "platform/whole_file.h"
#include "shell/config_record.h"

namespace tb {
namespace {

using testing::fixture;
using testing::ScratchFolder;
using testing::writeBytes;

struct CliRun {
  int status;
  std::string out, err;
};

// The arguments start at the command word, without a program name, just as main passes them on.
CliRun runCli(const std::filesystem::path& dir, std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = runBridgeCommand(args, dir, out, err);
  return {status, out.str(), err.str()};
}

FrequencyFile readFrq(const std::filesystem::path& path) {
  FrequencyFile file;
  auto bytes = readWholeFile(path, 64u << 20);
  // A failed EXPECT does not end the function, so a missing file still needs the empty fallback on
  // the next line.
  EXPECT_TRUE(bytes) << path;
  std::istringstream in(bytes.value_or(""));
  readStandardFile(in, file, {});
  return file;
}

// Builds n rows with distinct frequencies. Adding 100 to the remainder keeps the decimals at three
// digits without padding: row 0 is 400.100, row 99 is 400.199, row 100 is 401.100 and row 9999 is
// 499.199.
std::string manyRows(int n) {
  std::string csv = "Frequency,Name\n";
  for (int i = 0; i < n; ++i) {
    csv += std::to_string(400 + i / 100) + "." + std::to_string(100 + i % 100) +
           ",Ch " + std::to_string(i) + "\n";
  }
  return csv;
}

TEST(RxbridgeCommandLine, ImportsAChirpExportIntoTheDataFolder) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir / "DATA");
  ConfigRecord cfg;
  // The command picks this up from tunebox.cfg in the working folder. The CSV is still found in
  // the working folder itself, while the result goes to DATA.
  cfg.dataPath = "DATA\\";
  writeBytes(dir / "tunebox.cfg", serializeConfig(cfg));
  writeBytes(dir / "chirp.csv", fixture("chirp_export.csv"));

  CliRun r = runCli(dir.path(), {"import", "chirp.csv", "radio"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("imported 10 record(s) from chirp.csv into "
                       "DATA\\RADIO.FRQ (10 record(s) in the file)"),
            std::string::npos)
      << r.out;
  FrequencyFile file = readFrq(dir / "DATA" / "RADIO.FRQ");
  ASSERT_EQ(file.recordCount, 10);
  // Frequencies are stored with four digits before the point and five after it, and records count
  // from 1.
  EXPECT_EQ(file.record(1).frequency, "0146.52000");
  EXPECT_EQ(file.record(1).description, "Calling");
  EXPECT_EQ(file.record(4).selected, 0);
  EXPECT_EQ(file.record(3).comment, "[TSQL=127.3]");
}

TEST(RxbridgeCommandLine, RefusesWithAReasonAndAStatus) {
  ScratchFolder dir;
  writeBytes(dir / "zip.csv", std::string("PK\x03\x04\0\0", 6));
  writeBytes(dir / "letter.csv", "Dear all,\nhello\n");
  writeBytes(dir / "header.csv", "Location,Name,Frequency\r\n");
  writeBytes(dir / "bad.csv", "Frequency\nabc\n");
  std::filesystem::create_directory(dir / "folder.csv");
  // Status 2 goes with a command line that is wrong in itself, status 1 with a well-formed command
  // that fails on its files. The bad names are paired with bad.csv, which has no usable row, so
  // their status 2 shows that the name is refused ahead of the content.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"import", "zip.csv"}, 2, "expected \"import FILE.csv STEM\""},
      {{"import", "nope.csv", "X"}, 1, "nope.csv: no such file"},
      {{"import", "zip.csv", "X"}, 1, "not a text file"},
      {{"import", "letter.csv", "X"}, 1, "no Frequency column"},
      {{"import", "header.csv", "X"}, 1, "no channels to import (0 line"},
      {{"import", "bad.csv", "X"}, 1, "no channels to import (1 line"},
      {{"import", "folder.csv", "X"}, 1, "not a regular file"},
      {{"import", "bad.csv", "A*B"}, 2, "no * or ? in a file name"},
      {{"import", "bad.csv", "TOOLONGNAME"}, 2, "at most 8 characters"},
      {{"import", "bad.csv", "X.TXT"}, 2, "STEM.FRQ or STEM.SCN"},
      {{"export", "NOPE", "out.csv"}, 1, "no NOPE.FRQ or NOPE.SCN"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"launch"}, 2, "expected"},
  };
  for (const auto& c : cases) {
    // The last two cases have a single argument, so args[1] may be read only after the size check.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    CliRun r = runCli(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // Exactly one newline means that a refusal is a single complete line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The failed imports into X must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "X.FRQ"));
}

TEST(RxbridgeCommandLine, ListsSkippedLinesAndKeepsTheRest) {
  ScratchFolder dir;
  writeBytes(dir / "mixed.csv",
             "Frequency,Name\n146.52,ok\nabc,bad\n5000,high\n");
  CliRun r = runCli(dir.path(), {"import", "mixed.csv", "MIXED"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("line 3 skipped: frequency \"abc\" is not a number"),
            std::string::npos);
  EXPECT_NE(r.out.find("line 4 skipped: frequency 5000 MHz is outside"),
            std::string::npos);
  EXPECT_NE(r.out.find("; 2 line(s) skipped"), std::string::npos);
  EXPECT_EQ(readFrq(dir / "MIXED.FRQ").recordCount, 1);
}

TEST(RxbridgeCommandLine, TenThousandRowsFillAFileAndSayWhatWasLeftOut) {
  ScratchFolder dir;
  writeBytes(dir / "big.csv", manyRows(10000));
  CliRun r = runCli(dir.path(), {"import", "big.csv", "BIG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("imported 400 record(s)"), std::string::npos);
  EXPECT_NE(r.out.find("9600 record(s) left out: a frequency file holds at "
                       "most 400"),
            std::string::npos)
      << r.out;
  FrequencyFile file = readFrq(dir / "BIG.FRQ");
  EXPECT_EQ(file.recordCount, 400);
  // The rows are taken from the top and names count from 0, so the last one that fits, record 400,
  // is "Ch 399"; the other 10000 - 400 = 9600 are reported as left out.
  EXPECT_EQ(file.record(400).description, "Ch 399");

  // A RANDOM store takes them all.
  r = runCli(dir.path(), {"import", "big.csv", "BIG", "--random"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("imported 10000 record(s)"), std::string::npos);
  // A store is 155 bytes per record with nothing added, here 1,550,000 bytes, so its size gives
  // the record count.
  EXPECT_EQ(std::filesystem::file_size(resolveDosPath(dir.path(), "BIG.SCN")),
            10000u * 155u);
}

TEST(RxbridgeCommandLine, AppendsOrReplaces) {
  ScratchFolder dir;
  writeBytes(dir / "a.csv", "Frequency\n146.52\n146.54\n");
  ASSERT_EQ(runCli(dir.path(), {"import", "a.csv", "LIST"}).status, 0);
  ASSERT_EQ(runCli(dir.path(), {"import", "a.csv", "LIST", "--append"}).status,
            0);
  EXPECT_EQ(readFrq(dir / "LIST.FRQ").recordCount, 4);
  // Without --append an existing file is replaced without a question, so the count falls from 2 +
  // 2 = 4 back to 2.
  ASSERT_EQ(runCli(dir.path(), {"import", "a.csv", "LIST"}).status, 0);
  EXPECT_EQ(readFrq(dir / "LIST.FRQ").recordCount, 2);

  // Appending to a full file leaves everything out and says so.
  writeBytes(dir / "big.csv", manyRows(400));
  ASSERT_EQ(runCli(dir.path(), {"import", "big.csv", "FULL"}).status, 0);
  CliRun r = runCli(dir.path(), {"import", "a.csv", "FULL", "--append"});
  // Leaving out rows for lack of room is not an error, even when none fit.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("imported 0 record(s)"), std::string::npos);
  EXPECT_NE(r.out.find("2 record(s) left out"), std::string::npos);

  // RANDOM stores append too.
  ASSERT_EQ(runCli(dir.path(), {"import", "a.csv", "R.SCN"}).status, 0);
  ASSERT_EQ(runCli(dir.path(), {"import", "a.csv", "R", "--random", "--append"})
                .status,
            0);
  EXPECT_EQ(std::filesystem::file_size(resolveDosPath(dir.path(), "R.SCN")),
            4u * 155u);
}

TEST(RxbridgeCommandLine, ExportsAFileThatImportsToTheSameRecords) {
  ScratchFolder dir;
  FrequencyFile file;
  auto add = [&](const char* f, int mode, const char* d, const char* c,
                 int sel) {
    // The record is created first and then filled as a whole, so the values must follow the field
    // order of FrequencyRecord. The result of appendRecord is used unchecked, which needs free
    // room; four records stay far below the limit of 400.
    FrequencyRecord& r = file.record(*appendRecord(file));
    r = {f, d, c, mode, ".0125", "", sel};
  };
  // The records cover what a CSV round trip could lose: a comma and quotes inside a comment,
  // bracketed tone and offset notes, a deselected record and a frequency with leading zeros.
  add("0146.52000", 26, "Calling", "simplex, \"national\"", 1);
  add("0154.43000", 22, "Fire", "[TSQL=127.3 -0.6]", 0);
  add("0003.33000", 29, "Wx fax", "Northwood", 1);
  add("0145.67000", 26, "D-STAR", "[DV -0.6]", 1);
  saveStandardFile(dir / "LIST.FRQ", file);

  CliRun r = runCli(dir.path(), {"export", "list", "list.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("exported 4 record(s) to list.csv"), std::string::npos);
  auto csv = readWholeFile(dir / "list.csv");
  ASSERT_TRUE(csv);
  // An rfind limited to position 0 tests whether the text starts with these columns.
  EXPECT_EQ(csv->rfind("Location,Name,Frequency,Duplex,Offset,Tone,", 0), 0u);
  // The leading line break ties the match to the start of a row. Location counts from 0, so record
  // 1 is exported as 0, with six decimals in the frequency.
  EXPECT_NE(csv->find("\r\n0,Calling,146.520000,"), std::string::npos);

  ASSERT_EQ(runCli(dir.path(), {"import", "list.csv", "BACK"}).status, 0);
  FrequencyFile back = readFrq(dir / "BACK.FRQ");
  // Must stop the test on a mismatch, because the loop uses the same numbers to index both files.
  ASSERT_EQ(back.recordCount, file.recordCount);
  for (int n = 1; n <= file.recordCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(back.record(n).frequency, file.record(n).frequency);
    EXPECT_EQ(back.record(n).mode, file.record(n).mode);
    EXPECT_EQ(back.record(n).description, file.record(n).description);
    EXPECT_EQ(back.record(n).comment, file.record(n).comment);
    EXPECT_EQ(back.record(n).selected, file.record(n).selected);
    EXPECT_EQ(back.record(n).increment, file.record(n).increment);
  }

  // A RANDOM store exports as well.
  ASSERT_EQ(
      runCli(dir.path(), {"import", "list.csv", "STORE", "--random"}).status,
      0);
  r = runCli(dir.path(), {"export", "STORE.SCN", "store.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The store was filled from list.csv, so exporting it must give back the same bytes. The csv
  // value is known to be present here, so a missing store.csv fails the comparison too.
  EXPECT_EQ(readWholeFile(dir / "store.csv"), csv);
}

TEST(RxbridgeCommandLine, HelpNamesTheCommandsAndOptions) {
  ScratchFolder dir;
  CliRun r = runCli(dir.path(), {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* s : {"rxbridge import FILE.csv STEM [--random] [--append]",
                        "rxbridge export STEM FILE.csv", "--random", "--append",
                        "--help", "--version"}) {
    EXPECT_NE(r.out.find(s), std::string::npos) << s;
  }
  r = runCli(dir.path(), {"--version"});
  EXPECT_EQ(r.status, 0);
  // Only the start is compared, so the test holds whatever version number follows.
  EXPECT_EQ(r.out.rfind("rxbridge ", 0), 0u);
}

}  // namespace
}  // namespace tb
