// The real serial layer against tunebox-rigsim over a pseudo-terminal: the
// bytes on the wire, read-back, signal queries, and a device that vanishes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/program_error.h"
#include "platform/scripted_console.h"
#include "radio/detection.h"
#include "radio/framing.h"
#include "radio/radio_link.h"
#include "radio/rigsim_child.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"
#include "shell/error_handler.h"

extern char** environ;

namespace tb {
namespace {

namespace fs = std::filesystem;

using Child = tb::testing::RigsimChild;
using LiveRig = tb::testing::LiveRadio;
using tb::testing::rigsimPath;

// A log that does not exist yet reads as an empty string, so received() can start polling before
// the emulator has written a line.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fixture with one emulator per test. The test body calls start() itself, because the emulator's
// options differ from test to test.
class RigsimTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> extra = {}) {
    // The process id and the test name keep the logs apart when several test processes share the
    // temporary directory.
    log = fs::temp_directory_path() /
          ("rigsim-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           ".log");
    std::vector<std::string> argv = {rigsimPath(), "--log=" + log.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    sim = std::make_unique<Child>(argv);
    pty = sim->firstLine();
    ASSERT_FALSE(pty.empty()) << "tunebox-rigsim did not start";
    // The port strings in the tests say COM1, and this entry leads that name to the
    // pseudo-terminal.
    r.radio.link.comPorts.com1 = pty;
  }
  void TearDown() override {
    // The link closes first, then resetting the pointer ends and reaps the child. The log goes
    // last, when the emulator can no longer write to it.
    CloseRadioLink(r.radio);
    sim.reset();
    fs::remove(log);
  }
  /// The RX lines of the log, waiting briefly for the last ones to land.
  std::string received(size_t frames) {
    std::string rx;
    for (int i = 0; i < 100; ++i) {
      // The whole log is read again on each round, so the text is cleared to keep frames from
      // appearing twice. After 100 rounds of 20 ms, about two seconds, whatever has arrived is
      // returned and the caller's comparison shows what is missing.
      rx.clear();
      size_t n = 0;
      std::istringstream in(readFile(log));
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("RX ", 0) == 0) {
          rx += line.substr(3) + "\n";
          ++n;
        }
      }
      if (n >= frames) {
        break;
      }
      usleep(20000);
    }
    return rx;
  }

  LiveRig r;
  std::unique_ptr<Child> sim;
  std::string pty;
  fs::path log;
};

TEST_F(RigsimTest, TuneSendsTheIcomFramesAndReadsThemBack) {
  start({"--address=52"});
  r.radio.radioKind = 24;
  r.config.radioPortSpec = "COM1:9600,N,8,1";
  r.radio.tuning.mode = 23;
  OpenRadioLink(r.shell, r.radio, r.config);
  TuneRadio(r.shell, r.radio, 145.5);
  TuneRadio(r.shell, r.radio, 146.0);
  // Decimal address 52 is the 34 in these frames. The frequency is BCD with the lowest digits
  // first: 145.5 MHz is 0145500000 Hz, sent as 00 00 50 45 01. The mode frame 01 06 appears once,
  // because the second tuning keeps the mode.
  EXPECT_EQ(received(4),
            "FE FE 34 E0 0E C0 FD\n"
            "FE FE 34 E0 01 06 FD\n"
            "FE FE 34 E0 00 00 00 50 45 01 FD\n"
            "FE FE 34 E0 00 00 00 00 46 01 FD\n");

  // Both fields get values the radio does not hold, so the checks pass only if the read-back fills
  // them in.
  r.radio.tuning.mode = 16;
  r.radio.tuning.frequencyText = "0000.000000";
  ReadBackTuning(r.shell, r.radio);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0146.000000");
  EXPECT_EQ(r.radio.tuning.mode, 23);
}

TEST_F(RigsimTest, SquelchAndSignalFollowTheSchedule) {
  start({"--address=52", "--signal=145.5:120"});
  r.radio.radioKind = 24;
  r.config.radioPortSpec = "COM1:1200,N,8,1";
  r.radio.tuning.mode = 26;
  OpenRadioLink(r.shell, r.radio, r.config);
  for (auto [f, squelch, meter] :
       {std::tuple{145.5, "01", "01 20"}, std::tuple{146.0, "00", "00 00"}}) {
    SCOPED_TRACE(f);
    TuneRadio(r.shell, r.radio, f);
    // What tuning left on the line gets time to arrive and is then dropped, so that it does not
    // count towards the next reply.
    r.shell.platform.clock.sleep(0.1);
    r.radio.link.serial->readAll();
    SendBytes(r.shell, r.radio, BuildCivFrame(0x34, 0x15, "\x01"));
    // The query FE FE 34 E0 15 01 FD takes 7 bytes and its answer 8; lastChars keeps the answer
    // alone. The meter answer below has two data bytes instead of one, hence 9.
    std::string reply = WaitReply(r.shell, r.radio, 7 + 8);
    EXPECT_EQ(hexBytes(lastChars(reply, 8)),
              std::string("FE FE E0 34 15 01 ") + squelch + " FD");
    SendBytes(r.shell, r.radio, BuildCivFrame(0x34, 0x15, "\x02"));
    reply = WaitReply(r.shell, r.radio, 7 + 9);
    EXPECT_EQ(hexBytes(lastChars(reply, 9)),
              std::string("FE FE E0 34 15 02 ") + meter + " FD");
  }
}

TEST_F(RigsimTest, IcomListensOnBusyAndQuietChannels) {
  start({"--address", "0x34", "--signal=145.5:S9,146.1-146.2:S5~60/1"});
  r.radio.radioKind = 24;
  r.radio.catalogue.detectionMethod[24] = 0;
  r.config.radioPortSpec = "COM1:9600,N,8,1";
  r.radio.tuning.mode = 23;
  OpenRadioLink(r.shell, r.radio, r.config);
  for (auto [f, busy] : {std::pair{145.5, true}, std::pair{146.0, false},
                         std::pair{146.15, true}, std::pair{101.01, false}}) {
    SCOPED_TRACE(f);
    TuneRadio(r.shell, r.radio, f);
    beginWatch(r.radio.listen);
    std::string letter = ReadSignalLetter(r.shell, r.radio);
    EXPECT_EQ(r.radio.listen.activity, busy);
    EXPECT_FALSE(r.radio.listen.keyAbandoned);
    if (busy) {
      ASSERT_EQ(letter.size(), 1u);
      EXPECT_GE(letter[0], 'D');
      EXPECT_LE(letter[0], 'O');
    } else {
      EXPECT_EQ(letter, "%");
    }
  }
  EXPECT_NE(received(9).find("FE FE 34 E0 15 01 FD"), std::string::npos);
}

TEST_F(RigsimTest, Ic735FourByteFrequencies) {
  start({"--address=4", "--four-byte"});
  r.radio.radioKind = 19;
  r.config.radioPortSpec = "COM1:1200,N,8,1";
  r.radio.tuning.mode = 25;
  // With lastIcomMode equal to the wanted mode, TuneRadio sends no mode frame, and the one in the
  // log comes from SetRadioMode.
  r.radio.tuning.lastIcomMode = 25;
  OpenRadioLink(r.shell, r.radio, r.config);
  TuneRadio(r.shell, r.radio, 7.05);
  SetRadioMode(r.shell, r.radio, 25);
  // Four bytes hold eight digits: 7.05 MHz is 07050000 Hz, sent lowest pair first as 00 00 05 07.
  EXPECT_EQ(received(2),
            "FE FE 04 E0 00 00 00 05 07 FD\n"
            "FE FE 04 E0 06 03 FD\n");
  r.radio.tuning.frequencyText.clear();
  r.radio.tuning.mode = 16;
  ReadBackTuning(r.shell, r.radio);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0007.050000");
  EXPECT_EQ(r.radio.tuning.mode, 25);
}

TEST_F(RigsimTest, UnpluggedDeviceEndsInTheDeviceErrorNotAHang) {
  start({"--address=52"});
  r.radio.radioKind = 24;
  r.config.radioPortSpec = "COM1:9600,N,8,1";
  OpenRadioLink(r.shell, r.radio, r.config);
  TuneRadio(r.shell, r.radio, 145.5);
  // The far side goes away, as when a USB adapter is pulled out.
  sim->stop(SIGKILL);
  auto begin = std::chrono::steady_clock::now();
  int code = 0;
  try {
    // The error can come from sending or from waiting, so both are tried up to three times and the
    // first exception ends the loop. If nothing throws, the code stays 0 and the check below
    // fails.
    for (int i = 0; i < 3; ++i) {
      TuneRadio(r.shell, r.radio, 146.0 + i);
      WaitReply(r.shell, r.radio, 11);
    }
  } catch (const ProgramError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, errc::kDeviceUnavailable);
  EXPECT_EQ(errorMessageFor(code),
            "DEVICE NOT AVAILABLE PRESS <ENTER> TO CONT.<ESC> TO EXIT");
  EXPECT_EQ(recoveryFor(code), RecoveryClass::kDevice);
  // The retry finds the device still gone, just as quickly.
  try {
    TuneRadio(r.shell, r.radio, 146.0);
    // Without this reset, a retry that returned normally would leave the first failure's code in
    // place and the check would still pass.
    code = 0;
  } catch (const ProgramError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, errc::kDeviceUnavailable);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
}

TEST(RigsimOptionsTest, BadOptionsAreRefused) {
  for (const char* bad : {"--signal=abc", "--signal=145.5:300",
                          "--signal=145.5@5", "--address=0", "--bogus"}) {
    SCOPED_TRACE(bad);
    Child sim({rigsimPath(), bad});
    // A child that exits closes its end of the pipe, so firstLine meets end of file and returns
    // without waiting out the two seconds.
    EXPECT_EQ(sim.firstLine(2), "");
    // A child that has exited but was not yet waited for keeps its status. The signal changes
    // nothing then, and stop() returns the real exit status.
    int status = sim.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

TEST(RigctlTest, OutsideClientReadsBackWhatItSet) {
  if (system("command -v rigctl > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rigctl is not installed (Debian: libhamlib-utils)";
  }
  Child sim({rigsimPath()});
  std::string pty = sim.firstLine();
  ASSERT_FALSE(pty.empty());
  // F sets the frequency in Hz and f reads it back in the same run. A client that hangs is ended
  // by timeout with a nonzero status, which the pclose check catches.
  std::string command =
      "timeout 30 rigctl -m 3040 -r " + pty + " -s 1200 F 146520000 f 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out) != nullptr) {
    text += buf;
  }
  EXPECT_EQ(pclose(out), 0) << text;
  EXPECT_NE(text.find("146520000"), std::string::npos) << text;
}

}  // namespace
}  // namespace tb
