// The shared memory run through a fake port: what a selective load counts,
// the keys that stop or pause a run, the file's capacity. Each family's own
// writes and reads are tested beside its code.
#include "radio/radio_memories.h"

#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/memory_family.h"
#include "radio/memory_test_rig.h"
#include "radio/radio_test_support.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::hex;
using testing::MemoryRig;
using testing::RadioRig;
using testing::Rec;

// Runs whole loads and reads with scripted keys and checks two results: the bytes written to the
// port, compared as hex text, and the file left in memory. The scripted keys must follow the order
// of the questions, or a later answer lands in the wrong one.
TEST(MemoryLoadWire, SelectiveLoadSkipsUnselectedRecordsWithoutCounting) {
  MemoryRig m(13);
  m.records({{"0014.20000", 17, "", 0, 0, 0, 1},
             {"0014.30000", 17, "", 0, 0, 0, 0},
             {"0014.40000", 17, "", 0, 0, 0, 1}});
  // "10" and Enter answer the start channel; the space passes the "any key" question.
  m.keys("10\r ");
  m.load(true);
  std::string all = hex(m.wire);
  EXPECT_NE(all.find("E0 08 10 FD"), std::string::npos);
  EXPECT_NE(all.find("E0 08 11 FD"), std::string::npos);
  EXPECT_EQ(all.find("E0 08 12 FD"), std::string::npos);
  // CI-V sends a frequency as digit pairs, lowest first, so these bytes would be the unselected
  // 14.30000.
  EXPECT_EQ(all.find("00 00 30 14"), std::string::npos);
}

// The question comes before the family's set-up step, so no port has been opened yet.
TEST(MemoryLoadWire, EscAtTheFirstQuestionSendsNothing) {
  MemoryRig m(13);
  m.records({{"0145.50000"}});
  m.keys("\x1b");
  m.load(false);
  EXPECT_EQ(m.wire, "");
  EXPECT_FALSE(radioLinkOpen(m.rig.radio));
}

TEST(MemoryLoadWire, AKeyPausesAndEscThenStops) {
  MemoryRig m(13);
  m.records({{"0014.20000"}, {"0014.30000"}, {"0014.40000"}});
  m.rig.rig.console.type(" ");
  // Pressed while the first record is written; Esc ends the pause.
  m.rig.rig.console.key('P', 0.5);
  m.rig.rig.console.key(27);
  m.rig.rig.console.pause(1e9);
  m.load(false);
  std::string all = hex(m.wire);
  EXPECT_NE(all.find("00 00 20 14"), std::string::npos);
  EXPECT_EQ(all.find("00 00 40 14"), std::string::npos);
}

// ---- reading ----

TEST(MemoryReadWire, ReadingStopsAtTheFileCapacity) {
  MemoryRig m(24);
  m.answer = [](FakeSerialPort& port, std::string_view b) {
    // A CI-V line echoes what is sent, so the fake returns the command before its reply.
    port.deliver(b);
    uint8_t command = b.size() > 4 ? static_cast<uint8_t>(b[4]) : 0;
    if (command == 0x03) {
      // The length is given because the frame holds zero bytes, which would otherwise end the
      // string. Read backwards, 01 45 50 00 00 is 145.50000 MHz.
      port.deliver(
          std::string("\xFE\xFE\xE0\x34\x03\x00\x00\x50\x45\x01\xFD", 11));
    } else if (command == 0x04) {
      port.deliver(std::string("\xFE\xFE\xE0\x34\x04\x05\x01\xFD", 8));
    }
  };
  m.keys("BIG\r 0\r");
  m.read();
  EXPECT_EQ(m.files.file.recordCount, FrequencyFile::recordCapacity);
  EXPECT_EQ(m.files.file.record(400).description, "CH-400");
  EXPECT_EQ(m.files.file.record(400).frequency, "0145.50000");
  EXPECT_EQ(m.files.file.record(400).mode, 22);
  // Record 400 came from channel 399, so a query for channel 400 would mean the run went past the
  // capacity.
  EXPECT_EQ(hex(m.wire).find("34 E0 08 04 00 FD"), std::string::npos);
}

TEST(MemoryReadWire, EscAtTheFileSelectorKeepsTheFile) {
  MemoryRig m(13);
  m.records({{"0145.50000"}});
  m.keys("\x1b");
  m.read();
  EXPECT_EQ(m.files.file.recordCount, 1);
  EXPECT_EQ(m.wire, "");
}

}  // namespace
}  // namespace tb
