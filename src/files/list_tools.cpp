// The list editor's bulk operations: sorting, the wildtag search, select and
// deselect, printing and export.

#include <algorithm>

#include "files/list_editor.h"
#include "files/list_rows.h"
#include "files/record_search.h"
#include "files/record_sort.h"
#include "platform/dos_path.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/printer_check.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr char kQuote = '"';

bool isRandomFile(const UtilitiesContext& ctx) {
  return ctx.files.file.fileFormat == FileFormat::kRandom;
}

// Radio kinds whose tallies are offered for saving after a sort.
bool sortMarksTallies(int kind) {
  // Kinds 4, 7 and 11, and numbers outside 1 to 31, fall through both tests and give false.
  return (kind >= 1 && kind <= 3) || kind == 5 || kind == 6 ||
         (kind >= 8 && kind <= 10) || (kind >= 12 && kind <= 31);
}

// RANDOM: every record of the store through `change`; the records it
// changed are written back.
void forEveryStoreRecord(UtilitiesContext& ctx,
                         const std::function<bool(FrequencyRecord&)>& change) {
  RandomStore& store = ctx.files.store;
  FrequencyFile& file = ctx.files.file;
  Shell& sh = ctx.sh;
  // The result needs no check: a store that cannot be opened gets a recordCount of 0, so the loop
  // below does not run.
  openRandomStore(store);
  int count = store.recordCount;
  // The count of records left is shown on the list's frame while the store
  // is walked; the frame comes back after it.
  auto under = sh.screen.saveRegion(21, 45, 1, 6);
  for (int pos = 1; pos <= count; ++pos) {
    // pos is a list position, which an index in use maps to a record. A successful read leaves
    // that record's number in store.lastRecord, and the write below goes there, so no other read
    // may come between the two.
    if (!readRandomRecord(store, file, pos)) {
      continue;
    }
    FrequencyRecord r = file.scratchSlot();
    if (change(r)) {
      // Only the write is retried. It puts a whole image at a fixed place, so running it again
      // gives the same bytes, and `change` is not applied twice.
      withRetry(sh, ctx.errors, "store",
                [&] { writeRandomRecord(store, r, false); });
    }
    sh.screen.printAt(21, 45, padTo(numberText(count - pos), 6), sh.boxAttr());
  }
  sh.screen.restoreRegion(21, 45, 1, 6, under);
}

}  // namespace

// Returns true only when a sort was carried out. Both questions are asked first, then the progress
// text is drawn in the same window, so the window is closed after the sort.
bool sortMenu(UtilitiesContext& ctx) {
  Shell& sh = ctx.sh;
  FrequencyFile& file = ctx.files.file;
  openWindow(sh, 2, 5, 17, 10, 40, true);
  static const char* const kLines[] = {
      " S O R T  R E C O R D S ", "",
      " Sort by which field ?",   "< 1 >   Description",
      "< 2 >   Frequency",        "< 3 >   Timestamp",
      "< 4 >   Comments",         "< 5 >   Hits",
      "< 6 >   Signal strength",  "< 7 >   Mode"};
  for (int i = 0; i < 10; ++i) {
    sh.screen.printAt(6 + i, 12, kLines[i], sh.boxAttr());
  }
  int key = waitKey(sh);
  // A key other than the seven digits, Esc among them, leaves without sorting.
  if (key < '1' || key > '7') {
    closeWindow(sh);
    return false;
  }
  // The digit becomes the enumerator directly ('3' - '0' is 3), so the SortField values must
  // follow the numbering of the menu lines.
  auto field = static_cast<SortField>(key - '0');
  sh.screen.printAt(15, 11, "<D>escending or <A>scending", sh.boxAttr());
  // A key other than D means ascending, Esc included; from here on the sort can no longer be
  // called off.
  bool descending = waitKey(sh) == 'D';
  sh.screen.printAt(25, 30, "S O R T I N G ",
                    colourAttribute(sh.colours.textFg + 16, sh.colours.textBg));
  sh.present();
  auto progress = [&](int k, int n) {
    // Redraws on every fiftieth record and on the last: with n = 120 the text changes at 50, 100
    // and 120.
    if (k == n || k % 50 == 0) {
      sh.screen.printAt(17, 13,
                        "Loading" + numberText(k) + " of" + numberText(n),
                        sh.boxAttr());
    }
  };
  bool sorted = false;
  if (isRandomFile(ctx)) {
    withRetry(sh, ctx.errors, "sort", [&] {
      sortRandomIndex(ctx.files.store, file, field, descending, progress);
    });
    sorted = true;
  } else {
    // False when there is nothing to sort, as with fewer than two records; the file is then not
    // marked as modified.
    sorted = sortRecords(file, field, descending, progress);
  }
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
  closeWindow(sh);
  if (sorted) {
    file.modified = true;
    if (sortMarksTallies(ctx.radioKind)) {
      file.tallyChanged = 1;
    }
  }
  return sorted;
}

// Tags the records whose text holds the word and returns whether there were any. Tags are only set
// here, so the results of several searches add up.
bool wildtagSearch(UtilitiesContext& ctx) {
  Shell& sh = ctx.sh;
  FrequencyFile& file = ctx.files.file;
  if (file.searchText.empty()) {
    file.searchText = "*";
  }
  // r refers to the shell's one shared request, which editField reads. It is reset before each
  // question so that nothing from the last one carries over.
  FieldRequest& r = sh.field;
  r = FieldRequest{};
  r.prompt = "Input what to Search for in Description field";
  r.row = 18;
  r.column = 2;
  r.width = 15;
  r.entryMode = 1;
  r.defaultText = file.searchText;
  std::string answer = editField(sh);
  if (answer == "\x1b") {
    return false;
  }
  // Stored before the time question, so the word is kept as the next default even when that
  // question is left with Esc.
  file.searchText = upperCase(answer);
  if (ctx.timestampLogging) {
    r = FieldRequest{};
    r.prompt = "Input time ( HH:MM ) ";
    r.row = 18;
    r.column = 2;
    r.width = 15;
    r.entryMode = 1;
    r.defaultText = ctx.state.timeText;
    std::string time = editField(sh);
    if (time == "\x1b") {
      return false;
    }
    ctx.state.timeText = time;
  }
  int found = 0;
  if (isRandomFile(ctx)) {
    forEveryStoreRecord(ctx, [&](FrequencyRecord& rec) {
      // Returning false keeps the record from being written back. A match is counted and written
      // even if it was tagged already.
      if (!searchMatches(randomSearchText(rec), file.searchText)) {
        return false;
      }
      rec.selected = 1;
      ++found;
      return true;
    });
  } else {
    found = wildtagStandard(file, file.searchText);
    if (found > 0) {
      file.modified = true;
    }
  }
  if (found == 0) {
    sh.messageTimeout = 2;
    showMessage(sh, "The search for " + std::string(1, kQuote) +
                        file.searchText + kQuote + " was not found");
  }
  return found > 0;
}

void selectAllRecords(UtilitiesContext& ctx, int value) {
  ctx.state.lastSelectAll = value;
  if (isRandomFile(ctx)) {
    forEveryStoreRecord(ctx, [value](FrequencyRecord& r) {
      // The comparison has to come before the assignment; it limits the disk writes to records
      // whose tag really changes.
      bool changed = r.selected != value;
      r.selected = value;
      return changed;
    });
    return;
  }
  selectAll(ctx.files.file, value);
  ctx.files.file.modified = true;
}

// Gives the records one common value, 1 - lastSelectAll, instead of flipping each tag: after a
// select-all with 1 they are set to 0, however single records were tagged in between.
void reverseAll(UtilitiesContext& ctx) {
  int value = 1 - ctx.state.lastSelectAll;
  if (isRandomFile(ctx)) {
    forEveryStoreRecord(ctx, [value](FrequencyRecord& r) {
      bool changed = r.selected != value;
      r.selected = value;
      return changed;
    });
    return;
  }
  selectAll(ctx.files.file, value);
  ctx.files.file.modified = true;
}

void printList(UtilitiesContext& ctx, ListKind kind) {
  Shell& sh = ctx.sh;
  FrequencyFile& file = ctx.files.file;
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
  sh.statusMessage = "<>Send to <(P)>rinter or <(D)>isk as text file";
  showKeyLegend(sh);
  int key = waitKey(sh);
  if (key == key::kEsc) {
    return;
  }
  // Only D selects the disk; a key other than D and Esc goes to the printer.
  bool toDisk = key == 'D';
  std::string target;
  if (toDisk) {
    FieldRequest& r = sh.field;
    r = FieldRequest{};
    r.prompt = "Input Filename: ";
    r.row = 20;
    r.column = 5;
    r.width = 45;
    r.defaultText = "FILEDUMP.ASC";
    r.entryMode = 1;
    std::string answer = editField(sh);
    if (answer == "\x1b") {
      return;
    }
    target = exportFileName(answer);
  } else {
    // Only the printer has to be ready; a disk export never waits for it.
    for (;;) {
      // The loop is left by break only with a printer present and ready, which is why *ctx.printer
      // can be used further down without a test.
      if (ctx.printer && checkPrinter(sh, ctx.errors, *ctx.printer)) {
        break;
      }
      if (!ctx.printer) {
        showMessage(sh, kPrinterOffMessage);
        if (sh.lastKey == "\x1b") {
          closeWindows(sh, 5);
          throw RestartRequest();
        }
      }
    }
  }
  PrintLayout layout;
  {
    FieldRequest& r = sh.field;
    r = FieldRequest{};
    r.prompt = "Lines printed per page set at: ";
    r.row = 20;
    r.column = 5;
    r.width = 2;
    r.numericOnly = true;
    r.entryMode = 1;
    // numberText puts a blank before the digits, and substr(1) drops it so that a value such as 55
    // fits the field of two.
    r.defaultText = numberText(ctx.state.linesPerPage).substr(1);
    std::string answer = editField(sh);
    if (answer != "\x1b") {
      // The clamp comes before the cast so that the value fits an int. An answer of 0 keeps the
      // old setting, and so does Esc, which does not cancel the printout.
      int lines = static_cast<int>(std::clamp(basicVal(answer), 0.0, 99.0));
      if (lines > 0) {
        ctx.state.linesPerPage = lines;
      }
    }
  }
  layout.linesPerPage = ctx.state.linesPerPage;
  sh.statusMessage = "< >Include comments in printout <y/N>";
  showKeyLegend(sh);
  layout.includeComments = waitKey(sh) == 'Y';
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());

  const bool random = kind == ListKind::kFile && isRandomFile(ctx);
  RowStyle style{ctx.radioKind, ctx.state.editor.columnToggle, !random};
  PrintSource source;
  if (kind == ListKind::kPresets) {
    layout.title = presetTitle();
    layout.header1 = presetHeaderLine();
    layout.header2 = "";
    source.count = kPresetCount;
    // Entries count from 1 while the row shows k - 1, so the first preset is printed as number 0.
    source.entry = [&](int k, std::string& row, std::string&) {
      row = buildPresetRow(ctx.presets[k], k - 1);
    };
  } else {
    layout.title = fileTitle(file.fileName);
    layout.header1 = listHeaderLine1(style);
    layout.header2 = listHeaderLine2();
    if (random) {
      openRandomStore(ctx.files.store);
      source.count = ctx.files.store.recordCount;
      source.entry = [&](int k, std::string& row, std::string& comment) {
        // A failed read leaves the scratch slot blank, so the entry is printed as an empty row and
        // the count stays in step.
        readRandomRecord(ctx.files.store, file, k);
        row = buildListRow(file.scratchSlot(), k, style, 0, 0, false);
        comment = file.scratchSlot().comment;
      };
    } else {
      source.count = file.recordCount;
      source.entry = [&](int k, std::string& row, std::string& comment) {
        row = buildFileRow(file, k, style);
        comment = file.record(k).comment;
      };
    }
  }
  source.beforeEntry = [&](int k) {
    sh.screen.printAt(21, 45, "Printing" + numberText(k) + "  ", sh.boxAttr());
    sh.present();
    // Polls without waiting, so printing runs on while no key is pressed. Esc or the space bar
    // pauses, and only a second key, Esc, ends the run by returning false.
    int waiting = keyWaiting(sh) ? readKeyNow(sh) : -1;
    if (waiting == key::kEsc || waiting == ' ') {
      sh.statusMessage =
          "< > P A U S E  -  Press <ESC> to Exit  <Any Key> Continues";
      showKeyLegend(sh);
      int answer = waitKey(sh);
      sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
      return answer != key::kEsc;
    }
    return true;
  };
  if (toDisk) {
    std::string text;
    // The whole text is built first, so a retry repeats the file write alone and not the walk
    // through the records.
    writePrintout(layout, source, [&](const std::string& s) { text += s; });
    withRetry(sh, ctx.errors, "export", [&] {
      writeFileAtomic(resolveDosPath(sh.platform.workDir, target), text);
    });
  } else {
    std::string pending;
    auto flush = [&] {
      if (!pending.empty()) {
        printText(sh, ctx.errors, *ctx.printer, pending);
        pending.clear();
      }
    };
    writePrintout(layout, source, [&](const std::string& s) {
      pending += s;
      // Text goes to the printer in pieces of just over 512 characters; the flush after the run
      // sends the rest before the job is ended.
      if (pending.size() > 512) {
        flush();
      }
    });
    flush();
    endPrintJob(sh, ctx.errors, *ctx.printer);
  }
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
}

}  // namespace tb
