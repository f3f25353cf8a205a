/*
 * Checks that tally tables and their byte form convert into each other, and that short, oversized
 * or malformed input stays inside the tables. Reading is tried on in-memory bytes, saving and
 * loading in a scratch folder. The tally bytes hold the step count but no record count, so a
 * FrequencyFile must have its records before a tally is read into it; threeRecords supplies one
 * with slots 0..3.
 */
#include "files/tally_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/files_test_support.h"
#include "files/standard_format.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::fixture;

// The canonical frequency file's three records, for the record block.
FrequencyFile threeRecords() {
  FrequencyFile file;
  std::istringstream in(fixture("canonical.frq"));
  readStandardFile(in, file, {});
  return file;
}

std::optional<int> readBytes(const std::string& bytes, SpectrumTally& spectrum,
                             FrequencyFile& file) {
  std::istringstream in(bytes);
  return readTallyFile(in, spectrum, file);
}

TEST(TallyFileTest, FixtureLoadsEveryCellAndSavesTheSameBytes) {
  const std::string bytes = fixture("canonical.ANL");
  FrequencyFile file = threeRecords();
  SpectrumTally spectrum;
  auto steps = readBytes(bytes, spectrum, file);
  // An ASSERT, since the last check dereferences steps.
  ASSERT_EQ(steps, 4);
  EXPECT_EQ(spectrum.spectrumTable[1], (StepTally{5, 2}));
  EXPECT_EQ(spectrum.spectrumTable[2], (StepTally{16, 127}));
  EXPECT_EQ(spectrum.spectrumTable[4], (StepTally{3, 1}));
  EXPECT_EQ(file.tallyTable[1][1], 7);
  EXPECT_EQ(file.tallyTable[1][2], 9);
  EXPECT_EQ(file.tallyTable[1][kHitCountRow], 2);
  EXPECT_EQ(file.tallyTable[1][kLastSignalRow], 9);
  EXPECT_EQ(file.tallyTable[3][kLastSignalRow], 16);
  EXPECT_EQ(file.tallyTable[2], RecordTally{});
  // Comparing all bytes also proves the length: 5 for the header, 5 steps of 2 bytes and 4 slots
  // of 77 rows, 323 in all.
  EXPECT_EQ(encodeTallyFile(spectrum, file, *steps), bytes);
}

TEST(TallyFileTest, CountsAbove127AreStoredAs127) {
  FrequencyFile file;
  SpectrumTally spectrum;
  spectrum.spectrumTable[0].stepHits = 5000;
  spectrum.spectrumTable[1].stepHits = 127;
  // A negative count is stored as 0, so its byte is 128 + 0.
  spectrum.spectrumTable[2].stepHits = -4;
  const std::string bytes = encodeTallyFile(spectrum, file, 2);
  EXPECT_EQ(bytes.substr(0, 5), " 2 \r\n");
  // Each step takes a level byte and then a hit byte after the 5 header bytes, so the hits of
  // steps 0, 1 and 2 stand at 6, 8 and 10.
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 255);
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 255);
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 128);
  // Header, 3 steps, and slot 0's 77 rows.
  EXPECT_EQ(bytes.size(), 5u + 6 + 77);
}

TEST(TallyFileTest, SavingAndLoadingRestoresEveryBarAndRecordTally) {
  testing::ScratchFolder dir;
  FrequencyFile file = threeRecords();
  SpectrumTally spectrum;
  // Levels stay within 0..16 and hits within 0..127, so nothing is limited on the way out and the
  // tables can be compared whole. Step 300, for example, gets level 11 and 44 hits.
  for (int s = 0; s <= 6000; ++s) {
    spectrum.spectrumTable[s] = {static_cast<uint8_t>(s % 17), s % 128};
  }
  for (int n = 0; n <= 3; ++n) {
    for (int k = 1; k <= kTallyRows; ++k) {
      file.tallyTable[n][k] = static_cast<uint8_t>((n * 31 + k) % 100);
    }
  }
  const auto path = tallyFilePath(dir.path(), "CANON");
  EXPECT_EQ(path.filename(), "CANON.ANL");
  saveTallyFile(path, spectrum, file, 6000);
  ASSERT_TRUE(tallyFileExists(path));

  // The reloading file needs the same three records; with a recordCount of 0 only slot 0 would be
  // read back.
  FrequencyFile reloaded = threeRecords();
  SpectrumTally back;
  EXPECT_EQ(loadTallyFile(path, back, reloaded), 6000);
  EXPECT_EQ(back.spectrumTable, spectrum.spectrumTable);
  EXPECT_EQ(reloaded.tallyTable, file.tallyTable);
}

TEST(TallyFileTest, TheRecordBlockIsReadForTheCurrentRecordCount) {
  const std::string bytes = fixture("canonical.ANL");  // slots 0..3
  FrequencyFile one = threeRecords();
  one.recordCount = 1;
  SpectrumTally spectrum;
  readBytes(bytes, spectrum, one);
  EXPECT_EQ(one.tallyTable[1][kHitCountRow], 2);
  EXPECT_EQ(one.tallyTable[3], RecordTally{});
  // More records than the file holds: the load stops where the file ends.
  FrequencyFile many = threeRecords();
  many.recordCount = 10;
  // A marker in a slot the fixture doesn't reach: it must survive, as a load that runs out of
  // bytes clears nothing behind it.
  many.tallyTable[5][1] = 42;
  readBytes(bytes, spectrum, many);
  EXPECT_EQ(many.tallyTable[3][kLastSignalRow], 16);
  EXPECT_EQ(many.tallyTable[5][1], 42);
}

TEST(TallyFileTest, AFileThatEndsEarlyKeepsWhatWasRead) {
  const std::string bytes = fixture("canonical.ANL");
  FrequencyFile file = threeRecords();
  SpectrumTally spectrum;
  // Header and two and a half steps.
  EXPECT_EQ(readBytes(bytes.substr(0, 5 + 5), spectrum, file), 4);
  EXPECT_EQ(spectrum.spectrumTable[1], (StepTally{5, 2}));
  // The tenth byte is the level of step 2; its hit byte is cut off, so the hits keep their 0.
  EXPECT_EQ(spectrum.spectrumTable[2], (StepTally{16, 0}));
  EXPECT_EQ(spectrum.spectrumTable[3], StepTally{});
  EXPECT_EQ(readBytes("", spectrum, file), std::nullopt);
}

TEST(TallyFileTest, HostileHeadersAndBytesStayInsideTheTables) {
  struct Case {
    const char* name;
    std::string bytes;
    int steps;
  };
  // A header naming more steps than the table: the steps beyond it are
  // skipped and the record block is still found.
  std::string beyond = " 6010 \r\n";
  // The table ends at step 6002, so the pairs of steps 6003..6010, 16 bytes, have to be skipped.
  for (int s = 0; s <= 6010; ++s) {
    beyond += "\x81\x82";
  }
  // The 77 zero cells fill slot 0, so the last byte lands in slot 1, row 1 as 0x85 - 0x80 = 5. A
  // wrong skip would shift it.
  beyond += std::string(77, '\x80') + "\x85";
  const Case cases[] = {
      {"negative", "-7 \r\n\x85\x85", 0},
      {"huge", " 1E+300 \r\n\x85\x85", 6002},
      {"no number", "abc\r\n\x85", 0},
      {"bytes below 128", std::string(" 0 \r\n\x05\x06", 7), 0},
      {"beyond the table", beyond, 6002},
  };
  for (const Case& c : cases) {
    FrequencyFile file = threeRecords();
    SpectrumTally spectrum;
    EXPECT_EQ(readBytes(c.bytes, spectrum, file), c.steps) << c.name;
    EXPECT_EQ(spectrum.spectrumTable.size(), size_t{kSpectrumSteps});
    EXPECT_LE(spectrum.spectrumTable[0].stepLevel, 127) << c.name;
  }
  FrequencyFile file = threeRecords();
  SpectrumTally spectrum;
  readBytes(beyond, spectrum, file);
  EXPECT_EQ(spectrum.spectrumTable[6002], (StepTally{1, 2}));
  EXPECT_EQ(file.tallyTable[1][1], 5);
}

TEST(TallyFileTest, AFailedSaveLeavesTheOldFile) {
  testing::ScratchFolder dir;
  const auto path = dir / "CANON.ANL";
  testing::writeBytes(path, fixture("canonical.ANL"));
  FrequencyFile file = threeRecords();
  SpectrumTally spectrum;
  {
    // The tally for 6000 steps takes over 12000 bytes, so the write fails part-way. The block ends
    // the limit before the folder is checked.
    testing::FileSizeLimit limit(100);
    EXPECT_THROW(saveTallyFile(path, spectrum, file, 6000), ProgramError);
  }
  EXPECT_EQ(testing::readBytes(path), fixture("canonical.ANL"));
  // A single entry means that no half-written file stays beside the old one.
  EXPECT_EQ(testing::entriesIn(dir.path()), 1);
}

}  // namespace
}  // namespace tb
