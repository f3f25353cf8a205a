// The function keypad: what each kind lists, and what a key puts on the
// wire through the family's own commands (a fake port behind the real
// link).
#include "radio/function_keypad.h"

#include <gtest/gtest.h>

#include "radio/keypad_tables.h"
#include "radio/radio_test_support.h"
#include "radio/tuning.h"
#include "shell/format.h"
#include "shell/windows.h"

namespace tb {
namespace {

using testing::RadioRig;

/// A radio of `kind` with its link open; `typed` is what the user answers
/// to the keypad's questions, after which no key comes.
struct KeypadRig {
  explicit KeypadRig(int kind, int mode = 16, std::string_view typed = "")
      : rig(false) {
    rig.rig.console.type(typed);
    rig.rig.console.pause(1e9);
    // A Kenwood names its model when the link opens.
    rig.onNewPort = [](FakeSerialPort& p) {
      p.onWrite = [](FakeSerialPort& port, std::string_view b) {
        if (b == "ID;") {
          port.deliver("ID004;");
        } else if (b == "IF;") {
          port.deliver("IF00014195000     +00000000002000000 ;");
        }
      };
    };
    rig.select(kind);
    rig.radio.tuning.mode = mode;
    rig.open();
    written();
  }
  /// Everything sent since the last call, as it went out.
  std::string written() {
    std::string all = rig.port ? rig.port->written() : "";
    std::string fresh = all.substr(std::min(seen, all.size()));
    seen = all.size();
    return fresh;
  }
  std::string press(std::string_view keys, KeypadView view = {}) {
    for (char k : keys) {
      EXPECT_TRUE(FunctionKeypadKey(rig.shell(), rig.radio,
                                    static_cast<unsigned char>(k), view));
    }
    return written();
  }
  std::string screenText(int row, int col, int n) {
    return rig.shell().screen.textAt(row, col, n);
  }
  RadioRig rig;
  size_t seen = 0;
};

TEST(FunctionKeypad, LayoutOfTheKenwoodNrdDrakeAndScannerInterfaceKinds) {
  struct Cell {
    int kind, row, col;
    const char* text;
  } cells[] = {
      // Kenwood: ten lines, the right column keyed with Shift.
      {5, 10, 6, "1 - LSB"},
      {5, 16, 6, "7 - UP BAND"},
      {5, 18, 6, "9 - VOICE"},
      {5, 18, 18, "OFF"},
      {5, 19, 6, "0 - VFO A/B"},
      {5, 10, 45, "Shift + 1 - SPLIT"},
      {5, 11, 45, "Shift + 2 - TS-950 FILTERS"},
      {5, 12, 45, "Shift + 3 -  "},
      {5, 13, 45, "Shift + 4 - TRANSMIT ON/OFF"},
      {5, 19, 45, "Shift + 0 - ANT A/B"},
      {5, 21, 30, " <F-2> menu off "},
      // Drake: the default bandwidth line and the settings row.
      {9, 15, 6, "6 - RTTY"},
      {9, 16, 6, "7 - DEFAULT Bndw.deflt"},
      {9, 17, 6, "8 - RF-Preamp ON"},
      {9, 19, 6, "0 - RF-Preamp OFF"},
      {9, 10, 45, "Shift + 1 - Bandw=0.5"},
      {9, 14, 45, "Shift + 5 - Bandw=6.0"},
      {9, 15, 45, "Shift + 6 - AGC = Slow"},
      {9, 19, 45, "Shift + 0 - Syncro Det OFF"},
      {9, 20, 7, "BANDWIDTH DEFAULT=Bandw=6.0 "},
      {9, 20, 38, "AGC AGC = Slow "},
      {9, 21, 30, " <F-2> menu off "},
      // Scanner interface: five lines, the right column keyed 6..0.
      {12, 10, 6, "1 - AM"},
      {12, 12, 6, "3 - FM-N"},
      {12, 14, 6, "5 -  "},
      {12, 10, 45, "6 - Auto MUTE "},
      {12, 10, 59, "OFF"},
      {12, 11, 45, "7 -  "},
      {12, 14, 45, "0 -  "},
      {12, 15, 30, " <F-2> menu off "},
      // NRD-535: the shifted functions below the lines, with settings.
      {8, 14, 45, "0 - DEFAULT=Bndw.deflt"},
      {8, 15, 6, "     PRESS <SHIFT> + the below number for Functions"},
      {8, 16, 6, "1-BANDWIDTH DEFAULT=WIDE"},
      {8, 17, 6, "2-AGC SLOW "},
      {8, 16, 45, "3-ATTENUATION OFF "},
      {8, 18, 30, " EXIT = <ESC> or <ENTER> "},
      {8, 19, 30, " <F-2> menu off "},
  };
  for (int kind : {5, 8, 9, 12}) {
    KeypadRig k(kind);
    KeypadView view;
    view.shown = true;
    openFunctionKeypad(k.rig.shell(), k.rig.radio, view);
    for (const Cell& c : cells) {
      if (c.kind == kind) {
        EXPECT_EQ(k.screenText(c.row, c.col, static_cast<int>(strlen(c.text))),
                  c.text)
            << "kind " << kind << " row " << c.row << " col " << c.col;
      }
    }
    closeWindow(k.rig.shell());
    EXPECT_TRUE(k.rig.shell().windows.empty());
  }
}

TEST(FunctionKeypad, WindowHeightAndTheRunningScanWarning) {
  struct Case {
    int kind;
    int frameRow;  // the frame's last row, where the F-2 hint sits
  } cases[] = {{0, 15}, {2, 14}, {6, 14}, {7, 19}, {10, 16}, {24, 15}};
  for (const Case& c : cases) {
    KeypadRig k(c.kind);
    KeypadView view;
    view.shown = true;
    view.scanRunning = true;
    openFunctionKeypad(k.rig.shell(), k.rig.radio, view);
    EXPECT_EQ(k.screenText(c.frameRow, 30, 16), " <F-2> menu off ") << c.kind;
    EXPECT_EQ(k.screenText(9, 10, 55),
              "These functions may only operate properly when in PAUSE")
        << c.kind;
  }
  // Lines of four leave the last right-hand label blank.
  KeypadRig icom(24);
  openFunctionKeypad(icom.rig.shell(), icom.rig.radio, KeypadView{true});
  EXPECT_EQ(icom.screenText(10, 45, 10), "5 - FM-W  ");
  EXPECT_EQ(icom.screenText(13, 45, 12), std::string(12, ' '));
}

TEST(FunctionKeypad, KeysSendTheKindsCommands) {
  struct Case {
    int kind;
    int mode;  // the current mode before the keys
    const char* keys;
    std::string sent;
    int modeAfter;
  } cases[] = {
      // Kenwood texts, mode entries and alternating switches.
      {5, 16, "4", "MD5;", 27},
      {5, 16, "$$", "TX;RX;", 16},
      {5, 16, "00", "FN1;FN0;", 16},
      {5, 16, "!", "SP1;", 16},
      {5, 16, "%^", "XT1;RT1;", 16},
      {5, 16, "&*(", "RD;RU;RC;", 16},
      {5, 16, ")", "AN2;", 16},
      {5, 16, "7#", "UP;UP;", 16},  // Shift+3 sends the last text again
      {5, 16,
       "2"
       "9",
       "MD2;MD2;", 17},  // the voice key too
      // Icom kinds: the keys end in the CI-V mode frame.
      {25, 16, "3", std::string("\xFE\xFE\x2A\xE0\x06\x02\xFD", 7), 20},
      {24, 16, "6", std::string("\xFE\xFE\x34\xE0\x06\x05\xFD", 7), 26},
      {24, 26, "!", std::string("\xFE\xFE\x34\xE0\x06\x05\xFD", 7), 26},
      // Yaesu function numbers ride in the mode block's first byte.
      {0, 16, "5", std::string("\x05\x00\x00\x00\x00\x0D", 6), 16},
      {0, 16, "0", std::string("\x0B\x00\x00\x00\x00\x0D", 6), 16},
      {0, 16, "!", "", 16},
      {32, 16, "7", std::string("\x00\x00\x00\x03\x0C", 5), 33},
      // NRD-525: Shift+1 cycles the bandwidth, its command alone on a line.
      {7, 16, "!!!!!", "B0\rB1\rB2\rB3\rB0\r", 16},
      {7, 16, "@#", "G1\rA1\r", 16},
      {7, 16, "%", "", 16},
      {8, 16, "3", "D1\r\r", 25},
      // Drake: paced commands, a bandwidth slot followed by the mode.
      {9, 16, "(", "SO\r", 16},
      {9, 16, ")", "\r", 16},
      {9, 17, "!", "W0\rM1\r", 17},
      {9, 16, "8", "G+\r", 16},
      // AR-2500: alternating display and scan commands.
      {10, 16, "00", " SC\r\n MA\r\n", 16},
      {10, 16, "6", " LI1\r\n", 16},
      {10, 16, "89", " EB01\r\n AD\r\n", 16},
      // AR-3000: the attenuator and speaker go with the frequency line.
      {3, 22, "7", "0000.00000 R N\rG\r", 22},
      {3, 22, "8", "0000.00000 T N\rE\r", 22},
  };
  for (const Case& c : cases) {
    KeypadRig k(c.kind, c.mode);
    if (c.kind == 3) {
      k.rig.radio.tuning.frequencyText = "0000.000000";
    }
    EXPECT_EQ(k.press(c.keys), c.sent)
        << "kind " << c.kind << " keys " << c.keys;
    EXPECT_EQ(k.rig.radio.tuning.mode, c.modeAfter)
        << "kind " << c.kind << " keys " << c.keys;
  }
}

TEST(FunctionKeypad, KenwoodVfoFollowsTheSwitchAndModelsNineOnUseFr) {
  KeypadRig k(5);
  EXPECT_EQ(k.rig.radio.kenwoodModel, 4);
  k.press("0");
  EXPECT_EQ(k.rig.radio.families.kenwood.vfo, 1);
  k.rig.radio.kenwoodModel = 9;
  EXPECT_EQ(k.press("0"), "FR0;");
  EXPECT_EQ(k.rig.radio.families.kenwood.vfo, 0);
}

TEST(FunctionKeypad, KenwoodFilterChooserSendsTheFilterCode) {
  KeypadRig k(5, 16, "4");
  std::string sent = k.press("@");
  EXPECT_EQ(sent.substr(sent.size() - 9), "FL003007;");
  EXPECT_TRUE(k.rig.shell().windows.empty());
}

TEST(FunctionKeypad, KeysAKindHasNoUseForSendNothing) {
  for (auto [kind, keys] : {std::pair{2, "90"}, std::pair{1, "!@"},
                            std::pair{31, "1"}, std::pair{10, "!"}}) {
    KeypadRig k(kind);
    EXPECT_EQ(k.press(keys), "") << kind;
  }
  KeypadRig k(5);
  EXPECT_FALSE(FunctionKeypadKey(k.rig.shell(), k.rig.radio, 'A', {}));
}

TEST(FunctionKeypad, DefaultBandwidthCopiesTheChosenSlot) {
  KeypadRig drake(9, 16, "2");
  drake.press("7");
  EXPECT_EQ(drake.rig.radio.families.drake.slots[0], "W1");
  EXPECT_EQ(drake.rig.radio.catalogue.labels[kBandwidthDefaultSlot],
            "Bandw=1.8");
  EXPECT_EQ(drake.rig.radio.catalogue.labels[kBandwidthLabelSlot], "Bandw=1.8");
  EXPECT_EQ(drake.rig.radio.families.extras.bandwidth, 0);

  KeypadRig nrd(8, 16, "3");
  nrd.press("0");
  EXPECT_EQ(nrd.rig.radio.families.nrd.bandwidth[0].command, "B2");
  EXPECT_EQ(nrd.rig.radio.catalogue.labels[kBandwidthDefaultSlot],
            "NARROW      ");

  // Esc keeps the default, and leaves no prompt run abandoned.
  KeypadRig escaped(9, 16, "\x1b");
  escaped.press("7");
  EXPECT_EQ(escaped.rig.radio.families.drake.slots[0], "W6");
}

TEST(FunctionKeypad, SettingsFollowTheKeys) {
  KeypadView view;
  view.shown = true;
  KeypadRig nrd(8);
  openFunctionKeypad(nrd.rig.shell(), nrd.rig.radio, view);
  EXPECT_EQ(nrd.screenText(16, 18, 25), padTo("DEFAULT=WIDE", 25));
  nrd.press("!!!@@#", view);
  EXPECT_EQ(nrd.screenText(16, 18, 25), padTo("NARROW", 25));
  EXPECT_EQ(nrd.screenText(17, 12, 5), "OFF  ");
  EXPECT_EQ(nrd.screenText(16, 59, 4), "ON  ");

  KeypadRig kenwood(5);
  openFunctionKeypad(kenwood.rig.shell(), kenwood.rig.radio, view);
  kenwood.press("9", view);
  EXPECT_EQ(kenwood.screenText(18, 18, 3), "ON ");

  KeypadRig opto(12);
  openFunctionKeypad(opto.rig.shell(), opto.rig.radio, view);
  opto.press("6", view);
  EXPECT_EQ(opto.screenText(10, 59, 3), "ON ");
  // Off again tells the interface the mute is released.
  std::string sent = opto.press("6", view);
  EXPECT_NE(sent.find("\xFE\xFE\x80\xE0\x7F\x0A\xFD"), std::string::npos);
  EXPECT_EQ(opto.screenText(10, 59, 3), "OFF");
}

TEST(FunctionKeypad, AorSelectBankMovesWithoutErasing) {
  KeypadRig k(10, 16, "7\r");
  EXPECT_EQ(k.press("7"), " NB07\r\n");
  EXPECT_EQ(k.rig.radio.keypad.aorBank, 7);
  EXPECT_EQ(k.press("8"), " EB07\r\n");
}

}  // namespace
}  // namespace tb
