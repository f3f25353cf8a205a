/*
 * Loads a memo file, lets the user edit it line by line in a window, and writes it back. memoPad
 * parses the file into lines and runs one editField call per line until Esc; the line being edited
 * is the scroll offset plus the row within the 18 visible ones. During the edit it changes shell
 * state such as the F5 key, the clock row and the field options, and puts it back before saving.
 */
#include "shell/memo_pad.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "shell/clock_display.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr size_t kMemoLines = 40;
// Lines of a memo file kept beyond the pad's 40, so that saving never
// drops what another program wrote there.
constexpr size_t kMemoLinesKept = 10000;

// CR LF counts as one line end. Characters past 255 in a line are dropped, and a last line without
// a line end is kept unless it is empty.
std::vector<std::string> splitLines(std::string_view bytes) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
    } else if (cur.size() < 255) {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) {
    out.push_back(cur);
  }
  return out;
}

void drawMemo(Shell& sh, const std::vector<std::string>& lines, int offset) {
  // Lines containing "***" are drawn in colour 15, or in 14 when the box already uses 15.
  int highlight = sh.colours.boxFg == 15 ? 14 : 15;
  for (int i = 0; i < 18; ++i) {
    size_t idx = static_cast<size_t>(offset + i);
    std::string line = idx < lines.size() ? lines[idx] : std::string();
    int fg = sh.colours.boxFg;
    if (line.find("***") != std::string::npos) {
      // Only the local copy loses its asterisks; the stored line keeps them for saving.
      std::replace(line.begin(), line.end(), '*', ' ');
      fg = highlight;
    }
    // The padding wipes what the previous, perhaps longer, line left on this row.
    sh.screen.printAt(4 + i, 5, padTo(line, 70) + "   ",
                      colourAttribute(fg, sh.colours.boxBg));
  }
}

}  // namespace

std::vector<std::string> parseMemo(std::string_view bytes, size_t capacity) {
  std::vector<std::string> raw = splitLines(bytes);
  std::vector<std::string> lines;
  if (raw.empty()) {
    return lines;
  }
  // The count comes from the file, so it is limited before the cast: -1 gives 0 and 9E99 gives the
  // capacity. The loop also stops when the data holds fewer lines than promised.
  const size_t n = static_cast<size_t>(
      clampToInt(basicVal(raw[0]), 0, static_cast<int>(capacity)));
  for (size_t i = 1; i <= n && i < raw.size(); ++i) {
    lines.push_back(raw[i]);
  }
  return lines;
}

std::string serializeMemo(const std::vector<std::string>& lines) {
  std::string out = numberFormat(static_cast<double>(lines.size())) + "\r";
  for (const auto& l : lines) {
    out += l + "\r";
  }
  return out;
}

void memoPad(Shell& sh, const std::string& fileStem) {
  std::string stem = fileStem.empty() ? "MEMOPAD" : fileStem;
  auto path = resolveDosPath(sh.platform.workDir, stem + ".mmo");
  std::vector<std::string> lines;
  if (auto bytes = readWholeFile(path)) {
    lines = parseMemo(*bytes, kMemoLinesKept);
  }
  // This only ever lengthens the list: a missing file gives 40 empty lines, while a 45-line memo
  // keeps its 45.
  if (lines.size() < kMemoLines) {
    lines.resize(kMemoLines);
  }
  FieldRequest& req = sh.field;
  req.editorMode = true;
  req.autoFinish = true;
  int savedF5 = sh.functionKeys[5];
  // normaliseKey now turns F5 into 27, the Esc code. The old value has to come back afterwards, or
  // F5 would act as Esc on other screens.
  sh.functionKeys[5] = 27;
  int savedClockRow = sh.clock.clockRow;
  const size_t savedBelow = sh.clock.windowsBelow;
  sh.clock.clockRow = 1;

  openWindow(sh, 0, 2, 24, 3, 79, true);
  // The clock sits on the pad's top line.
  placeClockOnTop(sh);
  int offset = 0, screenLine = 0, startCol = 1;
  auto redraw = [&] {
    drawMemo(sh, lines, offset);
    sh.screen.printAt(23, 23, " <ESC or F-5> Returns - Arrows scroll text ",
                      sh.boxAttr());
    sh.screen.printAt(2, 23, "  Memo Pad - Filename \"" + stem + "\" ",
                      sh.boxAttr());
  };
  redraw();
  for (;;) {
    size_t idx = static_cast<size_t>(offset + screenLine);
    req.prompt.clear();
    req.noWindow = true;
    // Set on every pass, because editField clears it when an edit ends.
    sh.arrowsEndEdit = true;
    req.row = 4 + screenLine;
    req.column = 4;
    req.width = 71;
    req.defaultText = idx < lines.size() ? lines[idx] : "";
    req.startColumn = startCol;
    sh.setColours(sh.colours.boxFg, sh.colours.boxBg);
    std::string result = editField(sh);
    // The Esc character comes back in place of the line's text, so this line keeps what it held
    // before the current edit.
    if (result == "\x1b") {
      break;
    }
    if (idx < lines.size()) {
      lines[idx] = result;
    }
    if (sh.moveDirection != 0) {
      startCol = sh.fieldCursor;
      screenLine += sh.moveDirection;
      // On the top row the view scrolls instead of the cursor: Up on row 0 with offset 3 stays on
      // row 0 and makes the offset 2.
      if (screenLine < 0) {
        screenLine = 0;
        offset = std::max(0, offset + sh.moveDirection);
      } else if (screenLine > 17) {
        screenLine = 17;
        offset = std::min(17, offset + sh.moveDirection);
      }
    } else {
      // The edit ended without a cursor key, by Enter or by filling the line. On the last visible
      // row the cursor stays there and nothing scrolls.
      startCol = 1;
      if (screenLine < 17) {
        ++screenLine;
      }
    }
    redraw();
  }
  sh.arrowsEndEdit = false;
  req.autoFinish = false;
  req.editorMode = false;
  sh.clock.clockRow = savedClockRow;
  sh.clock.windowsBelow = savedBelow;
  sh.functionKeys[5] = savedF5;
  closeWindow(sh);
  // Written whether or not anything changed, so a shorter memo comes back with 40 lines and the
  // count " 40 ".
  writeFileAtomic(path, serializeMemo(lines));
}

}  // namespace tb
