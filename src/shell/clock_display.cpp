/*
 * Turns the time of day into clock, date and time text and draws the clock on the screen.
 * showClock converts sh.now() to local time and lets clockText shift it to UTC or label it AM or
 * PM, as the settings in sh.clock say. placeClockOnTop records the window count that clockCovered
 * later uses to decide whether the clock may be drawn.
 */
#include "shell/clock_display.h"

#include <cstdio>

#include "shell/format.h"

namespace tb {

std::string zoneLabelFor(int zoneIndex) {
  static const char* const kLabels[] = {"STD", "EDT", "EST", "CDT", "CST",
                                        "MDT", "MST", "PDT", "PST"};
  if (zoneIndex >= 0 && zoneIndex <= 8) {
    return kLabels[zoneIndex];
  }
  return "STD";
}

int zoneOffsetFor(int zoneIndex) {
  // Same order as kLabels in zoneLabelFor, so both tables must change together: index 2 is EST and
  // 5 hours.
  static const int kOffsets[] = {0, 4, 5, 5, 6, 6, 7, 7, 8};
  if (zoneIndex >= 0 && zoneIndex <= 8) {
    return kOffsets[zoneIndex];
  }
  return 0;
}

std::string clockText(const ClockState& clock, int hour, int minute,
                      int second) {
  char hms[40];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", hour % 24, minute % 60,
                second % 60);
  std::string text(hms);
  std::string hourText = text.substr(0, 2);
  std::string suffix;
  if (clock.utcDisplay == 0) {
    suffix = " AM " + clock.zoneLabel;
    if (hourText > "12") {
      std::string h = numberText(hour - 12);
      hourText = h.substr(h.size() - 2);
      suffix = " PM " + clock.zoneLabel;
    }
  } else {
    // With an offset of 5, 22 o'clock becomes (5 + 22 + 48) % 24 = 3, shown as "03". Minutes and
    // seconds are kept, and 48 outweighs two remainders that are each above -24.
    suffix = "    UTC";
    // The offset comes from the settings file and may be anything: reduce
    // it first, so no value can overflow, loop long or print a minus sign.
    int h = (clock.utcOffsetHours % 24 + hour % 24 + 48) % 24;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", h);
    hourText = buf;
  }
  return hourText + text.substr(2) + suffix;
}

namespace {

constexpr int kClockWidth = 15;

/// A window opened over the clock's screen covers where it is drawn.
bool clockCovered(const Shell& sh, int row, int column) {
  // Entries from windowsBelow upward were opened after the clock was placed. The ranges are half
  // open: a clock at column 66 fills 66 to 80, so a window with savedLeft 81 does not hide it.
  for (size_t i = sh.clock.windowsBelow; i < sh.windows.size(); ++i) {
    const WindowEntry& w = sh.windows[i];
    if (row >= w.savedTop && row < w.savedTop + w.savedRows &&
        column < w.savedLeft + w.savedCols &&
        column + kClockWidth > w.savedLeft) {
      return true;
    }
  }
  return false;
}

}  // namespace

void placeClockOnTop(Shell& sh) { sh.clock.windowsBelow = sh.windows.size(); }

void showClock(Shell& sh, bool fromKeyWait) {
  const int row = sh.clock.clockRow + 1;
  const int column = 71 - sh.clock.clockColumnOffset;
  if (sh.clock.suppressed || clockCovered(sh, row, column)) {
    return;
  }
  LocalTime lt = toLocalTime(sh.now());
  uint8_t attr = fromKeyWait
                     ? sh.currentAttr()
                     : colourAttribute(sh.clock.clockFg, sh.clock.clockBg);
  sh.screen.printAt(row, column,
                    clockText(sh.clock, lt.hour, lt.minute, lt.second), attr);
}

std::string dateText(Shell& sh) {
  LocalTime lt = toLocalTime(sh.now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", lt.month, lt.day, lt.year);
  return buf;
}

std::string timeText(Shell& sh) {
  LocalTime lt = toLocalTime(sh.now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", lt.hour, lt.minute,
                lt.second);
  return buf;
}

}  // namespace tb
