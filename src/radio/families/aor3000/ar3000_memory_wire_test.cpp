// This family's memory load and read through the real run (window,
// prompts, channel counting) into a fake port.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/families/aor3000/ar3000_memory.h"
#include "radio/memory_family.h"
#include "radio/memory_test_rig.h"
#include "radio/radio_memories.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::hex;
using testing::MemoryRig;
using testing::Rec;

TEST(MemoryLoadWire, Ar3000StepTextAndChannelLines) {
  struct Step {
    const char* increment;
    const char* text;
  };
  for (Step s : {Step{".0125", "012.500S"}, Step{"0.005", "0005.000S"},
                 Step{".00100", "001.000S"}, Step{".005", "005.000S"},
                 Step{"1", "1000.000S"}}) {
    EXPECT_EQ(ar3000StepText(s.increment), s.text) << s.increment;
  }
  // Through the run: the bank question, the default increment, then the
  // line of a record with and one without its own increment.
  MemoryRig m(3);
  m.records({{"0145.50000", 22, ".005", 1}, {"0145.50000", 22, "", 1}});
  m.keys("7\r x.0125\r");
  m.load(true);
  EXPECT_EQ(m.wire, "07M 005.000S R 0145.50000N\r08M 012.500S R 0145.50000N\r");
}

TEST(MemoryLoadWire, Ar3000SpaceStepsTheBanks) {
  MemoryRig m(3);
  m.records({{"0145.50000", 22}});
  m.keys("   \x1b");
  m.load(false);
  // Esc at the bank question: only the bank changes went out.
  EXPECT_EQ(m.wire, "02X\r03X\r");
}

}  // namespace
}  // namespace tb
