// The scan screen's OptoScan panel: the DTMF box and its keys, the tone
// search prompt, the indications a listen step draws, and the hit frames
// the watch sends the interface.
#include "scan/opto_panel.h"

#include <gtest/gtest.h>

#include "radio/signal_letter.h"
#include "scan/scan_engine.h"
#include "scan/scan_keys.h"
#include "scan/scan_screen.h"
#include "scan/scan_test_support.h"

namespace tb {
namespace {

using testing::ScanRig;

const std::string kDoubleLine(1, '\xCD');

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += s;
  }
  return out;
}

TEST(OptoPanel, DtmfBoxAndHistoryKeysOnKindTwelveOnly) {
  ScanRig other(kind::kIcR7100);
  drawScanScreen(other.env);
  EXPECT_NE(other.radio.rig.text(17, 33, 16), "DTMF Touch Tones");
  handleScanKey(other.env, '=');  // not a key of this radio: no prompt
  EXPECT_FALSE(other.radio.radio.families.opto.toneSearch);

  ScanRig rig(kind::kOptoScan);
  OptoScanState& o = rig.radio.radio.families.opto;
  o.dtmfHistory = "0123456789ABCD*#0123456789ABCD*#";  // 32 characters
  o.dtmfOffset = 7;
  drawScanScreen(rig.env);
  EXPECT_EQ(rig.radio.rig.text(17, 33, 16), "DTMF Touch Tones");
  EXPECT_EQ(rig.radio.rig.text(16, 29, 25), o.dtmfHistory.substr(7, 25));
  struct Step {
    int key;
    int offset;
  };
  for (Step step : {Step{',', 8}, Step{'.', 7}, Step{'.', 6}}) {
    handleScanKey(rig.env, step.key);
    EXPECT_EQ(o.dtmfOffset, step.offset);
    std::string shown =
        o.dtmfHistory.substr(static_cast<size_t>(step.offset)) + "   ";
    EXPECT_EQ(rig.radio.rig.text(16, 29, 25), shown.substr(0, 25));
  }
  EXPECT_EQ(rig.scan.sigThreshold, 6);  // the threshold keys are not these
  // The brackets tune the interface's answer time for the next reading.
  double timing = rig.radio.radio.listen.optoTiming;
  handleScanKey(rig.env, '}');
  handleScanKey(rig.env, '[');
  EXPECT_NEAR(rig.radio.radio.listen.optoTiming, timing + 0.0009, 1e-9);
  handleScanKey(rig.env, key::kDelete);
  EXPECT_EQ(o.dtmfHistory.size(), 31u);
  EXPECT_EQ(rig.radio.rig.text(16, 29, 25), "123456789ABCD*#0123456789");
}

// Tab switches the interface's debug readings on the OptoScan only; the
// word shown on the frame goes again after its moment.
TEST(OptoPanel, TabSwitchesTheDebugLineOnKindTwelveOnly) {
  ScanRig other(kind::kIcR7100);
  drawScanScreen(other.env);
  handleScanKey(other.env, key::kTab);
  EXPECT_FALSE(other.screen.debugLine);

  ScanRig rig(kind::kOptoScan);
  drawScanScreen(rig.env);
  const std::string frame = rig.radio.rig.text(24, 1, 80);
  for (bool on : {true, false}) {
    rig.radio.rig.console.pause(5);
    double before = rig.mono();
    handleScanKey(rig.env, key::kTab);
    EXPECT_EQ(rig.screen.debugLine, on);
    EXPECT_GE(rig.mono() - before, 0.75);  // shown for its moment
    EXPECT_EQ(rig.radio.rig.text(24, 1, 80), frame);
  }
}

TEST(OptoPanel, EqualsKeyAsksForTheTonesAndSwitchesTheSearch) {
  ScanRig rig(kind::kOptoScan);
  OptoScanState& o = rig.radio.radio.families.opto;
  o.lastToneText = "88.5";
  o.toneList = " 100.0 ";
  drawScanScreen(rig.env);
  // The question as it stands while the user types: the script runs out
  // with the prompt on the screen.
  EXPECT_THROW(handleScanKey(rig.env, '='), ScriptExhausted);
  EXPECT_EQ(rig.radio.rig.text(20, 3, 25), "Input Tone(s)  88.5 100.0");
  EXPECT_FALSE(o.toneSearch);
  drawScanScreen(rig.env);
  rig.radio.rig.console.type("\r");  // takes what the prompt offers
  handleScanKey(rig.env, '=');
  EXPECT_TRUE(o.toneSearch);
  EXPECT_EQ(o.toneList, " 88.5 100.0 ");
  EXPECT_EQ(rig.radio.rig.text(8, 10, 9), "Search On");
  handleScanKey(rig.env, key::kBackspace);
  EXPECT_EQ(rig.radio.rig.text(21, 3, 19), "Tones =  88.5 100.0");
  handleScanKey(rig.env, '=');  // off again, without a question
  EXPECT_FALSE(o.toneSearch);
  EXPECT_EQ(rig.radio.rig.text(8, 10, 10), repeat(kDoubleLine, 10));

  // Escape, and an empty answer, leave the search off.
  rig.radio.rig.console.key(key::kEsc);
  handleScanKey(rig.env, '=');
  EXPECT_FALSE(o.toneSearch);
  o.lastToneText.clear();
  o.toneList.clear();
  rig.radio.rig.console.type("\r");
  handleScanKey(rig.env, '=');
  EXPECT_FALSE(o.toneSearch);
}

/// An interface that answers every question of a listen step with the
/// given status byte, full strength, 88.5 Hz and "#".
void answerEverything(ScanRig& rig, std::string status) {
  rig.radio.port->onWrite = [status](FakeSerialPort& port, std::string_view b) {
    if (b.size() < 7) {
      return;
    }
    auto frame = [&](int cmd, std::string data) {
      std::string f = "\xFE\xFE\xE0\x80";
      f.push_back(static_cast<char>(cmd));
      port.deliver(f + data + "\xFD", 0.001);
    };
    if (b[4] == '\x15') {
      frame(0x15, std::string("\x02\x01\x23", 3));
      return;
    }
    switch (b[5]) {
      case 0x05:
        frame(0x7F, "\x05" + status);
        break;
      case 0x06:
        frame(0x7F, "\x06\x08\x85");
        break;
      case 0x08:
        frame(0x7F, std::string("\x08\x0F", 2));
        break;
    }
  };
}

TEST(OptoPanel, ListenStepShowsTheToneAndDigitUntilTheNextStep) {
  ScanRig rig(kind::kOptoScan);
  rig.radio.rig.console.pause(1e9);
  rig.radio.radio.detectionMethod = 0;
  drawScanScreen(rig.env);
  answerEverything(rig, "\x32");  // squelch open, CTCSS, DTMF
  std::string letter = ReadSignalLetter(rig.sh(), rig.radio.radio);
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_TRUE(letter[0] >= 'A' && letter[0] <= 'P') << letter;
  EXPECT_EQ(rig.radio.rig.text(7, 10, 12), "CTCSS 88.5  ");
  EXPECT_EQ(rig.radio.rig.text(17, 29, 25), "* DTMF *  * A C T I V E *");
  EXPECT_EQ(rig.radio.rig.text(16, 29, 1), "#");
  // A quiet step takes the indications away.
  answerEverything(rig, std::string(1, '\0'));
  EXPECT_EQ(ReadSignalLetter(rig.sh(), rig.radio.radio), "%");
  EXPECT_EQ(rig.radio.rig.text(7, 10, 12), std::string(12, ' '));
  EXPECT_EQ(rig.radio.radio.families.opto.lastToneText, "");
  removeScanDisplay(rig.env);
  EXPECT_FALSE(rig.radio.radio.listen.hooks.showDtmfLine);
}

TEST(OptoPanel, AKeyDuringTheStepLeavesTheToneForThePrompt) {
  ScanRig rig(kind::kOptoScan);
  rig.radio.radio.detectionMethod = 0;
  drawScanScreen(rig.env);
  answerEverything(rig, "\x32");
  rig.radio.sent();
  rig.radio.radio.families.opto.lastToneText = "88.5";
  rig.radio.rig.console.pause(0.0005);  // before the status answers
  rig.radio.rig.console.key('=');
  EXPECT_EQ(ReadSignalLetter(rig.sh(), rig.radio.radio), "%");
  EXPECT_TRUE(rig.radio.radio.listen.keyAbandoned);
  EXPECT_EQ(rig.radio.sent(), "FE FE 80 E0 7F 05 FD");
  EXPECT_EQ(rig.radio.radio.families.opto.lastToneText, "88.5");
}

TEST(OptoPanel, HitStartsOnceAndTheResumeFollowsIt) {
  ScanRig rig(kind::kOptoScan);
  rig.endAfter(1e6);
  rig.signal = [](double, int reading) { return reading <= 8 ? 'K' : '%'; };
  rig.range(146.0, 147.0, 0.0125);
  prepareRangeScan(rig.env);
  rig.radio.sent();
  watchChannel(rig.env);
  EXPECT_EQ(rig.scan.hitsLogged, 1);
  EXPECT_EQ(rig.radio.sent(), "FE FE 80 E0 7F 03 FD FE FE 80 E0 7F 04 FD");
  // A watch without a hit says nothing to the interface.
  rig.signal = [](double, int) { return '%'; };
  watchChannel(rig.env);
  EXPECT_EQ(rig.radio.sent(), "");
}

}  // namespace
}  // namespace tb
