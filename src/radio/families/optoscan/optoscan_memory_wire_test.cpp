// This family's memory load and read through the real run (window,
// prompts, channel counting) into a fake port.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/memory_family.h"
#include "radio/memory_test_rig.h"
#include "radio/radio_memories.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::hex;
using testing::MemoryRig;
using testing::Rec;

TEST(MemoryLoadWire, OptoScanOnlyCountsFromChannelOne) {
  MemoryRig m(12);
  m.records({{"0145.50000", 22}, {"0000.05000", 22}});
  m.keys("0\r ");
  m.load(false);
  // No write step: only the interface's own start frame goes out, and
  // channel 0 is not offered.
  EXPECT_EQ(m.rig.radio.memories.startChannel, 1);
  EXPECT_EQ(hex(m.wire), "FE FE 80 E0 7F 02 FD");
}

}  // namespace
}  // namespace tb
