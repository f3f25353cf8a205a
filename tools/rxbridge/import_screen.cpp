/*
 * Runs the keyboard-driven import page, from picking a CSV file to reporting what was written.
 * runImportScreen loops over the file list; Enter reads the chosen file, preview shows its
 * records, askStem gets a name, and writeImportedRecords does the write. Esc or a failure on the
 * way leads back to the list, and only a finished import or Esc on the list ends the loop. The
 * list, preview and text pages are redrawn in full before they wait for a key, and share the
 * colours and status message kept in Shell.
 */
#include "import_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "bridge_files.h"
#include "files/file_selector.h"
#include "platform/dos_path.h"
#include "shell/colour_setup.h"
#include "shell/dir_listing.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kEnter = 13, kEsc = 27, kHome = 171, kUp = 172, kPageUp = 173,
              kEnd = 179, kDown = 180, kPageDown = 181;
constexpr int kFirstRow = 6, kLastRow = 21;
// Rows 6 to 21 give 16 entries; row 22 is left for a note or count.
constexpr int kShown = kLastRow - kFirstRow + 1;

// Cuts or pads to exactly n characters: fit("AM", 4) gives AM and two spaces. The padding keeps
// columns aligned and overwrites what stood there.
std::string fit(std::string_view s, size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

// The text colours with foreground and background exchanged, which makes the selected row stand
// out.
uint8_t barAttr(const Shell& sh) {
  return colourAttribute(sh.colours.textBg, sh.colours.textFg);
}

// The page: frame, title, and the row-25 legend.
void drawPage(Shell& sh, std::string_view title, std::string_view legend) {
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', sh.textAttr());
  drawBox(sh, 1, 1, 23, 79, sh.boxAttr(), 2);
  std::string t = " RXBRIDGE - " + std::string(title) + " ";
  // Centres the title on 80 columns: " RXBRIDGE - Preview " has 20 characters, so it starts in
  // column 1 + 60 / 2 = 31.
  sh.screen.printAt(2, 1 + (80 - static_cast<int>(t.size())) / 2, t,
                    colourAttribute(15, sh.colours.boxBg));
  sh.screen.fillRegion(3, 2, 1, 77, 196, sh.boxAttr());
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
  sh.statusMessage = std::string(legend);
  showKeyLegend(sh);
}

// Columns 3 to 78, inside the frame drawn up to column 79; longer text is cut so that it cannot
// overwrite the border.
void line(Shell& sh, int row, std::string_view text) {
  sh.screen.printAt(row, 3, fit(text, 76), sh.boxAttr());
}

// Moves a cursor over `count` entries for a navigation key; false for any
// other key.
bool moveCursor(int key, int count, int& cursor) {
  switch (key) {
    case kUp:
      --cursor;
      break;
    case kDown:
      ++cursor;
      break;
    case kPageUp:
      cursor -= kShown;
      break;
    case kPageDown:
      cursor += kShown;
      break;
    case kHome:
      cursor = 0;
      break;
    case kEnd:
      cursor = count - 1;
      break;
    default:
      return false;
  }
  // max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in order; End
  // would otherwise give -1. From entry 5, PageUp gives -11 and lands on 0.
  cursor = std::clamp(cursor, 0, std::max(0, count - 1));
  return true;
}

// The list turns by whole pages: integer division puts cursor 20 on the page that starts at entry
// 16, in its fifth row.
int firstShown(int cursor) { return cursor / kShown * kShown; }

struct CsvEntry {
  std::string name;
  std::uintmax_t size = 0;
};

std::vector<CsvEntry> listCsvFiles(Shell& sh, const std::string& dataPath) {
  std::vector<CsvEntry> out;
  for (const auto& name :
       listDosPattern(sh.platform.workDir, dataPath + "*.CSV")) {
    if (name.empty() || name[0] == '\\') {
      continue;
    }
    std::error_code ec;
    auto path = resolveDosPath(sh.platform.workDir, dataPath + name);
    // A folder may match *.CSV as well; only regular files are offered.
    if (!std::filesystem::is_regular_file(path, ec)) {
      continue;
    }
    out.push_back({name, std::filesystem::file_size(path, ec)});
  }
  return out;
}

// Rounds to the nearest KB from 10000 bytes on: 10000 gives 10512 / 1024 = 10 KB, while 9999 is
// shown in bytes.
std::string sizeText(std::uintmax_t bytes) {
  if (bytes < 10000) {
    return std::to_string(bytes) + " bytes";
  }
  return std::to_string((bytes + 512) / 1024) + " KB";
}

// Every remark on the file, in line order.
std::vector<std::string> issueLines(const CsvImport& list) {
  std::vector<CsvIssue> all;
  for (const auto& s : list.skipped) {
    all.push_back({s.line, "skipped: " + s.text});
  }
  for (const auto& c : list.changed) {
    all.push_back({c.line, c.text});
  }
  // Stable, so remarks on one line keep their order, with a skipped one ahead of a changed one.
  std::stable_sort(
      all.begin(), all.end(),
      [](const CsvIssue& a, const CsvIssue& b) { return a.line < b.line; });
  std::vector<std::string> out;
  for (const auto& i : all) {
    out.push_back("line " + std::to_string(i.line) + ": " + i.text);
  }
  return out;
}

// A scrolling list of text lines under a heading; Enter or Esc leaves.
void showLines(Shell& sh, std::string_view title,
               const std::vector<std::string>& heading,
               const std::vector<std::string>& lines, std::string_view legend) {
  int top = 0;
  // The heading pushes the list down and shortens it: one heading line gives rows 5 to 21, 17
  // lines; four give rows 8 to 21, 14 lines.
  const int firstRow = 4 + static_cast<int>(heading.size());
  const int rows = kLastRow + 1 - firstRow;
  for (;;) {
    drawPage(sh, title, legend);
    for (size_t i = 0; i < heading.size(); ++i) {
      line(sh, 4 + static_cast<int>(i), heading[i]);
    }
    for (int r = 0; r < rows; ++r) {
      size_t k = static_cast<size_t>(top + r);
      if (k < lines.size()) {
        line(sh, firstRow + r, lines[k]);
      }
    }
    if (static_cast<int>(lines.size()) > rows) {
      line(sh, 22,
           "lines " + std::to_string(top + 1) + "-" +
               std::to_string(std::min<int>(top + rows, lines.size())) +
               " of " + std::to_string(lines.size()) +
               "  (Up/Down, PgUp/PgDn)");
    }
    int key = waitKey(sh);
    if (key == kEnter || key == kEsc) {
      return;
    }
    // The furthest top still fills the page: 40 lines on 17 rows stop at 23. A list that fits
    // gives 0 and does not scroll.
    int last = std::max(0, static_cast<int>(lines.size()) - rows);
    if (key == kUp || key == kDown) {
      top = std::clamp(top + (key == kUp ? -1 : 1), 0, last);
    } else if (key == kPageUp || key == kPageDown) {
      top = std::clamp(top + (key == kPageUp ? -rows : rows), 0, last);
    }
  }
}

std::string count(size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string summary(const std::string& name, const CsvImport& list) {
  return name + ": " + count(list.records.size(), "channel") + ", " +
         count(list.skipped.size(), "line") + " skipped, " +
         count(list.changed.size(), "remark") +
         (list.chirpHeader ? " (CHIRP CSV)" : " (spreadsheet list)");
}

std::string recordRow(const CsvRecord& r) {
  const FrequencyRecord& rec = r.record;
  // Five places, right-aligned; the buffer holds seven digits, and snprintf cuts a longer number
  // instead of overrunning.
  char lineNo[8];
  std::snprintf(lineNo, sizeof lineNo, "%5d", r.line);
  // The widths follow the heading in preview and must change with it. The frequency goes in
  // unpadded, in a column of ten characters and two spaces.
  return std::string(lineNo) + "  " + rec.frequency + "  " +
         fit(recordModeName(rec.mode), 4) + "  " + fit(rec.description, 15) +
         "  " + fit(rec.comment, 28) + "  " + (rec.selected ? "ON " : "OFF");
}

enum class PreviewEnd { kImport, kBack };

// The records the file gives, scrolling; R lists the remarks.
PreviewEnd preview(Shell& sh, const std::string& name, const CsvImport& list) {
  // One row less than the file list: 15 records in rows 6 to 20, which leaves row 21 blank above
  // the count.
  const int page = kShown - 1;
  const int count = static_cast<int>(list.records.size());
  const int last = std::max(0, count - page);
  // Governs both the legend and the R key, so the key works only when it is offered.
  const bool remarks = !list.skipped.empty() || !list.changed.empty();
  const std::string legend =
      std::string(count > 0 ? "<Enter> Import  " : "") +
      (remarks ? "<R> Skipped lines and remarks  " : "") + "<Esc> Other file";
  int top = 0;
  for (;;) {
    drawPage(sh, "Preview", legend);
    line(sh, 4, summary(name, list));
    sh.screen.printAt(5, 3,
                      fit(" Line  Frequency   Mode  Description      "
                          "Comment                       Sel",
                          76),
                      colourAttribute(15, sh.colours.boxBg));
    for (int r = 0; r < page && top + r < count; ++r) {
      line(sh, kFirstRow + r, recordRow(list.records[top + r]));
    }
    if (count == 0) {
      line(sh, kFirstRow, "No line of this file gives a channel.");
    } else {
      line(sh, 22,
           "records " + std::to_string(top + 1) + "-" +
               std::to_string(std::min(top + page, count)) + " of " +
               std::to_string(count) +
               (count > page ? "  (Up/Down, PgUp/PgDn)" : ""));
    }
    int key = waitKey(sh);
    if (key == kEsc) {
      return PreviewEnd::kBack;
    }
    // Enter does nothing without records. runImportScreen relies on this, since it does not check
    // for an empty list before writing.
    if (key == kEnter && count > 0) {
      return PreviewEnd::kImport;
    }
    if (key == 'R' && remarks) {
      showLines(sh, "Skipped lines and remarks", {summary(name, list)},
                issueLines(list), "<Enter> <Esc> Back to the preview");
    } else if (key == kUp || key == kDown) {
      top = std::clamp(top + (key == kUp ? -1 : 1), 0, last);
    } else if (key == kPageUp || key == kPageDown) {
      top = std::clamp(top + (key == kPageUp ? -page : page), 0, last);
    } else if (key == kHome || key == kEnd) {
      top = key == kHome ? 0 : last;
    }
  }
}

// A stem for a CSV name: letters and digits of its first eight characters.
std::string stemFor(const std::string& csvName) {
  std::string stem;
  // Other characters are dropped, not counted, and _ and - are kept: "my list 2024.csv" gives
  // MYLIST20. The cast is needed because isalnum and toupper are undefined for negative char
  // values.
  for (char c : csvName.substr(0, csvName.find('.'))) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
      stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (stem.size() == 8) {
      break;
    }
  }
  return stem.empty() ? "IMPORT" : stem;
}

// Asks for the file to write; nullopt on Esc.
std::optional<std::string> askStem(Shell& sh, const std::string& suggested,
                                   FileFormat format) {
  std::string answer = suggested;
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
  sh.statusMessage = "<Enter> Write the file  <Esc> Back to the file list";
  showKeyLegend(sh);
  for (;;) {
    // A fresh request each round drops what the last edit left, while answer keeps the typed name
    // as the default so that it can be corrected.
    sh.field = FieldRequest{};
    sh.field.prompt = std::string(" Frequency file to write (") +
                      (format == FileFormat::kRandom ? ".SCN" : ".FRQ") + "): ";
    sh.field.defaultText = answer;
    sh.field.row = 12;
    sh.field.column = 18;
    sh.field.width = 8;
    sh.field.upperCase = true;
    std::string typed = editField(sh);
    // A lone Esc character means the user cancelled; it is tested before the text is checked as a
    // name.
    if (typed == "\x1B") {
      return std::nullopt;
    }
    answer = upperCase(typed);
    std::string why = fileNameRefusal(answer);
    // A dot is refused because the extension follows from the format, which is fixed by the
    // configuration.
    if (why.empty() && answer.find('.') != std::string::npos) {
      why = "the name without its extension";
    }
    if (why.empty()) {
      return answer;
    }
    showMessage(sh, "\"" + answer + "\": " + why);
  }
}

}  // namespace

ImportScreenResult runImportScreen(Shell& sh, const ConfigRecord& config) {
  ImportScreenResult result;
  coloursFromTable(sh, config);
  // Has to follow coloursFromTable, which would overwrite the defaults. A table with zeros in
  // entries 1 to 3 counts as holding no colours.
  if (config.colourTable[1] == 0 && config.colourTable[2] == 0 &&
      config.colourTable[3] == 0) {
    sh.colours = Colours{};
  }
  sh.statusLineOff = true;
  sh.clock.clockRow = 0;
  sh.clock.clockColumnOffset = 15;
  const std::string dataPath = config.dataPath;
  // Only the value 1 means RANDOM; any other gives STANDARD.
  const FileFormat format =
      config.fileFormat == 1 ? FileFormat::kRandom : FileFormat::kStandard;
  const std::string folder =
      dataPath.empty() ? "the working folder" : "data folder " + dataPath;
  int cursor = 0;
  for (;;) {
    // Read anew on every pass, so files that come or go show up at the next key. The cursor lives
    // outside the loop to keep its place, and is clamped because the list may have shrunk.
    std::vector<CsvEntry> files = listCsvFiles(sh, dataPath);
    const int count = static_cast<int>(files.size());
    cursor = std::clamp(cursor, 0, std::max(0, count - 1));
    drawPage(sh, "Import a channel list",
             count > 0 ? "<Up/Down> Choose  <Enter> Preview  <Esc> Back to "
                         "the main menu"
                       : "<Esc> Back to the main menu");
    line(sh, 4, "CSV files in " + folder + ":");
    line(sh, 22,
         "CHIRP exports, or spreadsheet lists with a Frequency "
         "column (MHz)");
    if (count == 0) {
      line(sh, kFirstRow, "No *.CSV file here. Export the list from CHIRP");
      line(sh, kFirstRow + 1,
           "(File, Export, CSV) or save it from a spreadsheet as CSV, into");
      line(sh, kFirstRow + 2, "this folder, then choose Import again.");
    }
    int first = firstShown(cursor);
    for (int r = 0; r < kShown && first + r < count; ++r) {
      const CsvEntry& e = files[first + r];
      std::string text = "  " + fit(e.name, 40) + sizeText(e.size);
      sh.screen.printAt(kFirstRow + r, 3, fit(text, 76),
                        first + r == cursor ? barAttr(sh) : sh.boxAttr());
    }
    int key = waitKey(sh);
    if (key == kEsc) {
      return result;
    }
    // moveCursor comes first because it also changes the cursor; Enter makes it return false and
    // goes on. Testing count keeps files[cursor] from being read when the list is empty.
    if (moveCursor(key, count, cursor) || key != kEnter || count == 0) {
      continue;
    }
    const CsvEntry& chosen = files[cursor];
    CsvFileRead read = readCsvFile(
        resolveDosPath(sh.platform.workDir, dataPath + chosen.name));
    std::string refusal = read.error.empty() ? read.list.refusal : read.error;
    if (!refusal.empty()) {
      showMessage(sh, chosen.name + " cannot be imported: " + refusal);
      continue;
    }
    if (preview(sh, chosen.name, read.list) != PreviewEnd::kImport) {
      continue;
    }
    auto stem = askStem(sh, stemFor(chosen.name), format);
    if (!stem) {
      continue;
    }
    TargetFile target{sh.platform.workDir, dataPath, *stem, format};
    bool append = false;
    if (targetExists(target)) {
      openWindow(sh, 2, 8, 12, 8, 73, true);
      printInTopWindow(sh, 1, targetName(target) + " exists already.");
      printInTopWindow(sh, 2,
                       "<A> Append to it   <R> Replace it   <Esc> Cancel");
      int answer = -1;
      // Other keys are ignored, so answer is A, R or Esc afterwards. Nothing has been written yet,
      // and Esc goes back to the list with the file as it was.
      while (answer != 'A' && answer != 'R' && answer != kEsc) {
        answer = readKeyWithin(sh, 1e9, true);
      }
      closeWindow(sh);
      if (answer == kEsc) {
        continue;
      }
      append = answer == 'A';
    }
    std::vector<FrequencyRecord> records;
    for (const auto& r : read.list.records) {
      records.push_back(r.record);
    }
    WriteOutcome w = writeImportedRecords(target, records, append);
    if (!w.error.empty()) {
      showMessage(sh, "Nothing imported: " + w.error);
      continue;
    }
    std::vector<std::string> heading = {
        "Imported " + std::to_string(w.written) + " record(s) from " +
            chosen.name + (append ? ", appended to " : " into ") +
            targetName(target) + " (" + std::to_string(w.total) +
            " in the file).",
    };
    // Happens only with a STANDARD target, so the advice to use RANDOM fits.
    if (w.leftOut > 0) {
      heading.push_back(std::to_string(w.leftOut) +
                        " record(s) left out: a frequency file holds at most " +
                        std::to_string(FrequencyFile::recordCapacity) +
                        " records.");
      heading.push_back(
          "A RANDOM file (\"H\" in tunebox) takes them all: import again "
          "after \"H\".");
    }
    heading.push_back(
        std::to_string(read.list.skipped.size()) + " line(s) skipped, " +
        std::to_string(read.list.changed.size()) + " remark(s)" +
        (read.list.skipped.empty() && read.list.changed.empty() ? "." : ":"));
    // Set only after a successful write, so a caller finding stem empty knows that nothing was
    // imported.
    result.stem = *stem;
    result.format = format;
    showLines(
        sh, "Import done", heading, issueLines(read.list),
        "<Enter> Back to the main menu, which loads " + targetName(target));
    return result;
  }
}

}  // namespace tb
