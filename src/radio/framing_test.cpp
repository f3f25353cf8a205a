/*
 * Checks the framing helpers against fixed tables of inputs and expected results. The frequency
 * rows go through the same chain as a command, from text to digit string, while the group rows
 * start from ready digit strings. Frames are compared as hex dumps, so those checks also depend on
 * hexBytes.
 */
#include "radio/framing.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

std::string hex(std::string_view s) { return hexBytes(s); }

TEST(FramingTest, Bcd) {
  EXPECT_EQ(bcd(45), 0x45);
  EXPECT_EQ(bcd(0), 0x00);
  EXPECT_EQ(bcd(99), 0x99);
  EXPECT_EQ(bcd(7), 0x07);
  EXPECT_EQ(bcd(145), 0x45);
  EXPECT_EQ(bcdInverse(0x99), 99);
  EXPECT_EQ(bcdInverse(0x07), 7);
  // A nibble above 9 in either half makes the whole byte read as 0.
  EXPECT_EQ(bcdInverse(0x1A), 0);
  EXPECT_EQ(bcdInverse(0xA1), 0);
  EXPECT_EQ(bcdInverse(0xFF), 0);
  // 0..99 is the full range in which packing loses nothing, so each value must come back.
  for (int n = 0; n < 100; ++n) {
    EXPECT_EQ(bcdInverse(bcd(n)), n);
  }
}

// The sixth decimal is a fixed 0: 145.512345678 keeps 51234 and becomes 0145.512340.
TEST(FramingTest, FrequencyTextAndDigits) {
  struct Row {
    const char* in;
    const char* text;
    const char* ten;
    const char* nine;
  };
  const Row rows[] = {
      {"145.5", "0145.500000", "0145500000", "145500000"},
      {"145.512345678", "0145.512340", "0145512340", "145512340"},
      {"1296.12345", "1296.123450", "1296123450", "296123450"},
      {"7.05", "0007.050000", "0007050000", "007050000"},
      {" 7.5", "0007.500000", "0007500000", "007500000"},
      {"146", "0146.000000", "0146000000", "146000000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    std::string t = makeFrequencyText(r.in);
    EXPECT_EQ(t, r.text);
    EXPECT_EQ(digits10(t), r.ten);
    EXPECT_EQ(digits9(t), r.nine);
  }
  // Nine digits lose the thousands of MHz, so 1296 MHz goes out as 296 for kind 13.
  EXPECT_EQ(digitsForKind(23, "1296.123450"), "1296123450");
  EXPECT_EQ(digitsForKind(13, "1296.123450"), "296123450");
}

TEST(FramingTest, SplitDigitsForEveryGroupSet) {
  using G = DigitGroups;
  // The expected vectors hold numbers, not text, so the group "01" appears as 1.
  const std::tuple<G, const char*, std::vector<int>> rows[] = {
      {G::kYaesu, "145500000", {14, 55, 0, 0}},
      {G::kYaesu, "012345678", {1, 23, 45, 67}},
      {G::kWide, "0145500000", {1, 45, 50, 0, 0}},
      {G::kAor2500, "0145512340", {14, 55, 12, 34}},
      {G::kIcom, "145500000", {1, 45, 50, 0, 0}},
      {G::kIcomTen, "1296123450", {12, 96, 12, 34, 50}},
      // A group that runs past the end is shorter; an empty one is 0.
      {G::kYaesu, "12345", {12, 34, 5, 0}},
      {G::kIcom, "", {0, 0, 0, 0, 0}},
  };
  // The trace names only the digits; the same string can occur under several sets.
  for (const auto& [set, digits, groups] : rows) {
    SCOPED_TRACE(digits);
    EXPECT_EQ(SplitDigits(digits, set), groups);
  }
  EXPECT_EQ(digitGroupsFor(0), G::kYaesu);
  EXPECT_EQ(digitGroupsFor(12), G::kWide);
  EXPECT_EQ(digitGroupsFor(10), G::kAor2500);
  EXPECT_EQ(digitGroupsFor(13), G::kIcom);
  EXPECT_EQ(digitGroupsFor(24), G::kIcomTen);
}

TEST(FramingTest, CivFrames) {
  EXPECT_EQ(hex(BuildCivFrame(0x34, 0x01, "\x06")), "FE FE 34 E0 01 06 FD");
  // With no data the end byte FD follows the command directly.
  EXPECT_EQ(hex(BuildCivFrame(8, 0x03)), "FE FE 08 E0 03 FD");
  EXPECT_EQ(hex(BuildCivFrame(0x80, 0x7F, "\x02")), "FE FE 80 E0 7F 02 FD");
}

TEST(FramingTest, PatternsAndHex) {
  EXPECT_EQ(findPattern("abcabc", "ca"), 2u);
  EXPECT_EQ(findPattern("abc", ""), std::string_view::npos);
  EXPECT_EQ(findPattern("abc", "x"), std::string_view::npos);
  EXPECT_EQ(lastChars("abcdef", 3), "def");
  EXPECT_EQ(lastChars("ab", 3), "ab");
  EXPECT_EQ(parseHexBytes("fe FE 0a"), std::string("\xFE\xFE\x0A"));
  // The three failures differ: a third character where a blank must stand, characters that are not
  // hex, and a missing second digit.
  EXPECT_FALSE(parseHexBytes("FEF"));
  EXPECT_FALSE(parseHexBytes("GG"));
  EXPECT_FALSE(parseHexBytes("F"));
}

}  // namespace
}  // namespace tb
