// The network emulator on text: both dialects' answers to the program's
// commands, and its command line.
#include <gtest/gtest.h>

#include "family_emulator.h"
#include "rigsim_options.h"

namespace tb::rigsim {
namespace {

std::unique_ptr<FamilyEmulator> emulator(const char* family) {
  FamilyOptions o;
  o.family = family;
  // The one busy channel is 145.55 MHz, so a test sees an empty channel or a signal just by
  // tuning.
  o.icom.signals = *parseSignalList("145.55:S9+20");
  return makeEmulator(o);
}

TEST(RigctldEmulatorTest, AnswersInHamlibsDialect) {
  auto r = emulator("rigctld");
  EXPECT_EQ(r->receive("F 145525000\nM WFM 0\n", 0), "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(r->receive("f\nm\n", 0), "145525000\nWFM\n230000\n");
  // 145.525 MHz lies off the busy channel, hence no carrier and the -54 dB floor.
  EXPECT_EQ(r->receive("\\get_dcd\nl STRENGTH\nl SQL\n", 0),
            "0\n-54\n0.000000\n");
  EXPECT_EQ(r->receive("F 145550000\n\\get_dcd\nl STRENGTH\n", 0),
            "RPRT 0\n1\n20\n");
  EXPECT_EQ(r->frequencyHz(), 145550000u);
  EXPECT_EQ(rigctldModeNameOf(r->mode()), "WFM");
  // The two codes differ on purpose: -1 for a bad argument to a known command, -4 for an unknown
  // command.
  EXPECT_EQ(r->receive("M XYZ 0\nF abc\nZ\n", 0),
            "RPRT -1\nRPRT -1\nRPRT -4\n");
}

TEST(RigctldEmulatorTest, AnswersInTheSdrProgramsDialect) {
  auto r = emulator("gqrx");
  EXPECT_EQ(r->receive("\\get_dcd\n", 0), "RPRT 1\n");
  EXPECT_EQ(r->receive("l STRENGTH\nl SQL\n", 0), "-100.0\n-80.0\n");
  // S9+20 is level 160 on the schedule's scale, and -110 + 0.4 * 160 = -46.0 dBFS.
  EXPECT_EQ(r->receive("F 145550000\nl STRENGTH\n", 0), "RPRT 0\n-46.0\n");
  EXPECT_EQ(r->receive("M XYZ 0\n", 0), "RPRT 1\n");
}

TEST(RigctldEmulatorTest, NetworkFamiliesNeedAPortAndOnlyThey) {
  std::string error;
  auto ok = parseRigsimOptions({"--family=gqrx", "--listen=7356"}, error);
  ASSERT_TRUE(ok.has_value()) << error;
  EXPECT_EQ(ok->listenPort, 7356);
  // No --kind is given, so this is the family's default, filled in after parsing.
  EXPECT_EQ(ok->kind, 35);
  EXPECT_FALSE(parseRigsimOptions({"--family=rigctld"}, error).has_value());
  EXPECT_NE(error.find("--listen"), std::string::npos);
  EXPECT_FALSE(parseRigsimOptions({"--family=icom", "--listen=4532"}, error)
                   .has_value());
  // 70000 passes the five-digit length check and fails on the 65535 limit.
  EXPECT_FALSE(parseRigsimOptions({"--family=rigctld", "--listen=70000"}, error)
                   .has_value());
}

}  // namespace
}  // namespace tb::rigsim
