// Rows, sorting, searching, incremented files and printouts, checked on the
// record data without a screen.

#include <gtest/gtest.h>

#include "files/files_test_support.h"
#include "files/incremented_file.h"
#include "files/list_print.h"
#include "files/list_rows.h"
#include "files/record_search.h"
#include "files/record_sort.h"

namespace tb {
namespace {

// Builds a record with selected set to 1, unlike a default FrequencyRecord. Rows made from it
// therefore show ON, and tests about tagging have to clear the field first.
FrequencyRecord rec(std::string freq, std::string desc, int mode = 0,
                    std::string stamp = "", std::string comment = "") {
  FrequencyRecord r;
  r.frequency = std::move(freq);
  r.description = std::move(desc);
  r.mode = mode;
  r.stamp = std::move(stamp);
  r.comment = std::move(comment);
  r.selected = 1;
  return r;
}

// Kind 24 has no AGC columns, so it shows the timestamp even with toggle 0. Kind 8 has them and
// shows the timestamp only with toggle 1.
TEST(ListRowsTest, HeaderLinesFollowTheRadioKindAndTheColumnToggle) {
  const std::string plain =
      "  Description      Frequency    Mode Incr    Timestamp  # Hits   Selct";
  EXPECT_EQ(listHeaderLine1({24, 0, true}), plain);
  EXPECT_EQ(listHeaderLine1({8, 1, true}), plain);
  EXPECT_EQ(listHeaderLine1({8, 0, true}),
            "  Description      Frequency    Mode Incr     AGC BDWTH # Hits   "
            "Selct");
  EXPECT_EQ(listHeaderLine2(),
            "                      Mhz             MHZ                Sig.Strg "
            "Scan");
}

TEST(ListRowsTest, RowColumnsTable) {
  // Chosen to show the conversions: mode 26 prints as FM, .0125 as 00.01250, and the 15-letter
  // description gives up its last letter to the star, which the blank record further down, without
  // a comment, does not show.
  FrequencyRecord r =
      rec("0146.52000", "REPEATER OUTPUT", 26, "12:30 01/02", "has a note");
  r.increment = ".0125";
  r.agc = 1;
  r.bandwidth = 2;
  struct Case {
    int kind, toggle;
    bool standard, priority;
    int hits, signal;
    const char* row;
  } cases[] = {
      {24, 0, true, false, 0, 0,
       "   41.REPEATER OUTPU*0146.52000 FM   00.01250 12:30 01/02          "
       "ON "},
      {24, 0, true, true, 123, 9,
       "   41.REPEATER OUTPU*0146.52000 FM   00.01250 12:30 01/02   12 9   "
       "PRI"},
      {8, 0, true, false, 0, 0,
       "   41.REPEATER OUTPU*0146.52000 FM   00.01250 FAST  INT            "
       "ON "},
      {9, 0, false, true, 5, 5,
       "   41.REPEATER OUTPU*0146.52000 FM   00.01250 Fast  =1.8           "
       "ON "},
      {8, 1, true, false, 0, 0,
       "   41.REPEATER OUTPU*0146.52000 FM   00.01250 12:30 01/02          "
       "ON "},
  };
  // Hits of 123 keep only the 12 in their narrow column, and zero tallies leave it blank. With
  // standard false, as in the kind 9 case, tallies of 5 and the priority flag leave no trace and
  // the row ends in ON.
  for (const Case& c : cases) {
    std::string row = buildListRow(r, 41, {c.kind, c.toggle, c.standard},
                                   c.hits, c.signal, c.priority);
    EXPECT_EQ(row.size(), 70u);
    EXPECT_EQ(row, c.row) << c.kind << "/" << c.toggle;
  }
}

TEST(ListRowsTest, AgcAndBandwidthTexts) {
  // One value is passed as both the AGC and the bandwidth setting. Kind 9 has texts of its own,
  // and values past the end of a table take the last text: 99 gives the same AUX as 4 for kind 8.
  struct Case {
    int kind, value;
    const char* agc;
    const char* bandwidth;
  } cases[] = {
      {7, 0, "SLOW", "D=WID"}, {8, 2, "OFF ", " INT"},  {8, 4, "OFF ", " AUX"},
      {9, 0, "Slow", "D=6.0"}, {9, 2, "OFF ", " =1.8"}, {9, 5, "OFF ", " =6.0"},
      {8, 99, "OFF ", " AUX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agcText(c.kind, c.value), c.agc) << c.kind << " " << c.value;
    EXPECT_EQ(bandwidthText(c.kind, c.value), c.bandwidth)
        << c.kind << " " << c.value;
  }
}

TEST(ListRowsTest, BlankRecordAndPresetRow) {
  // The number takes 6 characters and OFF takes 3, so 61 blanks make up the row width of 70.
  // Frequency and increment stay blank instead of showing zeros.
  EXPECT_EQ(buildListRow(FrequencyRecord{}, 0, {24, 0, true}, 0, 0, false),
            "    0." + std::string(61, ' ') + "OFF");
  // The limits are brought to the ten-character form, 118 becoming 0118.00000, while the increment
  // is shown as given.
  PresetBand band{"AIR BAND", "118", "136.975", ".025", 27};
  std::string row = buildPresetRow(band, 3);
  EXPECT_EQ(row.size(), 60u);
  EXPECT_EQ(row,
            "   3.AIR BAND          0118.00000  0136.97500  AM   .025    ");
}

// Five records with ties on every key; the description's last word names
// the record so that the order can be read back.
FrequencyFile tiedFile() {
  FrequencyFile f;
  f.slots[1] = rec("1296.00000", "bravo 1", 27, "10:00", "zulu");
  f.slots[2] = rec("0099.00000", "Alpha 2", 26, "09:00", "alpha");
  f.slots[3] = rec("0146.52000", "alpha 3", 27, "10:00", "Alpha");
  f.slots[4] = rec("0099.00000", "BRAVO 4", 16, "08:00", "mike");
  f.slots[5] = rec("0146.52000", "charlie 5", 26, "09:00", "zulu");
  f.recordCount = 5;
  // Element 0 is a filler so that the index equals the record number, as in slots, which are used
  // from 1.
  int hits[] = {0, 3, 12, 3, 0, 7};
  int signal[] = {0, 9, 2, 9, 4, 2};
  for (int k = 1; k <= 5; ++k) {
    f.tallyTable[k][kHitCountRow] = static_cast<uint8_t>(hits[k]);
    f.tallyTable[k][kLastSignalRow] = static_cast<uint8_t>(signal[k]);
    // Holds the record's own number as a marker, so a test can tell whose tallies ended up in a
    // row after a sort.
    f.tallyTable[k][1] = static_cast<uint8_t>(k);  // first hit level
  }
  f.priorityRecord = 3;
  return f;
}

// Joins the last character of each description, so a file in its first order gives "12345".
std::string orderOf(const FrequencyFile& f) {
  std::string s;
  for (int k = 1; k <= f.recordCount; ++k) {
    s += f.slots[k].description.back();
  }
  return s;
}

// Ties keep the file order in both directions, so descending is not ascending read backwards. By
// frequency, records 2 and 4 share 0099 and 3 and 5 share 0146.52: ascending gives 24351 and
// descending 13524. Mode sorts by name and not by number, which puts 27 (AM) before 26 (FM).
TEST(RecordSortTest, EveryFieldBothDirectionsKeepsTiesInOrder) {
  struct Case {
    SortField field;
    const char* ascending;
    const char* descending;
  } cases[] = {
      {SortField::kDescription, "23145", "54132"},
      {SortField::kFrequency, "24351", "13524"},
      {SortField::kTimestamp, "42513", "13254"},
      {SortField::kComments, "23415", "15423"},
      {SortField::kHits, "41352", "25134"},
      {SortField::kSignal, "25413", "13425"},
      {SortField::kMode, "13254", "42513"},
  };
  for (const Case& c : cases) {
    for (bool descending : {false, true}) {
      // A fresh file for each run, because the order left by an earlier sort would change how ties
      // fall.
      FrequencyFile f = tiedFile();
      ASSERT_TRUE(sortRecords(f, c.field, descending));
      EXPECT_EQ(orderOf(f), descending ? c.descending : c.ascending)
          << static_cast<int>(c.field) << (descending ? " desc" : " asc");
      // Tallies and the priority mark travel with their records.
      for (int k = 1; k <= 5; ++k) {
        // The digit at the end of the description gives the record's place before the sort; its
        // marker and hit count must have moved along with it.
        int original = f.slots[k].description.back() - '0';
        EXPECT_EQ(f.tallyTable[k][1], original);
        EXPECT_EQ(f.tallyTable[k][kHitCountRow],
                  tiedFile().tallyTable[original][kHitCountRow]);
      }
      // The mark started on record 3, so wherever the sort puts it, it must still point at "alpha
      // 3".
      EXPECT_EQ(f.slots[f.priorityRecord].description, "alpha 3");
    }
  }
}

TEST(RecordSortTest, RandomStoreGetsANewIndexAndKeepsItsRecords) {
  testing::ScratchFolder dir;
  const char* names[] = {"delta", "Alpha", "charlie", "alpha", "Bravo"};
  std::string scn;
  for (int k = 0; k < 5; ++k) {
    scn += encodeRandomImage(rec("0100.00000", names[k]));
  }
  // The data file is written once for all cases, and the last check in the loop compares it byte
  // for byte: sorting a store may change the index only.
  testing::writeBytes(dir / "S.SCN", scn);
  struct Case {
    SortField field;
    bool descending;
    const char* order;
  } cases[] = {
      {SortField::kDescription, false, "24531"},
      {SortField::kDescription, true, "13524"},
      {SortField::kHits, false, "12345"},  // empty keys: the order stays
  };
  // The cases share one folder, so an index from the case before can already be there. The last
  // case expects 12345 right after a descending sort, which shows that the old index order does
  // not carry over.
  for (const Case& c : cases) {
    RandomStore store;
    FrequencyFile file;
    nameRandomStore(store, dir.path(), "", "S");
    sortRandomIndex(store, file, c.field, c.descending);
    EXPECT_TRUE(store.indexInUse);
    std::string order;
    for (int n = 1; n <= 5; ++n) {
      ASSERT_TRUE(readRandomRecord(store, file, n));
      // n is the list position; lastRecord tells which record of the data file the index led to.
      order += std::to_string(store.lastRecord);
    }
    EXPECT_EQ(order, c.order);
    std::string ind = testing::readBytes(store.indPath);
    // Five entries of 12 bytes: 4 for the record number and 8 for the key.
    ASSERT_EQ(ind.size(), 60u);
    if (c.field == SortField::kDescription) {
      // Keys are stored in upper case and padded to 8 characters, so the first entry is ALPHA or
      // DELTA with three blanks.
      EXPECT_EQ(decodeIndexEntry(ind.substr(0, 12)).key,
                c.descending ? "DELTA   " : "ALPHA   ");
    }
    EXPECT_EQ(testing::readBytes(dir / "S.SCN"), scn);
  }
}

// An empty file and a file with one record both return false, and the single record stays where it
// is.
TEST(RecordSortTest, NothingToSortBelowTwoRecords) {
  FrequencyFile f;
  EXPECT_FALSE(sortRecords(f, SortField::kFrequency, false));
  f.slots[1] = rec("0001.00000", "one");
  f.recordCount = 1;
  EXPECT_FALSE(sortRecords(f, SortField::kFrequency, true));
  EXPECT_EQ(f.slots[1].description, "one");
}

TEST(RecordSortTest, KeysAreFixedWidthSoTextOrderIsNumericOrder) {
  FrequencyRecord r = rec("99", "x", 33);
  // Compared as plain text, 99 would come after 146; with leading zeros, 0099.00000 comes before
  // 0146.52000. Hits and signal get three digits before the point for the same reason.
  EXPECT_EQ(sortKeyFor(r, SortField::kFrequency, 0, 0), "0099.00000");
  EXPECT_EQ(sortKeyFor(r, SortField::kHits, 5, 0), "005.00000");
  EXPECT_EQ(sortKeyFor(r, SortField::kSignal, 0, 16), "016.00000");
  EXPECT_EQ(sortKeyFor(r, SortField::kMode, 0, 0), "CW-NARROW");
  r.comment = "abcdefghijk";
  // Eleven letters are cut to eight and put in upper case, so comments that differ only after the
  // eighth character count as ties.
  EXPECT_EQ(sortKeyFor(r, SortField::kComments, 0, 0), "ABCDEFGH");
}

// The word is looked for literally and without regard to case: "*" is no wildcard and matches only
// a text that holds a star. Blanks in the word count too, so "TOWER   " fails where the comment
// follows the padded description differently than in a STANDARD file.
TEST(RecordSearchTest, DescriptionSearchTable) {
  struct Case {
    const char* description;
    const char* word;
    bool standard, random;
  } cases[] = {
      {"Tower East", "TOWER", true, true},
      {"Tower East", "east", true, true},
      {"Tower East", "WEST", false, false},
      {"no star", "*", false, false},
      {"Star *", "*", true, true},
      {"Tower", " TOWER", true, true},
      // The RANDOM text has the comment right after the description.
      {"Tower", "TOWER   ", true, false},
      {"Tower", "               ", true, false},
      {"Tower", "a note", false, true},  // the RANDOM text holds the comment
  };
  // Each record carries the comment "a note", so the same word can give different answers for the
  // two search texts.
  for (const Case& c : cases) {
    FrequencyRecord r = rec("0100.00000", c.description, 0, "", "a note");
    EXPECT_EQ(searchMatches(standardSearchText(r), c.word), c.standard)
        << c.description << "/" << c.word;
    EXPECT_EQ(searchMatches(randomSearchText(r), c.word), c.random)
        << c.description << "/" << c.word;
  }
}

// The time is compared with the start of the stamp, so 14:05 fits "14:05 12/01", and an empty time
// lets the record through.
TEST(RecordSearchTest, TimeFilterAndWildtagSelection) {
  FrequencyRecord r = rec("0100.00000", "x", 0, "14:05 12/01");
  EXPECT_TRUE(stampMatches(r, "14:05"));
  EXPECT_TRUE(stampMatches(r, ""));
  EXPECT_FALSE(stampMatches(r, "14:06"));
  FrequencyFile f;
  f.slots[1] = rec("0100.00000", "Tower");
  f.slots[2] = rec("0101.00000", "Ground");
  f.slots[3] = rec("0102.00000", "tower 2");
  f.recordCount = 3;
  for (int k = 1; k <= 3; ++k) {
    // rec() tags its records, so the tags are cleared here; otherwise the checks for 1 below would
    // pass without a search.
    f.slots[k].selected = 0;
  }
  EXPECT_EQ(wildtagStandard(f, "TOWER"), 2);
  EXPECT_EQ(f.slots[1].selected, 1);
  EXPECT_EQ(f.slots[2].selected, 0);
  EXPECT_EQ(f.slots[3].selected, 1);
  // A search that finds nothing returns 0 and tags no further record.
  EXPECT_EQ(wildtagStandard(f, "NOWHERE"), 0);
  EXPECT_EQ(f.slots[2].selected, 0);
}

// Frequencies are compared as numbers, so "3", "3.0" and "0003.00000" all find record 2. Zero and
// empty input find nothing, although record 1 has an empty frequency that would also count as
// zero.
TEST(RecordSearchTest, DuplicatesCompareFrequencyValues) {
  FrequencyFile f;
  f.slots[1] = rec("", "empty");
  f.slots[2] = rec("0003.00000", "three");
  f.slots[3] = rec("0146.52000", "two metres");
  f.recordCount = 3;
  struct Case {
    const char* frequency;
    int found;
  } cases[] = {{"3.0", 2},      {"0003.00000", 2}, {"3", 2}, {"146.52", 3},
               {"146.5201", 0}, {"0", 0},          {"", 0},  {"0000.0000", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(findDuplicate(f, c.frequency, 4), c.found) << c.frequency;
  }
  // The last argument is the record being checked. With 3, record 3 is not compared with itself,
  // so its own 146.52 is no duplicate.
  EXPECT_EQ(findDuplicate(f, "146.52", 3), 0);  // only earlier records count
}

// The text always has ten characters, four digits, a point and five decimals. Values are rounded,
// so 104.98749999999 gives 0104.98750; a fifth whole digit is dropped from the left, so
// 12345.678912 gives 2345.67891; negative values give zero.
TEST(IncrementedFileTest, FrequencyTextsNeverDriftOrUseExponents) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{100.0, "0100.00000"}, {1296.0, "1296.00000"},
               {0.1, "0000.10000"},   {104.98749999999, "0104.98750"},
               {1e-9, "0000.00000"},  {12345.678912, "2345.67891"},
               {-5, "0000.00000"},    {146.520000000001, "0146.52000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(incrementedFrequencyText(c.value), c.text) << c.value;
  }
  // For values far out of range only the form is checked: ten characters, with no sign and no
  // exponent.
  for (double huge : {1e25, 1e300, 123456789012.5}) {
    std::string text = incrementedFrequencyText(huge);
    EXPECT_EQ(text.size(), 10u) << huge;
    EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
  }
}

// A range runs until a step reaches or passes the top: 100 to 100.03 by .02 gives 100, 100.02 and
// 100.04. From 144 to 148 by .0125 there are 320 steps and so 321 records. Generation stops at
// record 400, whatever the top.
TEST(IncrementedFileTest, RangesTable) {
  struct Case {
    double lower, upper, step;
    int first, count;
    const char* lastText;
    const char* lastDescription;
  } cases[] = {
      {100, 100.03, .02, 1, 3, "0100.04000", "AIR-003"},
      {100, 100, .02, 1, 1, "0100.00000", "AIR-001"},
      {100, 200, .0125, 1, 400, "0104.98750", "AIR-400"},
      {118, 118.1, .025, 398, 400, "0118.05000", "AIR-400"},
      {1296, 1296.01, .01, 1, 2, "1296.01000", "AIR-002"},
      // A whole number of steps ends on the top itself, not a step past it.
      {144, 148, .0125, 1, 321, "0148.00000", "AIR-321"},
      {146, 147, .005, 1, 201, "0147.00000", "AIR-201"},
      {118, 137, .025, 1, 400, "0127.97500", "AIR-400"},
      {29.7, 29.7001, .0001, 1, 2, "0029.70010", "AIR-002"},
  };
  for (const Case& c : cases) {
    FrequencyFile f;
    // The numeric step and the increment text are separate: the records store ".0125" in each
    // case, whatever step was used to compute the frequencies.
    IncrementRun run{c.lower, c.upper, c.step, ".0125", "AIR", 26, c.first};
    int last = generateRange(f, run);
    // count is the number of the last record, not how many were made: a start at 398 fills 398 to
    // 400 and ends at 118 + 2 * .025 = 118.05.
    EXPECT_EQ(last, c.count) << c.lower;
    EXPECT_EQ(f.recordCount, c.count);
    EXPECT_EQ(f.slots[last].frequency, c.lastText) << c.lower;
    EXPECT_EQ(f.slots[last].description, c.lastDescription);
    EXPECT_EQ(f.slots[last].increment, ".0125");
    EXPECT_EQ(f.slots[last].mode, 26);
    EXPECT_EQ(f.slots[last].selected, 1);
  }
  // Every one of 400 steps of 12.5 kHz lands on its exact text.
  FrequencyFile f;
  generateRange(f, {100, 200, .0125, "", "X", 0, 1});
  for (int k = 1; k <= 400; ++k) {
    char want[16];
    // The expected value is worked out from the base for each k, not by adding up steps, so a
    // rounding error that grows over the run would show.
    std::snprintf(want, sizeof want, "%010.5f", 100 + (k - 1) * 0.0125);
    ASSERT_EQ(f.slots[k].frequency, want) << k;
  }
}

// The prefix is cut to 10 characters and only the last three digits of the number are kept, so
// 1234 gives 234 and the text never passes 14 characters.
TEST(IncrementedFileTest, DescriptionsKeepThreeDigits) {
  EXPECT_EQ(generatedDescription("AIR", 7), "AIR-007");
  EXPECT_EQ(generatedDescription("AIR", 1000), "AIR-000");
  EXPECT_EQ(generatedDescription("AIR", 1234), "AIR-234");
  EXPECT_EQ(generatedDescription("ABCDEFGHIJKLMN", 12), "ABCDEFGHIJ-012");
}

// Collects printed text and splits it at form feeds. The list starts with one page and grows with
// each form feed, so a printout that ends in one has an empty last page.
struct Printout {
  std::string text;
  std::vector<std::string> pages() const {
    std::vector<std::string> out(1);
    for (char c : text) {
      if (c == '\f') {
        out.emplace_back();
      } else {
        out.back() += c;
      }
    }
    return out;
  }
};

// Prints numbered dummy rows, all with the same comment, so that page breaks and comment lines can
// be checked without any records.
Printout print(int count, int linesPerPage, bool comments,
               const std::string& comment = "") {
  PrintLayout layout{"TITLE", "H1", "H2", linesPerPage, comments};
  PrintSource source;
  source.count = count;
  source.entry = [&](int k, std::string& row, std::string& c) {
    row = "ROW" + std::to_string(k);
    c = comment;
  };
  Printout p;
  writePrintout(layout, source, [&](const std::string& s) { p.text += s; });
  return p;
}

// Moves on by one character after a hit, so overlapping occurrences are counted as well.
int countOf(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos;
       at = s.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The 0 at the end of each list is the empty piece after the last form feed. The first page also
// carries the title and so holds fewer rows: at five lines per page it takes 1 row and the next
// pages 2. An empty list still prints one page with its headers.
TEST(ListPrintTest, PageLengthsTable) {
  struct Case {
    int records, linesPerPage;
    std::vector<int> rowsPerPage;
  } cases[] = {
      {0, 55, {0, 0}},
      {5, 5, {1, 2, 2, 0}},
      {3, 55, {3, 0}},
      {4, 6, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pages =
        print(c.records, c.linesPerPage, false).pages();
    // A fatal check, because the loop below uses the page number as an index into rowsPerPage.
    ASSERT_EQ(pages.size(), c.rowsPerPage.size()) << c.records;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(countOf(pages[i], "ROW"), c.rowsPerPage[i]) << i;
      if (i + 1 < pages.size()) {
        EXPECT_EQ(countOf(pages[i], "      H1\r\n      H2\r\n"), 1) << i;
      }
    }
  }
  std::string empty = print(0, 55, false).text;
  EXPECT_EQ(empty, "TITLE\r\n\r\n      H1\r\n      H2\r\n      " +
                       std::string(71, '_') + "\r\n\r\n\f");
}

TEST(ListPrintTest, CommentLinesKeepSeventyCharacters) {
  std::string comment(90, 'c');
  // Marks the start of the comment, so the test can see that the cut is made at the end: "abc" and
  // 67 more letters make 70.
  comment.replace(0, 3, "abc");
  std::string with = print(1, 55, true, comment).text;
  EXPECT_NE(with.find("      * abc" + std::string(67, 'c') + "\r\n"),
            std::string::npos);
  // An uncut comment would hold a run of 88 letters c; after the cut the longest run is 68.
  EXPECT_EQ(with.find(std::string(71, 'c')), std::string::npos);
  EXPECT_EQ(countOf(print(1, 55, false, comment).text, "* "), 0);
  // A comment of blanks alone counts as empty and prints no line, even with comments switched on.
  EXPECT_EQ(countOf(print(1, 55, true, "   ").text, "* "), 0);
}

TEST(ListPrintTest, EscDuringARunEndsAfterThatEntry) {
  PrintLayout layout{"T", "H1", "H2", 55, false};
  PrintSource source;
  source.count = 5;
  source.entry = [](int k, std::string& row, std::string&) {
    row = "ROW" + std::to_string(k);
  };
  // Refuses at entry 2. That entry is still printed, so two rows are expected, and the page is
  // closed with a form feed as in a full run.
  source.beforeEntry = [](int k) { return k != 2; };
  std::string text;
  writePrintout(layout, source, [&](const std::string& s) { text += s; });
  EXPECT_EQ(countOf(text, "ROW"), 2);
  EXPECT_EQ(text.back(), '\f');
}

TEST(ListPrintTest, ExportNames) {
  EXPECT_EQ(exportFileName("report.txt"), "report.ASC");
  EXPECT_EQ(exportFileName("REPORT"), "REPORT.ASC");
  EXPECT_EQ(exportFileName(""), "FILEDUMP.ASC");
  // The name is cut at the first point, not the last, so "a.b.c" loses both endings.
  EXPECT_EQ(exportFileName("a.b.c"), "a.ASC");
  EXPECT_EQ(fileTitle("X.FRQ"), std::string(29, ' ') + "Filename : X.FRQ");
}

}  // namespace
}  // namespace tb
