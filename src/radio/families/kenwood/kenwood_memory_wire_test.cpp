// This family's memory load and read through the real run (window,
// prompts, channel counting) into a fake port.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/families/kenwood/kenwood_memory.h"
#include "radio/memory_family.h"
#include "radio/memory_test_rig.h"
#include "radio/radio_memories.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::hex;
using testing::MemoryRig;
using testing::Rec;

/// A Kenwood that names itself and answers every memory query.
void kenwoodAnswers(MemoryRig& m, int model) {
  m.answer = [model](FakeSerialPort& port, std::string_view b) {
    if (b == "ID;") {
      port.deliver(model == 3 ? "ID003;" : "ID009;");
    } else if (b.substr(0, 2) == "MR") {
      port.deliver("MR0 050014412500040000000000;");
    }
  };
}

TEST(MemoryLoadWire, KenwoodSplitChannelsAndTheMemoryWrite) {
  MemoryRig m(5);
  kenwoodAnswers(m, 9);
  std::vector<Rec> many(96, Rec{"0014.10000"});
  many[95] = Rec{"0014.19500", 25};
  m.records(many);
  m.keys(" Y");
  m.load(false);
  // Record channel 95 is the VFO B half of radio channel 92.
  EXPECT_EQ(m.wire.substr(m.wire.rfind("MC 92;"), 33),
            "MC 92;MW109200014195000300010;MR1");
  EXPECT_NE(m.wire.find("FN2;"), std::string::npos);
  // The channel before it went to VFO A of the same channel.
  EXPECT_NE(m.wire.find("MW009200014100000200010;"), std::string::npos);
}

TEST(MemoryLoadWire, KenwoodWriteLayouts) {
  struct Row {
    int model;
    char half;
    int channel;
    int mode;
    const char* text;
  };
  const Row rows[] = {
      {9, ' ', 7, 26, "MW000700145500000400010;"},
      {11, 'B', 95, 16, "MW109500145500000100010;"},
      {8, ' ', 12, 24, "MW001200145500000600200;"},
      {4, ' ', 3, 27, "MW000300145500000500000;"},
      // The TS-940: bank digit, "0" and the channel's last digit, blanks
      // where the others keep their tone settings.
      {3, ' ', 23, 17, "MW 303001455000002     ;"},
      {3, ' ', 10, 17, "MW 100001455000002     ;"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(
        kenwoodMemoryWrite(r.model, r.half, r.channel, "00145500000", r.mode),
        r.text)
        << r.model << "/" << r.channel;
  }
  EXPECT_EQ(KenwoodSplitChannel(90).channel, 90);
  EXPECT_EQ(KenwoodSplitChannel(90).half, 'A');
  EXPECT_EQ(KenwoodSplitChannel(109).channel, 99);
  EXPECT_EQ(KenwoodSplitChannel(109).half, 'B');
  EXPECT_EQ(KenwoodSplitChannel(89).half, ' ');
}

TEST(MemoryReadWire, KenwoodSplitHalfIsNamedByItsRadioChannel) {
  MemoryRig m(5);
  kenwoodAnswers(m, 9);
  m.rig.radio.catalogue.memoryCount[5] = 96;
  m.keys("SPLITS\r 95\r");
  m.read();
  ASSERT_EQ(m.files.file.recordCount, 1);
  const FrequencyRecord& r = m.files.file.record(1);
  EXPECT_EQ(r.description, "Ch. 092B");
  EXPECT_EQ(r.frequency, "0144.12500");
  EXPECT_EQ(r.mode, 26);
  EXPECT_EQ(r.selected, 1);
  EXPECT_NE(m.wire.find("MR1 92;"), std::string::npos);
}

}  // namespace
}  // namespace tb
