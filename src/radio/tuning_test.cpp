/*
 * Runs tunes and mode changes on a rig that records the bytes sent and the screen, and compares
 * both with literal frames and rows. In the Icom frames the fifth byte is the command: 01 sets the
 * mode during a tune, 00 the frequency, 06 the mode alone. The frequency follows as pairs of
 * decimal digits, lowest pair first, so 145.5 MHz is 00 00 50 45 01. sent() hands over the bytes
 * since its last call, which is why some tests call it without a check: they drop earlier traffic.
 */
#include "radio/tuning.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"

namespace tb {
namespace {

using testing::RadioRig;

// Shares one rig per test. openKind leaves lastIcomMode alone, so the first tune of an Icom kind
// may put a mode frame before the frequency; tests that expect a bare frequency frame set
// lastIcomMode equal to the mode first.
class TuningTest : public ::testing::Test {
 protected:
  void openKind(int kind, int mode) {
    r.select(kind);
    r.radio.tuning.mode = mode;
    r.open();
    r.sent();  // start sequence
  }
  RadioRig r;
};

// The mode frame depends on lastIcomMode: the first tune stores 23 there, so the second finds no
// difference and sends the frequency alone.
TEST_F(TuningTest, FirstTuneSendsModeThenFrequencyLaterOnlyFrequency) {
  r.select(24);
  r.radio.tuning.mode = 23;
  r.open();
  EXPECT_EQ(r.sent(), "FE FE 34 E0 0E C0 FD");
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 01 06 FD FE FE 34 E0 00 00 00 50 45 01 FD");
  TuneRadio(r.shell(), r.radio, 146.0);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 00 00 00 00 46 01 FD");
  EXPECT_EQ(r.radio.tuning.frequencyText, "0146.000000");
  EXPECT_DOUBLE_EQ(r.radio.tuning.frequency, 146.0);
}

// The loop needs two passes to prove the repeat. USB (17) is turned into SSB (18) and stored; at
// the next tune 18 is folded to 17, differs from the stored 18 and is sent again as SSB.
TEST_F(TuningTest, IcR7000ResendsSsbOnEveryTune) {
  openKind(23, 17);
  for (const char* f : {"145.5", "145.525"}) {
    SCOPED_TRACE(f);
    TuneRadio(r.shell(), r.radio, std::string_view(f));
    std::string sent = r.sent();
    EXPECT_EQ(sent.substr(0, 23), "FE FE 08 E0 01 05 00 FD");
    EXPECT_EQ(r.radio.tuning.mode, 18);
    EXPECT_EQ(r.radio.tuning.lastIcomMode, 18);
    EXPECT_EQ(r.rig.text(7, 27, 12), "        SSB ");
  }
  // Above 1000 MHz the thousands digit must survive: the ten digits 1296123450 leave as 50 34 12
  // 96 12.
  TuneRadio(r.shell(), r.radio, 1296.12345);
  EXPECT_EQ(r.sent(),
            "FE FE 08 E0 01 05 00 FD FE FE 08 E0 00 50 34 12 96 12 FD");
}

// Eight digits are sent here: 7.05 MHz is 07050000, hence 00 00 05 07. With icom735Offset set, the
// same digits move along by one byte, to 00 05 07 00.
TEST_F(TuningTest, Ic735SendsFourBytesAndHonoursTheOffsetOption) {
  openKind(19, 25);
  r.radio.tuning.lastIcomMode = 25;
  TuneRadio(r.shell(), r.radio, 7.05);
  EXPECT_EQ(r.sent(), "FE FE 04 E0 00 00 00 05 07 FD");
  r.radio.icom735Offset = 1;
  TuneRadio(r.shell(), r.radio, 7.05);
  EXPECT_EQ(r.sent(), "FE FE 04 E0 00 00 05 07 00 FD");
}

// The limit itself is still tunable. 2000 enters through the value form and 1999.00001 through the
// text form, so both entries are checked; 1999 then goes out as 00 00 00 99 19.
TEST_F(TuningTest, AboveTheLimitNothingIsSentOrShown) {
  openKind(24, 23);
  TuneRadio(r.shell(), r.radio, 145.5);
  r.sent();
  std::string row6 = r.rig.text(6, 1, 80);
  TuneRadio(r.shell(), r.radio, 2000.0);
  TuneRadio(r.shell(), r.radio, std::string_view("1999.00001"));
  EXPECT_EQ(r.sent(), "");
  EXPECT_EQ(r.rig.text(6, 1, 80), row6);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.500000");
  TuneRadio(r.shell(), r.radio, 1999.0);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 00 00 00 00 99 19 FD");
}

// The sixth decimal of 145.512345678 is 5 and does not reach 0 in nine nudges, so the plain text
// is cut after the fifth decimal, giving 145.51234 and the pairs 40 23 51 45 01.
TEST_F(TuningTest, FloatingNoiseIsCutNotRounded) {
  openKind(24, 23);
  r.radio.tuning.lastIcomMode = 23;
  TuneRadio(r.shell(), r.radio, 145.512345678);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.512340");
  EXPECT_EQ(r.sent(), "FE FE 34 E0 00 40 23 51 45 01 FD");
  // Values just below a step are nudged up onto it.
  TuneRadio(r.shell(), r.radio, 145.52499999999);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.525000");
  TuneRadio(r.shell(), r.radio, 0.1 + 0.2);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0000.300000");
}

TEST_F(TuningTest, NormaliseValue) {
  // Each row holds the value, the quick screen setting, the expected text and the nudge count. A
  // count of 10 means that the limit was passed after nine nudges; a quick screen returns the raw
  // text, sign blank included, with no nudge.
  const std::tuple<double, int, std::string, int> rows[] = {
      {145.5, 0, "0145.50000", 1}, {145.49999999999, 0, "0145.50000", 1},
      {7.0, 0, "0007.00000", 1},   {145.512345678, 0, " 145.512346578", 10},
      {145.5, 1, " 145.5", 0},
  };
  for (const auto& [value, quick, text, nudges] : rows) {
    SCOPED_TRACE(value);
    int n = 0;
    std::string got = normaliseTuningValue(value, quick, n);
    if (text[0] == ' ' && quick == 0) {
      // Not converged: the plain decimal text, whatever its last digits.
      EXPECT_EQ(got.substr(0, 10), text.substr(0, 10));
    } else {
      EXPECT_EQ(got, text);
    }
    EXPECT_EQ(n, nudges);
  }
}

// The offset .0025 shows in the bytes and in frequencyText, 0145502500 or 00 25 50 45 01, while
// tuning.frequency stays at 145.5.
TEST_F(TuningTest, OffsetTunesAwayWhileTheRecordKeepsItsFrequency) {
  openKind(24, 23);
  r.radio.tuning.lastIcomMode = 23;
  r.radio.tuning.tuneOffset = ".0025";
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 00 00 25 50 45 01 FD");
  EXPECT_DOUBLE_EQ(r.radio.tuning.frequency, 145.5);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.502500");
}

// Tunes each kind with values at the edges of the range and checks the digit string and, where the
// kind cuts one, its groups.
TEST_F(TuningTest, DigitStringsOfEveryKindHoldNoExponentOrLostSign) {
  using G = std::vector<int>;
  struct Row {
    const char* what;
    double mhz;
    const char* offset;
    const char* ten;  // the ten-digit string; nine-digit kinds drop the first
    // The expected cuts, one per group format. The nine digits 145497500 become 1 45 49 75 00 in
    // the icom form but 14 54 97 50 in the yaesu form, which leaves out the last digit.
    G icom, icomTen, yaesu, wide, aor;
  };
  const G zero5{0, 0, 0, 0, 0}, zero4{0, 0, 0, 0};
  const Row rows[] = {
      {"zero", 0, "", "0000000000", zero5, zero5, zero4, zero5, zero4},
      {"1E-7", 1e-7, "", "0000000000", zero5, zero5, zero4, zero5, zero4},
      {"largest", 1999, "", "1999000000", G{9, 99, 0, 0, 0}, G{19, 99, 0, 0, 0},
       G{99, 90, 0, 0}, G{19, 99, 0, 0, 0}, G{99, 90, 0, 0}},
      {"negative tweak", 145.5, "-.0025", "0145497500", G{1, 45, 49, 75, 0},
       G{1, 45, 49, 75, 0}, G{14, 54, 97, 50}, G{1, 45, 49, 75, 0},
       G{14, 54, 97, 50}},
      {"tweak down to zero", 145.5, "-145.5", "0000000000", zero5, zero5, zero4,
       zero5, zero4},
  };
  for (const Row& row : rows) {
    for (int kind = 0; kind < kRadioKinds; ++kind) {
      SCOPED_TRACE(std::string(row.what) + " kind " + std::to_string(kind));
      r.select(kind);
      r.radio.tuning.tuneOffset = row.offset;
      // A kind that cuts no groups would otherwise show those of the kind before it, and the empty
      // test below could not tell the two apart.
      r.radio.tuning.groups.clear();
      TuneRadio(r.shell(), r.radio, row.mhz);
      std::string ten = row.ten;
      EXPECT_EQ(r.radio.tuning.digits,
                usesTenDigits(kind) ? ten : ten.substr(1));
      if (r.radio.tuning.groups.empty()) {
        continue;  // kinds that cut no groups
      }
      const G* want = nullptr;
      // A new group format needs its own case, because want is dereferenced after the switch.
      switch (digitGroupsFor(kind)) {
        case DigitGroups::kIcom:
          want = &row.icom;
          break;
        case DigitGroups::kIcomTen:
          want = &row.icomTen;
          break;
        case DigitGroups::kYaesu:
          want = &row.yaesu;
          break;
        case DigitGroups::kWide:
          want = &row.wide;
          break;
        case DigitGroups::kAor2500:
          want = &row.aor;
          break;
      }
      EXPECT_EQ(r.radio.tuning.groups, *want);
    }
  }
}

// Zero has no decimals, so it is nudged to 1.001001001e-7, a size that number formatting often
// writes with an exponent. Written out plainly as .0000001001001001 it has a 0 in the sixth place
// and ends up as zero.
TEST_F(TuningTest, ZeroAndTinyValuesTuneZeroNotNineMegahertz) {
  openKind(24, 23);
  r.radio.tuning.lastIcomMode = 23;
  for (double f : {0.0, 1e-7}) {
    SCOPED_TRACE(f);
    TuneRadio(r.shell(), r.radio, f);
    EXPECT_EQ(r.sent(), "FE FE 34 E0 00 00 00 00 00 00 FD");
    EXPECT_EQ(r.radio.tuning.frequencyText, "0000.000000");
  }
}

// Covers three refusals: a sum below zero (145.5 - 150 = -4.5), a negative value without an
// offset, and a sum above the limit (1998.5 + 1 = 1999.5) although the value itself is allowed.
// The recorded text stays at the last good tune.
TEST_F(TuningTest, FrequenciesBelowZeroAreNotSent) {
  openKind(24, 23);
  r.radio.tuning.lastIcomMode = 23;
  TuneRadio(r.shell(), r.radio, 145.5);
  r.sent();
  // -150 on 145.5 once tuned 4.5 MHz: the sum's sign was dropped.
  r.radio.tuning.tuneOffset = "-150";
  TuneRadio(r.shell(), r.radio, 145.5);
  r.radio.tuning.tuneOffset = "";
  TuneRadio(r.shell(), r.radio, -4.5);
  EXPECT_EQ(r.sent(), "");
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.500000");
  r.radio.tuning.tuneOffset = "1";
  TuneRadio(r.shell(), r.radio, 1998.5);
  EXPECT_EQ(r.sent(), "");
}

// The first character is a blank or a minus sign, and TuneRadio relies on that when it cuts one
// character off a sum. A value below one has no zero before its point, and one as small as 1e-30
// becomes a plain 0.
TEST(FrequencyValueTextTest, NeverAnExponent) {
  const std::pair<double, const char*> rows[] = {
      {0, " 0"},
      {1e-7, " .0000001"},
      {1.001001001e-7, " .0000001001001001"},
      {145.5, " 145.5"},
      {-4.5, "-4.5"},
      {1999, " 1999"},
      {145.50250000000001, " 145.5025"},
      {1e-30, " 0"},
  };
  for (auto [value, text] : rows) {
    SCOPED_TRACE(value);
    EXPECT_EQ(frequencyValueText(value), text);
  }
}

TEST_F(TuningTest, ModeNormalisationOfTheCivRule) {
  struct Row {
    int mode;
    const char* modeFrame;
  };
  const Row rows[] = {
      {31, "FE FE 34 E0 01 00 FD"},     // EC-LSB goes out as LSB
      {24, "FE FE 34 E0 01 00 FD"},     // FSK as LSB
      {18, "FE FE 34 E0 01 01 FD"},     // SSB as USB
      {29, "FE FE 34 E0 01 01 FD"},     // FAX as USB
      {27, "FE FE 34 E0 01 02 01 FD"},  // AM
      {33, "FE FE 34 E0 01 FD"},        // no mode data
  };
  openKind(24, 16);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    r.radio.tuning.mode = row.mode;
    // No mode in the table equals 0, so this makes the rule send a mode frame for each row, even
    // for two rows that fold to the same mode.
    r.radio.tuning.lastIcomMode = 0;
    TuneRadio(r.shell(), r.radio, 145.5);
    std::string sent = r.sent();
    // Compares the start of the traffic, because the frequency frame follows the mode frame.
    EXPECT_EQ(sent.substr(0, std::string(row.modeFrame).size()), row.modeFrame);
  }
}

TEST_F(TuningTest, IcomSpeedPausesBeforeTheModeFrame) {
  for (int speed : {0, 1, 2}) {
    SCOPED_TRACE(speed);
    openKind(24, 16);
    r.radio.tuning.icomSpeed = speed;
    // Without a mode change the rule would skip the pause together with the mode frame.
    r.radio.tuning.lastIcomMode = 0;
    size_t before = r.port->writes.size();
    double start = r.rig.clock.now();
    TuneRadio(r.shell(), r.radio, 145.5);
    // The mode and the frequency are two separate writes, so the one at index before is the mode
    // frame whose start is timed.
    ASSERT_EQ(r.port->writes.size(), before + 2);
    static constexpr double kPause[] = {0, 0.06, 0.1};
    // Epoch seconds on the clock resolve to about 0.2 microseconds.
    EXPECT_NEAR(r.port->writes[before].time - start, kPause[speed], 1e-6);
  }
}

// Mode and lastIcomMode are both 16, so a change of radio brings no mode frame and the traffic is
// the frequency alone.
TEST_F(TuningTest, DualRadioRuleAtThirtyMegahertz) {
  r.select(25);
  r.open();
  r.sent();
  r.radio.dualActive = true;
  r.radio.dual.currentHf = 25;
  r.radio.dual.currentVhf = 24;
  r.radio.tuning.mode = 16;
  r.radio.tuning.lastIcomMode = 16;
  std::string header;
  r.radio.hooks.showHeader = [&](std::string_view h) { header = h; };
  // The third row sits just under the border: 29.999995 does not settle, is cut to 29.99999 and
  // stays with the HF radio, with the pairs 90 99 99 29 00. Exactly 30 belongs to the VHF radio.
  const std::tuple<double, int, const char*> rows[] = {
      {14.2, 25, "FE FE 2A E0 00 00 00 20 14 00 FD"},
      {145.5, 24, "FE FE 34 E0 00 00 00 50 45 01 FD"},
      {29.999995, 25, "FE FE 2A E0 00 90 99 99 29 00 FD"},
      {30.0, 24, "FE FE 34 E0 00 00 00 00 30 00 FD"},
  };
  for (const auto& [f, kind, frame] : rows) {
    SCOPED_TRACE(f);
    TuneRadio(r.shell(), r.radio, f);
    EXPECT_EQ(r.radio.radioKind, kind);
    EXPECT_EQ(r.sent(), frame);
    EXPECT_EQ(header, "DUAL - " + std::string(r.radio.catalogue.name(kind)) +
                          std::string(14, ' '));
  }
  // A group position that was never chosen sends nothing.
  r.radio.dual.currentVhf = -1;
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(r.radio.radioKind, -1);
  EXPECT_EQ(r.sent(), "");
}

// The hook is given the text with six decimals, while the screen shows five; a hook that compares
// with the ten characters on the screen would not match.
TEST_F(TuningTest, SkippedFrequencyIsShownButNotSent) {
  openKind(24, 23);
  r.radio.tuning.lastIcomMode = 23;
  r.radio.hooks.skipFrequency = [](std::string_view f) {
    return f == "0145.500000";
  };
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(r.sent(), "");
  EXPECT_EQ(r.rig.text(6, 27, 25), "Frequency. 0145.50000 MHZ");
  TuneRadio(r.shell(), r.radio, 145.6);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 00 00 00 60 45 01 FD");
}

// Both flags work once. The frequency text is recorded before either of them stops the tune, and
// the third tune sends again because both have been cleared.
TEST_F(TuningTest, PrepareOnlyAndAbortSendNothing) {
  openKind(24, 23);
  r.radio.tuning.prepareOnly = true;
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_FALSE(r.radio.tuning.prepareOnly);
  EXPECT_EQ(r.radio.tuning.frequencyText, "0145.500000");
  r.radio.tuning.abortTune = true;
  TuneRadio(r.shell(), r.radio, 145.6);
  EXPECT_FALSE(r.radio.tuning.abortTune);
  EXPECT_EQ(r.sent(), "");
  TuneRadio(r.shell(), r.radio, 145.7);
  EXPECT_NE(r.sent(), "");
}

TEST_F(TuningTest, KindsWithoutCommandsSendNothing) {
  // The demo radio has no link; the placeholder neither; a programmable
  // slot without an address must not broadcast to address 0.
  for (int kind : {31, 33, 29, 30}) {
    SCOPED_TRACE(kind);
    // A new rig for each kind, so that a port opened for one kind cannot upset the null check of
    // another.
    RadioRig rig;
    rig.select(kind);
    rig.radio.tuning.mode = 16;
    rig.open();
    rig.sent();  // the start sequence of kind 10 is tested elsewhere
    TuneRadio(rig.shell(), rig.radio, 145.5);
    SetRadioMode(rig.shell(), rig.radio, 17);
    EXPECT_EQ(rig.sent(), "");
    EXPECT_EQ(rig.radio.tuning.frequencyText, "0145.500000");
    if (kind == 31 || kind == 33) {
      EXPECT_EQ(rig.port, nullptr);
    }
  }
}

// The hand-back is held off in two ways, tested apart: a scan mode of 3 blocks it for as long as
// it is set, returnAfterTune for a single tune. scanMode goes back to 0 so that the last step
// depends on the flag alone.
TEST_F(TuningTest, ManualTuneHandsBackUnlessScanning) {
  openKind(24, 23);
  int handedBack = 0;
  r.radio.hooks.afterManualTune = [&] { ++handedBack; };
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(handedBack, 1);
  r.radio.tuning.scanMode = 3;
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(handedBack, 1);
  r.radio.tuning.scanMode = 0;
  r.radio.tuning.returnAfterTune = true;
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(handedBack, 1);
  EXPECT_FALSE(r.radio.tuning.returnAfterTune);
}

// The data bytes are those of a tune, with command 06 in place of 01. On the IC-R7000 mode 16 is
// adjusted first, so the frame carries SSB.
TEST_F(TuningTest, SetRadioModeSendsCommand06) {
  openKind(24, 23);
  int keypad = 0;
  r.radio.hooks.redrawKeypad = [&] { ++keypad; };
  r.radio.tuning.mode = 27;
  SetRadioMode(r.shell(), r.radio, 27);
  EXPECT_EQ(r.sent(), "FE FE 34 E0 06 02 01 FD");
  EXPECT_EQ(r.radio.tuning.lastRequestedMode, 27);
  EXPECT_EQ(keypad, 1);
  // The 17 blanks, the name and 9 more blanks make up the 28 columns of the padded mode line.
  EXPECT_EQ(r.rig.text(7, 27, 28),
            std::string(17, ' ') + "AM" + std::string(9, ' '));
  openKind(23, 16);
  SetRadioMode(r.shell(), r.radio, 16);
  EXPECT_EQ(r.sent(), "FE FE 08 E0 06 05 00 FD");
  EXPECT_EQ(r.radio.tuning.mode, 18);
}

// Goes from the full layout to the compact one, then to a quick screen and a suppressed draw.
// Settings pile up from step to step, so their order matters.
TEST_F(TuningTest, ShowTuningLayouts) {
  openKind(24, 23);
  TuneRadio(r.shell(), r.radio, 145.5);
  EXPECT_EQ(r.rig.text(6, 27, 25), "Frequency. 0145.50000 MHZ");
  EXPECT_EQ(r.rig.text(7, 27, 28),
            std::string(15, ' ') + "FM-Wide" + std::string(6, ' '));
  EXPECT_EQ(r.shell().screen.at(6, 27).attr, r.radio.display.dialAttr);

  std::string large;
  int status = 0;
  r.radio.hooks.showLargeFrequency = [&](std::string_view t) { large = t; };
  r.radio.hooks.showStatus = [&] { ++status; };
  r.radio.display.compactLayout = true;
  r.radio.display.layoutStep = 2;
  r.radio.tuning.mode = 5;  // below 16: shown as LSB
  ShowTuning(r.shell(), r.radio);
  EXPECT_EQ(large, " 145.50000");
  EXPECT_EQ(r.rig.text(9, 27, 4), "LSB ");
  EXPECT_EQ(status, 1);
  // Quick screen 1 still draws the frequency and the mode but leaves out the status hook, so the
  // count stays at 1.
  r.radio.display.quickScreen = 1;
  ShowTuning(r.shell(), r.radio);
  EXPECT_EQ(status, 1);
  r.radio.display.suppressOnce = true;
  // Emptied so that a call of the hook would show up.
  large.clear();
  ShowTuning(r.shell(), r.radio);
  EXPECT_EQ(large, "");
  EXPECT_FALSE(r.radio.display.suppressOnce);
}

}  // namespace
}  // namespace tb
