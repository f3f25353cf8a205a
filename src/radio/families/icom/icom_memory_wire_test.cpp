// This family's memory load and read through the real run (window,
// prompts, channel counting) into a fake port.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/families/icom/icom_memory.h"
#include "radio/memory_family.h"
#include "radio/memory_test_rig.h"
#include "radio/radio_memories.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::hex;
using testing::MemoryRig;
using testing::Rec;

TEST(MemoryLoadWire, IcomWritesEachChannelTwiceAndSkipsLowRecords) {
  // IC-R72 (address 32h), a plain load from channel 0: the 0.1 MHz record
  // still uses up channel 1.
  MemoryRig m(26);
  m.records({{"0145.50000"}, {"0000.10000"}, {"0146.00000"}});
  m.keys(" ");
  m.load(false);
  // One pass is five frames: 08 selects the channel, 07 goes to the VFO, 06 carries the mode, 05
  // the frequency and 09 stores it. The whole pass is expected twice, in this order.
  auto sequence = [](std::string_view channel, std::string_view mhz) {
    std::string one = "FE FE 32 E0 08 " + std::string(channel) +
                      " FD FE FE 32 E0 07 FD FE FE 32 E0 06 01 FD FE FE 32 E0 "
                      "05 " +
                      std::string(mhz) + " FD FE FE 32 E0 09 FD";
    return one + " " + one;
  };
  // Frequency bytes are packed decimal pairs, lowest pair first: 145.50000 MHz is 01 45 50 00 00
  // and goes out as 00 00 50 45 01.
  EXPECT_EQ(hex(m.wire), sequence("00", "00 00 50 45 01") + " " +
                             sequence("02", "00 00 00 46 01"));
}

TEST(MemoryLoadWire, IcomChannelBytesAndFilters) {
  struct Row {
    int channel;
    const char* data;
  };
  // 99 is the last channel in one byte and 100 the first in two.
  for (Row r : {Row{0, "00"}, Row{99, "99"}, Row{100, "01 00"},
                Row{123, "01 23"}, Row{1020, "10 20"}}) {
    EXPECT_EQ(hex(icomChannelData(r.channel)), r.data) << r.channel;
  }
  struct Mode {
    int kind;
    int mode;
    const char* data;
  };
  // Rows that differ only in the radio guard the conditions: mode 20 gets the extra 02 on kind 20
  // but not on 26, and mode 17 becomes 05 00 on kind 23 but stays 01 on 13.
  for (Mode r :
       {Mode{25, 26, "05 03"}, Mode{24, 22, "05 02 02"}, Mode{20, 20, "02 02"},
        Mode{26, 20, "02"}, Mode{23, 16, "05 00"}, Mode{23, 17, "05 00"},
        Mode{13, 17, "01"}}) {
    EXPECT_EQ(hex(icomMemoryModeData(r.kind, r.mode)), r.data)
        << r.kind << "/" << r.mode;
  }
}

TEST(MemoryLoadWire, IcomR7100AsksTheStartAndCountsFourDigitChannels) {
  MemoryRig m(24);
  m.records({{"0145.51000", 23}, {"0145.52000", 23}});
  m.keys("123\r ");
  m.load(false);
  // Kind 13 sends its frequency the same way; here the ten-digit kind.
  EXPECT_EQ(hex(m.after(std::string("\xFE\xFE\x34\xE0\x08", 5))).substr(0, 50),
            "FE FE 34 E0 08 01 23 FD FE FE 34 E0 07 FD FE FE 34");
  EXPECT_NE(hex(m.wire).find("E0 05 00 00 51 45 01 FD"), std::string::npos);
  // The second record goes to 124, so counting carries on from the typed start.
  EXPECT_NE(hex(m.wire).find("E0 08 01 24 FD"), std::string::npos);
  // Seen while the second record went out.
  EXPECT_TRUE(m.shown("Loading 0145.51000 Mhz-Record#  1 In Mem.Chan. 123 "));
}

TEST(MemoryReadWire, IcomEmptyChannelKeepsTheModeBefore) {
  MemoryRig m(26);
  m.answer = [](FakeSerialPort& port, std::string_view b) {
    port.deliver(b);  // the bus echo
    // The fifth byte of a CI-V frame is its command. Only the frequency question (03) gets an
    // answer, whose single FF byte stands where the frequency would be.
    if (b.size() > 4 && static_cast<uint8_t>(b[4]) == 0x03) {
      port.deliver(std::string("\xFE\xFE\xE0\x32\x03\xFF\xFD", 7));
    }
  };
  m.rig.radio.tuning.mode = 25;
  m.rig.radio.catalogue.memoryCount[26] = 3;
  m.keys("NEWMEM\r 3\r");
  m.read();
  ASSERT_EQ(m.files.file.recordCount, 1);
  const FrequencyRecord& r = m.files.file.record(1);
  EXPECT_EQ(r.frequency, "0000.00000");
  EXPECT_EQ(r.mode, 25);
  // The description counts one higher than the channel byte on the wire, 03.
  EXPECT_EQ(r.description, "CH-004");
  EXPECT_NE(hex(m.wire).find("32 E0 08 03 FD"), std::string::npos);
  EXPECT_TRUE(m.files.file.modified);
  EXPECT_EQ(m.files.file.fileName.substr(m.files.file.fileName.size() - 10),
            "NEWMEM.frq");
}

}  // namespace
}  // namespace tb
