/*
 * Tests for the 189-field text format of ConfigRecord, from single values up to files on disk.
 * fixtureFields supplies one text per field and joinFields turns the list into file bytes; tests
 * parse these, look at members, and serialize again to compare bytes. Since fields are known by
 * their position, the lists are indexed by field number minus one. The ConfigFileTest cases go
 * through readConfig and writeConfig in a directory of their own, and the rest work in memory.
 * Further cases cover the correction of bad settings, the port string check and the mapping from
 * frequency to band.
 */
#include "shell/config_record.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/program_error.h"

namespace tb {
namespace {

// The file's bytes from a list of field texts, each ended as the program
// ends it.
std::string joinFields(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    out += fields[i];
    // i + 1 is the field number, so the text at index 167 gets CR LF. A list cut to 40 fields
    // therefore holds no line feed from here.
    out += i + 1 == 168 ? "\r\n" : "\r";
  }
  return out;
}

// A complete file built field by field, with texts holding commas, negative
// and fractional numbers, and different values in every field.
std::vector<std::string> fixtureFields() {
  // The order of the calls is the field number, so an added or dropped entry shifts everything
  // after it. Numbers are spelled as the writer spells them, with a blank or a minus sign in front
  // and a blank behind, because the result is compared byte for byte.
  std::vector<std::string> f;
  for (int i = 1; i <= 30; ++i) {
    // The remainder keeps colours in 0..15, which the reader leaves alone: field 15 holds 15,
    // field 16 holds 0 and field 17 holds 1.
    f.push_back(" " + std::to_string(i % 16) + " ");
  }
  f.push_back("com2:9600,N,8,1");  // 31
  f.push_back("COM1:1200,E,7,1");  // 32
  f.push_back("-3 ");              // 33
  f.push_back(" 29 ");             // 34
  f.push_back(" 1 ");              // 35
  f.push_back(" 5 ");              // 36
  f.push_back(" 2 ");              // 37
  f.push_back(" 2.5 ");            // 38
  f.push_back(" 7 ");              // 39
  // Fields 40, 41 and 129 share storage with 183, 179 and 187. Each pair must carry the same text
  // here, or the later value would be written back in the earlier place and the bytes would
  // differ.
  f.push_back(" 94 ");             // 40 (same as 183)
  f.push_back("MY ICOM, HF");      // 41 (same as 179)
  for (int kind = 1; kind <= 40; ++kind) {
    // Kinds the defaults leave alone may stay empty.
    bool empty = kind == 11 || kind >= 34;
    // The plus binds tighter than the conditional, so an empty kind gives a wholly empty text and
    // not a lone ",N,8,1". Kinds 1..40 become fields 42..81; kind 2 gives "2400,N,8,1".
    f.push_back(empty ? "" : std::to_string(1200 * kind) + ",N,8,1");
  }
  for (int band = 1; band <= 40; ++band) {
    // Bands 1..40 become fields 82..121. Band 1 gives "-.15", band 12 gives "-.125", and each
    // fifth band stays empty to show that an empty text survives.
    f.push_back(band % 5 == 0 ? "" : "-." + std::to_string(band) + "5");
  }
  f.push_back("AIRBAND");      // 122
  f.push_back(" 1 ");          // 123
  f.push_back(" 1 ");          // 124
  f.push_back(" 9 ");          // 125
  f.push_back(" 118.005 ");    // 126
  f.push_back(" 136.975 ");    // 127
  f.push_back(" .025 ");       // 128
  f.push_back(" 900 ");        // 129 (same as 187)
  f.push_back("W2");           // 130
  f.push_back("Bndw,2.4");     // 131
  f.push_back("ATT ON, AGC");  // 132
  f.push_back("Bandw=2.4");    // 133
  f.push_back(" 17 ");         // 134
  f.push_back("118.005");      // 135
  f.push_back("136.975");      // 136
  f.push_back(".025");         // 137
  f.push_back("C:\\RADIO\\");  // 138
  f.push_back(" 1 ");          // 139
  f.push_back("STORE");        // 140
  f.push_back("*.FRQ");        // 141
  for (int i = 0; i < 16; ++i) {
    // Counting down gives every scan colour its own value, so a reversed or shifted table would
    // show: field 142 holds 15 and field 157 holds 0.
    f.push_back(" " + std::to_string(15 - i) + " ");  // 142..157
  }
  f.push_back(" 1 ");  // 158
  f.push_back(" 1 ");  // 159
  f.push_back(" 1 ");  // 160
  for (int i = 0; i < 5; ++i) {
    f.push_back("-" + std::to_string(i + 1) + " ");  // 161..165
  }
  f.push_back(" 30 ");          // 166
  f.push_back(" .2 ");          // 167
  // This must be zero, because the writer puts zero here whatever the record holds.
  f.push_back(" 0 ");           // 168
  f.push_back(" .075 ");        // 169
  f.push_back(" 3 ");           // 170
  // The six trailing blanks belong to the text and must come back with it.
  f.push_back("NARROW      ");  // 171
  f.push_back("B2");            // 172
  f.push_back(" .015 ");        // 173
  f.push_back(".75");           // 174
  f.push_back(".08");           // 175
  f.push_back("SLOT A");        // 176
  f.push_back("SLOT B, 2");     // 177
  f.push_back("SLOT C");        // 178
  f.push_back("MY ICOM, HF");   // 179
  f.push_back(" 80 ");          // 180
  f.push_back(" 81 ");          // 181
  f.push_back(" 82 ");          // 182
  f.push_back(" 94 ");          // 183
  f.push_back(" 100 ");         // 184
  f.push_back(" 200 ");         // 185
  f.push_back(" 300 ");         // 186
  f.push_back(" 900 ");         // 187
  f.push_back(" 1.25 ");        // 188
  // A magnitude this large checks that the exponent form is both read and written back in the same
  // spelling.
  f.push_back("-1E+20 ");       // 189
  return f;
}

// Gives each test an empty directory. The process id and the test name are in the path, so test
// processes running side by side do not share files.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tb_config_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id would spoil the entry counts, so
    // it goes first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Counts whatever lies in the directory under any name, which is how the tests notice a
  // temporary file left behind or a file created by mere reading.
  int entriesInDir() {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) {
      ++n;
    }
    return n;
  }
  fs::path dir_;
};

TEST(ConfigFormat, FileBuiltFieldByFieldReadsAndWritesBackByteForByte) {
  std::vector<std::string> fields = fixtureFields();
  // Stops here if the list has the wrong length, since the field numbers behind the checks below
  // would then be off.
  ASSERT_EQ(fields.size(), 189u);
  std::string bytes = joinFields(fields);
  ConfigRecord c;
  EXPECT_EQ(parseConfig(bytes, c), 189);
  EXPECT_EQ(serializeConfig(c), bytes);

  // The values landed in the named members.
  EXPECT_EQ(c.colourTable[1], 1);
  EXPECT_EQ(c.colourTable[16], 0);
  EXPECT_EQ(c.radioPortSpec, "com2:9600,N,8,1");
  EXPECT_EQ(c.spare33, -3);
  EXPECT_EQ(c.radioKind, 29);
  EXPECT_DOUBLE_EQ(c.resumeDelaySeconds, 2.5);
  EXPECT_EQ(c.serialSettings[1], "1200,N,8,1");
  EXPECT_EQ(c.serialSettings[11], "");
  EXPECT_EQ(c.bandOffsets[1], "-.15");
  EXPECT_EQ(c.bandOffsets[40], "");
  EXPECT_DOUBLE_EQ(c.scanLow, 118.005);
  EXPECT_EQ(c.bandwidthLabel54, "Bndw,2.4");
  EXPECT_EQ(c.keypadSettingText, "ATT ON, AGC");
  EXPECT_EQ(c.dataPath, "C:\\RADIO\\");
  EXPECT_EQ(c.scanColours[0], 15);
  EXPECT_EQ(c.scanColours[15], 0);
  EXPECT_EQ(c.spare161[4], -5);
  EXPECT_DOUBLE_EQ(c.scanTimingB, .075);
  EXPECT_EQ(c.bandwidthName, "NARROW      ");
  EXPECT_EQ(c.programmableNames,
            (std::array<std::string, 4>{"SLOT A", "SLOT B, 2", "SLOT C",
                                        "MY ICOM, HF"}));
  EXPECT_EQ(c.programmableCivAddresses, (std::array<int, 4>{80, 81, 82, 94}));
  EXPECT_EQ(c.programmableMemoryCounts,
            (std::array<int, 4>{100, 200, 300, 900}));
  EXPECT_DOUBLE_EQ(c.scanFineDelay, 1.25);
  EXPECT_DOUBLE_EQ(c.spare189, -1e20);
  // Field 168 alone ends in CR LF.
  EXPECT_EQ(bytes.find('\n'), bytes.find(" 0 \r\n .075 \r") + 4);
}

TEST(ConfigFormat, DefaultRecordWritesNumbersInTheStandardForm) {
  std::string bytes = serializeConfig(ConfigRecord{});
  ConfigRecord again;
  ASSERT_EQ(parseConfig(bytes, again), 189);
  EXPECT_EQ(serializeConfig(again), bytes);
  // Field 31 follows thirty zeros; 166..169 are " 20 ", " .15 ", " 0 "+CRLF,
  // " .04 ".
  EXPECT_EQ(bytes.substr(0, 4 * 30 + 16), [] {
    // The compared prefix is 136 bytes: thirty fields of " 0 " plus a carriage return take 120,
    // and the port text of 15 characters with its own carriage return takes 16.
    std::string s;
    for (int i = 0; i < 30; ++i) {
      s += " 0 \r";
    }
    return s + "COM1:4800,N,8,2\r";
  }());
  EXPECT_NE(bytes.find("\r 20 \r .15 \r 0 \r\n .04 \r 0 \rWIDE        \rB0\r"),
            std::string::npos);
}

TEST(ConfigFormat, Field168IsAlwaysWrittenAsZero) {
  ConfigRecord c;
  // No other field of a default record is written as 42, so finding " 42 " anywhere would mean
  // that this value had leaked into the file.
  c.spare168 = 42;
  std::string bytes = serializeConfig(c);
  EXPECT_NE(bytes.find("\r 0 \r\n"), std::string::npos);
  EXPECT_EQ(bytes.find(" 42 "), std::string::npos);
}

TEST(ConfigFormat, TextsThatCannotBeStoredAreMadeSafeOnWriting) {
  ConfigRecord c;
  // The carriage return is expected back as a blank, which keeps the text in one field and the
  // count at 189.
  c.fileStem = "A\rB\nC";
  c.selectorPattern = std::string(300, 'x');
  std::string bytes = serializeConfig(c);
  ConfigRecord back;
  ASSERT_EQ(parseConfig(bytes, back), 189);
  // A carriage return would end the field; a line feed stays in it.
  EXPECT_EQ(back.fileStem, "A B\nC");
  EXPECT_EQ(back.selectorPattern, std::string(255, 'x'));
  // The cleaned texts must be stable: a second write changes nothing more.
  EXPECT_EQ(serializeConfig(back), bytes);
}

// Every field of two records equal, except the fields `skip` names.
void expectSameFieldsExcept(ConfigRecord& got, ConfigRecord& want,
                            std::vector<int> skip, const std::string& what) {
  // Each entry is a variant holding a pointer to one member. Entry i has the same pointer type in
  // both lists, so the type found by visiting the first picks the matching alternative from the
  // second.
  auto g = configFields(got);
  auto w = configFields(want);
  for (int i = 0; i < kConfigFieldCount; ++i) {
    const int number = i + 1;
    // The skip list holds field numbers counted from 1, not indexes.
    if (std::find(skip.begin(), skip.end(), number) != skip.end()) {
      continue;
    }
    std::visit(
        [&](auto* field) {
          EXPECT_EQ(*field, *std::get<decltype(field)>(w[i]))
              << what << ": field " << number;
        },
        g[i]);
  }
}

TEST(ConfigFormat, ShortFilesKeepWhatWasReadAndTheDefaults) {
  std::string full = joinFields(fixtureFields());
  // A field counts as read once its line end has been seen. Dropping the final carriage return
  // thus gives 188, and a cut that leaves "MY I" of field 41 gives 40. In the junk case the
  // carriage return ends field 1, and the byte after it is an unended second field.
  const struct {
    const char* name;
    std::string bytes;
    int fieldsRead;
  } cases[] = {
      {"empty", "", 0},
      {"last field without its line end", full.substr(0, full.size() - 1), 188},
      {"cut inside field 41", full.substr(0, full.find("MY ICOM") + 4), 40},
      {"binary junk", std::string("\xff\xfe\x01\x02\r\x80", 6), 1},
  };
  for (const auto& c : cases) {
    ConfigRecord r;
    EXPECT_EQ(parseConfig(c.bytes, r), c.fieldsRead) << c.name;
    // Everything after the break is still the default.
    ConfigRecord fresh;
    auto got = configFields(r);
    auto want = configFields(fresh);
    // The count read is also the index of the first field not read: after 40 fields the check
    // starts at index 40, which is field 41.
    for (int i = c.fieldsRead; i < kConfigFieldCount; ++i) {
      // Fields 179/183/187 share storage with 41/40/129, read earlier.
      int number = i + 1;
      if (number == 179 || number == 183 || number == 187) {
        continue;
      }
      std::visit(
          [&](auto* g) {
            EXPECT_EQ(*g, *std::get<decltype(g)>(want[i]))
                << c.name << " field " << number;
          },
          got[i]);
    }
  }
}

TEST(ConfigFormat, ADamagedValueCostsOnlyItsOwnField) {
  const std::vector<std::string> fields = fixtureFields();
  ConfigRecord intact;
  ASSERT_EQ(parseConfig(joinFields(fields), intact), 189);
  // One bad field per row. An unreadable or empty number becomes 0, " 5x " keeps its leading 5,
  // and 1E+12 stops at INT_MAX.
  const struct {
    const char* name;
    int number;
    // A std::string with an explicit length can carry a zero byte, which would end a plain C
    // string early.
    std::string text;
    std::function<bool(const ConfigRecord&)> holds;
    // True for the text rows, whose bytes must be kept. A damaged number need not be written back
    // as it was found, so those rows make no claim about the bytes.
    bool sameBytes;  // written back byte for byte
  } cases[] = {
      {"empty spare number", 33, "", [](auto& r) { return r.spare33 == 0; },
       false},
      {"empty whole number", 35, "", [](auto& r) { return r.utcDisplay == 0; },
       false},
      {"word where a number belongs", 34, "FOUR",
       [](auto& r) { return r.radioKind == 0; }, false},
      {"number with junk after it", 36, " 5x ",
       [](auto& r) { return r.utcOffsetHours == 5; }, false},
      {"number too large for an integer", 37, " 1E+12 ",
       [](auto& r) { return r.zoneIndex == INT_MAX; }, false},
      {"control bytes in a text", 122, std::string("A\0\x01\x1b", 4),
       [](auto& r) { return r.fileStem == std::string("A\0\x01\x1b", 4); },
       true},
      {"line feed in a text", 141, "*.FRQ\nline two",
       [](auto& r) { return r.selectorPattern == "*.FRQ\nline two"; }, true},
      {"line feed that ends a text", 141, "*.FRQ\n",
       [](auto& r) { return r.selectorPattern == "*.FRQ\n"; }, true},
  };
  for (const auto& c : cases) {
    auto damaged = fields;
    damaged[c.number - 1] = c.text;
    const std::string bytes = joinFields(damaged);
    ConfigRecord r;
    // The full count shows that the bad field was still consumed as one field, so its neighbours
    // did not shift.
    EXPECT_EQ(parseConfig(bytes, r), 189) << c.name;
    EXPECT_TRUE(c.holds(r)) << c.name;
    // Every field but the damaged one must equal the record read from the undamaged file.
    expectSameFieldsExcept(r, intact, {c.number}, c.name);
    if (c.sameBytes) {
      EXPECT_EQ(serializeConfig(r), bytes) << c.name;
    }
  }
}

TEST(ConfigFormat, FractionsInWholeNumberFieldsAreWrittenBackAsRead) {
  std::vector<std::string> fields = fixtureFields();
  fields[0] = " 1.5 ";     // colour
  fields[33] = " 1.5 ";    // radio kind
  fields[141] = " 2.25 ";  // scan colour
  fields[160] = "-.5 ";    // spare
  const std::string bytes = joinFields(fields);
  ConfigRecord r;
  ASSERT_EQ(parseConfig(bytes, r), 189);
  // 1.5 is used as 2 and 2.25 as 2, yet the write below must give back the fractions, so the
  // record has to keep what was read beside the rounded number.
  EXPECT_EQ(r.colourTable[1], 2);  // the program uses the whole number
  EXPECT_EQ(r.radioKind, 2);
  EXPECT_EQ(r.scanColours[0], 2);
  EXPECT_EQ(serializeConfig(r), bytes);
  // A setting the program changed is written as it now is.
  r.radioKind = 5;
  ConfigRecord back;
  ASSERT_EQ(parseConfig(serializeConfig(r), back), 189);
  EXPECT_EQ(back.radioKind, 5);
  // Field 1 also holds " 1.5 ", but field 2 after it holds 2. The pattern with " 1 " behind it can
  // therefore match at field 34 alone, followed by field 35.
  EXPECT_EQ(serializeConfig(back).find(" 1.5 \r 1 \r"), std::string::npos);
}

TEST(ConfigFormat, LineEndsAreDecidedOncePerFile) {
  // If the file holds a carriage return, that is the line end and line feeds right after it are
  // dropped; with none at all, line feeds end the fields. Tabs around a number are ignored, and 17
  // reads as 0 because it is above the highest colour.
  const struct {
    const char* name;
    std::string bytes;
    int fieldsRead;
    std::vector<int> colours;
  } cases[] = {
      {"carriage returns", " 3\r\t4\t\r 17 \r 2 \r", 4, {3, 4, 0, 2}},
      {"CR LF", " 3\r\n\t4\t\r\n 17 \r\n 2 \r\n", 4, {3, 4, 0, 2}},
      {"line feeds alone", " 3\n\t4\t\n 17 \n 2 \n", 4, {3, 4, 0, 2}},
      {"blank lines after CR LF", " 3\r\n\n 4\r\n\n\n", 2, {3, 4}},
      // One carriage return in the file: the line feeds before it are not
      // line ends there.
      {"mixed", " 3\n 4\n 5\r 6\n\r", 2, {3, 6}},
  };
  for (const auto& c : cases) {
    ConfigRecord r;
    EXPECT_EQ(parseConfig(c.bytes, r), c.fieldsRead) << c.name;
    for (size_t i = 0; i < c.colours.size(); ++i) {
      // The colour table is counted from 1, so the first expected colour belongs to entry 1.
      EXPECT_EQ(r.colourTable[i + 1], c.colours[i]) << c.name << " " << i;
    }
  }

  // An overlong text is cut to 255 characters and the next field is still
  // found.
  std::string zeros;
  for (int i = 0; i < 30; ++i) {
    zeros += "0\r";
  }
  ConfigRecord l;
  // Thirty zeros bring the reader to field 31, the radio port. The surplus 99745 characters must
  // be dropped rather than spill into field 32, which gives a count of 32.
  EXPECT_EQ(parseConfig(zeros + std::string(100000, 'P') + "\rCOM2:x\r", l),
            32);
  EXPECT_EQ(l.radioPortSpec, std::string(255, 'P'));
  EXPECT_EQ(l.tncPortSpec, "COM2:x");
}

TEST(ConfigFormat, ReadingAppliesItsRangeChecks) {
  std::vector<std::string> fields = fixtureFields();
  fields[0] = " 16 ";   // colour above 15
  fields[1] = "-1 ";    // negative colour
  fields[124] = " 0 ";  // threshold 0
  fields[39] = " 11 ";  // slot 29 address, overridden by field 183
  fields[128] = " 5 ";  // slot 29 memories, overridden by field 187
  ConfigRecord r;
  ASSERT_EQ(parseConfig(joinFields(fields), r), 189);
  EXPECT_EQ(r.colourTable[1], 0);
  EXPECT_EQ(r.colourTable[2], 0);
  EXPECT_EQ(r.sigThreshold, 6);
  // Both fields fill one member and are read in file order, so the later one wins: 11 from field
  // 40 is replaced by 94 from field 183.
  EXPECT_EQ(r.programmableCivAddresses[3], 94);
  EXPECT_EQ(r.programmableMemoryCounts[3], 900);
}

TEST_F(ConfigFileTest, WriteThenReadRestoresEveryField) {
  ConfigRecord c;
  ASSERT_EQ(parseConfig(joinFields(fixtureFields()), c), 189);
  writeConfig(dir_, c);
  // value() throws when there is no file, so a write that produced nothing fails the test here.
  std::string written = readWholeFile(dir_ / "tunebox.cfg").value();
  EXPECT_EQ(written, joinFields(fixtureFields()));

  ConfigRecord back;
  // Reading from disk also applies the defaults. That the next write gives equal bytes shows that
  // they leave the fixture's values alone.
  readConfig(dir_, back);
  EXPECT_EQ(back.fieldsRead, 189);
  // An unchanged run writes the same bytes again.
  writeConfig(dir_, back);
  EXPECT_EQ(readWholeFile(dir_ / "tunebox.cfg").value(), written);
  // Two writes must leave one file, with no temporary beside it.
  EXPECT_EQ(entriesInDir(), 1);
}

TEST_F(ConfigFileTest, FileCutAfterField40LeavesDefaultsAndBandOffsets) {
  std::vector<std::string> fields = fixtureFields();
  fields.resize(40);
  writeFileAtomic(dir_ / "TUNEBOX.CFG", joinFields(fields));  // any case
  ConfigRecord c;
  int timingAdjust = 0;
  // The optional third argument receives a timing value, checked at the end of this test.
  readConfig(dir_, c, &timingAdjust);
  EXPECT_EQ(c.fieldsRead, 40);
  EXPECT_EQ(c.radioKind, 29);
  // Field 183 is not in this file; the 94 comes from field 40, which shares its storage. The name
  // beside it stays empty because field 41 was cut off.
  EXPECT_EQ(c.programmableCivAddresses[3], 94);
  EXPECT_EQ(c.programmableNames[3], "");
  EXPECT_EQ(c.fileStem, "");
  EXPECT_EQ(c.sigThreshold, 6);
  EXPECT_EQ(c.quietReadsRequired, 20);
  EXPECT_DOUBLE_EQ(c.scanTimingA, .15);
  EXPECT_EQ(c.bandwidthName, "WIDE        ");
  // No band offset was read, so the whole table gets its standard values. Bands without one, such
  // as 13, stay empty.
  EXPECT_EQ(c.bandOffsets[1], ".4260");
  EXPECT_EQ(c.bandOffsets[10], ".60");
  EXPECT_EQ(c.bandOffsets[12], "45.0");
  EXPECT_EQ(c.bandOffsets[13], "");
  EXPECT_EQ(c.serialSettings[5], "4800,N,8,2");
  EXPECT_EQ(c.serialSettings[12], "9600,N,8,1");
  EXPECT_EQ(c.serialSettings[20], "1200,N,8,1");
  EXPECT_EQ(c.serialSettings[11], "");
  EXPECT_EQ(c.serialSettings[34], "");
  EXPECT_DOUBLE_EQ(c.drakeCharDelay, .12);
  EXPECT_EQ(timingAdjust, 4);
}

TEST_F(ConfigFileTest, MissingFileLeavesEveryDefault) {
  ConfigRecord c;
  readConfig(dir_, c);
  EXPECT_EQ(c.fieldsRead, 0);
  EXPECT_EQ(c.radioPortSpec, "COM1:4800,N,8,2");
  EXPECT_EQ(c.tncPortSpec, "COM1:4800,N,8,2");
  EXPECT_EQ(c.bandOffsets[2], ".292");
  EXPECT_EQ(entriesInDir(), 0);  // reading creates nothing

  // Something that is not a file in its place reads as no file, at once.
  ASSERT_EQ(::mkfifo((dir_ / "tunebox.cfg").c_str(), 0600), 0);
  ConfigRecord fromPipe;
  // Opening a pipe that has no writer can block for good, so a reader that did not look at the
  // kind of entry first would hang here.
  readConfig(dir_, fromPipe);
  EXPECT_EQ(fromPipe.fieldsRead, 0);
  // The pipe has to go before a directory can take the same name.
  fs::remove(dir_ / "tunebox.cfg");
  fs::create_directory(dir_ / "tunebox.cfg");
  ConfigRecord fromFolder;
  readConfig(dir_, fromFolder);
  EXPECT_EQ(fromFolder.fieldsRead, 0);
}

TEST(ConfigDefaults, CorrectValuesOutOfRange) {
  ConfigRecord c;
  c.bandOffsets[2] = "1.0";  // one offset set: the table is left alone
  // A path without a closing backslash is emptied, not completed; the second record below shows
  // that one with it is kept.
  c.dataPath = "C:\\DATA";
  c.scanTimingA = .005;
  c.quietReadsRequired = 1;
  c.scanTimingB = .01;
  c.drakeCharDelay = .0005;
  c.memoryLoadPacingText = "abc";
  c.secondPacingText = ".001";
  c.serialSettings[3] = "9600,N,8,1";
  applyConfigDefaults(c);
  EXPECT_EQ(c.bandOffsets[1], "");
  EXPECT_EQ(c.bandOffsets[2], "1.0");
  EXPECT_EQ(c.dataPath, "");
  // The replacement for a value too small is not the starting value of a new record: .005 becomes
  // .12 where a new record has .15, and a count of 1 becomes 4 where a new one has 20.
  EXPECT_DOUBLE_EQ(c.scanTimingA, .12);
  EXPECT_EQ(c.quietReadsRequired, 4);
  EXPECT_DOUBLE_EQ(c.scanTimingB, .04);
  EXPECT_DOUBLE_EQ(c.drakeCharDelay, .12);
  // Text that is no number becomes ".1", while a record that never had one set gets ".5", as
  // checked below.
  EXPECT_EQ(c.memoryLoadPacingText, ".1");
  EXPECT_EQ(c.secondPacingText, ".05");
  // Serial settings are filled entry by entry, unlike the band offsets: entry 3 keeps its text
  // while the empty entry 0 is filled.
  EXPECT_EQ(c.serialSettings[3], "9600,N,8,1");
  EXPECT_EQ(c.serialSettings[0], "4800,N,8,2");

  ConfigRecord kept;
  kept.dataPath = "C:\\DATA\\";
  kept.drakeCharDelay = .2;
  applyConfigDefaults(kept);
  EXPECT_EQ(kept.dataPath, "C:\\DATA\\");
  EXPECT_DOUBLE_EQ(kept.drakeCharDelay, .2);
  EXPECT_EQ(kept.memoryLoadPacingText, ".5");

  // A stored delay of seconds per character is cut to the longest a radio
  // is given.
  ConfigRecord slow;
  slow.drakeCharDelay = 9e99;
  applyConfigDefaults(slow);
  EXPECT_DOUBLE_EQ(slow.drakeCharDelay, kLongestDrakeDelay);
}

TEST(ConfigPorts, OnlyComPortStringsPass) {
  struct Case {
    const char* given;
    const char* kept;
  } cases[] = {
      {"com2:9600,N,8,1", "com2:9600,N,8,1"},
      {"COM1:1200,N,8,1", "COM1:1200,N,8,1"},
      {"LPT1", "COM1:4800,N,8,2"},
      {"", "COM1:4800,N,8,2"},
      {"CO", "COM1:4800,N,8,2"},
  };
  // Both ports follow the same rule. The prefix matches in either case and the text is kept as
  // typed, while anything else, even one shorter than the prefix, becomes the standard string.
  for (const auto& c : cases) {
    ConfigRecord r;
    r.radioPortSpec = c.given;
    r.tncPortSpec = c.given;
    checkPortStrings(r);
    EXPECT_EQ(r.radioPortSpec, c.kept) << c.given;
    EXPECT_EQ(r.tncPortSpec, c.kept) << c.given;
  }
}

TEST(BandTable, FrequenciesMapToTheirBands) {
  struct Case {
    // Many values sit at an edge. An upper limit is not part of its band: 148.99 is band 10 but
    // 149.0 is 40, the answer where no band fits. Narrow bands win over wide ones, so 46.5 is band
    // 9 while 48.0 falls to 21.
    double mhz;
    int band;
  } cases[] = {
      {46.5, 9},   {49.9, 9},   {146.52, 10}, {35.0, 21},   {1.0, 40},
      {3.9, 1},    {4.0, 2},    {6.5, 3},     {8.0, 4},     {12.1, 5},
      {17.9, 6},   {22.0, 7},   {144.0, 10},  {148.99, 10}, {149.0, 40},
      {153.5, 11}, {157.0, 27}, {175.0, 11},  {800.0, 12},  {900.9, 12},
      {5.0, 13},   {7.1, 14},   {9.0, 15},    {10.1, 16},   {11.0, 17},
      {15.0, 18},  {21.0, 19},  {25.9, 20},   {48.0, 21},   {50.0, 22},
      {143.9, 22}, {451.0, 23}, {13.0, 24},   {19.0, 25},   {26.9, 26},
      {152.0, 27}, {440.0, 29}, {448.9, 29},  {449.0, 40},  {-1.0, 40},
      {1e30, 40},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bandIndexOf(c.mhz), c.band) << c.mhz;
  }
  ConfigRecord r;
  applyConfigDefaults(r);
  // 146.52 lies in band 10, whose standard text ".60" is read as a number. 1.0 lies in band 40,
  // which gives no offset.
  EXPECT_DOUBLE_EQ(bandOffsetFor(r, 146.52), .6);
  EXPECT_DOUBLE_EQ(bandOffsetFor(r, 1.0), 0);
}

TEST_F(ConfigFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  ConfigRecord old;
  old.fileStem = "OLD";
  writeConfig(dir_, old);
  const std::string before = readWholeFile(dir_ / "tunebox.cfg").value();

  // A file-size limit smaller than the record makes the write fail part way,
  // even for root. The limit signal is ignored so write() reports EFBIG.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Lowering the soft limit alone leaves the hard limit in place, so the process may raise it
  // again afterwards.
  rlimit small = saved;
  // The first thirty fields of this record already take 120 bytes, so the write cannot finish
  // within 100.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ConfigRecord changed;
  changed.fileStem = "NEW";
  int code = 0;
  // The error is caught here so that the size limit and the signal handling are restored before
  // anything is checked.
  try {
    writeConfig(dir_, changed);
  } catch (const ProgramError& e) {
    code = e.code();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  // The file-size error must arrive as the program's own disk-full code.
  EXPECT_EQ(code, errc::kDiskFull);
  EXPECT_EQ(readWholeFile(dir_ / "tunebox.cfg").value(), before);
  EXPECT_EQ(entriesInDir(), 1);

  // A missing working folder is a missing path, not a success.
  EXPECT_THROW(writeConfig(dir_ / "gone", changed), ProgramError);
}

TEST_F(ConfigFileTest, KillingTheWriterLeavesTheOldOrTheNewFile) {
  ConfigRecord a, b;
  a.fileStem = "FIRST";
  b.fileStem = "SECOND";
  // The long text gives the two records different lengths, so a torn or mixed file would equal
  // neither.
  b.bandOffsets[1] = std::string(200, '1');
  writeConfig(dir_, a);
  const std::string bytesA = serializeConfig(a);
  const std::string bytesB = serializeConfig(b);
  for (int round = 0; round < 20; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child has no way out of this loop in normal running; the kill ends it, so it does not
      // go on into the parent's checks or the clean-up.
      for (int i = 0;; ++i) {
        writeConfig(dir_, i % 2 == 0 ? b : a);
      }
    }
    ::usleep(static_cast<useconds_t>(200 + 700 * round));
    ::kill(pid, SIGKILL);
    // The parent waits for the child to be gone before it reads, so that no write is still under
    // way. The delays run from 200 to 13500 microseconds, to hit different moments of a write.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string now = readWholeFile(dir_ / "tunebox.cfg").value();
    EXPECT_TRUE(now == bytesA || now == bytesB) << "round " << round;
  }
}

}  // namespace
}  // namespace tb
