/*
 * Checks the record operations on small numbered files whose texts and tallies reveal where each
 * record ended up. The edit tests look at records and tally rows separately, since the two live in
 * different tables and must move together. Others pin the range limits, the selection count text,
 * the mode names, frequency comparison and rounding. The store is only a required argument here,
 * as tuning is tested in STANDARD format.
 */
#include "files/frequency_file.h"

#include <gtest/gtest.h>

#include "files/random_store.h"

namespace tb {
namespace {

// A file of `count` records whose frequency and tally rows identify them:
// record k has frequency "000k.00000", hit count k and first level k + 1.
FrequencyFile numberedFile(int count) {
  FrequencyFile file;
  for (int k = 1; k <= count; ++k) {
    int n = *appendRecord(file);
    file.record(n).frequency = "000" + std::to_string(k) + ".00000";
    file.record(n).description = "rec " + std::to_string(k);
    // The cast keeps the low eight bits, so record 300 would get a hit count of 44. Tests that
    // check tallies use few enough records to stay clear of this.
    file.tallyTable[n][kHitCountRow] = static_cast<uint8_t>(k);
    file.tallyTable[n][1] = static_cast<uint8_t>(k + 1);
    file.tallyTable[n][kLastSignalRow] = static_cast<uint8_t>(k + 2);
  }
  return file;
}

TEST(FrequencyFileTest, StartsEmptyWithSlotsForEveryRecordAndTheScratch) {
  FrequencyFile file;
  EXPECT_EQ(file.recordCount, 0);
  // 402 is the template slot, 400 records and the scratch slot, which puts the scratch at index
  // 401.
  EXPECT_EQ(file.slots.size(), 402u);
  EXPECT_EQ(file.tallyTable.size(), 403u);
  EXPECT_EQ(&file.scratchSlot(), &file.slots[401]);
  EXPECT_EQ(file.record(1), FrequencyRecord{});
}

TEST(FrequencyFileTest, AppendStopsAtCapacity) {
  FrequencyFile file;
  for (int k = 1; k <= FrequencyFile::recordCapacity; ++k) {
    // The returned number must equal k each time, which shows that numbering starts at 1 and has
    // no gaps.
    ASSERT_EQ(appendRecord(file), k);
  }
  EXPECT_EQ(appendRecord(file), std::nullopt);
  EXPECT_EQ(file.recordCount, 400);
}

TEST(FrequencyFileTest, InsertMovesRecordsAndTalliesDownAndEmptiesTheSlot) {
  FrequencyFile file = numberedFile(3);
  ASSERT_TRUE(insertBlank(file, 2));
  EXPECT_EQ(file.recordCount, 4);
  EXPECT_EQ(file.record(1).description, "rec 1");
  EXPECT_EQ(file.record(2), FrequencyRecord{});
  EXPECT_EQ(file.record(3).description, "rec 2");
  EXPECT_EQ(file.record(4).description, "rec 3");
  EXPECT_EQ(file.tallyTable[2], RecordTally{});
  // Record 2 now sits in slot 3 and still carries its own hit count of 2.
  EXPECT_EQ(file.tallyTable[3][kHitCountRow], 2);
  EXPECT_EQ(file.tallyTable[4][kHitCountRow], 3);
  // Former record 3 was given first level 3 + 1 = 4 and last level 3 + 2 = 5, so both rows
  // followed it to slot 4.
  EXPECT_EQ(file.tallyTable[4][1], 4);
  EXPECT_EQ(file.tallyTable[4][kLastSignalRow], 5);
}

TEST(FrequencyFileTest, InsertAfterTheLastActsAsAppend) {
  FrequencyFile file = numberedFile(2);
  // With two records, 3 is recordCount + 1, the highest position an insert accepts.
  ASSERT_TRUE(insertBlank(file, 3));
  EXPECT_EQ(file.recordCount, 3);
  EXPECT_EQ(file.record(3), FrequencyRecord{});
  EXPECT_EQ(file.record(2).description, "rec 2");
}

TEST(FrequencyFileTest, InsertOutsideTheRangeOrIntoAFullFileIsRefused) {
  FrequencyFile file = numberedFile(2);
  EXPECT_FALSE(insertBlank(file, 0));
  // Position 4 would leave a hole at 3, and position 0 is the template slot.
  EXPECT_FALSE(insertBlank(file, 4));
  EXPECT_EQ(file.recordCount, 2);

  FrequencyFile full = numberedFile(FrequencyFile::recordCapacity);
  // A distinct text in the last slot shows whether a refused insert pushed that record out or
  // overwrote it.
  full.record(400).description = "last";
  EXPECT_FALSE(insertBlank(full, 1));
  EXPECT_EQ(full.recordCount, 400);
  EXPECT_EQ(full.record(400).description, "last");
  EXPECT_EQ(full.record(1).description, "rec 1");
  // The scratch slot is not a place for the pushed-out record either.
  EXPECT_EQ(full.scratchSlot(), FrequencyRecord{});
}

TEST(FrequencyFileTest, DeleteMovesRecordsAndTalliesUpAndEmptiesTheLastSlot) {
  FrequencyFile file = numberedFile(3);
  ASSERT_TRUE(deleteRecord(file, 1));
  EXPECT_EQ(file.recordCount, 2);
  EXPECT_EQ(file.record(1).description, "rec 2");
  EXPECT_EQ(file.record(2).description, "rec 3");
  EXPECT_EQ(file.record(3), FrequencyRecord{});
  EXPECT_EQ(file.tallyTable[1][kHitCountRow], 2);
  // Slot 2 now holds former record 3, whose first level was 3 + 1 = 4.
  EXPECT_EQ(file.tallyTable[2][1], 4);
  EXPECT_EQ(file.tallyTable[3], RecordTally{});
}

TEST(FrequencyFileTest, DeletingTheOnlyRecordLeavesAnEmptyFile) {
  FrequencyFile file = numberedFile(1);
  // With one record nothing moves up; the slot is just emptied and the count falls to 0, so the
  // second delete finds record 1 out of range.
  ASSERT_TRUE(deleteRecord(file, 1));
  EXPECT_EQ(file.recordCount, 0);
  EXPECT_EQ(file.record(1), FrequencyRecord{});
  EXPECT_EQ(file.tallyTable[1], RecordTally{});
  EXPECT_FALSE(deleteRecord(file, 1));
}

TEST(FrequencyFileTest, DeleteOutsideTheRangeChangesNothing) {
  FrequencyFile file = numberedFile(2);
  EXPECT_FALSE(deleteRecord(file, 0));
  EXPECT_FALSE(deleteRecord(file, 3));
  EXPECT_EQ(file.recordCount, 2);
  EXPECT_EQ(file.record(2).description, "rec 2");
}

TEST(FrequencyFileTest, SwapMovesEveryFieldAndEveryTallyRow) {
  FrequencyFile file = numberedFile(3);
  file.record(1).comment = "one";
  file.record(3).bandwidth = 4;
  // Fills every row from 1 to kTallyRows, so a swap that carried over only some of them would fail
  // the comparison.
  for (int k = 1; k <= kTallyRows; ++k) {
    file.tallyTable[3][k] = static_cast<uint8_t>(k);
  }
  // Copies are taken first because the swap changes both rows in place.
  RecordTally third = file.tallyTable[3];
  RecordTally first = file.tallyTable[1];
  ASSERT_TRUE(swapRecords(file, 1, 3));
  EXPECT_EQ(file.record(1).description, "rec 3");
  EXPECT_EQ(file.record(1).bandwidth, 4);
  EXPECT_EQ(file.record(3).comment, "one");
  EXPECT_EQ(file.tallyTable[1], third);
  EXPECT_EQ(file.tallyTable[3], first);
  // Each refused call pairs one valid number with one just outside 1..3, covering both arguments.
  EXPECT_FALSE(swapRecords(file, 1, 4));
  EXPECT_FALSE(swapRecords(file, 0, 1));
}

TEST(FrequencyFileTest, ClearFileEmptiesRecordsButKeepsTallies) {
  FrequencyFile file = numberedFile(2);
  // The scratch slot lies beyond the records, so this shows that clearing is not limited to
  // recordCount.
  file.scratchSlot().description = "work";
  clearFile(file);
  EXPECT_EQ(file.recordCount, 0);
  EXPECT_EQ(file.record(1), FrequencyRecord{});
  EXPECT_EQ(file.scratchSlot(), FrequencyRecord{});
  // The hit count of record 2 outlives its record until the tally table is cleared separately.
  EXPECT_EQ(file.tallyTable[2][kHitCountRow], 2);
  clearTallyTable(file);
  EXPECT_EQ(file.tallyTable[2], RecordTally{});
}

TEST(FrequencyFileTest,
     SelectAllReachesEmptySlotsSoALaterAppendStartsSelected) {
  FrequencyFile file = numberedFile(2);
  selectAll(file, 1);
  EXPECT_EQ(file.record(400).selected, 1);
  // Returns 3, a slot selectAll already marked although it held no record; appending does not
  // reset it.
  int n = *appendRecord(file);
  EXPECT_EQ(file.record(n).selected, 1);
  // Slot 0 stays unselected because selectAll starts at 1.
  EXPECT_EQ(file.record(0).selected, 0);
  selectAll(file, 0);
  EXPECT_EQ(file.record(1).selected, 0);
}

TEST(FrequencyFileTest, CountSelectedText) {
  FrequencyFile file = numberedFile(12);
  // Five records here plus record 11 below make the expected six.
  for (int k : {1, 3, 5, 7, 9}) {
    file.record(k).selected = 1;
  }
  file.record(11).selected = -1;  // any non-zero value counts
  EXPECT_EQ(countSelected(file), " 6 of 12");
  // In RANDOM format the records are on disk: the last text stays.
  file.fileFormat = FileFormat::kRandom;
  // A fresh count would now give 7, so the unchanged text proves that the stored one was returned.
  file.record(2).selected = 1;
  EXPECT_EQ(countSelected(file), " 6 of 12");
}

TEST(FrequencyFileTest, ModeNames) {
  // The pairs 15/16 and 33/34 sit on either side of the table's ends, and 19 and 22 are two codes
  // sharing one name.
  const std::pair<int, const char*> cases[] = {
      {0, ""},           {15, ""},          {16, "LSB "},
      {19, "FM-Narrow"}, {22, "FM-Narrow"}, {27, "AM"},
      {33, "CW-NARROW"}, {34, ""},          {-1, ""}};
  for (auto [code, name] : cases) {
    EXPECT_EQ(recordModeName(code), name) << code;
  }
}

TEST(FrequencyFileTest, FrequenciesAreComparedByNonZeroValue) {
  EXPECT_TRUE(sameFrequency("0146.52000", "146.52"));
  EXPECT_FALSE(sameFrequency("0146.52000", "0146.52500"));
  // Empty text, zeros and text without a number all evaluate to 0, so they do not match even when
  // both sides are identical.
  EXPECT_FALSE(sameFrequency("", ""));
  EXPECT_FALSE(sameFrequency("0000.00000", "0"));
  EXPECT_FALSE(sameFrequency("abc", "abc"));
}

TEST(FrequencyFileTest, CurrentTuningInStandardFormat) {
  FrequencyFile file = numberedFile(2);
  // Mode, attenuator, bandwidth and AGC get four different values, because they are plain ints
  // filled by position and an exchanged pair would otherwise go unnoticed.
  file.record(2).mode = 22;
  file.record(2).attenuator = 1;
  file.record(2).bandwidth = 3;
  file.record(2).agc = 2;
  RandomStore store;
  auto t = currentTuning(file, store, 2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->frequency, "0002.00000");
  EXPECT_EQ(t->mode, 22);
  EXPECT_EQ(t->attenuator, 1);
  EXPECT_EQ(t->bandwidth, 3);
  EXPECT_EQ(t->agc, 2);
  // Record 3 has a slot in memory but lies past recordCount, so it does not count as a record.
  EXPECT_EQ(currentTuning(file, store, 3), std::nullopt);
}

TEST(FrequencyFileTest, WholeNumbersAreRoundedAndBounded) {
  // Plain truncation would give 2 and -2 here.
  EXPECT_EQ(wholeNumber(2.6), 3);
  EXPECT_EQ(wholeNumber(-2.6), -3);
  // Values beyond the int range must stop at its limits, since converting them directly is
  // undefined in C++.
  EXPECT_EQ(wholeNumber(1e300), INT_MAX);
  EXPECT_EQ(wholeNumber(-1e300), INT_MIN);
}

}  // namespace
}  // namespace tb
