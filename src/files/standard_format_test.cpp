#include "files/standard_format.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/files_test_support.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::fixture;

StandardReadResult readBytes(const std::string& bytes, FrequencyFile& file,
                             StandardReadOptions options = {},
                             const StandardReadHooks* hooks = nullptr) {
  std::istringstream in(bytes);
  return readStandardFile(in, file, options, hooks);
}

// A STANDARD file of `count` records with frequencies from `first` MHz in
// 1 MHz steps, description "F<k>", bandwidth k % 6, priority 1 and keypad
// text "FROM FILE".
std::string generatedFile(int count, int first) {
  FrequencyFile f;
  for (int k = 1; k <= count; ++k) {
    f.record(k).frequency =
        std::to_string(10000 + first + k - 1).substr(1) + ".00000";
    f.record(k).description = "F" + std::to_string(k);
    f.record(k).bandwidth = k % 6;
  }
  f.recordCount = count;
  f.priorityRecord = 1;
  f.keypadOption = "FROM FILE";
  return encodeStandardFile(f);
}

TEST(StandardFormatTest, CanonicalFileLoadsEveryValueAndSavesTheSameBytes) {
  const std::string bytes = fixture("canonical.frq");
  FrequencyFile file;
  auto result = readBytes(bytes, file);
  EXPECT_TRUE(result.offerTallies);
  EXPECT_FALSE(result.endedEarly);
  ASSERT_EQ(file.recordCount, 3);
  const FrequencyRecord& r = file.record(1);
  EXPECT_EQ(r.frequency, "0146.52000");
  EXPECT_EQ(r.mode, 22);
  EXPECT_EQ(r.description, "Calling FM");
  EXPECT_EQ(r.selected, 1);
  EXPECT_EQ(r.comment,
            "National simplex calling frequency, always busy on weekends");
  EXPECT_EQ(r.stamp, "06-14 17:42");
  EXPECT_EQ(r.increment, ".005");
  EXPECT_EQ(r.attenuator, 0);
  EXPECT_EQ(r.agc, 1);
  EXPECT_EQ(r.bandwidth, 2);
  EXPECT_EQ(file.record(2).attenuator, 1);
  EXPECT_EQ(file.record(3).description, "40m LSB \xe9");
  EXPECT_EQ(file.record(3).comment, "  ");
  EXPECT_EQ(file.record(3).bandwidth, 5);
  EXPECT_EQ(file.priorityRecord, 2);
  EXPECT_EQ(file.keypadOption, "KEYPAD ON");
  EXPECT_EQ(file.tallyChanged, 1);
  EXPECT_EQ(file.keptTrailerValue, 7);
  EXPECT_EQ(file.duplexOffset, ".600");
  EXPECT_EQ(encodeStandardFile(file), bytes);
}

TEST(StandardFormatTest, OldLayoutIsReadWhenToggledAndResetAfterTheLoad) {
  const std::string bytes = fixture("old_layout.frq");
  FrequencyFile file;
  file.formatVersion = 1;
  readBytes(bytes, file);
  EXPECT_EQ(file.formatVersion, 0);
  ASSERT_EQ(file.recordCount, 2);
  EXPECT_EQ(file.record(1).description, "County fire");
  EXPECT_EQ(file.record(1).stamp, "10-01 08:00");
  EXPECT_EQ(file.record(1).increment, "");
  EXPECT_EQ(file.record(2).frequency, "0462.56250");
  EXPECT_EQ(file.record(2).bandwidth, 3);
  EXPECT_EQ(file.priorityRecord, 1);
  file.formatVersion = 1;
  EXPECT_EQ(encodeStandardFile(file), bytes);
  // Saved in the current layout, the same records read back.
  file.formatVersion = 0;
  FrequencyFile again;
  readBytes(encodeStandardFile(file), again);
  EXPECT_EQ(again.slots, file.slots);
}

TEST(StandardFormatTest, NumbersAreWrittenWithSignBlankAndTrailingBlank) {
  FrequencyFile file;
  file.recordCount = 1;
  file.record(1).frequency = "0001.00000";
  file.record(1).mode = -3;
  file.record(1).selected = 1;
  const std::string bytes = encodeStandardFile(file);
  EXPECT_EQ(bytes.substr(0, 16), " 1 \r\n0001.00000\r");
  EXPECT_NE(bytes.find("\r-3 \r"), std::string::npos);
  EXPECT_EQ(bytes.find('\n', 5), std::string::npos);
}

TEST(StandardFormatTest, MergingMoreThanFitsReadsOnlyWhatFitsAndNoTrailer) {
  FrequencyFile file;
  readBytes(generatedFile(250, 100), file);
  ASSERT_EQ(file.recordCount, 250);
  file.priorityRecord = 7;
  file.keypadOption = "MINE";
  auto result = readBytes(generatedFile(300, 500), file);
  EXPECT_EQ(file.recordCount, 400);
  EXPECT_TRUE(result.cutShort);
  EXPECT_EQ(result.recordsKept, 150);
  EXPECT_EQ(file.record(251).frequency, "0500.00000");
  EXPECT_EQ(file.record(400).frequency, "0649.00000");
  // Neither the trailer nor the bandwidth groups were read.
  EXPECT_EQ(file.priorityRecord, 7);
  EXPECT_EQ(file.keypadOption, "MINE");
  EXPECT_EQ(file.record(251).bandwidth, 0);
  EXPECT_EQ(file.record(250).bandwidth, 250 % 6);
  EXPECT_EQ(file.memoryLimitHits, 1);
  // Merging into a full file reads nothing at all.
  result = readBytes(generatedFile(3, 700), file);
  EXPECT_EQ(result.recordsKept, 0);
  EXPECT_EQ(file.recordCount, 400);
}

TEST(StandardFormatTest, DuplicatesAreDroppedAndTheirBandwidthGroupsSkipped) {
  FrequencyFile file;
  readBytes(generatedFile(3, 100), file);  // 100, 101, 102 MHz
  file.record(2).frequency = "";           // value 0: never a duplicate
  // The merged file: 101 (kept now that 101 is gone), 102 (duplicate of
  // record 3), an empty frequency twice (never duplicates), 103, and 103
  // again (duplicate of the record just read).
  FrequencyFile other;
  const char* freqs[] = {"0101.00000", "0102.00000", "",
                         "",           "0103.00000", "103"};
  for (int k = 1; k <= 6; ++k) {
    other.record(k).frequency = freqs[k - 1];
    other.record(k).bandwidth = k;
  }
  other.recordCount = 6;
  std::vector<std::pair<int, std::string>> reported;
  StandardReadHooks hooks;
  hooks.duplicateFound = [&](int n, const std::string& f) {
    reported.emplace_back(n, f);
  };
  int lastNumber = 0;
  hooks.recordRead = [&](int k) { lastNumber = k; };
  auto result = readBytes(encodeStandardFile(other), file,
                          StandardReadOptions{.checkDuplicates = true}, &hooks);
  EXPECT_EQ(result.duplicatesDropped, 2);
  EXPECT_EQ(lastNumber, 6);
  ASSERT_EQ(file.recordCount, 7);
  EXPECT_EQ(file.record(4).frequency, "0101.00000");
  EXPECT_EQ(file.record(4).bandwidth, 1);
  EXPECT_EQ(file.record(5).frequency, "");
  EXPECT_EQ(file.record(5).bandwidth, 3);
  EXPECT_EQ(file.record(6).bandwidth, 4);
  EXPECT_EQ(file.record(7).frequency, "0103.00000");
  EXPECT_EQ(file.record(7).bandwidth, 5);
  EXPECT_EQ(file.record(8), FrequencyRecord{});
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], std::make_pair(3, std::string("0102.00000")));
  EXPECT_EQ(reported[1], std::make_pair(7, std::string("0103.00000")));
}

TEST(StandardFormatTest, MergedPriorityChannelFollowsItsRecord) {
  FrequencyFile file;
  readBytes(generatedFile(2, 100), file);
  file.priorityRecord = 0;
  readBytes(generatedFile(2, 200), file);  // its priority is its record 1
  EXPECT_EQ(file.priorityRecord, 3);
  readBytes(generatedFile(2, 300), file);  // ours is kept
  EXPECT_EQ(file.priorityRecord, 3);
}

TEST(StandardFormatTest, AnEarlyEndKeepsCompleteRecordsOnly) {
  const std::string whole = fixture("canonical.frq");
  // Cut inside record 3's values.
  const std::string cut = whole.substr(0, whole.find("40m LSB"));
  for (bool checking : {false, true}) {
    FrequencyFile file;
    auto result =
        readBytes(cut, file, StandardReadOptions{.checkDuplicates = checking});
    EXPECT_TRUE(result.endedEarly);
    EXPECT_FALSE(result.offerTallies);
    EXPECT_EQ(file.recordCount, 2);
    EXPECT_EQ(file.record(3), FrequencyRecord{});
    EXPECT_EQ(file.formatVersion, 0);
  }
  // Cut inside the bandwidth groups: the records and the trailer stay.
  FrequencyFile file;
  auto result = readBytes(whole.substr(0, whole.size() - 10), file);
  EXPECT_TRUE(result.endedEarly);
  EXPECT_EQ(file.recordCount, 3);
  EXPECT_EQ(file.duplexOffset, ".600");
  EXPECT_EQ(file.record(1).bandwidth, 2);
}

TEST(StandardFormatTest, ACountOfZeroStillReadsTheTrailerAndOffersTallies) {
  FrequencyFile empty;
  empty.priorityRecord = 0;
  empty.duplexOffset = ".330";
  FrequencyFile file;
  auto result = readBytes(encodeStandardFile(empty), file);
  EXPECT_EQ(file.recordCount, 0);
  EXPECT_TRUE(result.offerTallies);
  EXPECT_EQ(file.duplexOffset, ".330");
}

TEST(StandardFormatTest, ValuesAreReadLeniently) {
  // Count with junk after it, a mode that is no number, a selection flag
  // with trailing junk, an over-long stamp, CR ends and CR LF ends.
  std::string bytes =
      " 1 junk\r\n0146.52000\rFM\rdesc\r 1x\r\r0123456789ABCDEF\r\n.005\r"
      " 1 \r-2\r";
  FrequencyFile file;
  readBytes(bytes, file);
  ASSERT_EQ(file.recordCount, 1);
  EXPECT_EQ(file.record(1).mode, 0);
  EXPECT_EQ(file.record(1).selected, 1);
  EXPECT_EQ(file.record(1).comment, "");
  EXPECT_EQ(file.record(1).stamp, "0123456789AB");
  EXPECT_EQ(file.record(1).increment, ".005");
  EXPECT_EQ(file.record(1).attenuator, 1);
  EXPECT_EQ(file.record(1).agc, -2);
}

TEST(StandardFormatTest, ACtrlZAfterTheLastValueEndsTheFile) {
  // An old layout file without its bandwidth groups, closed by a DOS
  // editor: the Ctrl-Z is the end of the file, not a value.
  FrequencyFile f;
  f.recordCount = 1;
  f.record(1).frequency = "0146.52000";
  f.formatVersion = 1;
  std::string bytes = encodeStandardFile(f);
  bytes = bytes.substr(0, bytes.size() - 9) + "\x1a";
  FrequencyFile file;
  file.formatVersion = 1;
  auto result = readBytes(bytes, file);
  EXPECT_EQ(file.recordCount, 1);
  EXPECT_TRUE(result.endedEarly);
}

TEST(StandardFormatTest, OverLongLinesAreCutAndTheValuesAfterThemStayInStep) {
  std::string bytes = " 1 \r\n0146.52000\r 22 \r" + std::string(10000, 'D') +
                      "\r 1 \r\r\r.005\r 0 \r 1 \r";
  FrequencyFile file;
  readBytes(bytes, file);
  ASSERT_EQ(file.recordCount, 1);
  EXPECT_EQ(file.record(1).description, std::string(255, 'D'));
  EXPECT_EQ(file.record(1).selected, 1);
  EXPECT_EQ(file.record(1).agc, 1);
}

TEST(StandardFormatTest, HostileCountsAndContentLoadWhatIsThere) {
  struct Case {
    const char* name;
    std::string bytes;
    int records;
  };
  // The three records of the fixture, its trailer and groups: a count that
  // claims more reads the 20 values after the records as two more records.
  std::string body = fixture("canonical.frq");
  body = body.substr(body.find("\r\n") + 2);
  const Case cases[] = {
      {"empty", "", 0},
      {"negative count", "-5 \r\n" + body, 0},
      {"huge count", " 1E+30 \r\n" + body, 5},
      {"count beyond int", " 99999999999 \r\n" + body, 5},
      {"binary", std::string("\x00\xff\x80\r\n\x01\x02", 7), 0},
      {"count only", " 2 ", 0},
      // A Ctrl-Z where the first value begins ends the file for good: the
      // values after it are not read as a record's later fields.
      {"ctrl-z then values", std::string("2\r\x1a\n\n\n\n\nm"), 0},
  };
  for (const Case& c : cases) {
    FrequencyFile file;
    readBytes(c.bytes, file);
    EXPECT_EQ(file.recordCount, c.records) << c.name;
    if (c.records == 5) {
      EXPECT_EQ(file.record(3).description, "40m LSB \xe9") << c.name;
    }
  }
}

TEST(StandardFormatTest, APriorityOutsideTheRecordsIsKeptButNotUsed) {
  for (int priority : {9, -1, 4, 99999999}) {
    FrequencyFile f;
    f.recordCount = 3;
    f.priorityRecord = priority;
    const std::string bytes = encodeStandardFile(f);
    FrequencyFile file;
    readBytes(bytes, file);
    EXPECT_EQ(file.priorityRecord, priority);
    EXPECT_EQ(priorityChannel(file), 0) << priority;
    EXPECT_EQ(encodeStandardFile(file), bytes) << priority;
  }
  // Merged into a file whose own priority names nothing, the merged
  // file's priority channel is taken, where its record now lies.
  FrequencyFile memory;
  memory.recordCount = 2;
  memory.priorityRecord = 9;
  memory.record(1).frequency = "0001.00000";
  memory.record(2).frequency = "0002.00000";
  readBytes(generatedFile(3, 100), memory);
  EXPECT_EQ(memory.priorityRecord, 3);
  EXPECT_EQ(priorityChannel(memory), 3);
}

TEST(StandardFormatTest, ALineFeedInsideATextIsPartOfTheValue) {
  const std::string bytes = fixture("line_feeds.frq");
  FrequencyFile file;
  auto result = readBytes(bytes, file);
  EXPECT_FALSE(result.endedEarly);
  ASSERT_EQ(file.recordCount, 2);
  EXPECT_EQ(file.record(1).description, "two\nlines");
  EXPECT_EQ(file.record(1).comment, "line1\nline2");
  EXPECT_EQ(file.record(1).stamp, "06-14 17:42");
  EXPECT_EQ(file.record(1).increment, ".005");
  EXPECT_EQ(file.record(1).bandwidth, 2);
  EXPECT_EQ(file.record(2).mode, 16);
  EXPECT_EQ(file.record(2).comment, "ends in\n");
  EXPECT_EQ(file.record(2).stamp, "");
  EXPECT_EQ(file.priorityRecord, 1);
  EXPECT_EQ(file.duplexOffset, ".600");
  EXPECT_EQ(encodeStandardFile(file), bytes);
}

TEST(StandardFormatTest, AFileWithoutCarriageReturnsReadsByItsLineFeeds) {
  // The canonical file after an editor on another system: the same values,
  // saved back in the program's own form.
  FrequencyFile file;
  auto result = readBytes(fixture("unix_lines.frq"), file);
  EXPECT_FALSE(result.endedEarly);
  ASSERT_EQ(file.recordCount, 3);
  EXPECT_EQ(file.record(1).comment,
            "National simplex calling frequency, always busy on weekends");
  EXPECT_EQ(file.record(3).bandwidth, 5);
  EXPECT_EQ(file.priorityRecord, 2);
  EXPECT_EQ(encodeStandardFile(file), fixture("canonical.frq"));
}

TEST(StandardFormatTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  testing::ScratchFolder dir;
  const auto path = dir / "KEEP.FRQ";
  const std::string old = fixture("canonical.frq");
  testing::writeBytes(path, old);
  FrequencyFile big;
  std::istringstream in(generatedFile(400, 100));
  readStandardFile(in, big, {});
  int code = 0;
  {
    testing::FileSizeLimit limit(1000);
    try {
      saveStandardFile(path, big);
    } catch (const ProgramError& e) {
      code = e.code();
    }
  }
  EXPECT_NE(code, 0);
  EXPECT_EQ(testing::readBytes(path), old);
  EXPECT_EQ(testing::entriesIn(dir.path()), 1);
  // A folder that does not exist is an error, not a silent success.
  EXPECT_THROW(saveStandardFile(dir / "missing" / "X.FRQ", big), ProgramError);
  // A folder standing where the file should go is left alone.
  std::filesystem::create_directory(dir / "DIR.FRQ");
  EXPECT_THROW(saveStandardFile(dir / "DIR.FRQ", big), ProgramError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "DIR.FRQ"));
  // And a save that works replaces the file.
  saveStandardFile(path, big);
  EXPECT_EQ(testing::readBytes(path), encodeStandardFile(big));
}

}  // namespace
}  // namespace tb
