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

TEST(MemoryLoadWire, Aor2500ChangesBankAfterThirtyRecords) {
  MemoryRig m(10);
  std::vector<Rec> many(31, Rec{"0145.50000", 22});
  many[30] = Rec{"0146.00000", 27};
  m.records(many);
  m.keys(" 1\r");
  m.load(false);
  std::string all = m.wire;
  size_t second = all.find("NB02");
  ASSERT_NE(second, std::string::npos);
  // Thirty adds before the change, one after it, to bank 2.
  std::string before = all.substr(0, second);
  size_t adds = 0;
  for (size_t p = before.find("AD"); p != std::string::npos;
       p = before.find("AD", p + 1)) {
    ++adds;
  }
  EXPECT_EQ(adds, 30u);
  EXPECT_NE(all.find("NB01"), std::string::npos);
  EXPECT_EQ(hex(all.substr(second)),
            hex("NB02\r\n EB02\r\n FR" + std::string("\x64\x00\x60\x14", 4) +
                "\r\n AD\r\n"));
  EXPECT_EQ(m.rig.radio.memories.aorBank, 2);
}

}  // namespace
}  // namespace tb
