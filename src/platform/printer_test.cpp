/*
 * Tests the choice of a destination as plain text work, then drives the real printers against
 * files, FIFOs, /dev/full and small standard programs. Failures are provoked with real system
 * objects, and codeOf picks out the error code each one ends in. The time-out cases pass short
 * limits of 0.1 or 0.2 seconds so that the run stays quick. Nothing here needs a printer or the lp
 * command.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_path.h"
#include "platform/error_test_support.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::codeOf;

// Gives each test its own folder, named after the process id and the test, so runs at the same
// time do not meet. Leftovers under the same name are removed before the test starts.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tb_printer_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(PrinterDestinationText, CommandsAndFilesAreTold) {
  using K = PrinterDestination::Kind;
  const fs::path wd = "/work";
  struct Case {
    const char* text;
    bool valid;
    K kind;
    std::vector<std::string> command;
    fs::path file;
  } cases[] = {
      {"|lp -d office", true, K::kCommand, {"lp", "-d", "office"}, {}},
      {"  | lpr\t-P  laser ", true, K::kCommand, {"lpr", "-P", "laser"}, {}},
      {"out.txt", true, K::kFile, {}, "/work/out.txt"},
      {"/dev/usb/lp0", true, K::kFile, {}, "/dev/usb/lp0"},
      {"; rm -rf x", true, K::kFile, {}, "/work/; rm -rf x"},
      {"", false, K::kFile, {}, {}},
      {"   ", false, K::kFile, {}, {}},
      {"|  ", false, K::kFile, {}, {}},
  };
  // Only a leading bar makes a command. Text such as "; rm -rf x" has none and becomes an odd file
  // name under the working folder. Blank text, or a bar with nothing after it, gives no
  // destination.
  for (const auto& c : cases) {
    auto d = parsePrinterDestination(c.text, wd);
    ASSERT_EQ(d.has_value(), c.valid) << c.text;
    if (d) {
      EXPECT_EQ(d->kind, c.kind) << c.text;
      EXPECT_EQ(d->command, c.command) << c.text;
      EXPECT_EQ(d->file, c.file) << c.text;
    }
  }
}

TEST(PrinterDestinationText, OptionBeatsVariableBeatsLpBeatsFile) {
  const fs::path wd = "/nonexistent-work";
  PrinterDestination opt = choosePrinterDestination("a.prn", "|lp", wd, true);
  EXPECT_EQ(opt.file, wd / "a.prn");
  PrinterDestination env =
      choosePrinterDestination(std::nullopt, "|lpr", wd, true);
  EXPECT_EQ(env.command, std::vector<std::string>{"lpr"});
  // An unusable option falls through to the variable.
  EXPECT_EQ(choosePrinterDestination("|", "b.prn", wd, true).file,
            wd / "b.prn");
  PrinterDestination lp =
      choosePrinterDestination(std::nullopt, nullptr, wd, true);
  EXPECT_EQ(lp.kind, PrinterDestination::Kind::kCommand);
  EXPECT_EQ(lp.command, std::vector<std::string>{"lp"});
  PrinterDestination file =
      choosePrinterDestination(std::nullopt, "", wd, false);
  EXPECT_EQ(file.kind, PrinterDestination::Kind::kFile);
  EXPECT_EQ(file.file, wd / "LPT1.PRN");
}

TEST(PrinterDestinationText, LpstatAnswerIsRead) {
  struct Case {
    const char* output;
    bool hasDefault;
  } cases[] = {
      {"system default destination: office\n", true},
      {"no system default destination\n", false},
      {"lpstat: No destinations added.\n", false},
      {"system default destination: \n", false},
      {"", false},
  };
  // The marker followed by just a blank and a newline counts as no default, because no name stands
  // on its line.
  for (const auto& c : cases) {
    EXPECT_EQ(lpstatNamesDefault(c.output), c.hasDefault) << c.output;
  }
  EXPECT_NE(printerHelpText().find("--printer=DEST"), std::string::npos);
}

TEST_F(PrinterTest, FileDestinationAppendsAcrossJobs) {
  FilePrinter p(dir_ / "LPT1.PRN");
  EXPECT_TRUE(p.ready());
  EXPECT_FALSE(fs::exists(dir_ / "LPT1.PRN"));  // checking creates nothing
  p.write("first ");
  p.write("job\n");
  p.endJob();
  p.write("second\n");
  p.endJob();
  // Writes within a job join without a separator, and the second job reopens the file and adds to
  // it instead of truncating.
  EXPECT_EQ(readWholeFile(dir_ / "LPT1.PRN").value(), "first job\nsecond\n");
}

TEST_F(PrinterTest, FileDestinationFailuresCarryTheirCodes) {
  FilePrinter missing(dir_ / "no-folder" / "LPT1.PRN");
  EXPECT_FALSE(missing.ready());
  // The write creates a missing file but not a missing folder, so the open itself fails.
  EXPECT_EQ(codeOf([&] { missing.write("x"); }), errc::kDeviceUnavailable);

  // A full device is the printer out of paper.
  FilePrinter full("/dev/full");
  // /dev/full opens normally and fails each write with ENOSPC, so only the write can reveal the
  // problem.
  EXPECT_TRUE(full.ready());
  EXPECT_EQ(codeOf([&] { full.write("x"); }), errc::kOutOfPaper);

  // A pipe nobody reads: not ready, and opening does not hang.
  fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FilePrinter noReader(fifo);
  EXPECT_FALSE(noReader.ready());
  EXPECT_EQ(codeOf([&] { noReader.write("x"); }), errc::kDeviceUnavailable);

  // A reader that never takes the text: the write ends at the time-out.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // With a read end open, the FIFO can now be opened for writing.
  ASSERT_GE(reader, 0);
  FilePrinter stalled(fifo, 0.1);
  EXPECT_TRUE(stalled.ready());
  // 1 MiB is more than a FIFO holds by default (64 KiB), so the first part is accepted and the
  // rest gets EAGAIN until 0.1 seconds pass without progress.
  EXPECT_EQ(codeOf([&] { stalled.write(std::string(1 << 20, 'x')); }),
            errc::kDeviceTimeout);
  ::close(reader);
}

TEST_F(PrinterTest, CommandDestinationPipesIntoTheProgram) {
  fs::path out = dir_ / "spool.txt";
  // tee also copies its input to standard output, which the printer sends to /dev/null; the file
  // it appends to is what the test reads.
  CommandPrinter p({"tee", "-a", out.string()});
  ASSERT_TRUE(p.ready());
  p.write("line one\r\n");
  p.write(std::string(200000, 'z'));  // more than a socket buffer
  p.endJob();
  // Can be read straight away, because endJob returned only after tee had ended. The 10 bytes are
  // the eight characters of "line one" plus CR and LF.
  std::string got = readWholeFile(out).value();
  EXPECT_EQ(got.size(), 10u + 200000u);
  EXPECT_EQ(got.substr(0, 10), "line one\r\n");
  p.endJob();  // no job open: nothing happens
}

TEST_F(PrinterTest, CommandDestinationFailuresCarryTheirCodes) {
  CommandPrinter missing({"/nonexistent/print-command"});
  EXPECT_FALSE(missing.ready());
  // The exec fails in the child, and its errno comes back through the status pipe, so the first
  // write already throws.
  EXPECT_EQ(codeOf([&] { missing.write("x"); }), errc::kDeviceUnavailable);

  // The command may already have ended when the text arrives (the write
  // fails) or only afterwards (ending the job fails): a fault either way.
  CommandPrinter failing({"false"});
  EXPECT_TRUE(failing.ready());
  EXPECT_EQ(codeOf([&] {
              failing.write("x");
              failing.endJob();
            }),
            errc::kDeviceFault);

  // A command that never reads: the write gives up at the time-out and the
  // command is stopped.
  CommandPrinter stuck({"sleep", "30"}, 0.2);
  // 8 MiB is meant to overfill the socket buffer, so the sends stop making progress while sleep
  // ignores its input.
  EXPECT_EQ(codeOf([&] { stuck.write(std::string(8 << 20, 'x')); }),
            errc::kDeviceTimeout);
  // A command that reads nothing and lingers: ending the job times out.
  CommandPrinter lingering({"sleep", "30"}, 0.2);
  // A single byte fits into the socket buffer, so this write succeeds although nobody reads it.
  // The failure shows only when endJob has waited 0.2 seconds for the command to finish.
  lingering.write("x");
  EXPECT_EQ(codeOf([&] { lingering.endJob(); }), errc::kDeviceTimeout);
}

TEST(FakePrinterTest, CollectsOrFails) {
  FakePrinter p;
  p.write("abc");
  p.endJob();
  EXPECT_EQ(p.output, "abc");
  EXPECT_EQ(p.jobsEnded, 1);
  // The code can be set between calls, so one object serves for a good job and then a failing one.
  p.failCode = errc::kOutOfPaper;
  EXPECT_EQ(codeOf([&] { p.write("x"); }), errc::kOutOfPaper);
}

}  // namespace
}  // namespace tb
