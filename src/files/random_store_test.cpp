/*
 * Checks the RANDOM record store against files in a scratch folder: the bytes of index entries and
 * record images, reading with and without an index, rewriting, appending, and stores that are
 * missing or damaged. A test puts bytes on disk, names the store, opens it and then reads or
 * writes. Opening fills the counts in store_; a read leaves the record in the scratch slot of
 * file_ and its number in store_.lastRecord, which is where a rewrite goes, so the order of these
 * calls matters.
 */
#include "files/random_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "files/files_test_support.h"
#include "platform/program_error.h"

namespace tb {
namespace {

using testing::fixture;
using testing::readBytes;
using testing::writeBytes;

// GoogleTest builds a new object of this class for each test, so a change to the folder, the store
// or the scratch slot does not reach the next test.
class RandomStoreTest : public ::testing::Test {
 protected:
  // Puts the fixture pair (or the given bytes) into the scratch folder under
  // upper-case names and names the store as the program does, in lower case.
  void install(const std::string& scn, const std::optional<std::string>& ind) {
    // The name on disk is upper case while the stem below is lower case, so tests that install
    // files also depend on the matching without regard to case.
    writeBytes(dir_ / "SAMPLE.SCN", scn);
    // Without index bytes an index left by an earlier install stays in the folder; nothing here
    // deletes it.
    if (ind) {
      writeBytes(dir_ / "SAMPLE.IND", *ind);
    }
    nameRandomStore(store_, dir_.path(), "", "sample");
  }
  void installFixture() {
    install(fixture("sample.scn"), fixture("sample.ind"));
  }

  testing::ScratchFolder dir_;
  RandomStore store_;
  FrequencyFile file_;
};

TEST_F(RandomStoreTest, IndexEntriesAreLittleEndianSinglesAndAKey) {
  auto e = encodeIndexEntry(1, "KEY");
  // 1.0 as an IEEE single is 0x3F800000, so the lowest byte comes first: 00 00 80 3F. The key is
  // filled with blanks to 8 characters.
  const unsigned char expected[12] = {0x00, 0x00, 0x80, 0x3F, 'K', 'E',
                                      'Y',  ' ',  ' ',  ' ',  ' ', ' '};
  for (int i = 0; i < 12; ++i) {
    // The cast is needed because plain char may be signed, and 0x80 would then compare as -128.
    EXPECT_EQ(static_cast<unsigned char>(e[i]), expected[i]) << i;
  }
  IndexEntry d = decodeIndexEntry({e.data(), e.size()});
  EXPECT_EQ(d.recordNumber, 1.0);
  EXPECT_EQ(d.key, "KEY     ");
  // 10000 is 0x461C4000.
  auto big = encodeIndexEntry(10000, "ABCDEFGHIJ");
  // Stored low byte first, 0x461C4000 is 00 40 1C 46, which puts 1C at offset 2 and 46 at offset
  // 3.
  EXPECT_EQ(static_cast<unsigned char>(big[2]), 0x1C);
  EXPECT_EQ(static_cast<unsigned char>(big[3]), 0x46);
  EXPECT_EQ(decodeIndexEntry({big.data(), big.size()}).key, "ABCDEFGH");
  // A short entry reads as zero bytes.
  EXPECT_EQ(decodeIndexEntry("").recordNumber, 0.0);
}

TEST_F(RandomStoreTest, ImageLayoutPlacesEveryFieldAtItsBytes) {
  // The values are chosen to miss their widths: some are too long and must be cut, others too
  // short and must be filled.
  FrequencyRecord r;
  r.frequency = "146.52000";  // 9 characters
  r.description = "A description longer than 15";
  r.comment = std::string(80, 'c');
  r.mode = 123;
  r.bandwidth = 5;
  r.agc = 2;
  r.attenuator = -1;
  r.increment = ".0125";
  r.stamp = "06-14 17:42:0";
  r.selected = 1;
  const std::string image = encodeRandomImage(r);
  ASSERT_EQ(image.size(), 155u);
  EXPECT_EQ(image.substr(0, 10), "146.52000 ");
  EXPECT_EQ(image.substr(10, 15), "A description l");
  EXPECT_EQ(image.substr(25, 70), std::string(70, 'c'));
  // The number is cut from the right as text: 123 gives "12", not "23".
  EXPECT_EQ(image.substr(95, 2), "12");
  EXPECT_EQ(image.substr(97, 2), "5 ");
  EXPECT_EQ(image.substr(99, 2), "2 ");
  // The minus sign takes one of the two characters, so a negative number has room for one digit.
  EXPECT_EQ(image.substr(101, 2), "-1");
  EXPECT_EQ(image.substr(103, 10), ".0125     ");
  EXPECT_EQ(image.substr(113, 10), "06-14 17:4");
  EXPECT_EQ(image.substr(123, 2), "1 ");
  EXPECT_EQ(image.substr(125, 28), std::string(28, ' '));
  EXPECT_EQ(image.substr(153), "\r\n");

  FrequencyRecord back = decodeRandomImage(image);
  EXPECT_EQ(back.frequency, "146.52000 ");  // padded with one blank
  EXPECT_EQ(back.description, "A description l");
  EXPECT_EQ(back.mode, 12);  // a mode of 100 or more keeps two digits
  EXPECT_EQ(back.bandwidth, 5);
  EXPECT_EQ(back.attenuator, -1);
  EXPECT_EQ(back.increment, ".0125     ");
  EXPECT_EQ(back.selected, 1);
  // Cutting and filling happened in the first encoding, so a second round must give the same
  // bytes.
  EXPECT_EQ(encodeRandomImage(back), image);
}

TEST_F(RandomStoreTest, ShortOrBinaryImagesDecodeWithoutHarm) {
  FrequencyRecord r = decodeRandomImage("0146.5");
  EXPECT_EQ(r.frequency, "0146.5    ");
  EXPECT_EQ(r.mode, 0);
  // Bytes of 0xFF are not digits, so number fields read as 0, while texts keep their full width.
  std::string junk(155, '\xff');
  r = decodeRandomImage(junk);
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.description.size(), 15u);
}

TEST_F(RandomStoreTest, OpensTheFixtureAndReadsInIndexOrder) {
  installFixture();
  ASSERT_TRUE(openRandomStore(store_));
  EXPECT_TRUE(store_.available);
  EXPECT_TRUE(store_.indexInUse);
  EXPECT_EQ(store_.recordCount, 3);
  EXPECT_EQ(store_.recordLength, 155);
  const char* inListOrder[] = {"0162.55000", "0121.50000", "0146.52000"};
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(readRandomRecord(store_, file_, n));
    EXPECT_EQ(file_.scratchSlot().frequency, inListOrder[n - 1]);
    // The fixture index lists the records backwards: position 1 is .SCN record 3, position 3 is
    // record 1.
    EXPECT_EQ(store_.lastRecord, 4 - n);
  }
  // This refers to the slot itself, not a copy, and it now holds position 3. The reads that fail
  // further down empty it, so these checks must come first.
  const FrequencyRecord& r = file_.scratchSlot();
  EXPECT_EQ(r.description, "Calling FM     ");
  EXPECT_EQ(r.mode, 22);
  EXPECT_EQ(r.agc, 1);
  EXPECT_EQ(r.stamp, "06-14 1742");
  EXPECT_EQ(r.selected, 1);
  EXPECT_FALSE(readRandomRecord(store_, file_, 4));
  EXPECT_FALSE(readRandomRecord(store_, file_, 0));
}

TEST_F(RandomStoreTest, WithoutAnIndexRecordsAreReadInFileOrder) {
  // The case without an index has to run first, since install leaves an existing .IND in place.
  // The second case has an index of 2 bytes, just too short to be used.
  for (std::optional<std::string> ind :
       {std::optional<std::string>{}, std::optional<std::string>{"ab"}}) {
    install(fixture("sample.scn"), ind);
    ASSERT_TRUE(openRandomStore(store_));
    EXPECT_FALSE(store_.indexInUse);
    ASSERT_TRUE(readRandomRecord(store_, file_, 1));
    EXPECT_EQ(file_.scratchSlot().frequency, "0146.52000");
  }
}

TEST_F(RandomStoreTest, RewritingWhatWasReadLeavesTheStoreByteForByte) {
  installFixture();
  ASSERT_TRUE(openRandomStore(store_));
  for (int n = 1; n <= 3; ++n) {
    // Read and write must alternate: a rewrite goes to the record read last, so three reads
    // followed by three writes would all land on one record.
    ASSERT_TRUE(readRandomRecord(store_, file_, n));
    ASSERT_TRUE(writeRandomRecord(store_, file_.scratchSlot(), false));
  }
  EXPECT_EQ(readBytes(dir_ / "SAMPLE.SCN"), fixture("sample.scn"));
  EXPECT_EQ(readBytes(dir_ / "SAMPLE.IND"), fixture("sample.ind"));
}

TEST_F(RandomStoreTest, AnEditGoesBackToTheRecordItCameFrom) {
  installFixture();
  ASSERT_TRUE(openRandomStore(store_));
  ASSERT_TRUE(readRandomRecord(store_, file_, 1));  // .scn record 3
  file_.scratchSlot().description = "Weather";
  ASSERT_TRUE(writeRandomRecord(store_, file_.scratchSlot(), false));
  const std::string scn = readBytes(dir_ / "SAMPLE.SCN");
  // Record 3 starts at 2 * 155 = 310, so the bytes before it must be unchanged.
  EXPECT_EQ(scn.substr(0, 310), fixture("sample.scn").substr(0, 310));
  EXPECT_EQ(scn.substr(310 + 10, 15), "Weather        ");
  EXPECT_EQ(store_.recordCount, 3);
}

TEST_F(RandomStoreTest, AppendingWritesTheIndexEntryThenTheRecord) {
  installFixture();
  ASSERT_TRUE(openRandomStore(store_));
  FrequencyRecord r;
  r.frequency = "0440.00000";
  ASSERT_TRUE(writeRandomRecord(store_, r, true));
  EXPECT_EQ(store_.recordCount, 4);
  EXPECT_EQ(store_.listPosition, 4);
  const std::string ind = readBytes(dir_ / "SAMPLE.IND");
  ASSERT_EQ(ind.size(), 48u);
  // Three old entries take 3 * 12 = 36 bytes, so the new one starts at offset 36.
  IndexEntry e = decodeIndexEntry(ind.substr(36));
  EXPECT_EQ(e.recordNumber, 4.0);
  EXPECT_EQ(e.key, "        ");
  // Position 4 is reached through the new entry, which shows that index and data file agree.
  ASSERT_TRUE(readRandomRecord(store_, file_, 4));
  EXPECT_EQ(file_.scratchSlot().frequency, "0440.00000");
  EXPECT_EQ(readBytes(dir_ / "SAMPLE.SCN").size(), 4u * 155);
}

TEST_F(RandomStoreTest, AppendingToAStoreWithoutIndexCreatesNone) {
  install(fixture("sample.scn"), std::nullopt);
  ASSERT_TRUE(openRandomStore(store_));
  ASSERT_TRUE(writeRandomRecord(store_, FrequencyRecord{}, true));
  EXPECT_EQ(store_.recordCount, 4);
  // Both spellings are checked, as a file system that tells case apart could hold either one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SAMPLE.IND"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "sample.ind"));
}

TEST_F(RandomStoreTest, ARecordMustBeReadBeforeItCanBeWrittenBack) {
  installFixture();
  ASSERT_TRUE(openRandomStore(store_));
  EXPECT_FALSE(writeRandomRecord(store_, FrequencyRecord{}, false));
  EXPECT_EQ(readBytes(dir_ / "SAMPLE.SCN"), fixture("sample.scn"));
}

TEST_F(RandomStoreTest, ALengthNotAMultipleOf155CountsWholeRecordsOnly) {
  // 350 bytes hold two whole records and a rest of 40 bytes.
  const std::string scn = fixture("sample.scn").substr(0, 2 * 155 + 40);
  install(scn, std::nullopt);
  ASSERT_TRUE(openRandomStore(store_));
  EXPECT_EQ(store_.recordCount, 2);
  EXPECT_FALSE(readRandomRecord(store_, file_, 3));
  EXPECT_EQ(file_.scratchSlot(), FrequencyRecord{});
  // A new record takes the place of the broken tail.
  ASSERT_TRUE(writeRandomRecord(store_, FrequencyRecord{}, true));
  EXPECT_EQ(store_.recordCount, 3);
  EXPECT_EQ(readBytes(dir_ / "SAMPLE.SCN").size(), 3u * 155);
}

TEST_F(RandomStoreTest, IndexEntriesThatPointNowhereGiveNoRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::string ind;
  // With eight records, 2.0 is the one number here that names a record: 99 is too high, 0 and -1
  // are too low, and the other two are not finite.
  for (double number : {99.0, 0.0, -1.0, double(nan), double(inf), 2.0}) {
    auto e = encodeIndexEntry(number, "");
    ind.append(e.data(), e.size());
  }
  std::string scn;
  // Eight records keep positions 1 to 7 within the count, so a failed read is due to the index.
  for (int k = 0; k < 8; ++k) {
    scn += fixture("sample.scn").substr(0, 155);
  }
  install(scn, ind);
  ASSERT_TRUE(openRandomStore(store_));
  ASSERT_EQ(store_.recordCount, 8);
  for (int n = 1; n <= 5; ++n) {
    // Old text is planted so that a failed read which left the slot alone would be noticed.
    file_.scratchSlot().description = "stale";
    EXPECT_FALSE(readRandomRecord(store_, file_, n)) << n;
    EXPECT_EQ(file_.scratchSlot(), FrequencyRecord{}) << n;
  }
  EXPECT_TRUE(readRandomRecord(store_, file_, 6));
  // Positions past the index's last entry.
  EXPECT_FALSE(readRandomRecord(store_, file_, 7));
}

TEST_F(RandomStoreTest, AMissingStoreIsNotAvailable) {
  nameRandomStore(store_, dir_.path(), "", "NOPE");
  EXPECT_FALSE(testRandomStore(store_));
  EXPECT_FALSE(openRandomStore(store_));
  EXPECT_EQ(store_.recordCount, 0);
  EXPECT_FALSE(readRandomRecord(store_, file_, 1));
}

TEST_F(RandomStoreTest, APositionBeyondTheCountGoesBackToOne) {
  installFixture();
  store_.listPosition = 50;
  ASSERT_TRUE(openRandomStore(store_));
  EXPECT_EQ(store_.listPosition, 1);
}

TEST_F(RandomStoreTest, TheDataPathNamesAFolderInDosForm) {
  std::filesystem::create_directories(dir_ / "Data");
  writeBytes(dir_ / "Data" / "Sample.Scn", fixture("sample.scn"));
  // The folder text carries its own backslash because the stem is joined straight onto it. Folder
  // and file both differ in case from the names on disk.
  nameRandomStore(store_, dir_.path(), "DATA\\", "SAMPLE");
  ASSERT_TRUE(openRandomStore(store_));
  EXPECT_EQ(store_.recordCount, 3);
}

TEST_F(RandomStoreTest, AWriteThatCannotHappenIsReported) {
  nameRandomStore(store_, dir_.path(), "MISSING\\", "X");
  // Adding is used because a rewrite without an earlier read returns false before the disk
  // matters.
  EXPECT_THROW(writeRandomRecord(store_, FrequencyRecord{}, true),
               ProgramError);
}

TEST_F(RandomStoreTest, CurrentTuningReadsTheRecordFromDisk) {
  installFixture();
  ASSERT_TRUE(openRandomStore(store_));
  // Opening takes the store alone and cannot set the format in file_, so the test sets it.
  file_.fileFormat = FileFormat::kRandom;
  auto t = currentTuning(file_, store_, 1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->frequency, "0162.55000");
  EXPECT_EQ(t->mode, 26);
  EXPECT_EQ(t->agc, 2);
  EXPECT_EQ(file_.scratchSlot().description, "NOAA WX1       ");
  // Position 9 lies past the three records, so the result is empty and not the tuning read before.
  EXPECT_EQ(currentTuning(file_, store_, 9), std::nullopt);
}

}  // namespace
}  // namespace tb
