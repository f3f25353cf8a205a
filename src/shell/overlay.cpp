/*
 * Turns the text of TUNEBOX.ovl into a large-letter font and help pages, and draws both.
 * loadOverlay stores the result of parseOverlay in sh.overlay, so it has to run before
 * renderLargeText or showHelp has anything to show. Letters take two lookups: glyphRows picks a
 * glyph by character code, and the glyph's seven numbers pick pattern rows. renderLargeText puts
 * those rows on the screen, while renderLargeLines only fills strings for its caller.
 */
#include "shell/overlay.h"

#include "platform/dos_path.h"
#include "shell/clock_display.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

// CR LF counts as one line end and empty lines are kept, because parseOverlay finds its sections
// by line position. Characters past 4096 in a line are dropped, and a last line without a line end
// counts only if it has text.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else if (cur.size() < 4096) {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) {
    lines.push_back(cur);
  }
  return lines;
}

// Reads a pattern number: "07" gives 7. A line that is too short or a value outside 0..100 gives
// 0, so the result can index the 101 patterns without a further check.
int twoDigits(const std::string& line, size_t pos) {
  if (pos + 2 > line.size()) {
    return 0;
  }
  double v = basicVal(line.substr(pos, 2));
  return (v >= 0 && v <= 100) ? clampToInt(v, 0, 100) : 0;
}

}  // namespace

Overlay parseOverlay(std::string_view text) {
  Overlay ov;
  std::vector<std::string> lines = splitLines(text);
  size_t n = 0;
  for (int i = 0; i < 101 && n < lines.size(); ++i, ++n) {
    ov.patterns[i] = padTo(lines[n], 8);
  }
  // Patterns the file did not supply become eight blanks. compactRow reads fixed positions up to
  // the sixth character, so rows must have their full length.
  for (auto& p : ov.patterns) {
    if (p.size() != 8) {
      p = std::string(8, ' ');
    }
  }
  int glyphsRead = 0;
  for (int g = 0; g < 78 && n < lines.size(); ++g, ++n) {
    for (int k = 0; k < 7; ++k) {
      // The numbers start at offsets 1, 4, 7 and so on up to 19, so a full line needs 21
      // characters.
      ov.glyphs[g][k] = twoDigits(lines[n], static_cast<size_t>(3 * k + 1));
    }
    ++glyphsRead;
  }
  // Skips 16 unused lines. In a complete file 101 + 78 lines come first, so the help pages start
  // at index 195. After a short file n is past the end and the loops below read nothing.
  n += 16;
  for (int page = 0; page < 3; ++page) {
    for (int i = 0; i < 36 && n < lines.size(); ++i, ++n) {
      ov.helpPages[page].push_back(lines[n]);
    }
  }
  ov.loaded = glyphsRead == 78;
  return ov;
}

bool loadOverlay(Shell& sh) {
  auto text = readWholeFile(resolveDosPath(sh.platform.workDir, "TUNEBOX.ovl"));
  // The installed copy is tried only when the working folder's file cannot be read, not when that
  // file turns out to be short.
  if (!text && !sh.platform.installDataDir.empty()) {
    text = readWholeFile(
        resolveDosPath(sh.platform.installDataDir, "TUNEBOX.ovl"));
  }
  if (!text) {
    sh.overlay = Overlay{};
    return false;
  }
  sh.overlay = parseOverlay(*text);
  return sh.overlay.loaded;
}

std::array<std::string, 7> glyphRows(const Overlay& ov, char ch) {
  std::array<std::string, 7> rows;
  int code = static_cast<unsigned char>(upperCase(std::string(1, ch))[0]);
  for (int k = 0; k < 7; ++k) {
    // Codes 13..90 map to glyphs 0..77; 'A' is 65 and uses glyph 52.
    rows[k] = (code >= 13 && code <= 90) ? ov.patterns[ov.glyphs[code - 13][k]]
                                         : std::string(8, ' ');
  }
  return rows;
}

namespace {

std::string compactRow(const std::string& row) {
  // Characters 1, 4, 5 and 6 of the pattern.
  return std::string{row[0], row[3], row[4], row[5]};
}

}  // namespace

void renderLargeText(Shell& sh, std::string_view text, int top, int start,
                     bool compact, bool countUp, uint8_t attr) {
  // Each digit of the count-up stays for up to 0.04 s, and the real letter then overwrites the
  // last one in the same cells. The finished last letter is not presented here; that is left to
  // the caller.
  bool animate = countUp;
  int col = start;
  for (char ch : text) {
    if (animate) {
      for (char d = '0'; d <= '7' && animate; ++d) {
        auto rows = glyphRows(sh.overlay, d);
        for (int k = 0; k < 7; ++k) {
          sh.screen.printAt(
              top + k, col + 1, compact ? compactRow(rows[k]) : rows[k],
              colourAttribute(sh.colours.textFg, sh.colours.textBg));
        }
        sh.present();
        if (readKeyWithin(sh, 0.04) >= 0) {
          animate = false;  // the key is consumed; the rest is drawn at once
        }
      }
    }
    auto rows = glyphRows(sh.overlay, ch);
    for (int k = 0; k < 7; ++k) {
      sh.screen.printAt(top + k, col + 1,
                        compact ? compactRow(rows[k]) : rows[k], attr);
    }
    col += 9;
  }
}

std::array<std::string, 7> renderLargeLines(const Overlay& ov,
                                            std::string_view text, bool compact,
                                            bool wide) {
  if (wide) {
    compact = false;
  }
  // Gives 79 columns normally, 62 when compact and 77 when wide; wide has already switched compact
  // off.
  int len = 79 - 17 * (compact ? 1 : 0) - 2 * (wide ? 1 : 0);
  std::array<std::string, 7> lines;
  for (auto& l : lines) {
    l.assign(static_cast<size_t>(len), ' ');
  }
  int col = 2 * (compact ? 1 : 0) + 1;
  for (char ch : text) {
    auto rows = glyphRows(ov, ch);
    for (int k = 0; k < 7; ++k) {
      std::string r = compact ? compactRow(rows[k]) : rows[k];
      for (size_t i = 0; i < r.size(); ++i) {
        size_t pos = static_cast<size_t>(col - 1) + i;
        // Clips letters at the right edge. At normal width the tenth letter starts at column 73
        // and loses its eighth column.
        if (pos < lines[k].size()) {
          lines[k][pos] = r[i];
        }
      }
    }
    col += compact ? 6 : 8;
  }
  return lines;
}

void showHelp(Shell& sh, int page) {
  int savedRow = sh.clock.clockRow;
  const size_t savedBelow = sh.clock.windowsBelow;
  sh.clock.clockRow = 1;
  openWindow(sh, 0, 2, 24, 3, 79, true);
  // The clock sits on the viewer's top line.
  placeClockOnTop(sh);
  // Keeps headings distinct from body text when the box already uses colour 15.
  int highlight = sh.colours.boxFg == 15 ? 14 : 15;
  const std::vector<std::string>* lines =
      (page >= 0 && page < 3) ? &sh.overlay.helpPages[page] : nullptr;
  int offset = 0;
  for (;;) {
    // All 18 rows are printed even when the page has no line for them, so blanks overwrite the
    // other half. A page outside 0..2 shows an empty viewer.
    for (int i = 0; i < 18; ++i) {
      size_t idx = static_cast<size_t>(offset + i);
      std::string line =
          (lines && idx < lines->size()) ? (*lines)[idx] : std::string();
      int fg = sh.colours.boxFg;
      if (line.find("***") != std::string::npos) {
        for (char& c : line) {
          if (c == '*') {
            c = ' ';
          }
        }
        fg = highlight;
      }
      sh.screen.printAt(4 + i, 5, padTo(line, 70) + "   ",
                        colourAttribute(fg, sh.colours.boxBg));
    }
    sh.screen.printAt(23, 16,
                      " Any Key returns, <PAGE-DWN> or <PAGE-UP> = More ",
                      sh.boxAttr());
    int code = waitKey(sh);
    if (code == key::kPageDown) {
      offset = 18;
    } else if (code == key::kPageUp) {
      offset = 0;
    } else {
      break;
    }
  }
  sh.lastKey.clear();
  sh.clock.clockRow = savedRow;
  sh.clock.windowsBelow = savedBelow;
  closeWindow(sh);
}

}  // namespace tb
