/*
 * Draws the shell's message box, the row-25 key legend and the busy spinner, all through the
 * shared Shell. Callers pass their requests in its fields: messageTimeout picks how showMessage
 * waits, statusMessage supplies the legend text, and each is used up by one call. The spinner's
 * two functions share spinnerPhase and spinnerLast, so showBusySpinner must run before
 * stepBusySpinner; its window stays open for the caller to close.
 */
#include "shell/messages.h"

#include <cmath>
#include <string>
#include <vector>

#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

void twoToneBeep(Shell& sh) { sh.platform.console.bell(); }

void showMessage(Shell& sh, std::string_view text) {
  twoToneBeep(sh);
  openWindow(sh, 2, 8, 11, 2, 77, true);
  printInTopWindow(sh, 1, text);
  if (sh.messageTimeout != 0) {
    timedWait(sh, sh.messageTimeout);
  } else {
    int code = readKeyWithin(sh, 1e9, true);
    // A negative code means no key came within the wait, so the box stays up until one does.
    while (code < 0) {
      code = readKeyWithin(sh, 1e9, true);
    }
    sh.lastKey = std::string(1, static_cast<char>(code));
  }
  sh.messageTimeout = 0;
  closeWindow(sh);
}

void showKeyLegend(Shell& sh) {
  struct Segment {
    std::string key, label;
  };
  std::vector<Segment> segs;
  bool inKey = false;
  std::string text = " " + sh.statusMessage;
  sh.statusMessage.clear();
  // Text before the first '<' has no segment to join and is dropped. Once there are 20 segments,
  // further key names and labels are appended to the last one.
  for (char c : text) {
    if (c == '<') {
      if (segs.size() < 20) {
        segs.push_back({});
      }
      inKey = true;
    } else if (c == '>') {
      inKey = false;
    } else if (!segs.empty()) {
      (inKey ? segs.back().key : segs.back().label).push_back(c);
    }
  }
  const Colours& c = sh.colours;
  bool firstGroup =
      c.boxBg == 0 || c.boxBg == 1 || c.boxBg == 4 || c.boxBg == 5;
  bool contrast = (firstGroup && c.boxFg == 7) || (!firstGroup && c.boxFg == 0);
  uint8_t padAttr = firstGroup ? colourAttribute(0, 7) : colourAttribute(7, 0);
  size_t total = 0;
  for (const auto& s : segs) {
    total += s.key.size() + s.label.size();
  }
  // Centres the legend: 40 characters start at column 20, and a legend too long for the row starts
  // at column 1.
  int start = static_cast<int>(std::lround((80.0 - total) / 2.0));
  if (start < 1) {
    start = 1;
  }
  ScreenBuffer& scr = sh.screen;
  scr.fillRegion(25, 1, 1, start, ' ', padAttr);
  int col = start;
  int keyFg = c.textFg == 15 ? 15 : c.textFg + 1;
  uint8_t keyAttr = contrast ? colourAttribute(c.boxBg, c.textFg)
                             : colourAttribute(keyFg, c.boxBg);
  uint8_t labelAttr = contrast ? colourAttribute(c.textFg, c.boxBg)
                               : colourAttribute(c.boxFg, c.boxBg);
  for (const auto& s : segs) {
    scr.printAt(25, col, s.key, keyAttr);
    col += static_cast<int>(s.key.size());
    scr.printAt(25, col, s.label, labelAttr);
    col += static_cast<int>(s.label.size());
  }
  if (col <= 80) {
    scr.fillRegion(25, col, 1, 81 - col, ' ', labelAttr);
  }
}

void clearStatusRow(Shell& sh) {
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.currentAttr());
}

void showBusySpinner(Shell& sh) {
  openWindow(sh, 2, 11, 14, 36, 41, true);
  sh.screen.printAt(12, 36, "[   ]", sh.boxAttr());
  sh.spinnerPhase = 0;
  sh.spinnerLast = 0;
}

void stepBusySpinner(Shell& sh) {
  static const uint8_t kPhases[] = {196, 92, 124, 47};
  double now = sh.platform.clock.now();
  if (now - sh.spinnerLast <= 0.08) {
    return;
  }
  sh.spinnerLast = now;
  // Column 38 is the middle blank of the brackets printed from column 36.
  sh.screen.put(12, 38, kPhases[sh.spinnerPhase], sh.boxAttr());
  sh.spinnerPhase = (sh.spinnerPhase + 1) % 4;
  sh.present();
}

}  // namespace tb
