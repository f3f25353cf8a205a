/*
 * Shows the frequency file or the preset bands as a scrolling list and carries out the keys that
 * move through it, mark records and edit them. listEditor() builds an Editor whose run() loop
 * draws, waits for a key and offers it in turn to navigate(), commonKey() and, outside scroll
 * mode, editKey(). The highlight lives in ctx.state.editor as a top offset plus a row, or in the
 * store's listPosition for a RANDOM file, so it outlasts the Editor object. RANDOM rows are drawn
 * from copies that readPage() makes, so a change to the store needs a readPage() before the next
 * draw(). After a change to an in-memory list, pullBack() brings the highlight back onto an
 * existing record.
 */
#include "files/list_editor.h"

#include <algorithm>

#include "files/file_prompts.h"
#include "files/list_rows.h"
#include "files/random_store.h"
#include "files/record_prompts.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/memo_pad.h"
#include "shell/messages.h"
#include "shell/overlay.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kPageRows = 10;
constexpr int kFirstRow = 11;
constexpr int kCommentRow = 23;
constexpr int kLegendRow = 24;
constexpr int kCtrlP = 16;
constexpr int kF3 = 161;
// run() puts this value into functionKeys[4] and editKey() matches it, so both must go on using
// the same constant.
constexpr int kF4 = '}';
constexpr int kF9 = 200;
constexpr int kF10 = 201;
// These codes are case labels in the same switch as the letter keys of editKey(), so a new one
// must differ from every label there.
constexpr int kAltT = 120;
constexpr int kAltI = 123;
constexpr int kAltW = 117;
constexpr int kAltG = 134;
constexpr int kAltB = 148;
constexpr int kAltM = 150;

// The "<" opened here is closed by the ">" that starts each legend text in drawLegend(), which
// makes the arrows and "Pgupdn" one highlighted key name.
const std::string kArrows = std::string("<") + char(24) + "Pgupdn" + char(25);

bool isRandom(const UtilitiesContext& ctx, ListKind kind) {
  return kind == ListKind::kFile &&
         ctx.files.file.fileFormat == FileFormat::kRandom;
}

RowStyle rowStyle(const UtilitiesContext& ctx, bool random) {
  return RowStyle{ctx.radioKind, ctx.state.editor.columnToggle, !random};
}

// A one-digit answer as a setting, limited to 0..highest.
int digitAnswer(const std::string& answer, int highest) {
  // Out-of-range answers are pulled to the nearest limit and fractions are cut off: with highest
  // 2, "7" gives 2 and "1.8" gives 1.
  return static_cast<int>(
      std::clamp(basicVal(answer), 0.0, static_cast<double>(highest)));
}

// Contrast colours of the highlight for the box background in use.
uint8_t highlightAttr(const Shell& sh) {
  // The mask drops the brightness bit, so background 9 is judged as 1 and counts as dark. Dark
  // backgrounds get colour 0 on 7, the others 7 on 0.
  int bg = sh.colours.boxBg & 7;
  bool dark = bg == 0 || bg == 1 || bg == 4 || bg == 5;
  return dark ? colourAttribute(0, 7) : colourAttribute(7, 0);
}

// Serves one opening of the list through run(), or one record edit without the list through
// editOne(). It works on references into ctx, so changes to the records, the highlight and the
// prompts are seen by the caller at once.
class Editor {
 public:
  Editor(UtilitiesContext& ctx, ListKind kind, const EditorOptions& options,
         bool inMemory = false)
      : ctx_(ctx),
        sh_(ctx.sh),
        file_(ctx.files.file),
        ed_(ctx.state.editor),
        kind_(kind),
        options_(options),
        random_(!inMemory && isRandom(ctx, kind)) {}

  std::optional<MenuEntry> run();
  /// The record edit of record n of the in-memory file, without the list.
  bool editOne(int n, bool adding);

 private:
  int length() const { return listLength(ctx_, kind_); }
  // Gives a position counted from 1: listTop 9 with listRow 2 is record 12. In a RANDOM store the
  // highlight stays on the top row and the list moves under it, so the store's position is the
  // answer. The result can lie past the end when the list is empty.
  int current() const {
    return random_ ? ctx_.files.store.listPosition
                   : ed_.listTop + ed_.listRow + 1;
  }
  bool standardFile() const { return kind_ == ListKind::kFile && !random_; }

  void openListWindow();
  void draw();
  void drawLegend();
  void readPage();
  void pullBack();
  bool navigate(int key);
  void tuneHighlighted();
  // Returns a main-menu entry when the editor is to be left for it.
  std::optional<MenuEntry> editKey(int key, bool& leave);
  bool commonKey(int key);
  void toggleSelected();
  // False when it was left at the description.
  bool editRecord(bool adding);
  void editPreset(int n);
  void addRecord();
  void insertAt(int n);
  void deleteAt(int n);
  void moveKey();
  void remap(int key);
  std::optional<MenuEntry> leave();
  // RANDOM: reads the highlighted record, lets `change` alter it, writes it.
  void rewriteHighlighted(const std::function<void(FrequencyRecord&)>& change);

  UtilitiesContext& ctx_;
  Shell& sh_;
  FrequencyFile& file_;
  ListEditorState& ed_;
  ListKind kind_;
  EditorOptions options_;
  // Fixed at construction. When it is false the records are used directly in file_'s slots, even
  // if the file format is RANDOM, which is what editFileRecord() asks for.
  bool random_;
};

void Editor::openListWindow() {
  int left = kind_ == ListKind::kPresets ? 12 : 4;
  openWindow(sh_, 2, 8, 22, left, 78, true);
}

// Refills the row copies of a RANDOM list from listPosition on and does nothing for other lists,
// so callers need not test the kind first. The position is first brought into 1..count, or to 1
// for an empty store, which covers a store that has become shorter.
void Editor::readPage() {
  if (!random_) {
    return;
  }
  RandomStore& store = ctx_.files.store;
  int count = store.recordCount;
  if (store.listPosition > count) {
    store.listPosition = std::max(count, 1);
  }
  if (store.listPosition < 1) {
    store.listPosition = 1;
  }
  ed_.pageRowsShown = 0;
  for (int i = 0; i < kPageRows; ++i) {
    int pos = store.listPosition + i;
    // Blanking the row first keeps an old record from staying in it when the position is past the
    // end or the read fails.
    ed_.pageRows[i] = FrequencyRecord{};
    if (pos <= count && readRandomRecord(store, file_, pos)) {
      // Each read delivers its record in the one scratch slot, so it is copied out before the next
      // read replaces it.
      ed_.pageRows[i] = file_.scratchSlot();
      ++ed_.pageRowsShown;
      if (i == 0) {
        ed_.highlightedRecord = store.lastRecord;
        ed_.highlightedImage = encodeRandomImage(ed_.pageRows[0]);
      }
    }
  }
}

void Editor::drawLegend() {
  std::string legend;
  if (ed_.scrollMode) {
    legend = kArrows + ">=<S>crolls <NTR>=<S>el <W>ildtag <ESC>=Exit";
  } else if (kind_ == ListKind::kPresets) {
    legend = kArrows + ">=Scroll <I>nsert <D>el <E>dit <P>rint <ESC>=Exit";
  } else if (random_) {
    legend = kArrows +
             ">=Scroll <NTR>=<S>el <A>dd <F4>Comnts <E>dit <P>rnt <S>ort "
             "<W>ildtag  <ESC>Exit";
  } else {
    legend = kArrows +
             ">=Scroll <NTR>=<S>el <A>dd <F4>Comnts <I>ns <D>el <E>dit <P>rnt "
             "<S>ort <W>ildtag <ESC>Exit";
  }
  // Key names (between the angle brackets) stand out from their labels;
  // the brackets themselves are not shown.
  std::string shown;
  // Runs in step with shown, one flag per visible character. "<S>el" becomes "Sel" with flags
  // true, false, false.
  std::vector<bool> isKey;
  bool inKey = false;
  for (char c : legend) {
    if (c == '<') {
      inKey = true;
    } else if (c == '>') {
      inKey = false;
    } else {
      shown.push_back(c);
      isKey.push_back(inKey);
    }
  }
  const uint8_t label = sh_.textAttr();
  // Keys are drawn in colour 15, or in 14 when the text itself is already 15, so that they still
  // differ from the labels.
  const uint8_t keyAttr =
      colourAttribute(sh_.colours.textFg == 15 ? 14 : 15, sh_.colours.textBg);
  sh_.screen.fillRegion(kLegendRow, 1, 1, 80, ' ', label);
  // Centres the text on the 80 columns: 60 characters start at column 11 and end at column 70. A
  // text that is too long starts at column 1 and is cut at column 80.
  int start = std::max(1, 41 - static_cast<int>(shown.size()) / 2);
  for (size_t i = 0; i < shown.size() && start + static_cast<int>(i) <= 80;
       ++i) {
    sh_.screen.put(kLegendRow, start + static_cast<int>(i),
                   static_cast<uint8_t>(shown[i]), isKey[i] ? keyAttr : label);
  }
}

// Repaints the whole list from the current state and changes none of it, so it can be called after
// any step. For a RANDOM list it depends on readPage() having been run for the current position.
void Editor::draw() {
  const uint8_t box = sh_.boxAttr();
  const bool presets = kind_ == ListKind::kPresets;
  const int col = presets ? 14 : 6;
  const int width = presets ? kPresetRowWidth : kFileRowWidth;
  if (options_.fromScanScreen) {
    uint8_t on = colourAttribute(0, 7);
    // The label of the mode in use gets the inverse colours, the other one the box colours.
    sh_.screen.printAt(8, 30, " F-9 Scans ", ed_.scrollMode ? on : box);
    sh_.screen.printAt(8, 41, " F-10 Edits ", ed_.scrollMode ? box : on);
  }
  if (presets) {
    sh_.screen.printAt(9, col, padTo(presetHeaderLine(), width), box);
  } else {
    RowStyle style = rowStyle(ctx_, random_);
    sh_.screen.printAt(9, col, padTo(listHeaderLine1(style), width), box);
    sh_.screen.printAt(10, col, padTo(listHeaderLine2(), width), box);
  }
  int len = length();
  for (int i = 0; i < kPageRows; ++i) {
    std::string row;
    if (presets) {
      int n = ed_.listTop + i + 1;
      row = n <= kPresetCount ? buildPresetRow(ctx_.presets[n], n - 1)
                              : buildPresetRow(PresetBand{}, n - 1);
    } else {
      int position =
          random_ ? ctx_.files.store.listPosition + i : ed_.listTop + i + 1;
      // In-memory rows are numbered from 0 and RANDOM rows from 1, so position 4 shows as 3 in the
      // one and as 4 in the other.
      int number = random_ ? position : position - 1;
      if (position > len) {
        // Rows past the end show their number only.
        row = buildListRow(FrequencyRecord{}, number, rowStyle(ctx_, random_),
                           0, 0, false)
                  .substr(0, 6);
        // Padding to the full width overwrites whatever the row showed before the list became
        // shorter or was scrolled.
        row.resize(kFileRowWidth, ' ');
      } else if (random_) {
        row = buildListRow(ed_.pageRows[i], number, rowStyle(ctx_, true), 0, 0,
                           false);
      } else {
        row = buildFileRow(file_, position, rowStyle(ctx_, false));
      }
    }
    bool lit = random_ ? i == 0 : i == ed_.listRow;
    sh_.screen.printAt(kFirstRow + i, col, row, lit ? highlightAttr(sh_) : box);
  }
  if (standardFile()) {
    std::string frame(74, char(205));
    frame.front() = char(200);
    frame.back() = char(188);
    std::string count = countSelected(file_) + " Records Selected ";
    // The text replaces as many frame characters as it has itself, so the frame stays 74 wide. The
    // limit of 74 - 24 = 50 characters from offset 23 ends at offset 72 and leaves the corner at
    // 73 alone.
    frame.replace(23, std::min(count.size(), frame.size() - 24), count, 0,
                  std::min(count.size(), frame.size() - 24));
    sh_.screen.printAt(21, 4, frame, box);
  }
  if (standardFile() && ed_.commentLine && len > 0) {
    // The limit to len keeps the lookup on an existing record if the highlight is past the end.
    const FrequencyRecord& r = file_.record(std::min(current(), len));
    std::string text = r.description + " " + r.comment;
    // The cut must come before the padding: with more than 74 characters the unsigned subtraction
    // below would wrap to a huge count. The padding goes in front, so the text ends at the right
    // edge.
    text = text.substr(0, 74);
    text.insert(0, 74 - text.size(), ' ');
    sh_.screen.printAt(kCommentRow, 4, text, sh_.textAttr());
  }
  drawLegend();
  (void)len;
}

// Puts the highlight back on a record after the list became shorter. With 12 records left, listTop
// 9 and listRow 3 (record 13) become row 2. If the whole page is past the end, as with 9 records
// and listTop 9, the page moves to 0 and the row becomes 8. A RANDOM position is corrected in
// readPage() instead.
void Editor::pullBack() {
  int len = length();
  if (random_ || len <= 0) {
    if (len <= 0) {
      ed_.listTop = 0;
      ed_.listRow = 0;
    }
    return;
  }
  if (ed_.listTop + ed_.listRow + 1 > len) {
    if (ed_.listTop >= len) {
      ed_.listTop = std::max(0, len - kPageRows);
    }
    ed_.listRow = len - ed_.listTop - 1;
  }
}

// Returns true when the key is a movement key, even if the highlight could not move, so that run()
// does not offer it to the other handlers.
bool Editor::navigate(int key) {
  int len = length();
  if (random_) {
    RandomStore& store = ctx_.files.store;
    int pos = store.listPosition;
    switch (key) {
      case key::kDown:
        pos += 1;
        break;
      case key::kUp:
        pos -= 1;
        break;
      case key::kPageDown:
        // A page step is 9 of the 10 rows, so one row of the old page stays in view.
        pos += 9;
        break;
      case key::kPageUp:
        pos -= 9;
        break;
      case key::kHome:
        pos = 1;
        break;
      case key::kEnd:
        pos = len;
        break;
      default:
        return false;
    }
    // An empty store would give an upper limit of 0, below the lower limit of 1, which std::clamp
    // does not allow; hence the inner max.
    store.listPosition = std::clamp(pos, 1, std::max(len, 1));
    readPage();
    return true;
  }
  switch (key) {
    case key::kDown:
      moveDown(ed_, len);
      break;
    case key::kUp:
      moveUp(ed_, len);
      break;
    case key::kPageDown:
      pageDown(ed_, len);
      break;
    case key::kPageUp:
      pageUp(ed_, len);
      break;
    case key::kHome:
      moveHome(ed_);
      break;
    case key::kEnd:
      moveEnd(ed_, len);
      break;
    default:
      return false;
  }
  return true;
}

void Editor::tuneHighlighted() {
  if (!ctx_.tune || kind_ != ListKind::kFile) {
    return;
  }
  if (auto fields = currentTuning(file_, ctx_.files.store, current())) {
    ctx_.tune(*fields);
  }
}

// Changes the highlighted RANDOM record by reading it, altering a copy and writing the copy back.
// An empty store or a failed read leaves everything as it is. The page rows are not refreshed
// here; the caller has to see to that.
void Editor::rewriteHighlighted(
    const std::function<void(FrequencyRecord&)>& change) {
  RandomStore& store = ctx_.files.store;
  if (store.listPosition > store.recordCount ||
      !readRandomRecord(store, file_, store.listPosition)) {
    return;
  }
  FrequencyRecord r = file_.scratchSlot();
  change(r);
  withRetry(sh_, ctx_.errors, "store",
            [&] { writeRandomRecord(store, r, false); });
}

// Flips the mark of the highlighted record. The RANDOM row on the screen is brought up to date by
// the move down that commonKey() makes next, which rereads the page even on the last record.
void Editor::toggleSelected() {
  int len = length();
  int n = current();
  if (n > len || kind_ != ListKind::kFile) {
    return;
  }
  if (random_) {
    rewriteHighlighted(
        [](FrequencyRecord& r) { r.selected = r.selected ? 0 : 1; });
  } else {
    FrequencyRecord& r = file_.record(n);
    r.selected = r.selected ? 0 : 1;
    file_.modified = true;
  }
}

// Says why a record could not be added instead of ignoring the key.
void fileFullMessage(Shell& sh) {
  sh.messageTimeout = 2;
  showMessage(sh, "File is FULL - 400 records");
}

void Editor::insertAt(int n) {
  if (kind_ == ListKind::kPresets) {
    // The list keeps its 30 entries. The last one is the range the scan
    // stores itself, so the 29th falls off the end and the 30th stays.
    constexpr int kLastEdited = kPresetCount - 1;
    if (n < 1 || n > kLastEdited) {
      return;
    }
    // Runs from the end downwards so that each entry is copied before it is overwritten. Inserting
    // at 27 copies 28 to 29, then 27 to 28, and then blanks 27.
    for (int k = kLastEdited; k > n; --k) {
      ctx_.presets[k] = ctx_.presets[k - 1];
    }
    ctx_.presets[n] = PresetBand{};
    return;
  }
  if (file_.full()) {
    fileFullMessage(sh_);
    return;
  }
  // A position past the end is taken as the one just after the last record, so inserting into an
  // empty file makes record 1.
  if (insertBlank(file_, std::min(n, file_.recordCount + 1))) {
    file_.modified = true;
  }
}

void Editor::deleteAt(int n) {
  if (kind_ == ListKind::kPresets) {
    if (n < 1 || n > kPresetCount) {
      return;
    }
    for (int k = n; k < kPresetCount; ++k) {
      ctx_.presets[k] = ctx_.presets[k + 1];
    }
    ctx_.presets[kPresetCount] = PresetBand{};
    return;
  }
  if (deleteRecord(file_, n)) {
    file_.modified = true;
  }
}

// Works in two presses. The first cuts the highlighted record into ed_.held, the second puts it
// down at the highlight; moveHeld tells which press is next. leave() puts back a record that is
// still held.
void Editor::moveKey() {
  int n = current();
  if (!ed_.moveHeld) {
    if (n > file_.recordCount) {
      return;
    }
    const FrequencyRecord& r = file_.record(n);
    ed_.held = FrequencyRecord{};
    ed_.held.description = r.description;
    ed_.held.comment = r.comment;
    ed_.held.mode = r.mode;
    ed_.held.increment = r.increment;
    ed_.held.frequency = r.frequency;
    ed_.held.selected = r.selected;
    // r refers to the slot itself, so its fields have to be copied before this call removes the
    // record.
    deleteAt(n);
    ed_.moveHeld = true;
    ed_.heldFrom = n;
    pullBack();
    sh_.screen.fillRegion(25, 1, 1, 80, ' ', sh_.textAttr());
    sh_.screen.printAt(25, 20, "Move highlight bar to position for MOVE",
                       sh_.textAttr());
    return;
  }
  int at = std::min(n, file_.recordCount + 1);
  // When no slot can be made, moveHeld stays set, so the record is still held and can be put down
  // later.
  if (!insertBlank(file_, at)) {
    return;
  }
  file_.record(at) = ed_.held;
  ed_.moveHeld = false;
  file_.modified = true;
  sh_.screen.fillRegion(25, 1, 1, 80, ' ', sh_.textAttr());
}

// Asks for the fields of one preset in turn. Leaving one of the first three prompts ends the edit
// there, without the mode and the last prompt, and the band is not put back to its earlier values.
void Editor::editPreset(int n) {
  if (n < 1 || n > kPresetCount) {
    return;
  }
  PromptData& d = ctx_.prompts;
  d.promptAbort = false;
  PresetBand& band = ctx_.presets[n];
  RecordPromptSubject s;
  s.preset = &band;
  s.radioKind = ctx_.radioKind;
  for (int code : {10, 11, 12}) {
    if (askRecordPrompt(sh_, d, code, s) != RecordPromptEnd::kAnswered) {
      return;
    }
  }
  if (ctx_.modeMenu) {
    // A choice in the menu wins. Without one the mode comes from currentMode, if that is set, and
    // otherwise stays as it was.
    if (auto m = ctx_.modeMenu(band.mode)) {
      band.mode = *m;
    } else if (ctx_.currentMode) {
      band.mode = ctx_.currentMode();
    }
  }
  askRecordPrompt(sh_, d, 15, s);
  d.promptAbort = false;
}

bool Editor::editOne(int n, bool adding) {
  if (n < 1 || n > file_.recordCount) {
    return false;
  }
  // editRecord() finds its record through current(), so the highlight is set to n for the call: n
  // = 57 gives listTop 56 and row 0, which is 57 again. The saved state is then put back, so the
  // list's own highlight does not move.
  ListEditorState kept = ed_;
  ed_.listTop = n - 1;
  ed_.listRow = 0;
  bool answered = editRecord(adding);
  ed_ = kept;
  return answered;
}

// Asks for the fields of the highlighted record in a fixed order, then stores it. In-memory
// records are altered in place, so the answers given before an Esc remain. A RANDOM record is
// built in a local copy and written after the last question, so leaving at the second or third
// prompt drops it. False comes back for a RANDOM record that can't be read, as well as for an exit
// at the description.
bool Editor::editRecord(bool adding) {
  PromptData& d = ctx_.prompts;
  d.promptAbort = false;
  file_.modified = true;
  FrequencyRecord work;
  int n = current();
  if (random_) {
    if (adding) {
      // A new RANDOM record starts as a copy of the highlighted one, so its values are the ones
      // offered.
      work = ed_.pageRows[0];
    } else {
      if (n > ctx_.files.store.recordCount ||
          !readRandomRecord(ctx_.files.store, file_, n)) {
        return false;
      }
      work = file_.scratchSlot();
    }
  }
  FrequencyRecord& r = random_ ? work : file_.record(n);
  // Stays blank for RANDOM files and for record 1, which have no previous slot to take values
  // from.
  FrequencyRecord previous =
      (!random_ && n > 1) ? file_.record(n - 1) : FrequencyRecord{};
  RecordPromptSubject s;
  s.record = &r;
  s.radioKind = ctx_.radioKind;
  // While adding, the description offered is the previous record's.
  FrequencyRecord shown = r;
  if (adding && !random_) {
    // The offered text goes into a separate copy, so that leaving the prompt does not give the new
    // record its neighbour's description.
    shown.description = previous.description;
    s.record = &shown;
  }
  if (askRecordPrompt(sh_, d, 10, s) != RecordPromptEnd::kAnswered) {
    return false;
  }
  if (s.record == &shown) {
    r.description = shown.description;
    // From here on the prompts must work on the real record; answers put into the copy would be
    // lost.
    s.record = &r;
  }
  if (askRecordPrompt(sh_, d, 11, s) != RecordPromptEnd::kAnswered) {
    return true;
  }
  if (askRecordPrompt(sh_, d, 13, s) != RecordPromptEnd::kAnswered) {
    return true;
  }
  // The increment offered: the record's, else the previous record's, else
  // the scan increment, else the smallest step.
  std::string offer = r.increment;
  // The test is on the value, so "0" and "0.0" both count as no increment. A record with "0" after
  // one with "12.5" is offered "12.5".
  if (basicVal(offer) == 0) {
    offer = previous.increment;
  }
  if (basicVal(offer) == 0) {
    offer = d.scanIncrementText;
  }
  if (basicVal(offer) == 0) {
    offer = ".0001";
  }
  // The prompt takes its default from this shared field and leaves its answer there, so the last
  // increment entered becomes the scan increment text as well.
  d.scanIncrementText = offer;
  d.allowZeroIncrement = true;
  // Esc here leaves the editor for the main menu; the file stays modified.
  askPrompt(sh_, d, 4);
  r.increment = d.scanIncrementText;
  int kind = ctx_.radioKind;
  bool aborted = false;
  if (kind == 7 || kind == 8 || kind == 9) {
    if (askRecordPrompt(sh_, d, 31, s) == RecordPromptEnd::kAnswered) {
      // fieldResult holds the latest answer, so it is read before the next prompt is asked.
      r.agc = digitAnswer(sh_.fieldResult, 2);
      if (askRecordPrompt(sh_, d, 32, s) == RecordPromptEnd::kAnswered) {
        r.bandwidth = digitAnswer(sh_.fieldResult, 5);
      } else {
        r.bandwidth = 0;
        // Leaving either of these prompts sets its field to 0 and skips the remaining questions,
        // but the record is still completed and, in a RANDOM store, written below.
        aborted = true;
      }
    } else {
      r.agc = 0;
      aborted = true;
    }
  }
  if (!aborted &&
      (kind == 3 || kind == 6 || kind == 7 || kind == 8 || kind == 9)) {
    askRecordPrompt(sh_, d, 16, s);
  }
  if (!aborted && random_ && !adding) {
    askRecordPrompt(sh_, d, 51, s);
    // The answer "N" marks the record as selected; any other answer clears the mark.
    r.selected = sh_.fieldResult == "N" ? 1 : 0;
  }
  if (!aborted && ctx_.modeMenu) {
    if (auto m = ctx_.modeMenu(r.mode)) {
      r.mode = *m;
    } else if (ctx_.currentMode) {
      r.mode = ctx_.currentMode();
    }
  }
  d.promptAbort = false;
  if (!random_) {
    r.selected = 1;
    return true;
  }
  if (adding) {
    r.selected = 1;
  }
  RandomStore& store = ctx_.files.store;
  // The read and the write form one step, so a repeated attempt starts with the read again. A new
  // record needs no read, since it is not written over an old one.
  withRetry(sh_, ctx_.errors, "store", [&] {
    if (!adding) {
      // Reads the record again so that the write goes back where it came
      // from, whatever was read meanwhile.
      readRandomRecord(store, file_, n);
    }
    writeRandomRecord(store, r, adding);
  });
  // The store is reopened before its recordCount is used as the position of the record just added,
  // and the page is read last, when that position is final.
  openRandomStore(store);
  if (adding) {
    store.listPosition = store.recordCount;
  }
  readPage();
  return true;
}

// An in-memory record is appended blank and then edited, so it stays in the list even if the
// description is left with Esc. A RANDOM record is added by editRecord() at its end.
void Editor::addRecord() {
  if (random_) {
    editRecord(true);
    return;
  }
  auto n = appendRecord(file_);
  if (!n) {
    fileFullMessage(sh_);
    return;
  }
  file_.modified = true;
  // Puts the new record on the screen, on the bottom row if the list is long enough: record 25
  // gives listTop 15 and row 9, record 4 gives listTop 0 and row 3. This must come before
  // editRecord(), which edits the highlighted record.
  ed_.listTop = std::max(0, *n - kPageRows);
  ed_.listRow = *n - ed_.listTop - 1;
  draw();
  editRecord(true);
  moveEnd(ed_, length());
}

// Asks once for an increment, gain setting, bandwidth or mode and gives it to many records. In a
// RANDOM store that is every record that can be read; in memory it runs from the highlighted
// record to the last.
void Editor::remap(int key) {
  PromptData& d = ctx_.prompts;
  d.promptAbort = false;
  // The prompts work on a copy, so no record changes until the loops at the end apply the answer.
  FrequencyRecord sample =
      random_ ? ed_.pageRows[0]
              : (current() <= file_.recordCount ? file_.record(current())
                                                : FrequencyRecord{});
  RecordPromptSubject s;
  s.record = &sample;
  s.radioKind = ctx_.radioKind;
  std::function<void(FrequencyRecord&)> change;
  if (key == kAltI) {
    askPrompt(sh_, d, 4);
    std::string inc = d.scanIncrementText;
    change = [inc](FrequencyRecord& r) { r.increment = inc; };
  } else if (key == kAltG || key == kAltW) {
    int code = key == kAltG ? 31 : 32;
    if (askRecordPrompt(sh_, d, code, s) != RecordPromptEnd::kAnswered) {
      d.promptAbort = false;
      return;
    }
    int v = digitAnswer(sh_.fieldResult, code == 31 ? 2 : 5);
    if (code == 31) {
      change = [v](FrequencyRecord& r) { r.agc = v; };
    } else {
      change = [v](FrequencyRecord& r) { r.bandwidth = v; };
    }
  } else {
    // The fallback is set first: the current mode, or the sample's own mode if there is no way to
    // ask for it. A choice in the menu then replaces it.
    int m = ctx_.currentMode ? ctx_.currentMode() : sample.mode;
    if (ctx_.modeMenu) {
      if (auto chosen = ctx_.modeMenu(sample.mode)) {
        m = *chosen;
      }
    }
    change = [m](FrequencyRecord& r) { r.mode = m; };
  }
  d.promptAbort = false;
  // The number shown is the count still to do: starting at record 5 of 12, the first figure is 7.
  auto progress = [&](int left) {
    sh_.screen.printAt(20, 25, " --- Remapping" + numberText(left) + " --- ",
                       sh_.boxAttr());
  };
  if (random_) {
    RandomStore& store = ctx_.files.store;
    int count = store.recordCount;
    for (int pos = 1; pos <= count; ++pos) {
      if (!readRandomRecord(store, file_, pos)) {
        continue;
      }
      FrequencyRecord r = file_.scratchSlot();
      change(r);
      // Each write follows directly on the read of the same position, which is what sends it back
      // to that record.
      withRetry(sh_, ctx_.errors, "store",
                [&] { writeRandomRecord(store, r, false); });
      progress(count - pos);
    }
    readPage();
    return;
  }
  for (int n = current(); n <= file_.recordCount; ++n) {
    change(file_.record(n));
    progress(file_.recordCount - n);
  }
  file_.modified = true;
}

// Keys that also work in scroll mode. True when the key was one of them.
bool Editor::commonKey(int key) {
  switch (key) {
    case key::kEnter:
      toggleSelected();
      navigate(key::kDown);
      return true;
    case 'W':
      if (kind_ == ListKind::kFile) {
        wildtagSearch(ctx_);
        readPage();
      }
      return true;
    case kF3:
      ed_.commentLine = !ed_.commentLine;
      if (!ed_.commentLine) {
        // draw() leaves this row alone while the comment line is off, so the old text has to be
        // wiped here.
        sh_.screen.fillRegion(kCommentRow, 1, 1, 80, ' ', sh_.textAttr());
      }
      return true;
    case '|':
      memoPad(sh_, file_.fileStem);
      return true;
    case 'O':
    case 'F':
      if (kind_ == ListKind::kFile) {
        selectAllRecords(ctx_, key == 'O' ? 1 : 0);
        readPage();
      }
      return true;
    case 'R':
      if (kind_ == ListKind::kFile) {
        reverseAll(ctx_);
        readPage();
      }
      return true;
    case '.':
      if (ctx_.showTallies && kind_ == ListKind::kFile) {
        ctx_.showTallies(current());
      }
      return true;
    default:
      return false;
  }
}

// An ordinary key and an exit without a menu entry both return nullopt; leaveNow is what tells
// run() to stop.
std::optional<MenuEntry> Editor::editKey(int key, bool& leaveNow) {
  const bool presets = kind_ == ListKind::kPresets;
  int n = current();
  switch (key) {
    case kCtrlP:
      if (standardFile() && n <= file_.recordCount) {
        file_.priorityRecord = n;
        file_.modified = true;
      }
      break;
    case 159:
      showHelp(sh_, 1);
      break;
    case kF4:
      if (kind_ == ListKind::kFile && n <= length()) {
        RecordPromptSubject s;
        s.radioKind = ctx_.radioKind;
        if (random_) {
          rewriteHighlighted([&](FrequencyRecord& r) {
            // The pointer is set inside the callback because the record copy exists only while it
            // runs. That copy is written back however the prompt ended, while the in-memory branch
            // marks the file modified only after an answer.
            s.record = &r;
            askRecordPrompt(sh_, ctx_.prompts, 14, s);
          });
          readPage();
        } else {
          s.record = &file_.record(n);
          if (askRecordPrompt(sh_, ctx_.prompts, 14, s) ==
              RecordPromptEnd::kAnswered) {
            file_.modified = true;
          }
        }
      }
      break;
    case 'A':
      if (!presets) {
        addRecord();
      }
      break;
    case 'E':
      if (presets) {
        editPreset(n);
      } else if (n <= length()) {
        editRecord(false);
      }
      break;
    case 'I':
    case key::kInsert:
      if (!random_) {
        insertAt(n);
      }
      break;
    case 'D':
      if (!random_) {
        deleteAt(n);
        pullBack();
      }
      break;
    case 'M':
      if (standardFile()) {
        moveKey();
      }
      break;
    case 'Z':
      if (standardFile() &&
          insertBlank(file_, std::min(n, file_.recordCount + 1))) {
        // The insert has raised recordCount by one, so this limit finds the same slot as the one
        // above: with 5 records and n = 9, the blank goes to 6 and min(9, 6) is 6.
        FrequencyRecord& r = file_.record(std::min(n, file_.recordCount));
        r.description = "Blank Chan.";
        r.frequency = "0000.0000";
        r.mode = 33;
        r.selected = 1;
        file_.modified = true;
      }
      break;
    case 'P':
      printList(ctx_, kind_);
      readPage();
      break;
    case 'S':
      if (!presets && sortMenu(ctx_)) {
        readPage();
      }
      break;
    case 'T':
      ed_.columnToggle = ed_.columnToggle ? 0 : 1;
      break;
    case kAltT:
      if (standardFile()) {
        // Covers every slot up to the capacity, not just those in use. The stamp is set to 12
        // blanks rather than emptied.
        for (int k = 1; k <= FrequencyFile::recordCapacity; ++k) {
          file_.slots[k].stamp = std::string(12, ' ');
        }
        clearTallyTable(file_);
        ctx_.spectrum = SpectrumTally{};
        file_.modified = true;
      }
      break;
    case kAltB:
      if (ctx_.defaultBandwidth) {
        ctx_.defaultBandwidth();
      }
      break;
    case key::kAltC:
      if (kind_ == ListKind::kFile) {
        showMessage(sh_, "Delete All Comments y/N");
        // Any key other than "Y" keeps the comments.
        if (sh_.lastKey == "Y") {
          if (random_) {
            RandomStore& store = ctx_.files.store;
            for (int pos = 1; pos <= store.recordCount; ++pos) {
              if (readRandomRecord(store, file_, pos)) {
                FrequencyRecord r = file_.scratchSlot();
                r.comment.clear();
                withRetry(sh_, ctx_.errors, "store",
                          [&] { writeRandomRecord(store, r, false); });
              }
            }
            readPage();
          } else {
            for (int k = 1; k <= FrequencyFile::recordCapacity; ++k) {
              file_.slots[k].comment.clear();
            }
            file_.modified = true;
          }
        }
      }
      break;
    case kAltI:
    case kAltG:
    case kAltW:
    case kAltM:
      if (kind_ == ListKind::kFile && length() > 0) {
        remap(key);
      }
      break;
    case key::kEsc:
      leaveNow = true;
      return leave();
    default:
      break;
  }
  return std::nullopt;
}

// Ends editing on Esc outside scroll mode. The result is a menu entry only if the save offer gives
// one; an editor opened from the scan screen makes no such offer.
std::optional<MenuEntry> Editor::leave() {
  std::optional<MenuEntry> entry;
  if (ed_.moveHeld) {
    // A record cut with M and not put down goes back where it came from
    // rather than being lost.
    int at = std::min(ed_.heldFrom, file_.recordCount + 1);
    if (insertBlank(file_, std::max(at, 1))) {
      file_.record(std::max(at, 1)) = ed_.held;
    }
    ed_.moveHeld = false;
  }
  if (kind_ == ListKind::kPresets) {
    withRetry(sh_, ctx_.errors, "presets",
              [&] { savePresets(sh_.platform.workDir, ctx_.presets); });
  } else if (!options_.fromScanScreen) {
    withRetry(sh_, ctx_.errors, "save file", [&] {
      entry =
          offerSaveOfMemoryFile(sh_, ctx_.files, ctx_.spectrum, ctx_.stepCount);
    });
  }
  sh_.screen.fillRegion(kCommentRow, 1, 1, 80, ' ', sh_.textAttr());
  closeWindow(sh_);
  return entry;
}

std::optional<MenuEntry> Editor::run() {
  sh_.statusLineOff = true;
  sh_.functionKeys[4] = kF4;
  ed_.scrollMode = options_.fromScanScreen && options_.scrollMode;
  if (random_) {
    // The store has to be open before length() is used below, since that returns the store's
    // record count.
    openRandomStore(ctx_.files.store);
  }
  if (int n = options_.startRecord; n >= 1 && n <= length()) {
    if (random_) {
      ctx_.files.store.listPosition = n;
    } else {
      // The record on the page's first row unless it is near the end.
      ed_.listTop = std::max(0, std::min(n - 1, length() - kPageRows));
      ed_.listRow = n - 1 - ed_.listTop;
      // Left set from an earlier visit, this flag would make pageDown() ignore the key.
      ed_.pageEnd = false;
    }
  }
  readPage();
  pullBack();
  openListWindow();
  // Draws the list once as a background, edits the one record and closes the window without going
  // through leave(), so no save is offered here.
  if (options_.editOnly) {
    draw();
    if (kind_ == ListKind::kFile && current() <= length()) {
      editRecord(false);
    }
    sh_.screen.fillRegion(kCommentRow, 1, 1, 80, ' ', sh_.textAttr());
    closeWindow(sh_);
    return std::nullopt;
  }
  for (;;) {
    draw();
    int key = waitKey(sh_);
    if (options_.fromScanScreen && key == kF9) {
      ed_.scrollMode = true;
      continue;
    }
    if (options_.fromScanScreen && key == kF10) {
      ed_.scrollMode = false;
      continue;
    }
    // Movement is tried before the other handlers, and pullBack() runs before the tuning so that
    // the radio is given a record that is really in the list.
    if (navigate(key)) {
      if (key == key::kPageUp || key == key::kHome || key == key::kUp ||
          key == key::kDown) {
        // Moving away from the end makes PgDn work again; pageDown() refuses to move while the
        // flag is set.
        ed_.pageEnd = false;
      }
      pullBack();
      if (ed_.scrollMode) {
        tuneHighlighted();
      }
      continue;
    }
    if (commonKey(key)) {
      pullBack();
      continue;
    }
    if (ed_.scrollMode) {
      if (key == key::kEsc) {
        sh_.screen.fillRegion(kCommentRow, 1, 1, 80, ' ', sh_.textAttr());
        closeWindow(sh_);
        return std::nullopt;
      }
      // In scroll mode the edit keys stop here, so they can't change the list until F10 switches
      // to edit mode.
      continue;
    }
    bool leaveNow = false;
    auto entry = editKey(key, leaveNow);
    if (leaveNow) {
      return entry;
    }
    pullBack();
  }
}

}  // namespace

// Goes by the file format, not by an Editor's random_. For an in-memory edit under a RANDOM format
// the two differ, so editOne() checks its record number against recordCount itself.
int listLength(const UtilitiesContext& ctx, ListKind kind) {
  if (kind == ListKind::kPresets) {
    return kPresetCount;
  }
  if (ctx.files.file.fileFormat == FileFormat::kRandom) {
    return ctx.files.store.recordCount;
  }
  return ctx.files.file.recordCount;
}

// The highlight goes down to the tenth row and from there the list scrolls under it. It stops on
// the last record, and an empty list does not move.
void moveDown(ListEditorState& ed, int length) {
  if (ed.listTop + ed.listRow + 1 >= length) {
    return;
  }
  if (ed.listRow < kPageRows - 1) {
    ++ed.listRow;
  } else {
    ++ed.listTop;
  }
}

void moveUp(ListEditorState& ed, int length) {
  (void)length;
  if (ed.listRow > 0) {
    --ed.listRow;
  } else if (ed.listTop > 0) {
    --ed.listTop;
  }
}

// Moves 9 records on and stops with the last record on the bottom row. With 25 records listTop
// goes 0, 9 and then 15 instead of 18, with row 9 on record 25. pageEnd then blocks further
// presses.
void pageDown(ListEditorState& ed, int length) {
  if (ed.pageEnd) {
    return;
  }
  ed.listTop += 9;
  if (ed.listTop + kPageRows > length) {
    ed.listTop = length - kPageRows;
    ed.listRow = kPageRows - 1;
    ed.pageEnd = true;
  }
  // A list shorter than a page ends up here: 4 records give listTop -6, which becomes the first
  // record.
  if (ed.listTop < 0) {
    ed.listTop = 0;
    ed.listRow = 0;
  }
}

// Keeps the row while a full step fits. From listTop 15 it goes to 6, and the next press stops at
// 0 with the first record highlighted.
void pageUp(ListEditorState& ed, int length) {
  (void)length;
  ed.pageEnd = false;
  ed.listTop -= 9;
  if (ed.listTop < 0) {
    ed.listTop = 0;
    ed.listRow = 0;
  }
}

void moveHome(ListEditorState& ed) {
  ed.listTop = 0;
  ed.listRow = 0;
}

// Starts the last page on a multiple of 9, the size of a page step: 25 records give listTop 18 and
// row 6, and 10 records give listTop 9 and row 0. pageEnd is left as it is.
void moveEnd(ListEditorState& ed, int length) {
  if (length <= 0) {
    moveHome(ed);
    return;
  }
  ed.listTop = 9 * ((length - 1) / 9);
  ed.listRow = length - ed.listTop - 1;
}

bool editFileRecord(UtilitiesContext& ctx, int n, bool adding) {
  Editor editor(ctx, ListKind::kFile, {}, true);
  return editor.editOne(n, adding);
}

// Reads the shared state rather than an Editor, so it still gives the position after listEditor()
// has returned.
int highlightedRecord(const UtilitiesContext& ctx) {
  if (ctx.files.file.fileFormat == FileFormat::kRandom) {
    return ctx.files.store.listPosition;
  }
  return ctx.state.editor.listTop + ctx.state.editor.listRow + 1;
}

std::optional<MenuEntry> listEditor(UtilitiesContext& ctx, ListKind kind,
                                    const EditorOptions& options) {
  Editor editor(ctx, kind, options);
  return editor.run();
}

}  // namespace tb
