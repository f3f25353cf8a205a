// What each family's memory answer turns into: frequency, mode and the
// fields the family stores, and answers that are empty, for another
// channel or cut short.
#include <gtest/gtest.h>

#include "radio/families/aor2500/aor2500_memory.h"
#include "radio/families/aor3000/ar3000_memory.h"
#include "radio/families/drake/drake_memory.h"
#include "radio/families/kenwood/kenwood_memory.h"
#include "radio/families/nrd/nrd_memory.h"
#include "radio/families/yaesu/yaesu_memory.h"

namespace tb {
namespace {

// The fields follow the "#" mark, so text ahead of it is ignored. The frequency counts tens of
// hertz: 014550000 becomes 0145.50000. Without a mark the answer is reported as noMark; a marked
// answer for another channel counts as empty. A reply cut off after the channel is still taken,
// its missing digits filled with zeros on the right: "012" gives ".01200".
TEST(MemoryReplies, Ar3000BothLayouts) {
  struct Row {
    const char* name;
    int kind;
    std::string reply;
    int channel;
    bool noMark, empty;
    const char* frequency;
    int mode;
    const char* increment;
    int attenuator;
  };
  const Row rows[] = {
      {"AR-3000A", 6, "xx#07  01250 014550000Q W  \r\n", 7, false, false,
       "0145.50000", 22, ".01250", 1},
      {"original", 3, "#12         00500  002712500 T -  \r\n", 12, false,
       false, "0027.12500", 16, ".00500", 0},
      {"unknown letter", 6, "#07  01250 014550000Z -  \r\n", 7, false, false,
       "0145.50000", 16, ".01250", 0},
      {"another channel", 6, "#08  01250 014550000Q W  \r\n", 7, false, true,
       "", 0, "", 0},
      {"empty channel", 6, "#--                      \r\n", 7, false, true, "",
       0, "", 0},
      {"no mark", 3, "12 00500 0027", 12, true, false, "", 0, "", 0},
      {"cut short", 6, "#07  012", 7, false, false, "0000.00000", 16, ".01200",
       0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Ar3000MemoryAnswer a = parseAr3000MemoryReply(r.kind, r.reply, r.channel);
    EXPECT_EQ(a.noMark, r.noMark);
    EXPECT_EQ(a.empty, r.empty);
    // Rows without a record hold only placeholders in their remaining columns, so just the two
    // flags are compared.
    if (r.noMark || r.empty) {
      continue;
    }
    EXPECT_EQ(a.record.frequency, r.frequency);
    EXPECT_EQ(a.record.mode, r.mode);
    EXPECT_EQ(a.record.increment, r.increment);
    EXPECT_EQ(a.record.attenuator, r.attenuator);
  }
}

// A "V" answer means an empty channel and is accepted although its digits don't name channel 4. An
// "L" answer must carry the channel asked for.
TEST(MemoryReplies, NrdAnswers) {
  auto v = parseNrd535MemoryReply("V0000000000000000000\r\n", 4);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->empty);
  EXPECT_EQ(v->record.frequency, "");

  // After "L" and channel 012 come attenuator 0, bandwidth 2, mode 3, the frequency 14250000 in
  // hertz and AGC 1. The bandwidth is stored one higher than the digit sent, here 3.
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

  // This layout tags its fields with letters and carries no channel number. Its frequency is in
  // tens of hertz, so 01425000 is 14.25 MHz; B3 is stored as 4, again one higher.
  auto old = parseNrd525MemoryReply("F01425000 D1 G2 B3\r\n");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->record.frequency, "0014.25000");
  EXPECT_EQ(old->record.mode, 25);
  EXPECT_EQ(old->record.agc, 2);
  EXPECT_EQ(old->record.bandwidth, 4);
  EXPECT_EQ(old->record.attenuator, 0);
  EXPECT_FALSE(parseNrd525MemoryReply("F0142 D1"));

  struct Digit {
    char digit;
    int mode;
  };
  // The digits don't follow the order of the mode numbers, so each pair is listed. '9' and a
  // non-digit both give 20.
  for (Digit d :
       {Digit{'3', 16}, Digit{'2', 17}, Digit{'5', 22}, Digit{'1', 25},
        Digit{'4', 27}, Digit{'0', 28}, Digit{'6', 29}, Digit{'7', 30},
        Digit{'8', 31}, Digit{'9', 20}, Digit{'-', 20}}) {
    EXPECT_EQ(nrdModeForDigit(d.digit), d.mode) << d.digit;
  }
}

// The three status characters sit at the same distance before "MHz" in every row, while the text
// ahead of them varies in length. The unit is matched in either case, and a frequency with fewer
// decimals is filled up to five.
TEST(MemoryReplies, DrakeStatusCharacters) {
  struct Row {
    std::string reply;
    const char* frequency;
    int mode, agc, bandwidth;
  };
  const Row rows[] = {
      {"    0 04   14.2500  MHz\r", "0014.25000", 16, 0, 5},
      {"junk*   1 08    7.1000  MHz\r", "0007.10000", 17, 1, 1},
      {"    3 1:   145.500  mhz\r", "0145.50000", 25, 2, 3},
      {"    > 51    3.3300  MHz\r", "0003.33000", 28, 1, 2},
      {"    < 6;    9.9990  MHz\r", "0009.99900", 27, 0, 4},
      {"    7 ?x    5.0000  MHz\r", "0005.00000", 27, 2, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reply);
    auto rec = parseDrakeMemoryReply(r.reply);
    // An assertion rather than an expectation, because the lines below dereference the result.
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->frequency, r.frequency);
    EXPECT_EQ(rec->mode, r.mode);
    EXPECT_EQ(rec->agc, r.agc);
    EXPECT_EQ(rec->bandwidth, r.bandwidth);
  }
  // "MHZ" too early, or missing: the channel is asked again.
  EXPECT_FALSE(parseDrakeMemoryReply("  14.2500  MHz\r"));
  EXPECT_FALSE(parseDrakeMemoryReply("    0 04   14.2500  \r"));
}

// Each channel takes four bytes after the "U": three with two decimal digits each, then the mode.
// 14 55 00 reads as 145.500 MHz. The explicit lengths keep the zero bytes, which would otherwise
// end the string early.
TEST(MemoryReplies, Aor2500BankDump) {
  std::string dump = std::string("U") + std::string("\x14\x55\x00\x80", 4) +
                     std::string("\x14\x60\x00\x40", 4) +
                     std::string("\x01\x27\x50\x00", 4) +
                     std::string("\x01\x27\x55\x0D", 4) + "\x14\x55";
  auto channels = parseAor2500Bank(dump);
  // The two bytes left at the end are no complete channel and add none. The count must hold before
  // the channels are indexed.
  ASSERT_EQ(channels.size(), 4u);
  EXPECT_EQ(channels[0].frequency, "0145.50000");
  EXPECT_EQ(channels[0].mode, 22);
  EXPECT_EQ(channels[1].frequency, "0146.00000");
  EXPECT_EQ(channels[1].mode, 27);
  EXPECT_EQ(channels[2].frequency, "0012.75000");
  EXPECT_EQ(channels[2].mode, 23);
  // 0Dh repeats the mode before.
  EXPECT_EQ(channels[3].mode, 23);
  EXPECT_TRUE(parseAor2500Bank("U").empty());
  EXPECT_TRUE(parseAor2500Bank("").empty());
}

// Bytes 2..4 hold a binary count of tens of hertz, low byte first on kind 32: 163450h is 1455184,
// or 14.55184 MHz.
TEST(MemoryReplies, YaesuMemoryStatus) {
  std::string frg(19, '\0');
  frg[2] = '\x50';
  frg[3] = '\x34';
  frg[4] = '\x16';
  frg[7] = '\x03';
  auto r = parseYaesuMemoryReply(32, frg);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frequency, "0014.55184");
  EXPECT_EQ(r->mode, 27);
  // The FT-840 has the high byte first.
  std::string ft = frg;
  std::swap(ft[2], ft[4]);
  ft[7] = '\x02';
  ft[9] = '\x80';
  auto t = parseYaesuMemoryReply(34, ft);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->frequency, "0014.55184");
  EXPECT_EQ(t->mode, 33);
  // Byte 7 stays at 2 here, so the change from mode 33 to 20 comes from byte 9 alone.
  ft[9] = '\x40';
  EXPECT_EQ(parseYaesuMemoryReply(34, ft)->mode, 20);
  ft[9] = '\0';
  ft[7] = '\x09';
  EXPECT_EQ(parseYaesuMemoryReply(34, ft)->mode, 16);
  // Nine bytes still include the frequency and byte 7, yet the short answer is refused.
  EXPECT_FALSE(parseYaesuMemoryReply(32, frg.substr(0, 9)));
}

// After the channel, 92, come eleven digits of hertz, 00144195000, and then mode digit 3, stored
// as 25. The digit after the mode is 1 here and 0 in the second reply; selected is expected the
// other way round.
TEST(MemoryReplies, KenwoodMemoryRecord) {
  auto reply =
      parseKenwoodReply(KenwoodQueryKind::kMr, "MR0 920014419500031000000000;");
  ASSERT_TRUE(reply);
  FrequencyRecord r = kenwoodMemoryRecord(*reply);
  EXPECT_EQ(r.frequency, "0144.19500");
  EXPECT_EQ(r.mode, 25);
  EXPECT_EQ(r.selected, 0);
  auto open =
      parseKenwoodReply(KenwoodQueryKind::kMr, "MR0 050014412500040000000000;");
  ASSERT_TRUE(open);
  EXPECT_EQ(kenwoodMemoryRecord(*open).selected, 1);
}

}  // namespace
}  // namespace tb
