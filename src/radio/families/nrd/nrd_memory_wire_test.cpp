// This family's memory load and read through the real run (window,
// prompts, channel counting) into a fake port.
#include <gtest/gtest.h>

#include <algorithm>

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
            "K199111070550002");  // bandwidth 0: the "1" of "-1"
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
  // The NRD-525 is tuned to the channel with the tuning's pauses, each a
  // gap on the 9600-baud line after the line before it, then stores it.
  std::vector<std::pair<std::string, double>> gaps;
  for (size_t i = 0; i + 1 < old.timed.size(); ++i) {
    const auto& [at, bytes] = old.timed[i];
    gaps.emplace_back(bytes, old.timed[i + 1].first - at -
                                 static_cast<double>(bytes.size()) * 10 / 9600);
  }
  const std::pair<std::string, double> expected[] = {{"D3\r", 0.0175},
                                                     {"F014250000\r", 0.029},
                                                     {"G2\r", 0.01},
                                                     {"B1\r", 0.01},
                                                     {"A1\r", 0.16}};
  for (const auto& want : expected) {
    auto it = std::find_if(gaps.begin(), gaps.end(), [&](const auto& g) {
      return g.first == want.first;
    });
    ASSERT_NE(it, gaps.end()) << want.first;
    EXPECT_NEAR(it->second, want.second, 1e-6) << want.first;
  }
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
