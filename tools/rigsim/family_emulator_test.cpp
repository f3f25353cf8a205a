// The line emulators on bytes: what each radio keeps from a command, and
// the answers the program's readers depend on.
#include "family_emulator.h"

#include <gtest/gtest.h>

namespace tb::rigsim {
namespace {

std::unique_ptr<FamilyEmulator> emulator(const char* family, int kind) {
  FamilyOptions o;
  o.family = family;
  o.kind = kind;
  return makeEmulator(o);
}

// The AR-2500 goes to a bank with "NB" and erases one with "EB": choosing a
// bank keeps what it holds.
TEST(Aor2500EmulatorTest, NbGoesToABankAndEbErasesIt) {
  auto radio = emulator("aor2500", 10);
  std::string fr = "FR" + std::string("\x64\x00\x60\x14", 4);  // 146.0 AM
  radio->receive(" NB02\r\n " + fr + "\r\n AD\r\n", 0);
  std::string held = radio->receive(" UL02\r\n", 0);
  ASSERT_EQ(held.size(), 1u + 4u);  // the lead byte and one channel
  radio->receive(" NB02\r\n", 0);
  EXPECT_EQ(radio->receive(" UL02\r\n", 0), held);
  radio->receive(" EB02\r\n", 0);
  EXPECT_EQ(radio->receive(" UL02\r\n", 0), "U");
}

// The AR-3000 keeps the step and the attenuator of a full tuning line; the
// short line changes only frequency and mode; a line with a step but no
// attenuator, or a step that is no number, is not a tuning line.
TEST(Ar3000EmulatorTest, FullLineSetsStepAndAttenuator) {
  auto radio = emulator("ar3000", 6);
  EXPECT_EQ(radio->settingsText(), "step=5000 att=0");
  radio->receive(" 12.5S 0145.50000 R W\r", 0);
  EXPECT_EQ(radio->frequencyHz(), 145500000u);
  EXPECT_EQ(radio->settingsText(), "step=12500 att=1");
  radio->receive("0146.0000W\r", 0);
  EXPECT_EQ(radio->frequencyHz(), 146000000u);
  EXPECT_EQ(radio->settingsText(), "step=12500 att=1");
  radio->receive(" 5S 0145.50000 T N\r", 0);
  EXPECT_EQ(radio->settingsText(), "step=5000 att=0");
  for (const char* bad :
       {" 5S 0147.00000W\r", " xS 0147.00000 T W\r", " 0S 0147.00000 T W\r"}) {
    SCOPED_TRACE(bad);
    radio->receive(bad, 0);
    EXPECT_EQ(radio->frequencyHz(), 145500000u);
    EXPECT_EQ(radio->settingsText(), "step=5000 att=0");
  }
}

// An empty NRD-535 channel answers with a whole line, at least the eight
// characters the reader waits for.
TEST(NrdEmulatorTest, EmptyChannelAnswerIsAWholeLine) {
  auto radio = emulator("nrd", 8);
  std::string empty = radio->receive("L002002\r\r", 0);
  EXPECT_GE(empty.size(), 8u);
  EXPECT_EQ(empty.substr(0, 5), "L002V");
  radio->receive("K002023142500001\r\r", 0);
  std::string full = radio->receive("L002002\r\r", 0);
  EXPECT_EQ(full, "L002023142500001\r\n");
  EXPECT_EQ(empty.size(), full.size());
  radio->receive("G2\r\rB2\r\rA1\r\r", 0);
  EXPECT_EQ(radio->settingsText(), "agc=2 bw=2 att=1");
}

}  // namespace
}  // namespace tb::rigsim
