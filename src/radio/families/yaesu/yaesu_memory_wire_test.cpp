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

TEST(MemoryLoadWire, YaesuWritesTheTunedVfoIntoTheChannel) {
  MemoryRig m(32);
  m.records({{"0007.10000", 16}});
  m.keys("10\r ");
  m.load(true);
  // The tune, then opcode 03h with channel 10 + 1 as a plain byte.
  EXPECT_EQ(hex(m.wire.substr(m.wire.size() - 5)), "00 00 00 0B 03");
  EXPECT_NE(hex(m.wire).find("00 00 71 00 0A"), std::string::npos);
}

}  // namespace
}  // namespace tb
