// What this family's radios answer to the memory queries, parsed.
#include <gtest/gtest.h>

#include "radio/families/aor3000/ar3000_memory.h"

namespace tb {
namespace {

// Each row gives a raw answer, the channel asked for and what parsing must yield. "xx" before the
// "#" is skipped, 014550000 becomes "0145.50000", and a W in the last field gives attenuator 1
// where "-" gives 0. A letter not known as a mode falls back to 16, and an answer cut off after
// "012" still yields a record, with a zero frequency and step ".01200".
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
    // The remaining columns of such rows are fillers, so the record is not compared.
    if (r.noMark || r.empty) {
      continue;
    }
    EXPECT_EQ(a.record.frequency, r.frequency);
    EXPECT_EQ(a.record.mode, r.mode);
    EXPECT_EQ(a.record.increment, r.increment);
    EXPECT_EQ(a.record.attenuator, r.attenuator);
  }
}

}  // namespace
}  // namespace tb
