// The scan screen of the whole program: started from the main menu on a
// kind 24 radio behind a fake port.
#include <gtest/gtest.h>

#include "app/radio_port_rig.h"
#include "files/frequency_file.h"
#include "radio/framing.h"
#include "radio/function_keypad.h"

namespace tb {
namespace {

struct ScanAppRig : testing::RadioPortRig {
  explicit ScanAppRig(int colourMonitor = 0) : RadioPortRig(kind::kIcR7100) {
    app.config.colourMonitor() = colourMonitor;
    app.config.colourTable[28] = colourMonitor;
    pastBanner();
  }
  /// Main menu "2", the three range answers, the mode offered, and the
  /// spectrum data kept.
  void startRange(const char* low, const char* high, const char* inc) {
    type("2");
    type(low);
    type("\r");
    type(high);
    type("\r");
    type(inc);
    type("\r");
    type("\r");
    type("N");
  }
  uint8_t attr(int r, int c) const { return app.shell.screen.at(r, c).attr; }
};

TEST(ScanScreen, FrontPanelOfAKind24RangeScan) {
  struct Case {
    int colourMonitor;
    uint8_t caseAttr;
    uint8_t readoutAttr;
  } cases[] = {{0, colourAttribute(7, 1), colourAttribute(7, 0)},
               {1, colourAttribute(14, 7), colourAttribute(14, 4)}};
  for (const Case& c : cases) {
    ScanAppRig rig(c.colourMonitor);
    rig.startRange("146", "147", ".0125");
    EXPECT_FALSE(rig.runFor(1.0));
    SCOPED_TRACE(c.colourMonitor);
    EXPECT_EQ(rig.text(1, 32, 15), " T U N E B O X ");
    std::string name = rig.text(4, 9, 63);
    EXPECT_EQ(name.substr(2, 13), "Icom IC-R7100");
    EXPECT_EQ(name.substr(63 - 29), "Kestrel Receiver/Transceiver ");
    EXPECT_EQ(rig.text(6, 27, 11), "Frequency. ");
    EXPECT_EQ(rig.text(6, 48, 4), " MHZ");
    EXPECT_EQ(rig.text(11, 28, 24), "Relative Signal Strength");
    EXPECT_EQ(rig.text(13, 27, 19), "146. Mhz to 147 Mhz");
    EXPECT_EQ(rig.text(14, 34, 17), std::string(17, '\xCD'));
    EXPECT_EQ(rig.text(16, 12, 6), " 0.000");
    EXPECT_EQ(rig.text(16, 60, 9), " .0125   ");
    EXPECT_EQ(rig.text(17, 10, 13), "Delay Seconds");
    EXPECT_EQ(rig.text(17, 58, 13), "Increment Mhz");
    EXPECT_EQ(rig.text(7, 12, 3), " \\ ");
    EXPECT_EQ(rig.text(8, 33, 17), std::string(17, '\xCD'));
    EXPECT_NE(rig.row(23).find(" F1 or F2 = Help  "), std::string::npos);
    EXPECT_NE(rig.row(25).find("Slow/Fast"), std::string::npos);
    EXPECT_EQ(rig.attr(3, 5), c.caseAttr);
    EXPECT_EQ(rig.attr(16, 12), c.readoutAttr);
    // The scan reached the radio: frequency frames to address 34h.
    std::string sent = hexBytes(rig.sent);
    EXPECT_NE(sent.find("FE FE 34 E0 00 00 25 01 46 01 FD"), std::string::npos);
  }
}

TEST(ScanScreen, SpacePausesWithTheRangeLegendAndEscLeaves) {
  ScanAppRig rig;
  rig.startRange("146", "147", ".0125");
  rig.console.pause(0.5);
  rig.console.key(' ');
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_EQ(rig.text(4, 9 + 26, 11), " P A U S E ");
  EXPECT_NE(rig.row(25).find("Bkwrd."), std::string::npos);
  EXPECT_NE(rig.row(25).find("-Restart"), std::string::npos);

  ScanAppRig again;
  again.startRange("146", "147", ".0125");
  again.console.pause(0.5);
  again.console.key(27);
  EXPECT_FALSE(again.runFor(0.5));
  EXPECT_EQ(again.text(9, 15, 34), "< A >    Radio Scanning Selections");
  EXPECT_FALSE(again.app.radio.link.serial);  // the radio's port is closed
  EXPECT_EQ(again.app.scan.remoteState, 0);   // and the radio released
}

TEST(ScanScreen, KeyCOpensTheTerminalAndComesBackPaused) {
  ScanAppRig rig;
  std::string toTnc;
  rig.app.radio.link.comPorts.com2 = "/dev/tnc-here";
  rig.app.config.tncPortSpec = "COM2:9600,N,8,1";
  rig.app.terminal.link.makePort = [&] {
    auto port = std::make_unique<FakeSerialPort>(rig.clock);
    port->onOpen = [](FakeSerialPort& p) { p.deliver("cmd:"); };
    port->onWrite = [&](FakeSerialPort&, std::string_view bytes) {
      toTnc += bytes;
    };
    return port;
  };
  rig.startRange("146", "147", ".0125");
  rig.console.pause(0.5);
  rig.console.key(' ');
  rig.console.key('c');
  rig.type("hi\r");
  rig.console.key(27, 1.0);  // leaves the terminal, back to the scan
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_EQ(toTnc, "hi\r");
  EXPECT_EQ(rig.text(1, 32, 15), " T U N E B O X ");
  EXPECT_EQ(rig.text(17, 10, 13), "Delay Seconds");
  // Redrawn after the terminal, the pause line still says paused.
  EXPECT_EQ(rig.text(4, 9 + 26, 11), " P A U S E ");
}

// "B" during a range scan opens the bank window; leaving it scans the
// selected bank, and "B" again switches bank scanning off.
TEST(ScanScreen, BOpensTheBankWindowAndScansTheSelectedBank) {
  ScanAppRig rig;
  rig.app.banks[3] = ScanBank{"AIR", "0118.00000", "0118.10000", 20, ".025", 1};
  rig.startRange("146", "147", ".0125");
  rig.console.pause(0.5);
  rig.console.key('b');
  rig.console.key(27, 0.5);  // the bank window's Esc
  rig.console.key('b', 2.0);
  EXPECT_FALSE(rig.runFor(1.0));
  EXPECT_TRUE(rig.console.shown(" Multiple Scan Banks "));
  // The panel came back with the bank's range, and the bank was tuned.
  EXPECT_TRUE(rig.console.shown("Scanning Bank 3"));
  EXPECT_NE(hexBytes(rig.sent).find("FE FE 34 E0 00 00 00 00 18 01 FD"),
            std::string::npos);
  EXPECT_EQ(rig.app.scan.currentBank, 3);
  EXPECT_FALSE(rig.app.scan.bankScan);
  EXPECT_EQ(rig.text(17, 10, 13), "Delay Seconds");
  EXPECT_EQ(rig.text(3, 34, 21).find("Multiple"), std::string::npos);
  EXPECT_TRUE(rig.app.shell.windows.empty());
}

// With no bank holding a range, "B" says so and the range scan goes on.
TEST(ScanScreen, BWithoutAnyBankRangeKeepsTheRange) {
  ScanAppRig rig;
  rig.startRange("146", "147", ".0125");
  rig.console.pause(0.5);
  rig.console.key('b');
  rig.console.key(27, 0.5);  // the bank window's Esc
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_TRUE(rig.console.shown("No scan bank holds a range - banks stay off"));
  EXPECT_FALSE(rig.app.scan.bankScan);
  EXPECT_EQ(rig.app.scan.range.scanHigh, 147);
  EXPECT_GE(rig.app.scan.currentFrequency, 146.0);
  EXPECT_EQ(rig.text(13, 27, 19), "146. Mhz to 147 Mhz");
}

// A record scan paused on record 1: F9 opens the list in scroll mode, the
// radio follows the highlight, Esc goes back to the scan paused on the
// record chosen, with the panel as it was; "E" then edits that record and
// tunes it again.
TEST(ScanScreen, F9ScrollsTheFileTuningEachRecordAndTheScanGoesOnThere) {
  ScanAppRig rig;
  FrequencyFile& f = rig.app.files.file;
  const char* freqs[] = {"0146.00000", "0146.50000", "0147.25000",
                         "0148.00000"};
  for (int n = 1; n <= 4; ++n) {
    f.record(n).frequency = freqs[n - 1];
    f.record(n).description = "REC " + std::to_string(n);
    f.record(n).mode = 20;
    f.record(n).selected = 1;
  }
  f.recordCount = 4;
  rig.type("5");
  rig.console.pause(0.5);
  rig.console.key(' ');
  rig.console.pause(0.5);
  rig.extended(67);  // F9
  rig.extended(80);  // Down: record 2
  rig.extended(80);  // Down: record 3
  rig.console.key(27, 0.5);
  rig.console.key('e', 1.0);
  rig.type("NEW NAME\r");
  rig.type("147.3\r");
  rig.type("\r\r");           // time stamp, increment
  rig.console.key('1', 0.3);  // the mode menu
  EXPECT_FALSE(rig.runFor(1.0));
  EXPECT_TRUE(rig.console.shown(" F-9 Scans "));
  std::string sent = hexBytes(rig.sent);
  EXPECT_NE(sent.find("FE FE 34 E0 00 00 00 50 46 01 FD"), std::string::npos);
  EXPECT_NE(sent.find("FE FE 34 E0 00 00 00 25 47 01 FD"), std::string::npos);
  // "E" edited record 3, the one chosen in the list, and tuned it.
  EXPECT_EQ(f.record(3).description, "NEW NAME");
  EXPECT_EQ(f.record(3).frequency, "0147.30000");
  EXPECT_EQ(f.record(1).description, "REC 1");
  EXPECT_EQ(rig.app.scan.currentRecord, 3);
  EXPECT_NE(sent.find("FE FE 34 E0 00 00 00 30 47 01 FD"), std::string::npos);
  // Back on the scan, still paused, with nothing of the list left.
  EXPECT_EQ(rig.text(4, 9 + 26, 11), " P A U S E ");
  EXPECT_EQ(rig.text(17, 10, 13), "Delay Seconds");
  EXPECT_EQ(rig.row(24).find("ESC=Exit"), std::string::npos);
  EXPECT_EQ(rig.row(21).find("Records Selected"), std::string::npos);
  EXPECT_TRUE(rig.app.shell.windows.empty());
}

// A scan started with the keypad option on opens the keypad window again.
TEST(ScanScreen, TheKeypadWindowComesBackWithTheNextScan) {
  ScanAppRig rig;
  rig.app.config.keypadOption = 1;
  rig.app.config.keypadSettingText = "USB";
  rig.startRange("146", "147", ".0125");
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_TRUE(rig.app.scanScreen.keypadShown);
  EXPECT_NE(rig.row(keypadBottomRow(kind::kIcR7100)).find(" Last: USB "),
            std::string::npos);
  EXPECT_NE(rig.row(keypadBottomRow(kind::kIcR7100)).find("<F-2> menu off"),
            std::string::npos);
}

TEST(ScanScreen, CompactLayoutDrawsTheDoubleLinePauseRow) {
  ScanAppRig rig;
  rig.startRange("146", "147", ".0125");
  rig.console.pause(0.3);
  rig.console.key('W');
  rig.console.pause(0.3);
  rig.console.key(' ');
  EXPECT_FALSE(rig.runFor(0.3));
  EXPECT_EQ(static_cast<uint8_t>(rig.text(1, 8, 1)[0]), 201);
  std::string row1 = rig.text(1, 9, 63);
  EXPECT_EQ(row1.substr(26, 11), " P A U S E ");
  EXPECT_EQ(row1.substr(0, 26), std::string(26, '\xCD'));
  // The full panel's name line is covered by the compact window.
  EXPECT_EQ(rig.text(4, 11, 13).find("Icom"), std::string::npos);
}

TEST(ScanScreen, EnterWhileScanningAsksForANewRange) {
  ScanAppRig rig;
  rig.startRange("146", "147", ".0125");
  rig.console.pause(0.5);
  rig.console.key('\r');
  rig.console.pause(0.2);
  rig.type("150\r151\r.025\r\rN");
  EXPECT_FALSE(rig.runFor(0.5));
  EXPECT_EQ(rig.text(13, 27, 19), "150. Mhz to 151 Mhz");
  EXPECT_EQ(rig.text(16, 60, 9), " .025    ");
  EXPECT_EQ(rig.app.presets[30].lowText, "150.");
}

TEST(ScanScreen, EscAtTheIncrementKeepsTheAnsweredLimits) {
  ScanAppRig rig;
  rig.type("2");
  rig.type("150\r");
  rig.type("151\r");
  rig.console.key(27, 0.05);
  EXPECT_FALSE(rig.runFor(0.2));
  EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
  EXPECT_EQ(rig.app.scan.range.scanLow, 150);
  EXPECT_EQ(rig.app.scan.range.scanHigh, 151);
  EXPECT_FALSE(rig.app.radio.link.serial);
}

// A Kenwood that does not answer who it is is asked again and again until
// a key is pressed; meanwhile the user sees the scan screen that asks, not
// the main menu as if the key had done nothing.
TEST(ScanScreen, ASilentKenwoodIsAskedWithTheScanScreenShown) {
  testing::RadioPortRig rig(kind::kKenwood);
  rig.pastBanner();
  size_t framesAtFirstAsk = 0;
  int asks = 0;
  rig.onSent = [&](FakeSerialPort&, std::string_view bytes) {
    if (bytes == "ID;" && asks++ == 0) {
      framesAtFirstAsk = rig.console.frames.size();
    }
  };
  // "2" opens the link as "4" does, before its first question.
  rig.type("2");
  EXPECT_FALSE(rig.runFor(2));
  ASSERT_GT(asks, 3) << "the radio is asked again";
  bool shown = false;
  for (size_t i = framesAtFirstAsk; i < rig.console.frames.size(); ++i) {
    shown = shown ||
            rig.console.frames[i].find("Delay Seconds") != std::string::npos;
  }
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tb
