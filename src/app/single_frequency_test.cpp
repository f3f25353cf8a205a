// Main menu "1": the single-frequency screen of the whole program on a
// radio behind a fake port, with the function keypad on its F2 and digits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/radio_port_rig.h"
#include "radio/framing.h"

namespace tb {
namespace {

constexpr int kF2ScanCode = 60;
constexpr int kUpScanCode = 72;

struct SingleFrequencyRig : testing::RadioPortRig {
  explicit SingleFrequencyRig(int kind) : RadioPortRig(kind) { pastBanner(); }
  /// Main menu "1", the frequency, the mode popup's key and the increment.
  void tuneTo(const char* frequency, const char* modeKey,
              const char* increment = "") {
    type("1");
    type(frequency);
    type("\r");
    type(modeKey);
    type(increment);
    type("\r");
    console.pause(0.5);
  }
  /// Everything written to the radio since the last call, as hex.
  std::string fresh() {
    std::string all = hexBytes(sent.substr(seen));
    seen = sent.size();
    return all;
  }
  size_t seen = 0;
};

bool holds(const std::string& hex, const char* frame) {
  return hex.find(frame) != std::string::npos;
}

TEST(SingleFrequency, TypedFrequencyAndPopupModeReachTheRadio) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.tuneTo("146.52", "6");  // entry 6 of the IC-R7100: FM
  EXPECT_FALSE(rig.runFor(0.5));
  std::string sent = hexBytes(rig.sent);
  EXPECT_TRUE(holds(sent, "FE FE 34 E0 01 05 FD")) << sent;
  EXPECT_TRUE(holds(sent, "FE FE 34 E0 00 00 00 52 46 01 FD")) << sent;
  EXPECT_EQ(rig.text(6, 27, 26), "Frequency. 0146.52000 MHZ ");
  EXPECT_NE(rig.text(7, 27, 28).find("FM"), std::string::npos);
  EXPECT_EQ(rig.text(16, 60, 9), " .0001   ");
  EXPECT_NE(rig.row(25).find("ENTER-Restart"), std::string::npos);
  // The screen listens: the squelch is asked after the tune.
  EXPECT_TRUE(holds(sent.substr(sent.find("00 00 52 46 01 FD")),
                    "FE FE 34 E0 15 01 FD"));
  // The lower limit of the scans is left alone.
  EXPECT_EQ(rig.app.scan.range.scanLow, 0);
}

TEST(SingleFrequency, UpStepsByTheIncrementAndBelowPointOneAsksAgain) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.type("1");
  rig.type(".05\r");  // below 0.1 MHz: asked again
  rig.type("146.5\r6.025\r");
  rig.console.pause(0.5);
  rig.extended(kUpScanCode);
  rig.console.pause(0.5);
  EXPECT_FALSE(rig.runFor(0.5));
  std::string sent = hexBytes(rig.sent);
  EXPECT_TRUE(holds(sent, "FE FE 34 E0 00 00 00 50 46 01 FD")) << sent;
  EXPECT_TRUE(holds(sent, "FE FE 34 E0 00 00 50 52 46 01 FD")) << sent;
  EXPECT_EQ(rig.text(6, 27, 21), "Frequency. 0146.52500");
}

TEST(SingleFrequency, EscReleasesTheRadioAndClosesItsPort) {
  // The NRD-535 is taken with "H1" and given back with "H0".
  SingleFrequencyRig rig(8);
  rig.tuneTo("14.25", "1");
  rig.console.key(27);
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
  EXPECT_FALSE(rig.app.radio.link.serial);
  EXPECT_EQ(rig.app.scan.remoteState, 0);
  std::string sent = rig.sent;
  size_t tuned = sent.find("F14250000");
  ASSERT_NE(tuned, std::string::npos) << hexBytes(sent);
  EXPECT_NE(sent.find("H1\r\r"), std::string::npos);
  // After the Esc key took the radio, it was handed back last of all.
  EXPECT_EQ(sent.substr(sent.size() - 4), "H0\r\r");
  EXPECT_TRUE(rig.app.shell.windows.empty());
}

TEST(SingleFrequency, F2ShowsAndHidesTheKeypadAndADigitSendsItsCommand) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.tuneTo("146.52", "6");
  rig.extended(kF2ScanCode);
  rig.console.pause(0.3);
  EXPECT_FALSE(rig.runFor(0.3));
  EXPECT_EQ(rig.text(15, 30, 16), " <F-2> menu off ");
  EXPECT_EQ(rig.text(10, 6, 7), "1 - LSB");
  EXPECT_EQ(rig.text(12, 6, 8), "3 - AM-N");
  EXPECT_EQ(rig.text(11, 45, 8), "6 - FM  ");
  // Nothing of the panel is drawn over the window, and its frame is whole.
  EXPECT_EQ(rig.text(14, 34, 17), std::string(17, ' '));
  EXPECT_EQ(rig.text(10, 76, 1), "\xBA");

  SingleFrequencyRig keyed(kind::kIcR7100);
  keyed.tuneTo("146.52", "6");
  keyed.extended(kF2ScanCode);
  keyed.console.pause(0.3);
  keyed.console.key('1');  // entry 1: LSB, sent at once
  keyed.console.pause(0.3);
  keyed.extended(kUpScanCode);  // the next tune keeps LSB
  keyed.console.pause(0.3);
  keyed.extended(kF2ScanCode);
  keyed.console.pause(0.3);
  EXPECT_FALSE(keyed.runFor(0.3));
  std::string sent = hexBytes(keyed.sent);
  size_t lsb = sent.find("FE FE 34 E0 06 00 FD");
  ASSERT_NE(lsb, std::string::npos) << sent;
  EXPECT_TRUE(holds(sent.substr(lsb), "FE FE 34 E0 00 00 01 52 46 01 FD"));
  EXPECT_FALSE(holds(sent.substr(lsb), "FE FE 34 E0 01 05 FD"));
  EXPECT_EQ(keyed.app.radio.tuning.mode, 16);
  EXPECT_FALSE(keyed.app.scanScreen.keypadShown);
  EXPECT_NE(keyed.text(15, 30, 16), " <F-2> menu off ");
  EXPECT_EQ(keyed.text(6, 27, 11), "Frequency. ");
  EXPECT_NE(keyed.text(7, 27, 28).find("LSB"), std::string::npos);
}

TEST(SingleFrequency, EscAtTheFrequencyQuestionGoesBackToTheMenu) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.type("1");
  rig.console.key(27, 0.05);
  EXPECT_FALSE(rig.runFor(0.2));
  EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
  EXPECT_FALSE(rig.app.radio.link.serial);
  EXPECT_FALSE(rig.app.scan.singleFrequency);
  EXPECT_FALSE(rig.app.radio.hooks.afterManualTune);
}

TEST(SingleFrequency, EnterAsksForANewFrequency) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.tuneTo("146.52", "6");
  rig.console.key('\r');
  rig.type("162.4\r5\r");
  rig.console.pause(0.5);
  EXPECT_FALSE(rig.runFor(0.5));
  std::string sent = hexBytes(rig.sent);
  EXPECT_TRUE(holds(sent, "FE FE 34 E0 00 00 00 40 62 01 FD")) << sent;
  EXPECT_EQ(rig.app.radio.tuning.mode, 23);  // entry 5: FM-W
}

TEST(SingleFrequency, KeypadOnARunningRangeScanWarnsAndChangesTheScansMode) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.type("2");
  rig.type("146\r147\r.0125\r\rN");  // the mode offered, spectrum kept
  rig.console.pause(0.5);
  rig.extended(kF2ScanCode);
  rig.console.pause(0.3);
  rig.console.key('2');  // entry 2: USB, for the rest of the range
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_EQ(rig.text(9, 10, 55),
            "These functions may only operate properly when in PAUSE");
  EXPECT_EQ(rig.app.scan.currentMode, 17);
  EXPECT_TRUE(holds(hexBytes(rig.sent), "FE FE 34 E0 06 01 FD"));
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// The screen keeps listening after a hit: each transmission on the channel
// is a hit of its own in the activity log.
TEST(SingleFrequency, EveryTransmissionIsALineOfTheActivityLog) {
  SingleFrequencyRig rig(kind::kIcR7100);
  rig.app.config.scanTimingA = 0.01;
  namespace fs = std::filesystem;
  fs::path log = fs::temp_directory_path() /
                 ("single-activity-" + std::to_string(getpid()) + ".csv");
  fs::remove(log);
  rig.app.activity.optionPath = log;
  double tunedAt = -1;
  rig.onSent = [&](FakeSerialPort& port, std::string_view b) {
    auto byte = [&b](size_t i) { return static_cast<uint8_t>(b[i]); };
    if (b.size() >= 11 && byte(4) == 0x00 && tunedAt < 0) {
      tunedAt = rig.clock.monotonic();
    } else if (b.size() >= 7 && byte(4) == 0x15 && byte(5) == 0x01) {
      // On the air 2..4 and 7..10 seconds after the tune.
      double t = tunedAt < 0 ? 0 : rig.clock.monotonic() - tunedAt;
      bool busy = (t >= 2 && t < 4) || (t >= 7 && t < 10);
      std::string reply = "\xFE\xFE\xE0\x34\x15\x01";
      reply += busy ? '\x01' : '\x00';
      reply += '\xFD';
      port.deliver(reply);
    }
  };
  rig.tuneTo("146.52", "6");
  rig.console.pause(14);
  EXPECT_FALSE(rig.runFor(1));
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  fs::remove(log);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    double seconds = std::stod(lines[i].substr(lines[i].find(",STD,") + 5));
    EXPECT_NEAR(seconds, i == 1 ? 2.0 : 3.0, 0.3) << lines[i];
    EXPECT_NE(lines[i].find(",146.52000,FM,"), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace tb
