/*
 * These tests run hit logging and its mode window against a MenuRig, which supplies a fake clock,
 * scripted keys and a scratch folder. A test picks a logging mode, queues the answers, calls
 * logHit or chooseLogMode, and then checks the returned record number, the file in memory and the
 * text on screen. Keys must be queued before the call, because the prompts read them while it
 * runs. The LogContext refers to the rig's log state, settings and files, so changes made to them
 * after logContext() still count.
 */
#include "scan/hit_logging.h"

#include <gtest/gtest.h>

#include "files/random_store.h"
#include "scan/menus_test_support.h"
#include "shell/format.h"

namespace tb {
namespace {

using testing::MenuRig;

// Each value set here differs from the HitChannel default, so a field that logHit fails to copy
// into a record shows up in a comparison. The index matters only where birdie flags are tested.
HitChannel channel(const std::string& frequency, int index = 1) {
  HitChannel ch;
  ch.frequencyText = frequency;
  ch.mode = 22;
  ch.attenuator = 1;
  ch.bandwidth = 2;
  ch.agc = 1;
  ch.incrementText = ".005";
  ch.signalLevel = 9;
  ch.channelIndex = index;
  return ch;
}

// The clock starts at 12:00, so going back 2 h 19 min gives 09:41, and going on 1 h 5 min gives "
// 1:05PM", with a blank in place of the leading zero. With the UTC display on, 21:15 plus the
// offset of 5 hours reads 02:15, and "ES" from the zone label replaces AM/PM.
TEST(StampText, FollowsTheClockLineAndTheDate) {
  struct Case {
    double fromNoon;  // the fake clock starts at 12:00 UTC on 06-15
    int utcDisplay;
    int utcOffset;
    const char* zone;
    double correction;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, 0, "STD", 0, "12:00AM06-15"},
      {-(2 * 3600 + 19 * 60), 0, 0, "STD", 0, "09:41AM06-15"},
      {3600 + 5 * 60, 0, 0, "STD", 0, " 1:05PM06-15"},
      {9 * 3600 + 15 * 60, 1, 5, "EST", 0, "02:15ES06-15"},
      // The program's own clock correction counts, not the system time.
      {0, 0, 0, "STD", 12 * 3600 + 60, "00:01AM06-16"},
  };
  for (const Case& c : cases) {
    MenuRig r;
    r.rig.clock.advance(c.fromNoon);
    r.shell().clock.utcDisplay = c.utcDisplay;
    r.shell().clock.utcOffsetHours = c.utcOffset;
    r.shell().clock.zoneLabel = c.zone;
    r.shell().clock.correction = c.correction;
    EXPECT_EQ(stampText(r.shell()), c.expected);
  }
}

// Slots start at multiples of 6, so "CALL" takes columns 0 to 5 and "D023" starts at 6. A longer
// note is cut to 6 characters, and an empty one adds nothing. The result ends in one blank after
// its last text, unless all 72 characters are in use.
TEST(AddToneNote, FillsTheFirstFreeSlotOnce) {
  struct Case {
    const char* comment;
    const char* note;
    std::string expected;
  };
  const Case cases[] = {
      {"", "100.0", "100.0 "},
      {"CALL", "D023", "CALL  D023 "},
      {"CALL  D023", "D023", "CALL  D023 "},
      {"", "1234567", "123456 "},
      {"AB", "", "AB "},
      {"X     Y", "88.5", "X     Y     88.5 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addToneNote(c.comment, c.note), c.expected)
        << c.comment << "|" << c.note;
  }
  // No free slot: the comment keeps its 72 characters.
  EXPECT_EQ(addToneNote(std::string(72, 'C'), "67.0"), std::string(72, 'C'));
}

TEST(LogHit, AutoModeMakesANewRecordWithoutQuestions) {
  MenuRig r;
  r.log.logMode = logmode::kAuto;
  setStampOption(r.settings, true);
  auto c = r.logContext();
  EXPECT_EQ(logHit(c, channel("146.52")), 1);
  const FrequencyRecord& rec = r.files.file.record(1);
  // The frequency is stored in a fixed form of four digits, a point and five decimals, whatever
  // form the channel's text had.
  EXPECT_EQ(rec.frequency, "0146.52000");
  EXPECT_EQ(rec.description, "");
  EXPECT_EQ(rec.selected, 1);
  EXPECT_EQ(rec.increment, ".005");
  EXPECT_EQ(rec.mode, 22);
  EXPECT_EQ(rec.attenuator, 1);
  EXPECT_EQ(rec.bandwidth, 2);
  EXPECT_EQ(rec.agc, 1);
  EXPECT_EQ(rec.stamp, "12:00AM06-15");
  EXPECT_TRUE(r.files.file.modified);
  // The message starts at column 25 and counts from 0, so record 1 is announced as # 0. The blanks
  // on both sides are part of the check.
  EXPECT_EQ(r.text(22, 2, 46),
            std::string(23, ' ') + " Logging Record  # 0 " + "  ");
  // No duplicate check: the same frequency again is a second record.
  EXPECT_EQ(logHit(c, channel("146.52")), 2);
  EXPECT_EQ(r.files.file.recordCount, 2);
}

// A hit is dropped only when the lockout setting is on and the channel's own flag is set: with
// flag 5 set, channel 5 is refused while channel 6 logs.
TEST(LogHit, OffAndBirdieLockoutLogNothing) {
  MenuRig r;
  auto c = r.logContext();
  EXPECT_EQ(logHit(c, channel("146.52")), std::nullopt);
  EXPECT_FALSE(r.files.file.modified);

  r.log.logMode = logmode::kAuto;
  r.settings.entries[29] = "1";
  r.spectrum.birdieFlags[5] = 1;
  EXPECT_EQ(logHit(c, channel("146.52", 5)), std::nullopt);
  EXPECT_EQ(r.files.file.recordCount, 0);
  EXPECT_EQ(logHit(c, channel("146.52", 6)), 1);
  // Lockout off: a flagged channel logs.
  r.settings.entries[29] = "0";
  EXPECT_EQ(logHit(c, channel("146.52", 5)), 2);
}

// The match works on the normalized frequency, so "146.520" finds the stored "0146.52000". The
// record is deselected first to prove that the refresh selects it again.
TEST(LogHit, AutoDuplicateModeRefreshesTheRecordItFinds) {
  MenuRig r;
  r.log.logMode = logmode::kAutoDupeFrequency;
  setStampOption(r.settings, true);
  r.addRecord("0162.40000", "NOAA WX1");
  int dup = r.addRecord("0146.52000", "CALLING");
  r.files.file.record(dup).selected = 0;
  r.files.file.tallyTable[dup][kHitCountRow] = 1;
  int counted = 0;
  auto c = r.logContext();
  c.countHit = [&](int rec) { counted = rec; };

  EXPECT_EQ(logHit(c, channel("146.520")), dup);
  EXPECT_EQ(r.files.file.recordCount, 2);
  EXPECT_EQ(r.files.file.record(dup).selected, 1);
  EXPECT_EQ(r.files.file.record(dup).stamp, "12:00AM06-15");
  // The table holds 1 hit, and the message says 2 because it includes the present one, which the
  // caller has yet to count. Record 2 is shown as # 1.
  EXPECT_EQ(r.text(22, 4, 40), "Duplicate Found at # 1  2 HITS-\"CALLING\"");
  EXPECT_EQ(counted, 0) << "the engine counts a scanned hit";

  // By hand ("M") the log counts the duplicate itself.
  EXPECT_EQ(logHit(c, channel("146.52"), true), dup);
  EXPECT_EQ(counted, dup);

  // A new frequency becomes a new record.
  EXPECT_EQ(logHit(c, channel("156.8")), 3);
  EXPECT_EQ(r.files.file.record(3).frequency, "0156.80000");
}

// The message goes up at time 0. At 1.5 seconds it must still stand; at 2.5 seconds the limit of 2
// has passed and the row is blanked.
TEST(LogHit, DuplicateMessageComesDownAfterTwoSeconds) {
  MenuRig r;
  r.log.logMode = logmode::kAutoDupeFrequency;
  r.addRecord("0146.52000", "CALLING");
  auto c = r.logContext();
  logHit(c, channel("146.52"));
  r.rig.clock.advance(1.5);
  clearLogMessageIfDue(r.shell(), r.log);
  EXPECT_EQ(r.text(22, 4, 9), "Duplicate");
  r.rig.clock.advance(1.0);
  clearLogMessageIfDue(r.shell(), r.log);
  EXPECT_EQ(r.text(22, 4, 75), std::string(75, ' '));
}

// The keys answer three prompts in turn: a description ended by Enter, a bare Enter for the
// comment, and a single "y" for the stamp, which needs no Enter. Descriptions are stored in
// capitals, while comments keep their case.
TEST(LogHit, ManualModeAsksDescriptionCommentsAndStamp) {
  MenuRig r;
  r.log.logMode = logmode::kManual;
  r.addRecord("0121.50000", "GUARD");
  r.files.file.record(1).comment = "air";
  auto c = r.logContext();
  // Stamping is off, so the stamp prompt offers "N"; "Y" stamps this record
  // and switches stamping on for later logs.
  r.rig.console.type("marine 16\r\ry");
  EXPECT_EQ(logHit(c, channel("156.8")), 2);
  const FrequencyRecord& rec = r.files.file.record(2);
  EXPECT_EQ(rec.description, "MARINE 16");
  EXPECT_EQ(rec.comment, "air") << "Enter keeps the previous comment";
  EXPECT_EQ(rec.stamp, "12:00AM06-15");
  EXPECT_TRUE(stampOptionOn(r.settings));

  // "N" at the stamp prompt leaves the record unstamped and stamping off.
  r.rig.console.type("\rx\rn");
  EXPECT_EQ(logHit(c, channel("156.85")), 3);
  EXPECT_EQ(r.files.file.record(3).description, "MARINE 16");
  EXPECT_EQ(r.files.file.record(3).comment, "x");
  EXPECT_EQ(r.files.file.record(3).stamp, "");
  EXPECT_FALSE(stampOptionOn(r.settings));
}

// The record is in place before the first prompt, so Esc has something to undo. A range scan takes
// it back, leaving a count of 1 and an empty slot 2; a record scan keeps it. Both return nullopt,
// so the result alone does not tell whether a record was added.
TEST(LogHit, EscAtAPromptWithdrawsTheRecordOnlyInARangeScan) {
  struct Case {
    bool rangeScan;
    const char* keys;
    int countAfter;
  };
  const Case cases[] = {
      {true, "\x1b", 1},            // description
      {true, "abc\r\x1b", 1},       // comments
      {true, "abc\rdef\r\x1b", 1},  // stamp
      {false, "\x1b", 2},          {false, "abc\r\x1b", 2},
  };
  for (const Case& k : cases) {
    MenuRig r;
    r.log.logMode = logmode::kManual;
    r.addRecord("0121.50000", "GUARD");
    auto c = r.logContext(k.rangeScan);
    r.rig.console.type(k.keys);
    EXPECT_EQ(logHit(c, channel("156.8")), std::nullopt) << k.keys;
    EXPECT_EQ(r.files.file.recordCount, k.countAfter) << k.keys;
    EXPECT_EQ(r.files.file.record(2).frequency, k.rangeScan ? "" : "0156.80000")
        << k.keys;
    EXPECT_EQ(r.files.file.record(1).description, "GUARD");
  }
}

// The typed text is compared in capitals and may match part of a description: "wea" becomes "WEA"
// and is found inside "NOAA WEATHER 1". The key after Enter then answers the duplicate question.
TEST(LogHit, DescriptionDuplicateModeAsksWhenTheTextIsKnown) {
  MenuRig r;
  r.log.logMode = logmode::kManualDupeDescription;
  r.addRecord("0162.40000", "NOAA WEATHER 1");
  auto c = r.logContext();
  r.rig.console.type("wea\rn");
  EXPECT_EQ(logHit(c, channel("162.55")), std::nullopt);
  EXPECT_EQ(r.files.file.recordCount, 1);
  // The last field edited is still the description, which shows that "n" ended the log before the
  // comment was asked for.
  EXPECT_EQ(r.shell().field.prompt, "Call/Descrip.");

  r.rig.console.type("wea\ry\rn");
  EXPECT_EQ(logHit(c, channel("162.55")), 2);
  EXPECT_EQ(r.files.file.record(2).description, "WEA");

  // A description nobody has is not questioned.
  r.rig.console.type("ship\r\rn");
  EXPECT_EQ(logHit(c, channel("156.8")), 3);
}

TEST(LogHit, FrequencyDuplicateModeConfirmsIntoTheDuplicate) {
  MenuRig r;
  r.log.logMode = logmode::kManualDupeFrequency;
  r.addRecord("0162.40000", "NOAA WX1");
  r.addRecord("0146.52000", "CALLING");
  // A full copy is kept so that a refusal can be shown to change neither the duplicate nor slot 3,
  // where a new record would have gone.
  const FrequencyFile before = r.files.file;
  auto c = r.logContext();
  r.rig.console.type("n");
  EXPECT_EQ(logHit(c, channel("146.52")), std::nullopt);
  EXPECT_EQ(r.files.file.recordCount, 2);
  EXPECT_EQ(r.files.file.record(2), before.record(2));
  EXPECT_EQ(r.files.file.record(3), before.record(3));

  // "Y": the duplicate takes the new texts; no record is added.
  r.rig.console.type("y\rsimplex\ry");
  EXPECT_EQ(logHit(c, channel("146.52")), 2);
  EXPECT_EQ(r.files.file.recordCount, 2);
  EXPECT_EQ(r.files.file.record(2).description, "CALLING")
      << "Enter keeps the record's own description";
  EXPECT_EQ(r.files.file.record(2).comment, "simplex");
  EXPECT_EQ(r.files.file.record(3).frequency, "");
}

// The records hold 101, 102 and so on, so the last one is 500 with a capacity of 400; the 500
// searched for below depends on that capacity. A full file makes plain auto mode return nullopt,
// while the duplicate-checking mode returns the work slot and leaves the stored records alone.
TEST(LogHit, FullFileKeepsItsLastRecord) {
  MenuRig r;
  for (int i = 1; i <= kRecordCapacity; ++i) {
    r.addRecord(formatFrequency(std::to_string(100 + i)), "R");
  }
  auto c = r.logContext();
  r.log.logMode = logmode::kAuto;
  EXPECT_EQ(logHit(c, channel("99")), std::nullopt);
  EXPECT_EQ(r.files.file.recordCount, kRecordCapacity);

  r.log.logMode = logmode::kAutoDupeFrequency;
  // The last record is found as a duplicate and the count stays.
  EXPECT_EQ(logHit(c, channel("500")), kRecordCapacity);
  EXPECT_EQ(r.files.file.recordCount, kRecordCapacity);
  EXPECT_EQ(r.files.file.record(kRecordCapacity).frequency, "0500.00000");
  // A new frequency lands in the work slot only.
  EXPECT_EQ(logHit(c, channel("99")), FrequencyFile::scratchIndex);
  EXPECT_EQ(r.files.file.recordCount, kRecordCapacity);
  EXPECT_EQ(r.files.file.scratchSlot().frequency, "0099.00000");
}

// The digit takes effect at once, and mode 6 then reads a store name up to Enter. A key that is no
// mode closes the window with the old mode kept. The mode changes only after a store has been
// opened, so a refused or abandoned name must leave both the mode and the file format as they
// were.
TEST(LogMode, WindowPicksAModeAndRandomLoggingOpensAStore) {
  MenuRig r;
  auto c = r.logContext();
  r.rig.console.type("3");
  EXPECT_TRUE(chooseLogMode(c));
  EXPECT_EQ(r.log.logMode, 3);
  EXPECT_EQ(logLabel(r.log.logMode), "<L>=Auto DUPE FRQchk");
  r.rig.console.type("x");
  EXPECT_FALSE(chooseLogMode(c));
  EXPECT_EQ(r.log.logMode, 3);
  EXPECT_TRUE(r.shell().windows.empty());

  // A name that would leave the data folder is refused; Esc at the name
  // keeps the mode in force, since mode 6 without a store has nowhere to
  // log.
  r.rig.console.type("6../x\r ");
  EXPECT_FALSE(chooseLogMode(c));
  EXPECT_EQ(r.log.logMode, 3);
  r.rig.console.type("6\x1b");
  EXPECT_FALSE(chooseLogMode(c));
  EXPECT_EQ(r.log.logMode, 3);
  EXPECT_EQ(r.files.file.fileFormat, FileFormat::kStandard);

  // The extension is dropped from the typed name, leaving the stem "hits". Choosing this mode also
  // switches stamping on.
  r.rig.console.type("6hits.scn\r");
  EXPECT_TRUE(chooseLogMode(c));
  EXPECT_EQ(r.log.logMode, logmode::kRandomFile);
  EXPECT_EQ(r.log.randomLogName, "hits");
  EXPECT_EQ(r.files.file.fileStem, "hits");
  EXPECT_EQ(r.files.file.fileFormat, FileFormat::kRandom);
  EXPECT_TRUE(stampOptionOn(r.settings));

  EXPECT_EQ(logHit(c, channel("146.52")), FrequencyFile::scratchIndex);
  EXPECT_EQ(r.text(22, 25, 21), " Logging Record  # 1 ");
  EXPECT_EQ(logHit(c, channel("156.8")), FrequencyFile::scratchIndex);
  EXPECT_EQ(r.files.file.recordCount, 0) << "the file in memory is untouched";
  // The store is opened afresh from disk, so the check covers what was written and not what is in
  // memory. It is found as "HITS" although it was named in small letters, and its fields are
  // trimmed because they come back padded.
  RandomStore store;
  nameRandomStore(store, r.dir, "", "HITS");
  ASSERT_TRUE(openRandomStore(store));
  EXPECT_EQ(store.recordCount, 2);
  ASSERT_TRUE(readRandomRecord(store, r.files.file, 2));
  EXPECT_EQ(trimRight(r.files.file.scratchSlot().frequency), "0156.80000");
  // The store's stamp field holds ten characters.
  EXPECT_EQ(trimRight(r.files.file.scratchSlot().stamp), "12:00AM06-");
}

TEST(LogMode, WindowListsTheModes) {
  MenuRig r;
  auto c = r.logContext();
  // The scan screen's clock sits on row 2 under the window's right half.
  r.shell().clock.clockRow = 1;
  r.shell().clock.clockColumnOffset = 15;
  // With no key queued, the wait for one throws before the window is closed, which leaves its text
  // on screen for the checks below.
  EXPECT_ANY_THROW(chooseLogMode(c));  // no key: the window stays up
  EXPECT_EQ(r.text(2, 4, 26), "0- Logging to Diskfile OFF");
  EXPECT_EQ(r.text(2, 30, 29), std::string(29, ' '))
      << "the clock must not be drawn over the window";
  EXPECT_EQ(r.text(8, 4, 37), "6- Random File Logging-No Dupe Checks");
}

}  // namespace
}  // namespace tb
