// The utilities menu and the list editor driven by keys on a headless
// shell; the screen is read when the key script runs out.

#include "files/list_editor.h"

#include <gtest/gtest.h>

#include "files/files_test_support.h"
#include "files/files_ui_rig.h"
#include "files/list_rows.h"
#include "files/random_store.h"
#include "files/utilities_menu.h"
#include "platform/dos_path.h"

namespace tb {
namespace {

using testing::readBytes;
using testing::writeBytes;

// PC scan codes of the keys the editor uses.
constexpr int kDown = 80, kUp = 72, kPgDn = 81, kPgUp = 73, kHome = 71,
              kEnd = 79, kF9 = 67, kF10 = 68;

FrequencyRecord channel(int n) {
  FrequencyRecord r;
  char f[16];
  std::snprintf(f, sizeof f, "%010.5f", 100.0 + n);
  r.frequency = f;
  r.description = "CHAN " + std::to_string(n);
  r.mode = 26;
  r.increment = ".0125";
  r.selected = 1;
  return r;
}

class ListEditorTest : public ::testing::Test {
 protected:
  ListEditorTest()
      : rig_(dir_.path()),
        ctx_(rig_.shell, rig_.files, rig_.spectrum, rig_.stepCount, presets_,
             prompts_, errors_, state_) {
    ctx_.radioKind = 24;
    ctx_.printer = &printer_;
    ctx_.modeMenu = [this](int) -> std::optional<int> { return chosenMode_; };
    ctx_.currentMode = [] { return 20; };
  }

  void fill(int count) {
    FrequencyFile& f = rig_.files.file;
    for (int n = 1; n <= count; ++n) {
      f.slots[n] = channel(n);
      f.tallyTable[n][kHitCountRow] = static_cast<uint8_t>(n);
      f.tallyTable[n][kLastSignalRow] = static_cast<uint8_t>(n % 16);
    }
    f.recordCount = count;
    f.fileStem = "TEST";
    f.fileName = "TEST.frq";
  }
  // Runs the editor until the script runs out (false) or it is left (true).
  bool edit(ListKind kind = ListKind::kFile, EditorOptions options = {}) {
    try {
      listEditor(ctx_, kind, options);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  void keys(const std::string& text) { rig_.console.type(text); }
  void ext(int scan, int times = 1) {
    for (int i = 0; i < times; ++i) {
      rig_.console.extended(scan);
    }
  }
  std::string row(int r, int col = 6, int n = 70) {
    return rig_.text(r, col, n);
  }
  std::string numberAt(int r) { return row(r, 6, 6); }
  uint8_t attrAt(int r) { return rig_.shell.screen.at(r, 10).attr; }
  FrequencyFile& file() { return rig_.files.file; }

  testing::ScratchFolder dir_;
  testing::FilesUiRig rig_;
  PresetTable presets_{};
  PromptData prompts_;
  ErrorState errors_;
  UtilitiesState state_;
  FakePrinter printer_;
  UtilitiesContext ctx_;
  std::optional<int> chosenMode_ = 27;
};

TEST_F(ListEditorTest, TenRecordPageWithHeadersForEachRadioKind) {
  fill(12);
  file().priorityRecord = 2;
  file().slots[3].selected = 0;
  for (int kind : {24, 8}) {
    ctx_.radioKind = kind;
    EXPECT_FALSE(edit());
    RowStyle style{kind, 0, true};
    EXPECT_EQ(row(9), listHeaderLine1(style)) << kind;
    EXPECT_EQ(row(10), listHeaderLine2());
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(row(11 + i), buildFileRow(file(), i + 1, style)) << i;
    }
    EXPECT_EQ(numberAt(11), "    0.");
    EXPECT_EQ(row(12, 73, 3), "PRI");
    EXPECT_EQ(row(13, 73, 3), "OFF");
    EXPECT_EQ(row(11, 66, 5), "1  1 ");  // hits and signal of record 1
    EXPECT_EQ(rig_.text(21, 4, 1), "\xc8");
    EXPECT_EQ(rig_.text(21, 27, 27), " 11 of 12 Records Selected ");
    EXPECT_NE(rig_.text(24, 1, 80).find("Ins Del Edit"), std::string::npos);
    // Highlight in the contrast colours, other rows in the box colours.
    EXPECT_EQ(attrAt(11), colourAttribute(0, 7));
    EXPECT_EQ(attrAt(12), rig_.shell.boxAttr());
    rig_.shell.windows.clear();
  }
  EXPECT_EQ(row(9, 6, 70).substr(45, 10), " AGC BDWTH");
  EXPECT_EQ(row(11, 52, 10), "SLOW D=WID");
}

TEST_F(ListEditorTest, EmptyFileShowsTenNumberedRows) {
  fill(0);
  EXPECT_FALSE(edit());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(numberAt(11 + i), "    " + std::to_string(i) + ".");
    EXPECT_EQ(row(11 + i, 12, 64), std::string(64, ' '));
  }
}

TEST_F(ListEditorTest, PagingOverTwentyFiveRecords) {
  fill(25);
  struct Step {
    int scan, times, top, highlightRow;
    const char* firstNumber;
  } steps[] = {
      {kPgDn, 1, 9, 0, "    9."},  {kPgDn, 1, 15, 9, "   15."},
      {kPgDn, 1, 15, 9, "   15."}, {kPgUp, 1, 6, 9, "    6."},
      {kPgUp, 1, 0, 0, "    0."},  {kEnd, 1, 18, 6, "   18."},
      {kHome, 1, 0, 0, "    0."},  {kUp, 1, 0, 0, "    0."},
      {kDown, 12, 3, 9, "    3."},
  };
  for (const Step& s : steps) {
    ext(s.scan, s.times);
    EXPECT_FALSE(edit());
    EXPECT_EQ(state_.editor.listTop, s.top) << s.scan;
    EXPECT_EQ(state_.editor.listRow, s.highlightRow) << s.scan;
    EXPECT_EQ(numberAt(11), s.firstNumber) << s.scan;
    EXPECT_EQ(attrAt(11 + s.highlightRow), colourAttribute(0, 7));
    rig_.shell.windows.clear();
  }
  // PgDn on a short list stays on the first row.
  fill(5);
  state_.editor = {};
  ext(kPgDn);
  EXPECT_FALSE(edit());
  EXPECT_EQ(state_.editor.listTop, 0);
  EXPECT_EQ(state_.editor.listRow, 0);
}

TEST_F(ListEditorTest, InsertDeleteAndMoveKeepTalliesWithTheirRecords) {
  fill(5);
  keys("I");
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().recordCount, 6);
  EXPECT_EQ(file().slots[1], FrequencyRecord{});
  EXPECT_EQ(file().tallyTable[1][kHitCountRow], 0);
  EXPECT_EQ(file().slots[2].description, "CHAN 1");
  EXPECT_EQ(file().tallyTable[2][kHitCountRow], 1);
  EXPECT_EQ(file().tallyTable[6][kHitCountRow], 5);
  EXPECT_EQ(row(11, 66, 7), "       ");  // the blank record shows no hits
  EXPECT_EQ(row(11, 73, 3), "OFF");
  EXPECT_TRUE(file().modified);

  // Delete of the last record.
  rig_.shell.windows.clear();
  ext(kEnd);
  keys("D");
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().recordCount, 5);
  EXPECT_EQ(file().slots[6], FrequencyRecord{});
  EXPECT_EQ(file().tallyTable[6][kHitCountRow], 0);
  EXPECT_EQ(state_.editor.listTop + state_.editor.listRow + 1, 5);

  // M cuts record 2 ("CHAN 1", with a stamp) and puts it down at record 4.
  rig_.shell.windows.clear();
  file().slots[2].stamp = "10:00";
  ext(kHome);
  ext(kDown);
  keys("M");
  ext(kDown, 2);
  keys("M");
  EXPECT_FALSE(edit());
  std::string order;
  for (int k = 1; k <= file().recordCount; ++k) {
    order += file().slots[k].description + "|";
  }
  EXPECT_EQ(order, "|CHAN 2|CHAN 3|CHAN 1|CHAN 4|");
  EXPECT_EQ(file().slots[4].stamp, "");
  EXPECT_EQ(file().slots[4].frequency, "0101.00000");
}

// The priority mark stays on its record whatever is inserted, deleted or
// moved around it.
TEST_F(ListEditorTest, PriorityMarkMovesWithItsRecord) {
  struct Case {
    const char* keys;
    int downs;  // highlight position before the keys, from record 1
    const char* priorityDescription;
  } cases[] = {
      {"Z", 2, "CHAN 3"},  // blank channel right above the priority record
      {"Z", 0, "CHAN 3"},
      {"I", 2, "CHAN 3"},
      {"Z", 3, "CHAN 3"},  // below it: the mark stays
      {"D", 0, "CHAN 3"},
      {"M", 2, ""},  // the priority record itself is cut: no mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " after " + std::to_string(c.downs));
    fill(5);
    file().priorityRecord = 3;
    rig_.shell.windows.clear();
    ext(kDown, c.downs);
    keys(c.keys);
    EXPECT_FALSE(edit());
    int p = file().priorityRecord;
    EXPECT_EQ(p == 0 ? "" : file().slots[p].description, c.priorityDescription);
    if (p != 0) {
      int shownRow = 11 + p - 1 - state_.editor.listTop;
      EXPECT_EQ(row(shownRow, 73, 3), "PRI");
    }
    state_.editor = {};
  }
}

TEST_F(ListEditorTest, CutRecordComesBackWhenTheEditorIsLeftAndFullFileSays) {
  fill(3);
  ext(kDown);
  keys(
      "M"
      "\x1b"
      "N");
  EXPECT_TRUE(edit());
  ASSERT_EQ(file().recordCount, 3);
  EXPECT_EQ(file().slots[2].description, "CHAN 2");
  EXPECT_FALSE(state_.editor.moveHeld);

  fill(FrequencyFile::recordCapacity);
  keys(
      "A"
      "I"
      "Z");
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().recordCount, FrequencyFile::recordCapacity);
  EXPECT_EQ(file().slots[1], channel(1));
  EXPECT_TRUE(rig_.console.shown("File is FULL - 400 records"));
}

TEST_F(ListEditorTest, CommentLineShowsTheHighlightedRecordRightAligned) {
  fill(2);
  file().slots[2].comment = "net control";
  ext(kDown);
  keys("}\x1b");              // F4 answered with Esc changes nothing
  rig_.console.extended(61);  // F3
  EXPECT_FALSE(edit());
  std::string text = "CHAN 2 net control";
  EXPECT_EQ(rig_.text(23, 4, 74), std::string(74 - text.size(), ' ') + text);
  EXPECT_EQ(file().slots[2].comment, "net control");
  rig_.shell.windows.clear();
  rig_.console.extended(61);
  EXPECT_FALSE(edit());
  EXPECT_EQ(rig_.text(23, 1, 80), std::string(80, ' '));
}

TEST_F(ListEditorTest, EditAndAddThroughTheRecordPrompts) {
  fill(3);
  ctx_.radioKind = 8;
  ext(kDown);
  // Description, frequency, stamp, increment (kept), AGC, bandwidth,
  // attenuator, then the mode menu (27).
  keys(
      "ETOWER\r118.1\r09:15\r\r1"
      "3"
      "Y");
  keys(
      "A"
      "\r"
      "121.5\r\r.025\r"
      "0"
      "0"
      "N");
  EXPECT_FALSE(edit());
  const FrequencyRecord& r = file().slots[2];
  EXPECT_EQ(r.description, "TOWER");
  EXPECT_EQ(r.frequency, "0118.10000");
  EXPECT_EQ(r.stamp, "09:15");
  EXPECT_EQ(r.increment, ".0125");
  EXPECT_EQ(r.agc, 1);
  EXPECT_EQ(r.bandwidth, 3);
  EXPECT_EQ(r.attenuator, 1);
  EXPECT_EQ(r.mode, 27);
  EXPECT_EQ(r.selected, 1);
  ASSERT_EQ(file().recordCount, 4);
  const FrequencyRecord& added = file().slots[4];
  EXPECT_EQ(added.description, "CHAN 3");  // the previous record's, offered
  EXPECT_EQ(added.frequency, "0121.50000");
  EXPECT_EQ(added.increment, ".025");
  EXPECT_EQ(added.attenuator, 0);
  EXPECT_EQ(added.selected, 1);
  EXPECT_EQ(state_.editor.listTop + state_.editor.listRow + 1, 4);
  EXPECT_EQ(prompts_.scanIncrementText, ".025");
}

TEST_F(ListEditorTest, EscAtTheDescriptionKeepsTheRecordAndTheList) {
  fill(2);
  chosenMode_.reset();
  keys("E\x1b");
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().slots[1], channel(1));
  EXPECT_TRUE(file().modified);
  // Esc in the mode menu: the mode set for tuning is stored.
  rig_.shell.windows.clear();
  keys("E\r\r\r\r");
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().slots[1].mode, 20);
}

TEST_F(ListEditorTest, LeavingOffersToSaveTheChangedFile) {
  fill(2);
  keys(
      "\r"
      "\x1b"
      "Y"
      "Y");
  EXPECT_TRUE(edit());
  EXPECT_FALSE(file().modified);
  auto saved = readBytes(dir_ / "TEST.frq");
  EXPECT_NE(saved.find("CHAN 1\r 0 \r"), std::string::npos);
  EXPECT_TRUE(rig_.shell.windows.empty());
}

TEST_F(ListEditorTest, PresetRowsAreSixtyCharactersAndTheListKeepsThirty) {
  for (int n = 1; n <= kPresetCount; ++n) {
    presets_[n] = PresetBand{"BAND " + std::to_string(n), std::to_string(n),
                             std::to_string(n + 1), ".005", 26};
  }
  ext(kDown);
  keys("I");
  EXPECT_FALSE(edit(ListKind::kPresets));
  EXPECT_EQ(rig_.text(9, 14, 60), presetHeaderLine());
  EXPECT_EQ(rig_.text(11, 14, 60), buildPresetRow(presets_[1], 0));
  EXPECT_EQ(rig_.text(11, 14, 60),
            "   0.BAND 1            0001.00000  0002.00000  FM   .005    ");
  EXPECT_EQ(rig_.text(12, 14, 60), buildPresetRow(PresetBand{}, 1));
  EXPECT_EQ(rig_.text(11, 12, 1), "\xba");  // the frame's left side
  EXPECT_EQ(presets_[3].description, "BAND 2");
  // The 29th falls off; the 30th, the range the scan stores, stays.
  EXPECT_EQ(presets_[29].description, "BAND 28");
  EXPECT_EQ(presets_[30].description, "BAND 30");
  // Esc writes the preset file.
  rig_.shell.windows.clear();
  keys("\x1b");
  EXPECT_TRUE(edit(ListKind::kPresets));
  PresetTable back{};
  ASSERT_TRUE(loadPresets(dir_.path(), back));
  EXPECT_EQ(back[29].description, "BAND 28");
  EXPECT_EQ(back[30].description, "BAND 30");
}

TEST_F(ListEditorTest, RandomStorePagedAndOneRecordRewrittenInPlace) {
  std::string scn;
  for (int n = 1; n <= 30; ++n) {
    scn += encodeRandomImage(channel(n));
  }
  writeBytes(dir_ / "BIG.SCN", scn);
  FrequencyFile& f = file();
  f.fileFormat = FileFormat::kRandom;
  f.fileStem = "BIG";
  nameRandomStore(rig_.files.store, dir_.path(), "", "BIG");
  ASSERT_TRUE(openRandomStore(rig_.files.store));
  ext(kPgDn);
  ext(kDown);
  EXPECT_FALSE(edit());
  EXPECT_EQ(rig_.files.store.listPosition, 11);
  EXPECT_EQ(numberAt(11), "   11.");
  EXPECT_EQ(row(11, 12, 15), "CHAN 11        ");
  EXPECT_EQ(numberAt(20), "   20.");
  EXPECT_NE(rig_.text(24, 1, 80).find("Wildtag  ESCExit"), std::string::npos);
  ext(kEnd);
  EXPECT_FALSE(edit());
  EXPECT_EQ(row(11, 12, 15), "CHAN 30        ");
  EXPECT_EQ(row(12), std::string(70, ' ').replace(0, 6, "   31."));

  rig_.shell.windows.clear();
  ext(kHome);
  ext(kPgDn);
  ext(kPgDn);
  ext(kUp);
  // Position 18: description, frequency, stamp, increment, lockout "Y",
  // mode menu (27).
  keys("ENEW NAME\r\r\r\rY");
  EXPECT_FALSE(edit());
  FrequencyRecord want = channel(18);
  want.description = "NEW NAME";
  want.selected = 0;
  want.mode = 27;
  std::string expected = scn;
  expected.replace(17 * kRandomRecordLength, kRandomRecordLength,
                   encodeRandomImage(want));
  EXPECT_EQ(readBytes(dir_ / "BIG.SCN"), expected);
  EXPECT_EQ(row(11, 12, 15), "NEW NAME       ");
  EXPECT_EQ(row(11, 73, 3), "OFF");

  // Enter toggles the record on disk; A appends a copy of the highlighted
  // record, edited and selected, and the page moves to it.
  rig_.shell.windows.clear();
  keys("\r");
  ext(kUp);
  keys("AADDED\r145\r\r\r");
  EXPECT_FALSE(edit());
  std::string bytes = readBytes(dir_ / "BIG.SCN");
  ASSERT_EQ(bytes.size(), 31u * kRandomRecordLength);
  EXPECT_EQ(decodeRandomImage(
                bytes.substr(17 * kRandomRecordLength, kRandomRecordLength))
                .selected,
            1);
  FrequencyRecord added = want;
  added.description = "ADDED";
  added.frequency = "0145.00000";
  added.selected = 1;
  EXPECT_EQ(bytes.substr(30 * kRandomRecordLength), encodeRandomImage(added));
  EXPECT_EQ(rig_.files.store.listPosition, 31);
  EXPECT_EQ(numberAt(11), "   31.");
}

TEST_F(ListEditorTest, RandomStoreSelectionKeysWorkOnDisk) {
  std::string scn;
  for (int n = 1; n <= 3; ++n) {
    scn += encodeRandomImage(channel(n));
  }
  writeBytes(dir_ / "SEL.SCN", scn);
  file().fileFormat = FileFormat::kRandom;
  nameRandomStore(rig_.files.store, dir_.path(), "", "SEL");
  openRandomStore(rig_.files.store);
  auto flags = [&] {
    std::string bytes = readBytes(dir_ / "SEL.SCN");
    std::string out;
    for (int k = 0; k < 3; ++k) {
      out +=
          std::to_string(decodeRandomImage(bytes.substr(k * kRandomRecordLength,
                                                        kRandomRecordLength))
                             .selected);
    }
    return out;
  };
  struct Step {
    const char* keys;
    const char* flags;
  } steps[] = {{"F", "000"},
               {"WCHAN 2\r", "010"},
               {"R", "111"},
               {"O", "111"},
               {"R", "000"}};
  for (const Step& s : steps) {
    keys(s.keys);
    EXPECT_FALSE(edit());
    EXPECT_EQ(flags(), s.flags) << s.keys;
    // The count of records left is gone from the frame afterwards.
    EXPECT_EQ(rig_.text(21, 45, 6), std::string(6, '\xcd')) << s.keys;
    rig_.shell.windows.clear();
  }
}

TEST_F(ListEditorTest, ScrollModeTunesTheHighlightedRecord) {
  fill(4);
  std::vector<std::string> tuned;
  ctx_.tune = [&](const TuningFields& t) { tuned.push_back(t.frequency); };
  ext(kDown);
  ext(kDown);
  keys("E");  // ignored in scroll mode
  ext(kF10);
  keys("\x1b");  // leaving from edit mode offers to save: no
  keys("N");
  EXPECT_TRUE(edit(ListKind::kFile, {true, true}));
  EXPECT_EQ(tuned, (std::vector<std::string>{"0102.00000", "0103.00000"}));
  EXPECT_EQ(file().slots[3], channel(3));
  // Back in scroll mode, Esc returns at once.
  ext(kF9);
  keys("\x1b");
  EXPECT_TRUE(edit(ListKind::kFile, {true, false}));
}

TEST_F(ListEditorTest, ExportWritesTheScreenRowsToAnAscFileWithoutAPrinter) {
  fill(3);
  file().slots[2].comment = std::string(90, 'x');
  printer_.isReady = false;
  keys("PDreport.txt\r5\rY");
  EXPECT_FALSE(edit());
  std::string text = readBytes(dir_ / "report.ASC");
  RowStyle style{24, 0, true};
  EXPECT_EQ(text.substr(0, 52),
            std::string(29, ' ') + "Filename : TEST.frq\r\n\r\n");
  EXPECT_NE(text.find("      " + buildFileRow(file(), 1, style) + "\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("      * " + std::string(70, 'x') + "\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find(std::string(71, 'x')), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
  EXPECT_EQ(state_.linesPerPage, 5);
  EXPECT_TRUE(printer_.output.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "report.txt"));
}

TEST_F(ListEditorTest, PrintingWaitsForTheEscapeOrAReadyPrinter) {
  fill(2);
  printer_.isReady = false;
  keys(
      "P"
      "P"
      "\x1b");
  EXPECT_THROW(edit(), RestartRequest);
  EXPECT_TRUE(printer_.output.empty());
  rig_.shell.windows.clear();
  printer_.isReady = true;
  keys("PP\rN");
  EXPECT_FALSE(edit());
  EXPECT_NE(printer_.output.find("CHAN 2"), std::string::npos);
  EXPECT_EQ(printer_.jobsEnded, 1);
}

TEST_F(ListEditorTest, SortSearchAndSelectionKeys) {
  fill(4);
  file().slots[1].description = "ZULU";
  file().slots[3].description = "alpha";
  keys("S1D");  // description, descending
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().slots[1].description, "ZULU");
  EXPECT_EQ(file().slots[4].description, "alpha");
  EXPECT_EQ(file().tallyTable[4][kHitCountRow], 3);
  rig_.shell.windows.clear();
  keys(
      "F"
      "WCHAN\r");
  EXPECT_FALSE(edit());
  std::string selected;
  for (int k = 1; k <= 4; ++k) {
    selected += std::to_string(file().slots[k].selected);
  }
  EXPECT_EQ(selected, "0110");
  EXPECT_EQ(file().searchText, "CHAN");
  rig_.shell.windows.clear();
  keys("R");  // after F: everything selected
  EXPECT_FALSE(edit());
  EXPECT_EQ(file().slots[1].selected, 1);
  EXPECT_EQ(file().slots[400].selected, 1);
  rig_.shell.windows.clear();
  keys(
      "F"
      "WNOWHERE\r");
  EXPECT_FALSE(edit());
  EXPECT_TRUE(rig_.console.shown("The search for \"NOWHERE\" was not found"));
  EXPECT_EQ(file().slots[2].selected, 0);
}

TEST_F(ListEditorTest, UtilitiesMenuLinesFollowTheRadioAndTheFile) {
  fill(3);
  auto lines = utilitiesMenuLines(ctx_);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], "< 3 >    Select/Edit \"TEST\"");
  EXPECT_EQ(lines[5], "< 8 >    STANDARD File Format Selected");
  EXPECT_EQ(lines[9], "<ESC>    Return to Main menu");
  ctx_.memoryRadio = true;
  file().memoryLimitHits = 1;
  lines = utilitiesMenuLines(ctx_);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[8], "< L >    Load Radio with \"TEST\"");
  EXPECT_EQ(lines[9], "< S >    Load  3 of 3 Records Selectively");
  EXPECT_EQ(lines[11], "* Memory limit. File may not have fully loaded *");
  EXPECT_EQ(lines[12], "<ESC>    Return to Main menu");
  file().recordCount = 0;
  file().memoryLimitHits = 0;
  lines = utilitiesMenuLines(ctx_);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[7], "< R >    Read Radio's Memory to File");
}

TEST_F(ListEditorTest,
       MenuFormatToggleRereadsTheFolderAndMergeDropsDuplicates) {
  writeBytes(dir_ / "A.FRQ",
             " 2 \r\n0003.00000\r 26 \rTHREE\r 1 \r\r\r\r 0 \r 0 \r"
             "0146.52000\r 26 \rTWO M\r 1 \r\r\r\r 0 \r 0 \r");
  writeBytes(dir_ / "B.FRQ",
             " 2 \r\n3.0\r 26 \rDUP\r 1 \r\r\r\r 0 \r 0 \r"
             "0155.00000\r 26 \rNEW\r 1 \r\r\r\r 0 \r 0 \r");
  rig_.files.selector.current = true;
  keys("8");
  keys("8");
  keys("1A\r");
  keys("MYB\r");
  keys("O");
  try {
    utilitiesMenu(ctx_);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(rig_.text(3, 27, 21), " Disk File Utilities ");
  ASSERT_EQ(file().recordCount, 3);
  EXPECT_EQ(file().slots[3].description, "NEW");
  EXPECT_EQ(file().fileStem, "A");
  EXPECT_TRUE(file().modified);
  EXPECT_TRUE(rig_.console.shown("RANDOM File Format Selected"));
  EXPECT_EQ(file().fileFormat, FileFormat::kStandard);
  EXPECT_EQ(file().formatVersion, 1);
  EXPECT_EQ(rig_.text(18, 36, 14), " Version 1.0++");
}

TEST_F(ListEditorTest, IncrementedFileWithMoreRanges) {
  // Name, lower, upper, step, channel increment, description, mode (27),
  // new file, then "More" with a second range numbered on.
  keys(
      "AIR\r"
      "118\r"
      "118.05\r"
      ".025\r"
      ".025\r"
      "AIR\r"
      "Y");
  // "More" is answered after the second the progress line stays up.
  rig_.console.pause(2);
  keys(
      "Y"
      "121.5\r"
      "121.5\r"
      "\r"
      "\r"
      "\r"
      "N");
  rig_.console.pause(2);
  keys("N");
  std::optional<MenuEntry> left;
  EXPECT_NO_THROW(left = createIncrementedFile(ctx_));
  EXPECT_FALSE(left.has_value());
  FrequencyFile& f = file();
  ASSERT_EQ(f.recordCount, 4);
  EXPECT_EQ(f.fileName, "AIR.frq");
  EXPECT_EQ(f.slots[1].frequency, "0118.00000");
  EXPECT_EQ(f.slots[3].frequency, "0118.05000");
  EXPECT_EQ(f.slots[3].description, "AIR-003");
  EXPECT_EQ(f.slots[4].frequency, "0121.50000");
  EXPECT_EQ(f.slots[4].description, "AIR-004");  // "AIR-003" less its suffix
  EXPECT_EQ(f.slots[4].mode, 27);
  EXPECT_EQ(f.slots[4].increment, ".025");
  EXPECT_TRUE(f.modified);
  EXPECT_TRUE(rig_.console.shown("M o r e  <Y/N>"));
  EXPECT_TRUE(rig_.console.shown("Creating file - Record # 4 - 0121.50000"));
  // Nothing else is left on the progress row: not the file selector's
  // legend, not the "More" of the first run.
  for (const std::string& frame : rig_.console.frames) {
    std::string row25 = frame.substr(24 * 81, 80);
    if (row25.find("Creating file") != std::string::npos) {
      EXPECT_EQ(row25.substr(0, 9), std::string(9, ' ')) << row25;
    }
  }
}

TEST_F(ListEditorTest, AnAbandonedIncrementedRunLeavesNoEmptyRecord) {
  // Esc at the upper range, then at the description.
  keys(
      "NEW\r"
      "118\r"
      "\x1b");
  EXPECT_FALSE(createIncrementedFile(ctx_).has_value());
  EXPECT_EQ(file().recordCount, 0);
  EXPECT_FALSE(prompts_.promptAbort);
  keys(
      "NEW\r"
      "118\r"
      "119\r"
      ".5\r"
      ".5\r"
      "\x1b");
  EXPECT_FALSE(createIncrementedFile(ctx_).has_value());
  EXPECT_EQ(file().recordCount, 0);
}

}  // namespace
}  // namespace tb
