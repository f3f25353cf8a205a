/*
 * Pins down the CSV import and export of channel lists by feeding whole texts to readFrequencyCsv
 * and comparing every field, remark and line number it gives. The reading cases cover a stored
 * export, small hand-made tables, bad rows, refusals and other encodings. The writing case
 * compares the output of writeChirpCsv byte for byte, and a round trip then sends that output back
 * through the reader. The two directions share the "[...]" note in the comment, so a change to its
 * spelling must be made in both. Expected names and comments are in code page 437, not UTF-8.
 */
#include "files/chirp_csv.h"

#include <gtest/gtest.h>

#include "files/csv_reader.h"
#include "platform/whole_file.h"

namespace tb {
namespace {

// The exact header line with its CR LF. It serves as the start of the expected export and as a
// file that has a header and no rows.
const std::string kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
    "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,"
    "RPT1CALL,RPT2CALL,DVCODE\r\n";

// Leaves the increment at its default, which the export test expects to see written as a TStep of
// 5.00.
FrequencyRecord rec(std::string freq, int mode, std::string desc,
                    std::string comment, int selected) {
  FrequencyRecord r;
  r.frequency = std::move(freq);
  r.mode = mode;
  r.description = std::move(desc);
  r.comment = std::move(comment);
  r.selected = selected;
  return r;
}

TEST(ChirpCsv, ReadsTheFileChirpExports) {
  // The path is built from the source folder, so the test does not depend on the directory it is
  // run from.
  auto bytes = readWholeFile(std::string(TUNEBOX_SOURCE_DIR) +
                             "/src/files/testdata/chirp_export.csv");
  ASSERT_TRUE(bytes);
  CsvImport in = readFrequencyCsv(*bytes);
  ASSERT_EQ(in.refusal, "");
  EXPECT_TRUE(in.chirpHeader);
  EXPECT_TRUE(in.skipped.empty());
  EXPECT_TRUE(in.changed.empty());
  // An ASSERT, because the loop below indexes ten records and would run past the end of a shorter
  // list.
  ASSERT_EQ(in.records.size(), 10u);
  struct Want {
    int line;
    const char* frequency;
    int mode;
    const char* description;
    const char* comment;
    int selected;
    const char* increment;
  } want[] = {
      {2, "0146.52000", 26, "Calling", "National simplex", 1, ".005"},
      {3, "0147.12000", 26, "W1ABC Rpt",
       "Hilltop, north side [Tone=100.0 +0.6]", 1, ".005"},
      {4, "0154.43000", 22, "City Fire", "[TSQL=127.3]", 1, ".0125"},
      {5, "0156.80000", 26, "Marine 16", "", 0, ".025"},
      {6, "0462.67500", 26, "GMRS 20", "[DTCS=411NN +5]", 1, ".0125"},
      {7, "0121.50000", 27, "Airband", "Guard", 1, ".00833"},
      {8, "0010.00000", 27, "WWV", "", 1, ".005"},
      {9, "0145.67000", 26, "D-STAR Rpt", "[DV -0.6]", 1, ".005"},
      {10, "0098.10000", 23, "FM Broadcast", "", 0, ".1"},
      {11, "0007.20000", 16, "40m SSB", "He said \"QRZ?\"", 1, ".001"},
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].description);
    const FrequencyRecord& r = in.records[i].record;
    EXPECT_EQ(in.records[i].line, want[i].line);
    EXPECT_EQ(r.frequency, want[i].frequency);
    EXPECT_EQ(r.mode, want[i].mode);
    EXPECT_EQ(r.description, want[i].description);
    EXPECT_EQ(r.comment, want[i].comment);
    EXPECT_EQ(r.selected, want[i].selected);
    EXPECT_EQ(r.increment, want[i].increment);
  }
}

// A mode the record can hold maps to its code alone. One it can only approximate gets the nearest
// code and leaves its own name in a note, so DV becomes 26 with "[DV]" while FM is a plain 26. The
// last rows check lower case and the program's own mode names.
TEST(ChirpCsv, MapsEveryChirpModeToTheNearestRecordMode) {
  struct Case {
    const char* chirp;
    int code;
    const char* note;
  } cases[] = {
      {"WFM", 23, ""},      {"FM", 26, ""},         {"NFM", 22, ""},
      {"AM", 27, ""},       {"NAM", 20, ""},        {"DV", 26, "[DV]"},
      {"USB", 17, ""},      {"LSB", 16, ""},        {"CW", 25, ""},
      {"RTTY", 28, ""},     {"DIG", 17, "[DIG]"},   {"PKT", 26, "[PKT]"},
      {"NCW", 33, ""},      {"NCWR", 33, "[NCWR]"}, {"CWR", 25, "[CWR]"},
      {"P25", 26, "[P25]"}, {"Auto", 0, ""},        {"RTTYR", 28, "[RTTYR]"},
      {"FSK", 24, ""},      {"FSKR", 24, "[FSKR]"}, {"DMR", 26, "[DMR]"},
      {"DN", 26, "[DN]"},   {"nfm", 22, ""},        {"FM-Narrow", 22, ""},
      {"AM-Wide", 21, ""},  {"FAX", 29, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chirp);
    // There is no Comment column here, so whatever the comment holds was put there by the mode.
    CsvImport in = readFrequencyCsv(std::string("Frequency,Mode\n146.52,") +
                                    c.chirp + "\n");
    ASSERT_EQ(in.records.size(), 1u);
    EXPECT_EQ(in.records[0].record.mode, c.code);
    EXPECT_EQ(in.records[0].record.comment, c.note);
  }
  // An unknown mode does not cost the user the row: the record is imported with mode 0 and the
  // line is listed under changed, not skipped.
  CsvImport odd = readFrequencyCsv("Frequency,Mode\n146.52,C4FM-X\n");
  ASSERT_EQ(odd.records.size(), 1u);
  EXPECT_EQ(odd.records[0].record.mode, 0);
  ASSERT_EQ(odd.changed.size(), 1u);
  EXPECT_EQ(odd.changed[0].text, "mode \"C4FM-X\" unknown, left blank");
}

// The unused columns hold different values on purpose, so a note built from the wrong one fails.
// Tone must take rToneFreq (100.0, not 88.5) and TSQL must take cToneFreq (123.0). A DCS code of
// 23 is padded to 023, and an offset of 0.600000 with "-" shrinks to -0.6. With split, the offset
// column is a frequency and is kept as split=147. Filler values with no tone mode and no duplex
// give no note at all.
TEST(ChirpCsv, KeepsTonesAndDuplexInTheComment) {
  struct Case {
    const char* what;
    const char* row;
    const char* comment;
  } cases[] = {
      {"tone", "Tone,100.0,88.5,023,NN,023,Tone->Tone,,0.000000",
       "[Tone=100.0]"},
      {"tone squelch", "TSQL,88.5,123.0,023,NN,023,Tone->Tone,-,0.600000",
       "[TSQL=123.0 -0.6]"},
      {"reverse tone squelch", "TSQL-R,88.5,71.9,023,NN,023,Tone->Tone,,0",
       "[TSQL-R=71.9]"},
      {"DCS", "DTCS,88.5,88.5,754,RN,023,Tone->Tone,,0", "[DTCS=754RN]"},
      {"DCS short code", "DTCS,88.5,88.5,23,NN,023,Tone->Tone,,0",
       "[DTCS=023NN]"},
      {"cross", "Cross,88.5,100.0,023,NR,131,Tone->DTCS,split,147.000000",
       "[Cross=Tone->DTCS/88.5/100.0/023/131NR split=147]"},
      {"transmit off", ",88.5,88.5,023,NN,023,Tone->Tone,off,0", "[TXoff]"},
      {"nothing", ",88.5,88.5,023,NN,023,Tone->Tone,,0.000000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The header lists the columns in the order of the case rows, which begin at Tone; the
    // frequency is the same for all.
    CsvImport in = readFrequencyCsv(
        std::string("Frequency,Tone,rToneFreq,cToneFreq,DtcsCode,"
                    "DtcsPolarity,RxDtcsCode,CrossMode,Duplex,Offset\n"
                    "146.52,") +
        c.row + "\n");
    ASSERT_EQ(in.records.size(), 1u);
    EXPECT_EQ(in.records[0].record.comment, c.comment);
    EXPECT_TRUE(in.changed.empty());
  }
  // A long comment gives way to the note, and says so.
  CsvImport in =
      readFrequencyCsv("Frequency,Tone,rToneFreq,Comment\n146.52,Tone,88.5," +
                       std::string(80, 'x') + "\n");
  ASSERT_EQ(in.records.size(), 1u);
  // The limit is 70 characters and the note is never the part that is cut: a space and
  // "[Tone=88.5]" take 12, which leaves 58 of the 80 x's.
  EXPECT_EQ(in.records[0].record.comment,
            std::string(58, 'x') + " [Tone=88.5]");
  ASSERT_EQ(in.changed.size(), 1u);
  EXPECT_EQ(in.changed[0].text, "comment cut to 70 characters");
}

TEST(ChirpCsv, SkipsBadRowsAndSaysWhichAndWhy) {
  CsvImport in = readFrequencyCsv(
      "# written by hand\n"
      "Location,Frequency,Name\n"
      "0,146.52,good\n"
      "1,abc,letters\n"
      "2,,empty\n"
      "3,0.05,too low\n"
      "4,2000.1,too high\n"
      "5,9E99,exponent\n"
      "6,99999999999999999999999,huge\n"
      "# a comment among the rows\n"
      "7,2000,highest\n"
      "8,0.1,lowest\n"
      "\n"
      ",,\n");
  ASSERT_EQ(in.refusal, "");
  ASSERT_EQ(in.records.size(), 3u);
  // Both limits are inclusive: exactly 2000 MHz and exactly 0.1 MHz are accepted, while 2000.1 and
  // 0.05 are not.
  EXPECT_EQ(in.records[1].record.frequency, "2000.00000");
  EXPECT_EQ(in.records[2].record.frequency, "0000.10000");
  // Three records and seven skipped lines make ten. The "#" line among the rows counts as data,
  // but the empty line and the one with nothing but commas do not, and neither is reported.
  EXPECT_EQ(in.dataRows, 10);
  std::vector<std::pair<int, std::string>> got;
  for (const auto& s : in.skipped) {
    got.emplace_back(s.line, s.text);
  }
  // Text that is no number is quoted in the remark, while a number out of range is shown with its
  // unit. The huge value counts as a number out of range, and its remark shows fewer digits than
  // the field holds.
  std::vector<std::pair<int, std::string>> want = {
      {4, "frequency \"abc\" is not a number"},
      {5, "no frequency"},
      {6, "frequency 0.05 MHz is outside 0.1-2000 MHz"},
      {7, "frequency 2000.1 MHz is outside 0.1-2000 MHz"},
      {8, "frequency \"9E99\" is not a number"},
      {9, "frequency 99999999999999999999 MHz is outside 0.1-2000 MHz"},
      {10, "comment line (starts with #)"},
  };
  EXPECT_EQ(got, want);
}

TEST(ChirpCsv, RefusesWhatIsNoChannelList) {
  EXPECT_EQ(readFrequencyCsv("").refusal, "the file is empty");
  EXPECT_EQ(readFrequencyCsv("\r\n\r\n").refusal, "the file is empty");
  // The length is passed because the text holds NULs; built from the bare literal, the string
  // would end before the first of them and the check would have nothing to find.
  EXPECT_EQ(readFrequencyCsv(std::string("PK\x03\x04\0\0", 6)).refusal,
            "not a text file (it holds NUL bytes)");
  EXPECT_EQ(readFrequencyCsv("Hello, world\nthis is a letter\n").refusal,
            "no Frequency column in the header line (line 1)");
  // A header without rows is a valid, empty list and no reason to refuse.
  CsvImport headerOnly = readFrequencyCsv(kHeader);
  EXPECT_EQ(headerOnly.refusal, "");
  EXPECT_TRUE(headerOnly.records.empty());
  EXPECT_EQ(headerOnly.dataRows, 0);
}

TEST(ChirpCsv, ReadsPlainSpreadsheetLists) {
  // Semicolons, decimal commas, columns in another order, a BOM, a UTF-8
  // name, short and long rows.
  CsvImport in = readFrequencyCsv(
      "\xEF\xBB\xBF"
      "Description;Mode;Frequency (MHz);Notes\r\n"
      "Tower;am;118,700;Approach\r\n"
      "Z\xC3\xBCrich Info;;128.525 MHz\r\n"
      "Too long a description here;USB;14.2;x;extra;fields\r\n");
  ASSERT_EQ(in.refusal, "");
  ASSERT_EQ(in.records.size(), 3u);
  // No Location column, so this is not taken for CHIRP's own header, though the rows read just as
  // well.
  EXPECT_FALSE(in.chirpHeader);
  const auto& a = in.records[0].record;
  EXPECT_EQ(a.frequency, "0118.70000");
  EXPECT_EQ(a.mode, 27);
  EXPECT_EQ(a.description, "Tower");
  EXPECT_EQ(a.comment, "Approach");
  // Without a Skip column a record counts as selected.
  EXPECT_EQ(a.selected, 1);
  // The two UTF-8 bytes of the u with diaeresis become the single code page 437 byte 0x81.
  EXPECT_EQ(in.records[1].record.description, "Z\x81rich Info");
  EXPECT_EQ(in.records[1].record.frequency, "0128.52500");
  EXPECT_EQ(in.records[2].record.description, "Too long a desc");
  // Only the cut name is worth a remark. The short row above and the two extra fields on this same
  // line pass without one.
  ASSERT_EQ(in.changed.size(), 1u);
  EXPECT_EQ(in.changed[0].line, 4);
  EXPECT_EQ(in.changed[0].text, "name cut to 15 characters");
}

TEST(ChirpCsv, ReportsCharactersItCouldNotShow) {
  // Two characters of three bytes each: the count in the remark is of characters, not bytes, and
  // each gives one question mark.
  CsvImport in =
      readFrequencyCsv("Frequency,Name\n146.52,\xE6\x97\xA5\xE6\x9C\xAC Net\n");
  ASSERT_EQ(in.records.size(), 1u);
  EXPECT_EQ(in.records[0].record.description, "?? Net");
  ASSERT_EQ(in.changed.size(), 1u);
  EXPECT_EQ(in.changed[0].text, "2 character(s) shown as \"?\"");
  // Not UTF-8: read as Windows-1252.
  CsvImport latin = readFrequencyCsv("Frequency,Name\n146.52,Caf\xE9\n");
  // 0xE9 followed by a line end is no valid UTF-8 sequence, so the text is read as Windows-1252,
  // where that byte is an e with acute accent, 0x82 in code page 437.
  EXPECT_FALSE(latin.utf8);
  EXPECT_EQ(latin.records[0].record.description, "Caf\x82");
}

TEST(ChirpCsv, WritesRowsChirpReads) {
  std::vector<FrequencyRecord> records = {
      rec("0146.52000", 26, "Calling", "Simplex, \"main\"", 1),
      rec("0154.43000", 22, "Fire", "[TSQL=127.3 -0.6]", 0),
      rec("", 26, "no frequency", "", 1),
      rec("0003.33000", 29, "Wx fax", "", 1),
  };
  records[1].increment = ".0125";
  std::vector<int> skipped;
  std::string csv = writeChirpCsv(records, &skipped);
  // Skipped records are numbered from 1, so the third is reported as 3. Location is not used up by
  // it: the fax record after it is row 2.
  EXPECT_EQ(skipped, std::vector<int>{3});
  // The note leaves the Comment column and is spread out again: TSQL into Tone, 127.3 into
  // cToneFreq, -0.6 into Duplex and Offset. An increment of .0125 MHz becomes a TStep of 12.50
  // kHz, and a record that is not selected gets an S under Skip. Mode 29 goes out as USB, with
  // "[tb=29]" to bring it back.
  EXPECT_EQ(csv,
            kHeader +
                "0,Calling,146.520000,,0.000000,,88.5,88.5,023,NN,023,"
                "Tone->Tone,FM,5.00,,5.0W,\"Simplex, \"\"main\"\"\",,,,\r\n"
                "1,Fire,154.430000,-,0.600000,TSQL,88.5,127.3,023,NN,023,"
                "Tone->Tone,NFM,12.50,S,5.0W,,,,,\r\n"
                "2,Wx fax,3.330000,,0.000000,,88.5,88.5,023,NN,023,"
                "Tone->Tone,USB,5.00,,5.0W,[tb=29],,,,\r\n");
}

TEST(ChirpCsv, RecordsSurviveAnExportAndAnImport) {
  std::vector<FrequencyRecord> records;
  // Every mode code a record may hold, with a spread of other fields.
  for (int code = 0; code <= 33; ++code) {
    records.push_back(rec("0146.52000", code, "Mode " + std::to_string(code),
                          code % 2 ? "odd" : "", code % 3 ? 1 : 0));
  }
  records.push_back(rec("0462.67500", 26, "GMRS 20", "[DTCS=411NN +5]", 1));
  records.push_back(rec("0145.67000", 26, "D-STAR", "Rpt [DV -0.6]", 1));
  // A cross mode with nothing before the arrow, so the empty part must survive too.
  records.push_back(
      rec("0147.00000", 26, "X", "[Cross=->Tone/88.5/94.8/023/023NN]", 1));
  // Bytes above 0x7F pass through UTF-8 and back, and "[x]" looks like a note but must stay
  // ordinary comment text.
  records.push_back(rec("0001.00000", 0, "K\x84ln \x9C", "\x82t\x82 [x]", 0));
  // The highest frequency allowed, a name that needs quoting, and a tone whose trailing zero must
  // not be tidied away.
  records.push_back(rec("2000.00000", 23, "a,b \"c\"", "[Tone=88.50]", 1));
  records.push_back(rec("0010.00000", 21, "AM wide", "[Tone=67.0]", 1));

  CsvImport back = readFrequencyCsv(writeChirpCsv(records));
  ASSERT_EQ(back.refusal, "");
  EXPECT_TRUE(back.skipped.empty());
  // Nothing may be dropped or added, since the loop pairs the records by position.
  ASSERT_EQ(back.records.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i].description);
    // The increment is not among the fields compared here.
    const FrequencyRecord& r = back.records[i].record;
    EXPECT_EQ(r.frequency, records[i].frequency);
    EXPECT_EQ(r.mode, records[i].mode);
    EXPECT_EQ(r.description, records[i].description);
    EXPECT_EQ(r.comment, records[i].comment);
    EXPECT_EQ(r.selected, records[i].selected);
  }
}

TEST(ChirpCsv, ParsesDecimalsInWholeUnits) {
  EXPECT_EQ(parseDecimal("146.52", 6), 146'520'000);
  EXPECT_EQ(parseDecimal(" 146,520 ", 6), 146'520'000);
  // Digits beyond the requested places are dropped, not rounded: the half hertz does not give
  // 7,000,001.
  EXPECT_EQ(parseDecimal("7.0000005", 6), 7'000'000);
  EXPECT_EQ(parseDecimal(".5", 1), 5);
  EXPECT_EQ(parseDecimal("1.2.3", 6), std::nullopt);
  EXPECT_EQ(parseDecimal("-5", 6), std::nullopt);
  EXPECT_EQ(parseDecimal("1e3", 6), std::nullopt);
  // Clamped instead of overflowing the 64-bit result, so callers still get a number they can find
  // out of range.
  EXPECT_EQ(parseDecimal("99999999999999999999999", 6), 10'000'000'000'000LL);
}

}  // namespace
}  // namespace tb
