// Each family's memories against its emulator over a pseudo-terminal: five
// records are loaded into channels 10..14 and read back into a new file,
// which must hold what the family stores of them.
#include <gtest/gtest.h>

#include "files/files_state.h"
#include "radio/radio_link.h"
#include "radio/radio_memories.h"
#include "radio/rigsim_child.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::LiveRadio;
using testing::RigsimChild;

// Tests fill this by position, in the order frequency, mode, attenuator, agc, bandwidth,
// increment; values left out stay 0 or empty. The record {"0007.10000", 17, 1, 0, 1} thus has
// attenuator 1, agc 0 and bandwidth 1.
struct Rec {
  std::string frequency;
  int mode = 0;
  int attenuator = 0;
  int agc = 0;
  int bandwidth = 0;
  std::string increment{};
};

// A test calls start(), then roundTrip(), then expectFrequencies(), and adds its own checks on
// files.file. gtest builds a new fixture for each test, so no file or link carries over.
class MemoryRigsimTest : public ::testing::Test {
 protected:
  /// Starts the emulator for `kind` with no memory channels written.
  void start(int kind, std::vector<std::string> extra) {
    r = std::make_unique<LiveRadio>(false);
    ASSERT_FALSE(testing::startRigsim(*r, sim, kind, extra).empty())
        << "tunebox-rigsim did not start";
  }
  /// A selective load stops after channel count - 1, a read after channel
  /// count (on the Kenwood count - 1): the count that makes both end at 14.
  void lastChannel14(bool reading) {
    // The count is kept per radio kind, so r must exist and its kind be set before this runs. A
    // load with 15 ends at 15 - 1 = 14; a read with 14 ends at 14 itself, while the Kenwood needs
    // 15 again.
    int kind = r->radio.radioKind;
    r->radio.catalogue.memoryCount[static_cast<size_t>(kind)] =
        reading && kind != kind::kKenwood ? 14 : 15;
  }
  // The link is closed while the emulator is still held, and only then is the emulator dropped. r
  // is empty if start() never ran, hence the test before it is used.
  void TearDown() override {
    if (r) {
      CloseRadioLink(r->radio);
    }
    sim.reset();
  }
  MemoryContext context() {
    return MemoryContext{r->shell, r->radio, r->config, files, prompts, errors};
  }
  /// Loads the records selectively from channel 10 (`loadKeys` answer the
  /// family's own questions after "any key"), then reads from channel 10
  /// into a new file (`readKeys` likewise, before the start channel).
  void roundTrip(const std::vector<Rec>& records, std::string loadKeys,
                 std::string readKeys) {
    FrequencyFile& f = files.file;
    clearFile(f);
    for (const Rec& x : records) {
      FrequencyRecord& y = f.record(*appendRecord(f));
      y.frequency = x.frequency;
      y.mode = x.mode;
      y.attenuator = x.attenuator;
      y.agc = x.agc;
      y.bandwidth = x.bandwidth;
      y.increment = x.increment;
      // The load below runs in selective mode, which skips unselected records, so each one has to
      // be marked.
      y.selected = 1;
    }
    lastChannel14(false);
    // All keys are queued before the run starts: 10 and Enter for the start channel, a space for
    // "any key", then the family's own answers. For the AR-3000 the queue is 10, Enter, space, x,
    // Enter.
    r->console.type("10\r " + loadKeys);
    MemoryContext load = context();
    LoadRadioMemories(load, true);
    // The load has to close the link itself; a link still open here ends the round trip before the
    // read.
    ASSERT_FALSE(radioLinkOpen(r->radio));
    lastChannel14(true);
    // ROUNDTRP and Enter name the new file. On the AR-2500 the whole queue is ROUNDTRP, Enter,
    // space, 1, Enter, 10, Enter, so the bank is answered before the start channel.
    r->console.type("ROUNDTRP\r " + readKeys + "10\r");
    MemoryContext read = context();
    ReadRadioMemories(read);
  }
  /// The file read back against the records, in the fields the family
  /// stores; `modes` are the modes as the family gives them back.
  void expectFrequencies(const std::vector<Rec>& expected) {
    const FrequencyFile& f = files.file;
    // Channels 10..14 must give five records, no more and no fewer. ASSERT leaves this method on a
    // mismatch, so the loop does not ask for a record that was not read.
    ASSERT_EQ(f.recordCount, static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      const FrequencyRecord& got = f.record(static_cast<int>(i) + 1);
      EXPECT_EQ(got.frequency, expected[i].frequency);
      EXPECT_EQ(got.mode, expected[i].mode);
    }
  }

  std::unique_ptr<LiveRadio> r;
  std::unique_ptr<RigsimChild> sim;
  FilesState files;
  PromptData prompts;
  ErrorState errors;
};

TEST_F(MemoryRigsimTest, IcomR7100) {
  start(24, {"--family=icom", "--address=0x34"});
  std::vector<Rec> recs = {{"0145.50000", 22},
                           {"0146.52000", 23},
                           {"0118.10000", 21},
                           {"0014.25000", 17},
                           {"0007.10000", 16}};
  roundTrip(recs, "", "");
  expectFrequencies(recs);
  // This family's description is one above the radio channel: channel 10 reads back as CH-011 and
  // channel 14 as CH-015.
  EXPECT_EQ(files.file.record(1).description, "CH-011");
  EXPECT_EQ(files.file.record(5).description, "CH-015");
  EXPECT_EQ(files.file.record(5).selected, 1);
}

TEST_F(MemoryRigsimTest, Kenwood) {
  start(5, {"--family=kenwood", "--model=9"});
  std::vector<Rec> recs = {{"0014.19500", 16},
                           {"0007.05000", 17},
                           {"0003.52550", 25},
                           {"0028.40000", 26},
                           {"0144.39000", 27}};
  roundTrip(recs, "", "");
  expectFrequencies(recs);
  // Here the description holds the radio channel itself, so the first record is 010, not 011.
  EXPECT_EQ(files.file.record(1).description, "Ch. 010");
  EXPECT_EQ(files.file.record(5).description, "Ch. 014");
  EXPECT_EQ(files.file.record(3).selected, 1);
}

TEST_F(MemoryRigsimTest, Ar3000) {
  start(6, {"--family=ar3000"});
  std::vector<Rec> recs = {{"0145.50000", 22, 1, 0, 0, ".0125"},
                           {"0146.52000", 23, 0, 0, 0, ".005"},
                           {"0118.10000", 25, 1, 0, 0, ""},
                           {"0014.25000", 17, 0, 0, 0, ".01"},
                           {"0007.10000", 16, 0, 0, 0, ".0001"}};
  // Any key past the bank question, Enter takes the default increment.
  roundTrip(recs, "x\r", "x");
  expectFrequencies(recs);
  // Steps come back with five decimals, .0125 as .01250. The third record has none of its own and
  // gets the default .00100, which Enter left in place at the load's increment question.
  const char* increments[] = {".01250", ".00500", ".00100", ".01000", ".00010"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(files.file.record(i + 1).increment, increments[i]) << i;
    EXPECT_EQ(files.file.record(i + 1).attenuator, recs[i].attenuator) << i;
  }
}

TEST_F(MemoryRigsimTest, Nrd535) {
  start(8, {"--family=nrd"});
  std::vector<Rec> recs = {{"0014.25000", 16, 0, 1, 3},
                           {"0007.10000", 17, 1, 0, 1},
                           {"0029.60000", 22, 0, 2, 2},
                           {"0003.33000", 25, 1, 1, 4},
                           {"0010.00000", 27, 0, 0, 1}};
  roundTrip(recs, "", "");
  expectFrequencies(recs);
  // All three receiver settings must survive the trip, and i = 0 expects CH-010 from 10 + 0.
  for (int i = 0; i < 5; ++i) {
    const FrequencyRecord& got = files.file.record(i + 1);
    EXPECT_EQ(got.attenuator, recs[i].attenuator) << i;
    EXPECT_EQ(got.agc, recs[i].agc) << i;
    EXPECT_EQ(got.bandwidth, recs[i].bandwidth) << i;
    EXPECT_EQ(got.description, "CH-0" + std::to_string(10 + i)) << i;
  }
}

TEST_F(MemoryRigsimTest, Nrd525) {
  start(7, {"--family=nrd"});
  std::vector<Rec> recs = {{"0014.25000", 16, 0, 1, 3},
                           {"0007.10000", 17, 0, 0, 1},
                           {"0029.60000", 22, 0, 2, 2},
                           {"0003.33000", 25, 0, 1, 4},
                           {"0010.00000", 27, 0, 0, 1}};
  roundTrip(recs, "", "");
  expectFrequencies(recs);
  // Only agc and bandwidth are compared here; the records all leave the attenuator at 0.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(files.file.record(i + 1).agc, recs[i].agc) << i;
    EXPECT_EQ(files.file.record(i + 1).bandwidth, recs[i].bandwidth) << i;
  }
}

TEST_F(MemoryRigsimTest, DrakeR8) {
  start(9, {"--family=drake"});
  // Between them the records use bandwidths 1 to 5 and agc 0 to 2, so a mixed-up value shows.
  std::vector<Rec> recs = {{"0014.25000", 16, 0, 0, 5},
                           {"0007.10000", 17, 0, 1, 1},
                           {"0003.50000", 25, 0, 2, 2},
                           {"0021.20000", 28, 0, 1, 3},
                           {"0009.90000", 27, 0, 0, 4}};
  roundTrip(recs, "", "");
  expectFrequencies(recs);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(files.file.record(i + 1).agc, recs[i].agc) << i;
    EXPECT_EQ(files.file.record(i + 1).bandwidth, recs[i].bandwidth) << i;
  }
}

TEST_F(MemoryRigsimTest, Aor2500Bank) {
  start(10, {"--family=aor2500"});
  std::vector<Rec> recs = {{"0145.50000", 22},
                           {"0146.52000", 27},
                           {"0118.10000", 23},
                           {"0433.12500", 22},
                           {"0027.18500", 27}};
  // Bank 1 both times.
  roundTrip(recs, "1\r", "1\r");
  expectFrequencies(recs);
  // The description carries the channel within the bank, 10 for the first record and 14 for the
  // fifth.
  EXPECT_EQ(files.file.record(1).description, "CH-010");
  EXPECT_EQ(files.file.record(5).description, "CH-014");
}

TEST_F(MemoryRigsimTest, YaesuFrg100) {
  start(32, {"--family=yaesu"});
  std::vector<Rec> recs = {{"0007.10000", 16},
                           {"0014.25000", 17},
                           {"0003.50000", 25},
                           {"0009.50000", 27},
                           {"0021.45000", 20}};
  roundTrip(recs, "", "");
  expectFrequencies(recs);
  // As on the R7100, the description is one above the channel: 10 + 1 = 11.
  EXPECT_EQ(files.file.record(1).description, "CH-011");
}

}  // namespace
}  // namespace tb
