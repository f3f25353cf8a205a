// This family's memory load and read through the real run (window,
// prompts, channel counting) into a fake port.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/families/nrd/nrd_memory.h"
#include "radio/memory_family.h"
#include "radio/memory_test_rig.h"
#include "radio/radio_memories.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::hex;
using testing::MemoryRig;
using testing::Rec;

TEST(MemoryLoadWire, NrdChannelWrites) {
  EXPECT_EQ(nrd535MemoryLine(12, FrequencyRecord{"0014.25000", "", "", 16, "",
                                                 "", 1, 0, 1, 3}),
            "K012023142500001");
  EXPECT_EQ(nrd535MemoryLine(199, FrequencyRecord{"0007.05500", "", "", 25, "",
                                                  "", 1, 1, 2, 0}),
            "K199101070550002");
  MemoryRig m(8);
  m.records({{"0014.25000", 16, "", 0, 1, 3}});
  m.keys("12\r ");
  m.load(true);
  EXPECT_EQ(m.after("K"), "K012023142500001\r\rH0\r\r");
  MemoryRig old(7);
  old.records({{"0014.25000", 16, "", 1, 2, 2}});
  old.keys("5\r ");
  old.load(true);
  EXPECT_EQ(old.after("C005"), "C005\rD3\rF014250000\rG2\rB1\rA1\rE1\rH0\r");
}

TEST(MemoryReadWire, Nrd535EmptyChannelIsShownAndStoredEmpty) {
  MemoryRig m(8);
  m.answer = [](FakeSerialPort& port, std::string_view b) {
    if (b.substr(0, 1) == "L") {
      port.deliver("V0000000000000000000\r\n");
    }
  };
  m.rig.radio.catalogue.memoryCount[8] = 5;
  m.keys("EMPTY\r 4\r");
  m.read();
  ASSERT_EQ(m.files.file.recordCount, 2);
  EXPECT_EQ(m.files.file.record(1).frequency, "");
  EXPECT_EQ(m.files.file.record(1).mode, 0);
  EXPECT_EQ(m.files.file.record(1).description, "CH-004");
  // Seen while channel 5 was asked.
  EXPECT_TRUE(m.shown(" READING MEMORY CH # 4     Channel is Empty  "));
  EXPECT_EQ(m.after("H1"), "H1\r\rL004004\r\rL005005\r\rH0\r\r");
}

}  // namespace
}  // namespace tb
