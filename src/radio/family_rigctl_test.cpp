// A client nobody here wrote, as a second referee: Hamlib's rigctl sets and
// reads back a frequency on the emulators that can answer it, and its
// set-frequency blocks for the write-only Yaesu radios are compared with
// ours.
#include <gtest/gtest.h>

#include "radio/radio_test_support.h"
#include "radio/rigsim_child.h"
#include "radio/tuning.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::RigsimChild;

bool haveRigctl() {
  return std::system("command -v rigctl > /dev/null 2>&1") == 0;
}

/// Runs rigctl on `pty` with the arguments; its output.
std::string rigctl(int model, const std::string& pty, int baud,
                   const std::string& args) {
  std::string command = "timeout 30 rigctl -m " + std::to_string(model) +
                        " -r " + pty + " -s " + std::to_string(baud) + " " +
                        args + " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) {
    return "";
  }
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out) != nullptr) {
    text += buf;
  }
  pclose(out);
  return text;
}

fs::path logPath(const std::string& name) {
  return fs::temp_directory_path() /
         ("rigctl-" + std::to_string(getpid()) + "-" + name + ".log");
}

TEST(FamilyRigctlTest, ReadsBackWhatItSet) {
  if (!haveRigctl()) {
    GTEST_SKIP() << "rigctl is not installed (Debian: libhamlib-utils)";
  }
  struct Row {
    const char* family;
    int kind;
    int model;
    int baud;
    const char* hz;
  };
  const Row rows[] = {
      {"kenwood", 5, 2009, 4800, "7123450"},   // TS-850
      {"kenwood", 5, 2002, 4800, "21012340"},  // TS-440S
      {"opto", 12, 3052, 9600, "145500000"},   // OptoScan535
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    RigsimChild sim({testing::rigsimPath(),
                     std::string("--family=") + row.family,
                     "--kind=" + std::to_string(row.kind)});
    std::string pty = sim.firstLine();
    ASSERT_FALSE(pty.empty());
    std::string out =
        rigctl(row.model, pty, row.baud, std::string("F ") + row.hz + " f");
    EXPECT_EQ(out, std::string(row.hz) + "\n");
  }
}

TEST(FamilyRigctlTest, YaesuSetFrequencyBlocksMatchOurs) {
  if (!haveRigctl()) {
    GTEST_SKIP() << "rigctl is not installed (Debian: libhamlib-utils)";
  }
  struct Row {
    int kind;
    int model;
    double mhz;
    /// Whether the first byte (100 Hz and 10 Hz) agrees too.
    bool lowDigitsAgree;
  };
  const Row rows[] = {
      {0, 1006, 14.25, true},  // FT-757GX
      {32, 1017, 7.1, true},   // FRG-100
      // Hamlib's FRG-8800 block carries 01h in the lowest pair where ours
      // carries the frequency's own digits; our bytes stand.
      {2, 1019, 7.05, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    testing::RadioRig ours;
    ours.select(row.kind);
    ours.radio.tuning.mode = 16;
    ours.open();
    ours.sent();
    TuneRadio(ours.shell(), ours.radio, row.mhz);
    std::string mine = ours.port->written().substr(0, 5);

    fs::path log = logPath(std::to_string(row.model));
    {
      RigsimChild sim({testing::rigsimPath(), "--family=yaesu",
                       "--kind=" + std::to_string(row.kind),
                       "--log=" + log.string()});
      std::string pty = sim.firstLine();
      ASSERT_FALSE(pty.empty());
      char hz[32];
      std::snprintf(hz, sizeof hz, "F %.0f", row.mhz * 1e6);
      rigctl(row.model, pty, 4800, hz);
    }
    std::string theirs;
    for (const std::string& block : testing::loggedCommands(log, 1)) {
      if (block.size() == 5 && block[4] == mine[4]) {
        theirs = block;
      }
    }
    fs::remove(log);
    ASSERT_EQ(theirs.size(), 5u) << "no set-frequency block from rigctl";
    EXPECT_EQ(hexBytes(theirs.substr(1)), hexBytes(mine.substr(1)));
    EXPECT_EQ(theirs[0] == mine[0], row.lowDigitsAgree)
        << hexBytes(theirs) << " / " << hexBytes(mine);
  }
}

}  // namespace
}  // namespace tb
