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

TEST(MemoryLoadWire, DrakeStoresWithPr) {
  MemoryRig m(9);
  m.records({{"0014.25000", 25, "", 0, 1, 2}});
  m.keys("12\r ");
  m.load(true);
  EXPECT_EQ(m.after("M4"), "M4\rAF\rW1\rF 1425000\rPR12\r");
}

}  // namespace
}  // namespace tb
