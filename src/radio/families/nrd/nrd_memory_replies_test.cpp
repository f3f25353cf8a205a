// What this family's radios answer to the memory queries, parsed.
#include <gtest/gtest.h>

#include "radio/families/nrd/nrd_memory.h"

namespace tb {
namespace {

TEST(MemoryReplies, NrdAnswers) {
  // The "V" alone decides: the zeros behind it are not read as fields, and the record keeps its
  // empty frequency.
  auto v = parseNrd535MemoryReply("V0000000000000000000\r\n", 4);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->empty);
  EXPECT_EQ(v->record.frequency, "");

  // After the channel 012 come attenuator 0, bandwidth digit 2 for slot 3, mode digit 3 for mode
  // 16, the frequency 14250000 and AGC 1.
  auto a = parseNrd535MemoryReply("L012023142500001\r\n", 12);
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->empty);
  EXPECT_EQ(a->record.frequency, "0014.25000");
  EXPECT_EQ(a->record.mode, 16);
  EXPECT_EQ(a->record.attenuator, 0);
  EXPECT_EQ(a->record.bandwidth, 3);
  EXPECT_EQ(a->record.agc, 1);
  // Asked again: another channel's answer, or one cut short.
  EXPECT_FALSE(parseNrd535MemoryReply("L013023142500001\r\n", 12));
  EXPECT_FALSE(parseNrd535MemoryReply("L01202314", 12));

  // Bandwidth digit 3 becomes slot 4, as the stored digit counts from zero.
  auto old = parseNrd525MemoryReply("F01425000 D1 G2 B3\r\n");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->record.frequency, "0014.25000");
  EXPECT_EQ(old->record.mode, 25);
  EXPECT_EQ(old->record.agc, 2);
  EXPECT_EQ(old->record.bandwidth, 4);
  EXPECT_EQ(old->record.attenuator, 0);
  // Only seven characters follow the "F", one short of the eight needed.
  EXPECT_FALSE(parseNrd525MemoryReply("F0142 D1"));

  struct Digit {
    char digit;
    int mode;
  };
  // The last two rows, an unknown digit and the table's own filler, both fall back to 20.
  for (Digit d :
       {Digit{'3', 16}, Digit{'2', 17}, Digit{'5', 22}, Digit{'1', 25},
        Digit{'4', 27}, Digit{'0', 28}, Digit{'6', 29}, Digit{'7', 30},
        Digit{'8', 31}, Digit{'9', 20}, Digit{'-', 20}}) {
    EXPECT_EQ(nrdModeForDigit(d.digit), d.mode) << d.digit;
  }
}

}  // namespace
}  // namespace tb
