// Each family against its emulator over a pseudo-terminal: the real serial
// layer tunes, changes the mode, asks the listening queries on a busy and a
// quiet channel, and reads back where the radio can.
#include <gtest/gtest.h>

#include "radio/families/kenwood/kenwood.h"
#include "radio/families/optoscan/opto_tones.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/radio_link.h"
#include "radio/rigsim_child.h"
#include "radio/tuning.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::LiveRadio;
using testing::RigsimChild;

// Fixture around one emulator process: start() launches it and opens the link, the helpers drive
// the link, and commands() reads back what the emulator logged. The log path is built from the
// process id and the test name, so tests running at the same time don't share a log.
class FamilyRigsimTest : public ::testing::Test {
 protected:
  /// Starts the emulator and opens the link of `kind` on it.
  void start(int kind, std::vector<std::string> extra, bool idle = true) {
    r = std::make_unique<LiveRadio>(idle);
    log = fs::temp_directory_path() /
          ("rigsim-family-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           ".log");
    extra.insert(extra.begin(), "--log=" + log.string());
    // The ASSERT macros need a function that returns void, so a failed launch is reported through
    // gtest and start() leaves before a link is opened.
    ASSERT_FALSE(testing::startRigsim(*r, sim, kind, extra).empty())
        << "tunebox-rigsim did not start";
    OpenRadioLink(r->shell, r->radio, r->config);
  }
  // The link closes while the emulator still holds the other end, and the log goes last, after its
  // writer has ended. The null check covers a test that ends before start() created the radio.
  void TearDown() override {
    if (r) {
      CloseRadioLink(r->radio);
    }
    sim.reset();
    fs::remove(log);
  }
  // The mode goes into the tuning state first, because TuneRadio takes only the frequency as an
  // argument.
  void tune(double mhz, int mode) {
    r->radio.tuning.mode = mode;
    TuneRadio(r->shell, r->radio, mhz);
  }
  void setMode(int mode) {
    r->radio.tuning.mode = mode;
    SetRadioMode(r->shell, r->radio, mode);
  }
  /// Sends a query and collects the answer (at least `count` characters).
  std::string ask(std::string_view query, size_t count, bool line = false) {
    // Lets late bytes from earlier commands arrive and drops them, so that the text collected
    // below answers this query.
    r->shell.platform.clock.sleep(0.05);
    r->radio.link.serial->readAll();
    // With `line` the query is passed without its terminator, as in "Y". Otherwise the caller
    // includes it, as in "Q\r" or "SM;".
    if (line) {
      SendLine(r->shell, r->radio, query);
    } else {
      SendBytes(r->shell, r->radio, query);
    }
    return WaitReply(r->shell, r->radio, count);
  }
  std::vector<std::string> commands(size_t count) {
    return testing::loggedCommands(log, count);
  }

  std::unique_ptr<LiveRadio> r;
  std::unique_ptr<RigsimChild> sim;
  fs::path log;
};

using Commands = std::vector<std::string>;

TEST_F(FamilyRigsimTest, YaesuBlocksAndStatus) {
  start(0, {"--family=yaesu"});
  tune(14.25, 17);
  setMode(25);
  // 14.25 MHz is 01425000 in steps of 10 Hz; sent as digit pairs, lowest first, that gives 00 50
  // 42 01 before the command byte 0A. The mode blocks carry the mode number itself: 17 is 11h and
  // 25 is 19h. The explicit length 5 keeps the zero bytes in the strings.
  EXPECT_EQ(commands(3), (Commands{std::string("\x00\x50\x42\x01\x0A", 5),
                                   std::string("\x11\x00\x00\x00\x00", 5),
                                   std::string("\x19\x00\x00\x00\x00", 5)}));
  // A second start() in one test reuses the same log path and replaces the radio, so the first
  // link and emulator are ended here in the order TearDown uses.
  CloseRadioLink(r->radio);
  sim.reset();

  start(32, {"--family=yaesu", "--signal=7.1:200"});
  tune(7.1, 16);
  std::string status = std::string(4, '\0') + "\xF7";
  // The signal of level 200 sits on 7.1 MHz and shows as 50 in the third reply byte; 7.2 MHz has
  // no signal and must read 0.
  for (auto [mhz, meter] : {std::pair{7.1, 50}, std::pair{7.2, 0}}) {
    SCOPED_TRACE(mhz);
    tune(mhz, 16);
    std::string reply = ask(status, 5);
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(static_cast<uint8_t>(reply[2]), meter);
  }
  Commands all = commands(1);
  ASSERT_FALSE(all.empty());
  // The first block logged comes from opening the link for this kind, before any tune.
  EXPECT_EQ(all.front(), std::string("\x00\x00\x00\x00\x05", 5));
}

TEST_F(FamilyRigsimTest, KenwoodIdentifiesTunesAndReadsBack) {
  fs::path memories = fs::temp_directory_path() /
                      ("rigsim-kenwood-" + std::to_string(getpid()) + ".mem");
  { std::ofstream(memories) << "# channel MHz mode\n5 144.125 4\n"; }
  // The memory file must exist before the launch. It can be removed once start() returns, since
  // the memory query further down is still answered from its contents.
  start(5, {"--family=kenwood", "--model=9", "--signal=14.25:200",
            "--memories=" + memories.string()});
  fs::remove(memories);
  EXPECT_EQ(r->radio.kenwoodModel, 9);
  tune(14.25, 17);
  // setMode sends this prepared command, which is why MD3; follows the MD2; of the tune in the
  // log.
  r->radio.families.kenwood.preparedCommand = "MD3;";
  setMode(25);
  SelectVfoA(r->shell, r->radio);
  EXPECT_EQ(commands(6), (Commands{"AI0;", "ID;", "FA00014250000;", "MD2;",
                                   "MD3;", "FR0;"}));
  // Both fields get values that differ from the radio's, so the checks pass only if the read-back
  // really replaces them.
  r->radio.tuning.mode = 16;
  r->radio.tuning.frequencyText = "0000.000000";
  ReadBackTuning(r->shell, r->radio);
  EXPECT_EQ(r->radio.tuning.frequencyText, "0014.250000");
  EXPECT_EQ(r->radio.tuning.mode, 25);
  EXPECT_EQ(ask("SM;", 7), "SM0023;");
  tune(14.3, 17);
  EXPECT_EQ(ask("SM;", 7), "SM0000;");
  // Only the last two digits are sent, so 105 asks for channel 05, the one in the memory file. Its
  // mode digit 4 maps to mode 26.
  r->radio.families.kenwood.channelCounter = 105;
  auto memory = KenwoodQuery(r->shell, r->radio, KenwoodQueryKind::kMr);
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->frequencyText, "144.12500");
  EXPECT_EQ(kenwoodModeForDigit(memory->modeDigit), 26);
  EXPECT_EQ(commands(11).back(), "MR0 05;");
  // A malformed command gets no answer at all.
  EXPECT_EQ(ask("FAxyz;", 1), "");
}

TEST_F(FamilyRigsimTest, Ar3000LinesAndSignalLetter) {
  start(3, {"--family=ar3000", "--signal=145.5:255"});
  // An increment of 0.005 MHz is the 5 kHz step that appears as " 5S" in the full line.
  r->radio.families.extras.increment = 0.005;
  tune(145.5, 23);
  EXPECT_EQ(ask("Y", 4, true), "YP\r\n");
  tune(146.0, 23);
  EXPECT_EQ(ask("Y", 4, true), "Y%\r\n");
  // The first tune sends the full line; the second needs only the short one, followed by G.
  EXPECT_EQ(commands(5),
            (Commands{" 5S 0145.50000 T W", "Y", "0146.0000W", "G", "Y"}));
}

TEST_F(FamilyRigsimTest, NrdLinesAndQueries) {
  start(8, {"--family=nrd", "--signal=14.25:170"});
  r->radio.families.extras.agc = 1;
  tune(14.25, 16);
  EXPECT_EQ(commands(5), (Commands{"D3", "F14250000", "G1", "B0", "A0"}));
  // Q0 means the channel is busy and Q1, after the move to 14.3 MHz, that it is quiet. The signal
  // level 170 is reported as 085.
  EXPECT_EQ(ask("Q\r", 4, true), "Q0\r\n");
  EXPECT_EQ(ask("M\r", 6, true), "M085\r\n");
  tune(14.3, 16);
  EXPECT_EQ(ask("Q\r", 4, true), "Q1\r\n");
}

TEST_F(FamilyRigsimTest, DrakeTunesAndIsTakenBackAfterR) {
  start(9, {"--family=drake"}, false);
  tune(145.5, 22);
  setMode(25);
  EXPECT_EQ(commands(5), (Commands{"M5", "AS", "F 145.5000", "W6", "M4"}));
  SendPacedDrake(r->shell, r->radio, "RA");
  // No signal, slow AGC, CW (the second of its pair) with filter W6.
  EXPECT_EQ(WaitReply(r->shell, r->radio, 24), "    0 1<   145.500  MHz\r");
  // The key is queued before the call because ReadBackTuning waits for R before it takes the radio
  // back.
  r->console.key('R', 0.3);
  ReadBackTuning(r->shell, r->radio);
  EXPECT_TRUE(radioLinkOpen(r->radio));
  tune(14.25, 25);
  EXPECT_EQ(commands(10), (Commands{"M5", "AS", "F 145.5000", "W6", "M4", "RA",
                                    "M4", "AS", "F 14.25000", "W6"}));
}

TEST_F(FamilyRigsimTest, Aor2500WithoutModemLines) {
  start(10, {"--family=aor2500", "--signal=145.5:255"});
  tune(145.5, 23);
  setMode(22);
  // Bytes 4 to 6 are the frequency in kHz as digit pairs, lowest first: 145500 becomes 00 55 14. A
  // mode change repeats the whole command with only the third byte altered.
  EXPECT_EQ(commands(2), (Commands{std::string("FR\x00\x00\x55\x14", 6),
                                   std::string("FR\x80\x00\x55\x14", 6)}));
  SendHandshakedAor(r->shell, r->radio, "ME");
  EXPECT_EQ(WaitReply(r->shell, r->radio, 1), "9");
}

TEST_F(FamilyRigsimTest, OptoScanTunesAndDecodesTheTone) {
  start(12, {"--family=opto", "--signal=145.5:255=88.5",
             "--signal=146.0:255=D023"});
  tune(145.5, 22);
  setMode(22);
  // 145.5 MHz is 0145500000 Hz, sent lowest pair first as 00 00 50 45 01. The last two frames are
  // equal because setMode sends the last tune frame again.
  EXPECT_EQ(
      commands(4),
      (Commands{
          BuildCivFrame(0x80, 0x7F, "\x02"), BuildCivFrame(0x80, 0x01, "\x05"),
          BuildCivFrame(0x80, 0x00, std::string("\x00\x00\x50\x45\x01", 5)),
          BuildCivFrame(0x80, 0x00, std::string("\x00\x00\x50\x45\x01", 5))}));
  std::string status = optoQuery(r->shell, r->radio, opto::kStatus, 0);
  // The answer is searched for rather than expected at the start, as other bytes may precede it.
  size_t p = findPattern(status, "\xE0\x80\x7F\x05");
  ASSERT_NE(p, std::string::npos) << hexBytes(status);
  EXPECT_EQ(static_cast<uint8_t>(status[p + 4]), 0x30);
  OptoScanState& o = r->radio.families.opto;
  OptoStatus& flags = r->radio.listen.opto;
  // The flags choose which tone is read. They are set by hand because no listen step runs here to
  // fill them.
  flags.ctcss = true;
  optoToneReads(r->shell, r->radio);
  EXPECT_EQ(o.lastToneText, "88.5");
  tune(146.0, 22);
  flags.ctcss = false;
  flags.dcs = true;
  optoToneReads(r->shell, r->radio);
  EXPECT_EQ(o.lastToneText, "023");
}

TEST(RigsimFamilyOptionsTest, BadFamilyOrKindIsRefused) {
  // The kind 5 is a valid number but belongs to the Kenwood family, so it is refused together with
  // --family=yaesu.
  for (const char* bad :
       {"--family=bogus", "--kind=5", "--kind=x", "--signal=145.5=88",
        "--signal=145.5=D9", "--memories=/nonexistent/memories"}) {
    SCOPED_TRACE(bad);
    RigsimChild sim({testing::rigsimPath(), "--family=yaesu", bad});
    EXPECT_EQ(sim.firstLine(2), "");
    int status = sim.stop(SIGTERM);
    // True only if the emulator ended by itself; a process killed by the SIGTERM above would fail
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

}  // namespace
}  // namespace tb
