/*
 * Paints the scanning panel on a 24 by 80 character screen, with rows and columns counted from 1,
 * and keeps its live readouts current. drawScanScreen lays down the whole picture and resets the
 * flags in env.screen that say what is showing; the smaller functions then rewrite single rows.
 * installScanDisplay hangs several of them on the tuning and listening hooks, so a tuning step
 * leads to showScanStatus, which in turn refreshes the rate, record, label and delay readouts.
 * Keypad, spectrum chart and compact window lie over the panel, so functions test their flags
 * before writing to rows they may cover. Colours come from env.screen.colours, which must be
 * filled before an attribute is asked for.
 */
#include "scan/scan_screen.h"

#include <algorithm>
#include <cmath>

#include "radio/families/kenwood/kenwood.h"
#include "radio/function_keypad.h"
#include "radio/tuning.h"
#include "scan/activity_log.h"
#include "scan/net_panel.h"
#include "scan/opto_panel.h"
#include "shell/clock_display.h"
#include "shell/format.h"
#include "shell/messages.h"
#include "shell/overlay.h"
#include "shell/windows.h"

namespace tb {

namespace {

// Code 205 is the double horizontal line in code page 437. Besides drawing edges it serves as the
// blank for labels that sit on a frame line: writing a run of it restores the edge.
constexpr char kDouble = static_cast<char>(205);
// Width of the name and pause line, which is printed from column 9 and so ends at column 71.
constexpr int kPanelWidth = 63;

// Derived pairs for a colour display and for a monochrome one, in the order
// case, feet, dial, clock, timing, small box, readout, grille.
constexpr std::array<int, 16> kColourPairs{14, 7, 14, 0, 14, 3, 14, 3,
                                           14, 7, 14, 4, 14, 4, 6,  7};
constexpr std::array<int, 16> kMonoPairs{7, 1, 7, 1, 7, 0, 7, 0,
                                         7, 0, 7, 1, 7, 0, 7, 0};

/// A plain frame, optionally with a shadow on the right.
void frame(Shell& sh, int top, int bottom, int left, int right, uint8_t attr,
           bool shadow) {
  // The shadow is the box shape moved one row down and one column right, of which only the bottom
  // row and right column show. For the case, rows 3 to 18 and columns 5 to 76, that is row 19 from
  // column 6 to 77 and column 77 from row 4 to 19.
  if (shadow) {
    sh.screen.fillRegion(bottom + 1, left + 1, 1, right - left + 1, ' ', 0);
    sh.screen.fillRegion(top + 1, right + 1, bottom - top + 1, 1, ' ', 0);
  }
  drawBox(sh, top, left, bottom - top + 1, right - left + 1, attr, 2);
}

bool isRecordScan(const ScanEnv& env) { return env.scan.scanKind == 1; }

bool kindHasSignalBox(int k) {
  return k == 1 || k == 3 || (k >= 5 && k <= 32) || k == 34 ||
         k == kind::kNetwork;
}

// Decides whether a signal threshold has a meaning for this radio; drawThresholdRuler draws no
// ticks when it is false.
bool reportsStrength(const ScanEnv& env) {
  int k = env.radio.radioKind;
  if (k == kind::kKenwood) {
    // Only the Kenwood models with an S-meter query report a strength.
    int model = env.radio.kenwoodModel;
    return model >= 8 && model <= 12;
  }
  if (k == kind::kNetwork) {
    // Only the S-meter method compares with the threshold; the others
    // leave the decision to the radio's squelch.
    return env.radio.families.rigctld.listening == NetListening::kStrength;
  }
  return k == 10 || k == 32 || k == 34;
}

// The bar and its ruler share rows with these two windows, so drawing while either is open would
// write over it.
bool barCovered(const ScanEnv& env) {
  return env.screen.keypadShown || env.screen.spectrumShown;
}

// Takes a character code; in code page 437 the codes 24, 25, 26 and 27 are the up, down, right and
// left arrows used in the key legends.
std::string arrows(char c) { return std::string(1, c); }

// In a compact layout, labels that normally sit on the dial's edges move to the top edge of the
// window, row 1.
int compactRow(const ScanEnv& env, int fullRow) {
  return env.screen.compactLayout != 0 ? 1 : fullRow;
}

}  // namespace

// Custom colours are left untouched; otherwise both tables are complete, so the copy replaces
// every pair at once.
void deriveScanColours(ScanEnv& env) {
  if (env.screen.customScanColours) {
    return;
  }
  env.screen.colours =
      env.config.colourMonitor() != 0 ? kColourPairs : kMonoPairs;
}

// Pair p occupies entries 2p (foreground) and 2p + 1 (background). The grille, last of the eight,
// has p = 7 and reads entries 14 and 15: 6 on 7 in the colour table.
uint8_t scanPairAttr(const ScanEnv& env, int p) {
  const auto& c = env.screen.colours;
  return colourAttribute(c[2 * p], c[2 * p + 1]);
}

std::string scanNameLine(const ScanEnv& env) {
  std::string header = "Kestrel Receiver/Transceiver ";
  std::string line(kPanelWidth - header.size(), ' ');
  line += header;
  // Names are 22 characters wide; a longer one (the network radio's) takes
  // from the blanks before the header.
  std::string name = radioDisplayName(env.radio, env.radio.radioKind);
  // The header takes 29 of the 63 characters, leaving 34 blanks. Since the name starts at index 2,
  // up to 32 characters fit in the blanks; a 40-character name also covers the first 8 of the
  // header. The upper limit of 60 keeps the replacement inside the line, whose length never
  // changes.
  size_t width = std::clamp<size_t>(name.size(), 22, line.size() - 3);
  line.replace(2, width, padTo(name, width).substr(0, width));
  return line;
}

// Paints from back to front, so later boxes overwrite earlier ones and the order of calls matters.
// It also clears the pause and the display flags, so a caller that redraws in mid-scan must save
// the pause itself, as stepCompactLayout does.
void drawScanScreen(ScanEnv& env) {
  Shell& sh = env.sh;
  ScreenBuffer& s = sh.screen;
  deriveScanColours(env);
  int savedFg = sh.currentFg, savedBg = sh.currentBg;
  const uint8_t caseAttr = scanPairAttr(env, pair::kCase);
  const uint8_t smallAttr = scanPairAttr(env, pair::kSmallBox);
  const uint8_t readout = scanPairAttr(env, pair::kReadout);

  s.fillRegion(1, 1, 24, 80, ' ', sh.textAttr());
  drawBox(sh, 1, 1, 24, 80, sh.textAttr(), 2);
  s.printAt(1, 32, " T U N E B O X ", sh.textAttr());
  frame(sh, 3, 18, 5, 76, caseAttr, true);
  frame(sh, 18, 19, 60, 66, scanPairAttr(env, pair::kFeet), true);
  frame(sh, 18, 19, 14, 20, scanPairAttr(env, pair::kFeet), true);
  // Two-row feet are too small for a frame: they are blocks of colour.
  s.fillRegion(18, 60, 2, 7, ' ', scanPairAttr(env, pair::kFeet));
  s.fillRegion(18, 14, 2, 7, ' ', scanPairAttr(env, pair::kFeet));
  // The feet have just overwritten parts of the case's bottom edge on row 18. This run, columns 14
  // to 73, puts the edge back and leaves only row 19 in the feet's colour.
  s.printAt(18, 14, std::string(60, kDouble), caseAttr);
  frame(sh, 5, 8, 25, 55, scanPairAttr(env, pair::kDial), false);
  const uint8_t clockAttr = scanPairAttr(env, pair::kClock);
  frame(sh, 6, 8, 8, 22, clockAttr, false);
  frame(sh, 6, 8, 57, 73, clockAttr, false);
  s.printAt(7, 12, " \\ ", clockAttr);
  s.printAt(7, 62, "   /  ", clockAttr);
  frame(sh, 12, 14, 14, 68, scanPairAttr(env, pair::kTiming), false);
  frame(sh, 15, 17, 9, 24, caseAttr, false);
  s.fillRegion(15, 14, 2, 5, ' ', smallAttr);
  s.printAt(17, 10, "Delay Seconds", caseAttr);
  int k = env.radio.radioKind;
  if (k == kind::kOptoScan) {
    frame(sh, 15, 17, 28, 54, readout, false);
    s.printAt(17, 33, "DTMF Touch Tones", readout);
    drawOptoPanel(env);
  }
  drawNetPanel(env);
  frame(sh, 15, 17, 57, 72, caseAttr, false);
  s.fillRegion(15, 64, 2, 5, ' ', smallAttr);
  s.printAt(17, 58, "Increment Mhz", caseAttr);
  // These two kinds get a grille where others may have a signal box. Code 220 and '\xDC' are the
  // same half-block character; the 16-character pattern is doubled to span columns 25 to 56.
  if (k == 2 || k == 4) {
    std::string block(3, static_cast<char>(220));
    std::string grille = block + "   " + block + "   " + std::string(4, '\xDC');
    grille += grille;
    s.printAt(9, 25, grille, scanPairAttr(env, pair::kGrille));
    s.printAt(11, 25, grille, scanPairAttr(env, pair::kGrille));
    s.fillRegion(10, 14, 1, 8, ' ', caseAttr);
    s.fillRegion(10, 60, 1, 10, ' ', caseAttr);
  } else if (kindHasSignalBox(k)) {
    frame(sh, 9, 11, 18, 65, scanPairAttr(env, pair::kGrille), false);
    s.printAt(11, 28, "Relative Signal Strength",
              scanPairAttr(env, pair::kGrille));
    drawThresholdRuler(env);
  }
  // The screen has just been wiped, so no bar is left to clear and the delay box is empty. Setting
  // delayPending makes the next showScanStatus fill that box.
  env.screen.barDrawn = false;
  env.screen.delayPending = true;
  env.screen.timingLineShowing = false;
  sh.setColours(savedFg, savedBg);
  env.scan.paused = false;
  s.printAt(4, 9, scanNameLine(env), caseAttr);
  sh.clock.clockRow = 1;
  sh.clock.clockColumnOffset = 15;
  placeClockOnTop(sh);
  sh.clock.clockFg = env.screen.colours[2 * pair::kClock];
  sh.clock.clockBg = env.screen.colours[2 * pair::kClock + 1];
}

void showScanLegend(ScanEnv& env) {
  std::string t = env.screen.logLabel + " <SPC> Pause <F>unc. <P>rior. ";
  if (isRecordScan(env)) {
    t += "<S>earch <E>dit ";
  }
  t += "<" + arrows(27) + ">Slow/Fast<" + arrows(26) + "> <ESC>exit";
  // showKeyLegend is passed no text, so the message has to be stored in the shell before the call.
  env.sh.statusMessage = t;
  showKeyLegend(env.sh);
}

void showPausedLegend(ScanEnv& env) {
  std::string t = env.screen.logLabel;
  if (isRecordScan(env)) {
    t += " <E>DIT <" + arrows(24) + "-" + arrows(25) +
         ">-Fwd/Bkwd <PGup/dwn>- <I>ncrmnt <C>omm. <Enter>-Scan";
  } else {
    t += " <" + arrows(24) + ">-Fowrd. <" + arrows(25) +
         ">-Bkwrd. <C>omm. <M>emory <ESC>-Exit <ENTER>-Restart";
  }
  env.sh.statusMessage = t;
  showKeyLegend(env.sh);
}

void drawPauseLine(ScanEnv& env) {
  bool compact = env.screen.compactLayout != 0;
  // In the compact layout this text lies on the window's top edge, so its gaps are filled with the
  // frame character instead of blanks.
  std::string line(kPanelWidth, compact ? kDouble : ' ');
  if (env.radio.tuning.autoRead) {
    std::string text = " A U T O R E A D ";
    if (env.radio.radioKind == 9) {
      text = "  RADIO UNLOCKED  ";
    } else if (env.radio.radioKind == 7 || env.radio.radioKind == 8) {
      text = "  RADIO   LOCKED  ";
    }
    // The texts are 17 or 18 characters long and end at index 40 at the latest, clear of the
    // duplex text that starts at 44.
    line.replace(23, text.size(), text);
  } else {
    line.replace(26, 11, " P A U S E ");
  }
  if (env.scan.duplexShift != 0) {
    // The first character of the number text is taken as the sign place: a minus stays, anything
    // else becomes a plus, so the direction of the shift is always visible.
    std::string shift = numberText(env.scan.duplexShift);
    std::string text = " DUPLEX " +
                       std::string(1, shift[0] == '-' ? '-' : '+') +
                       shift.substr(1) + " ";
    // Only 19 characters remain after index 44; cutting here keeps the line at 63, because replace
    // would otherwise lengthen it.
    text.resize(std::min<size_t>(text.size(), kPanelWidth - 44));
    line.replace(44, text.size(), text);
  }
  int row = compact ? 1 : 4;
  uint8_t attr = scanPairAttr(env, pair::kCase);
  const bool single = env.scan.singleFrequency;
  // The line built above appears for a pause or for a single frequency under autoRead. A single
  // frequency without autoRead shows the radio's name in the full layout, yet still takes the
  // paused key legend.
  if (env.scan.paused || (single && env.radio.tuning.autoRead)) {
    env.sh.screen.printAt(row, 9, line, attr);
    showPausedLegend(env);
  } else if (single) {
    env.sh.screen.printAt(row, 9, compact ? line : scanNameLine(env), attr);
    showPausedLegend(env);
  } else {
    env.sh.screen.printAt(row, 9, compact ? line : scanNameLine(env), attr);
    if (compact) {
      // The compact window has no name line: the plain frame line stays.
      env.sh.screen.printAt(row, 9, std::string(kPanelWidth, kDouble), attr);
    }
    showScanLegend(env);
  }
}

void showHelpLine(ScanEnv& env) {
  std::string t = " F1 or F2 = Help  ";
  if (isRecordScan(env)) {
    t += " F3 Comments  ";
  }
  if (env.radio.radioKind != kind::kOptoScan &&
      env.files.file.recordCount > 0) {
    t += "F9 & F10  Scroll/Edit Diskfile";
  }
  // Centres the text on 80 columns. The shortest text has 18 characters, giving 41 - 9 = 32, so it
  // fills columns 32 to 49 with 31 columns free on either side.
  int col =
      static_cast<int>(std::lround(41.0 - static_cast<double>(t.size()) / 2.0));
  env.sh.screen.printAt(23, col, t, env.sh.boxAttr());
}

// Each level uncovers three more characters of a 45-character scale, so level 5 shows columns 19
// to 33 and level 15 or above shows it all. The rest up to column 64 is blanked, which lets a
// falling level shorten the bar without a separate clear.
void drawSignalBar(ScanEnv& env, int level) {
  if (barCovered(env)) {
    return;
  }
  std::string scale = "[--1--2--3--4--5--6--7--8--9--10--20--30--40-";
  double held =
      std::max(0.0, env.sh.platform.clock.monotonic() - env.scan.activityStart);
  // Splits the time since activityStart into minutes and seconds cut, not rounded, to tenths:
  // 65.38 seconds gives 1 and 5.3.
  int minutes = static_cast<int>(held / 60);
  std::string secs = numberText(std::floor((held - minutes * 60) * 10) / 10);
  std::string stamp = "[" + numberText(minutes).substr(1) + ":" +
                      secs.substr(secs[0] == ' ' ? 1 : 0);
  // The stamp must be exactly 7 characters, so that it replaces the start of the scale without
  // shifting the marks behind it.
  stamp = stamp.substr(0, 6) + "]";
  stamp = padTo(stamp, 7);
  scale.replace(0, 7, stamp);
  int shown = std::clamp(3 * level, 0, static_cast<int>(scale.size()));
  ScreenBuffer& s = env.sh.screen;
  s.printAt(10, 19, scale.substr(0, shown), scanPairAttr(env, pair::kReadout));
  int rest = 64 - (19 + shown) + 1;
  if (rest > 0) {
    int fg = 8 + env.sh.colours.textFg;
    s.fillRegion(10, 19 + shown, 1, rest, ' ',
                 colourAttribute(fg & 15, env.screen.colours[1]));
  }
  env.screen.barDrawn = true;
}

// While a window covers the bar, barDrawn stays set, so a later call can still wipe the bar once
// the window has gone.
void clearSignalBar(ScanEnv& env) {
  if (!env.screen.barDrawn || barCovered(env)) {
    return;
  }
  env.sh.screen.fillRegion(10, 19, 1, 46, ' ', scanPairAttr(env, pair::kCase));
  env.screen.barDrawn = false;
}

void drawThresholdRuler(ScanEnv& env) {
  if (barCovered(env) || !reportsStrength(env)) {
    return;
  }
  // Ticks stand at every third position, in step with the three characters per level of the signal
  // bar.
  auto ruler = [](char tick) {
    std::string r(45, kDouble);
    for (size_t i = 3; i < r.size(); i += 3) {
      r[i] = tick;
    }
    return r;
  };
  // Ticks appear only below the threshold. A threshold of 5 gives n = 15, which keeps the ticks at
  // indexes 3, 6, 9 and 12 and leaves 30 plain characters. Writing the full 45 each time removes
  // old ticks when the threshold drops.
  int n = std::clamp(3 * env.scan.sigThreshold, 0, 45);
  uint8_t attr = scanPairAttr(env, pair::kCase);
  std::string upper = ruler(static_cast<char>(209)).substr(0, n);
  std::string lower = ruler(static_cast<char>(207)).substr(0, n);
  upper += std::string(45 - n, kDouble);
  lower += std::string(45 - n, kDouble);
  env.sh.screen.printAt(9, 19, upper, attr);
  env.sh.screen.printAt(11, 19, lower, attr);
}

void showPriorityLabel(ScanEnv& env, int sampleRecord) {
  if (env.screen.spectrumShown || env.screen.listViewOpen) {
    return;
  }
  // Each of the three labels is 17 characters wide, so one fully replaces another; the last simply
  // restores the frame line.
  std::string label;
  if (sampleRecord > 0) {
    label = padTo(" PRIORITY CH." + numberText(sampleRecord), 17);
  } else if (env.scan.priorityEnabled) {
    label = "     Priority    ";
  } else {
    label = std::string(17, kDouble);
  }
  env.sh.screen.printAt(compactRow(env, 8), 33, label,
                        scanPairAttr(env, pair::kDial));
}

void updateChannelRate(ScanEnv& env) {
  ScanScreenState& d = env.screen;
  double now = env.sh.platform.clock.monotonic();
  double elapsed = now - d.rateSince;
  // The rate is recomputed only after more than a second, which steadies the figure and keeps the
  // divisor away from zero. 45 visits in 1.5 seconds give 30.
  if (elapsed > 1) {
    int visits = env.scan.visitCount - d.rateVisits;
    // A count lower than at the last sample means that the visit counter has wrapped, so one full
    // cycle is added back.
    if (visits < 0) {
      visits += kVisitWrap;
    }
    d.rate = static_cast<int>(visits / elapsed);
    d.rateSince = now;
    d.rateVisits = env.scan.visitCount;
  }
  uint8_t attr = scanPairAttr(env, pair::kDial);
  int row = compactRow(env, 5);
  // The trailing line characters wipe digits left over from a longer number. With a rate of zero
  // and the display on, the row is left as it was.
  if (d.rateDisplay && d.rate > 0) {
    env.sh.screen.printAt(
        row, 36, "CH/Sec" + numberText(d.rate) + std::string(5, kDouble), attr);
  } else if (!d.rateDisplay) {
    env.sh.screen.printAt(row, 36, std::string(13, kDouble), attr);
  }
}

// Takes over row 13 of the timing box, which showScanStatus otherwise uses. It sets
// timingLineShowing to hold the status text off, and drawScanScreen clears that flag again.
void showTimingLine(ScanEnv& env, int key) {
  int k = env.radio.radioKind;
  // The spectrum chart covers the timing box.
  if (k < 0 || k > 33 || env.screen.spectrumShown) {
    return;
  }
  ScreenBuffer& s = env.sh.screen;
  uint8_t attr = scanPairAttr(env, pair::kTiming);
  s.fillRegion(13, 16, 1, 51, ' ', attr);
  int quick = env.radio.display.quickScreen;
  std::string t;
  if (quick == 0) {
    t = " " + std::string(env.radio.catalogue.name(k)) + " TIMING ADJUSTMENT ";
  } else {
    t = "       <Q>uick Screen Disable #" + numberText(quick).substr(1);
  }
  // Decimals come before width here, while printf wants the width first. fixed(0.25, 4, 6) gives
  // "0.2500".
  auto fixed = [](double v, int decimals, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    return std::string(buf);
  };
  if (k == kind::kKenwood) {
    t += " R-5000 bug fix OFF" + std::string(10, ' ');
  } else if (k == kind::kDrake) {
    double d = env.radio.drakeCharDelay;
    t += fixed(d, 4, 6);
  } else if (k == kind::kOptoScan) {
    if (key == '[' || key == ']' || key == '{' || key == '}') {
      t += fixed(env.config.scanFineDelay, 4, 6);
    }
  } else if (quick == 0) {
    t += fixed(env.screen.timingAdjust, 1, 5);
  }
  s.printAt(13, 16, t.substr(0, 51), attr);
  env.screen.timingLineShowing = true;
}

void showDelay(ScanEnv& env) {
  // Returning before delayPending is cleared keeps the request alive, so showScanStatus tries
  // again until the keypad has closed.
  if (env.screen.keypadShown) {
    return;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6.3f", env.scan.resumeDelaySeconds);
  env.sh.screen.printAt(16, 12, buf, scanPairAttr(env, pair::kReadout));
  env.screen.delayPending = false;
}

void stepCompactLayout(ScanEnv& env) {
  ScanScreenState& d = env.screen;
  if (d.spectrumShown) {
    return;
  }
  Shell& sh = env.sh;
  // Record scans cycle through steps 0, 1, 2 and back to 0, because the large window of step 2
  // shows record descriptions. Other scans only switch between 0 and 1.
  int next =
      isRecordScan(env) ? (d.layoutStep + 1) % 3 : (d.layoutStep == 0 ? 1 : 0);
  // A window is open whenever the step is not 0. It is closed before the next one opens, so there
  // is never more than one.
  if (d.layoutStep != 0) {
    closeWindow(sh);
  }
  uint8_t attr = colourAttribute(d.colours[2 * pair::kCase],
                                 d.colours[2 * pair::kDial + 1]);
  if (next == 1) {
    makeWindow(sh, 1, 8, 8, 66, attr, 2, 2, false);
  } else if (next == 2) {
    makeWindow(sh, 1, 1, 10, 80, attr, 2, 0, false);
  }
  // The compact window is the clock's own background.
  placeClockOnTop(sh);
  // The step is stored before anything is redrawn, since drawPauseLine and compactRow choose their
  // rows by compactLayout. The radio's display settings get the same values and must stay in step.
  d.layoutStep = next;
  d.compactLayout = next;
  env.radio.display.compactLayout = next != 0;
  env.radio.display.layoutStep = next;
  if (next == 0) {
    // Back to the full panel: what the window covered is drawn again. Only
    // the pause keys change the pause.
    const bool paused = env.scan.paused;
    drawScanScreen(env);
    env.scan.paused = paused;
    env.sh.screen.printAt(4, 9, scanNameLine(env),
                          scanPairAttr(env, pair::kCase));
  }
  drawPauseLine(env);
  ShowTuning(env.sh, env.radio);
}

// Rebuilds row 1 in layers: the outer frame with its title, then the compact window's top edge
// over it, and last the labels that sit on that edge.
void restoreTopRow(ScanEnv& env) {
  Shell& sh = env.sh;
  ScanScreenState& d = env.screen;
  auto frameTop = [](int width) {
    return std::string(1, '\xC9') + std::string(width - 2, kDouble) + '\xBB';
  };
  sh.screen.printAt(1, 1, frameTop(80), sh.textAttr());
  sh.screen.printAt(1, 32, " T U N E B O X ", sh.textAttr());
  if (d.compactLayout == 0) {
    return;
  }
  uint8_t attr = colourAttribute(d.colours[2 * pair::kCase],
                                 d.colours[2 * pair::kDial + 1]);
  if (d.layoutStep == 2) {
    sh.screen.printAt(1, 1, frameTop(80), attr);
  } else {
    sh.screen.printAt(1, 8, frameTop(66), attr);
  }
  drawPauseLine(env);
  updateChannelRate(env);
  showPriorityLabel(env);
}

void showLargeLines(ScanEnv& env, const std::string& text) {
  Shell& sh = env.sh;
  if (!sh.overlay.loaded || env.screen.compactLayout == 0) {
    return;
  }
  bool wide = env.screen.layoutStep == 2;
  auto lines = renderLargeLines(sh.overlay, text, !wide, wide);
  int left = wide ? 2 : 9;
  int width = wide ? 78 : 64;
  uint8_t attr = colourAttribute(env.screen.colours[2 * pair::kCase],
                                 env.screen.colours[2 * pair::kDial + 1]);
  // Rows are limited to the inside of the window. The wide one ends at row 10 and takes all 7
  // lines, rows 2 to 8; the narrow one ends at row 8 and takes 6, rows 2 to 7. Padding to the
  // inner width erases the previous text.
  for (int i = 0; i < 7 && 2 + i < (wide ? 10 : 8); ++i) {
    sh.screen.printAt(2 + i, left, padTo(lines[i], width), attr);
  }
}

void largeLetterText(ScanEnv& env) {
  ScanScreenState& d = env.screen;
  if (d.layoutStep != 2) {
    return;
  }
  double now = env.sh.platform.clock.monotonic();
  // A cycle runs from largeTimer: after two seconds the description is drawn once, with largeShown
  // preventing repeats, and after four the timer restarts. The frequency comes back through the
  // showLargeFrequency hook, not from here.
  if (now - d.largeTimer > 2 && !d.largeShown) {
    if (isRecordScan(env)) {
      const FrequencyRecord& r = env.files.file.record(
          std::clamp(env.scan.currentRecord, 0, FrequencyFile::scratchIndex));
      d.largeText = r.description.substr(0, 10);
    }
    showLargeLines(env, d.largeText);
    d.largeShown = true;
  }
  if (now - d.largeTimer > 4) {
    d.largeTimer = now;
    d.largeShown = false;
  }
}

void showCommentLine(ScanEnv& env) {
  int n = 0;
  if (isRecordScan(env)) {
    ++n;
  }
  // A record scan moves the line up from row 23 to 21, and an open list view moves it down by one.
  int row = 23 - 2 * n + (env.screen.listViewOpen ? 1 : 0);
  ScreenBuffer& s = env.sh.screen;
  if (!env.screen.commentLine) {
    s.fillRegion(row, 1, 1, 80, ' ', env.sh.textAttr());
    return;
  }
  const FrequencyFile& f = env.files.file;
  int r = env.scan.currentRecord;
  // For a random file the current record is held in the scratch slot, whatever currentRecord says.
  if (f.fileFormat == FileFormat::kRandom) {
    r = FrequencyFile::scratchIndex;
  }
  if (r < 0 || r > FrequencyFile::scratchIndex) {
    return;
  }
  const FrequencyRecord& rec = f.record(r);
  std::string t = rec.description + " " + rec.comment;
  // A run of 70 blanks is taken as the end of the text; anything behind it is dropped.
  size_t gap = t.find(std::string(70, ' '));
  if (gap != std::string::npos) {
    t.resize(gap);
  }
  if (t.size() > 74) {
    t.resize(74);
  }
  // Right-aligns the text in 74 characters, columns 4 to 77, so leftovers of a longer comment
  // disappear.
  t = std::string(74 - t.size(), ' ') + t;
  s.printAt(row, 4, t, env.sh.textAttr());
  s.fillRegion(row, 78, 1, 1, ' ', env.sh.textAttr());
}

// Only draws the text and notes when it expires. showScanStatus wipes the row once that time has
// passed, so the message stays until the next status call after it.
void showScanMessage(ScanEnv& env, const std::string& text, double seconds) {
  env.sh.screen.printAt(22, 23, text, env.sh.boxAttr());
  env.screen.messageUntil = env.sh.platform.clock.monotonic() + seconds;
}

void showScanStatus(ScanEnv& env) {
  Shell& sh = env.sh;
  ScanState& s = env.scan;
  ScanScreenState& d = env.screen;
  ScreenBuffer& scr = sh.screen;
  updateChannelRate(env);
  if (d.messageUntil > 0 && sh.platform.clock.monotonic() > d.messageUntil) {
    scr.fillRegion(22, 4, 1, 75, ' ', sh.textAttr());
    d.messageUntil = 0;
  }
  if (!d.keypadShown) {
    std::string t(51, ' ');
    // Writes into the fixed 51-character line and clips at its end: 20 characters put at 40 leave
    // only 11. The length therefore never changes.
    auto put = [&t](size_t at, const std::string& text) {
      if (at < t.size()) {
        t.replace(at, std::min(text.size(), t.size() - at), text);
      }
    };
    const PromptData& r = s.range;
    std::string rangeText =
        r.scanLowText + " Mhz to " + r.scanHighText + " Mhz";
    if (s.singleFrequency) {
      // One frequency: the dial says it all.
    } else if (s.scanKind == 2) {
      // Banks and presets are numbered from 1, and a chosenPreset of 0 means none. With neither in
      // use, the range stands alone, further to the right.
      if (s.bankScan) {
        put(2, env.banks[std::clamp(s.currentBank, 1, kBankCount)].description +
                   "  " + rangeText);
      } else if (s.chosenPreset > 0 && s.chosenPreset <= kPresetCount) {
        put(2, env.presets[s.chosenPreset].description + "  " + rangeText);
      } else {
        put(11, rangeText);
      }
    } else {
      const FrequencyFile& f = env.files.file;
      std::string name =
          s.searchActive ? " Search=" + f.searchText : "\"" + f.fileStem + "\"";
      // The name is right-aligned first and the record fields, indexes 0 to 37, are written over
      // it. A 20-character name starts at index 31 and so loses its first 7 characters.
      if (name.size() <= t.size()) {
        put(t.size() - name.size(), name);
      }
      int position = s.currentRecord - 1;
      if (f.fileFormat == FileFormat::kRandom) {
        position = env.files.store.lastRecord - 1;
      }
      put(0, padTo("Record No." + numberText(position), 19));
      int slot = f.fileFormat == FileFormat::kRandom
                     ? FrequencyFile::scratchIndex
                     : std::clamp(s.currentRecord, 0, kRecordCapacity);
      const FrequencyRecord& rec = f.record(slot);
      // An asterisk marks a record whose comment holds something other than blanks.
      bool hasComment = rec.comment.find_first_not_of(' ') != std::string::npos;
      put(19, padTo(std::string(hasComment ? "*" : " ") + " " + rec.description,
                    19));
      if (d.commentLine) {
        showCommentLine(env);
      }
    }
    if (!d.timingLineShowing) {
      uint8_t attr = d.customScanColours ? scanPairAttr(env, pair::kDial)
                                         : scanPairAttr(env, pair::kTiming);
      scr.printAt(13, 16, t, attr);
    }
  }
  if (d.spectrumShown) {
    // The label and the increment box lie under the chart.
    return;
  }
  // The file label, in the timing colours reversed.
  const auto& c = d.colours;
  // Swaps the timing pair's colours, masking the new background to 3 bits because a text attribute
  // has no more for it. In the colour table 14 on 7 becomes 7 on 6.
  uint8_t reversed =
      colourAttribute(c[2 * pair::kTiming + 1] & 15, c[2 * pair::kTiming] & 7);
  std::string label(17, kDouble);
  if (s.scanKind == 1) {
    label = env.files.file.fileFormat == FileFormat::kRandom ? " Random  File "
                                                             : "In Memory File";
  } else if (s.bankScan && !s.singleFrequency) {
    label = " Scanning Bank" + numberText(s.currentBank) + " ";
  }
  // The keypad window may reach down over these rows.
  int covered = d.keypadShown ? keypadBottomRow(env.radio.radioKind) : 0;
  // covered is the keypad's lowest row, or 0 when it is closed. With a bottom row of 15 the label
  // on row 14 is skipped, but the increment on row 16 is still drawn.
  if (covered < 14) {
    scr.printAt(14, 34, label, reversed);
  }
  uint8_t readout = scanPairAttr(env, pair::kReadout);
  if (covered < 16) {
    scr.printAt(16, 60, padTo(" " + s.range.scanIncrementText, 9), readout);
  }
  if (d.delayPending) {
    showDelay(env);
  }
}

void followQuickScreen(ScanEnv& env) {
  // Quick screens save the time the clock takes to draw.
  env.sh.clock.suppressed = env.radio.display.quickScreen != 0;
}

void installScanDisplay(ScanEnv& env) {
  TuneHooks& h = env.radio.hooks;
  // The hooks keep this pointer, so env must outlive them until removeScanDisplay has run.
  ScanEnv* e = &env;
  h.beforeTune = [e] {
    // The channel is left: a hit heard on it ends here.
    activityLeave(*e);
    // Both flags belong to the channel being left; the next one starts without a logged hit or a
    // pending key interrupt.
    e->scan.hitLogged = false;
    e->scan.keyInterrupt = false;
  };
  h.showStatus = [e] { showScanStatus(*e); };
  h.refreshClock = [e] { showClock(e->sh, false); };
  h.showLargeFrequency = [e](std::string_view text) {
    showLargeLines(*e, std::string(text));
  };
  // The attribute is computed once, from the colours in force at this moment, so they have to be
  // set up before this call.
  env.radio.display.dialAttr = scanPairAttr(env, pair::kDial);
  followQuickScreen(env);
  ListenHooks& l = env.radio.listen.hooks;
  l.showSignalBar = [e](int level) { drawSignalBar(*e, level); };
  l.refreshThresholdScale = [e] { drawThresholdRuler(*e); };
  installOptoPanel(env);
  installNetPanel(env);
}

// Counterpart of installScanDisplay: emptying the hooks ends the calls into env, and the clock is
// allowed to draw again even if a quick screen had suppressed it.
void removeScanDisplay(ScanEnv& env) {
  TuneHooks& h = env.radio.hooks;
  h.beforeTune = nullptr;
  h.showStatus = nullptr;
  h.refreshClock = nullptr;
  h.showLargeFrequency = nullptr;
  env.radio.listen.hooks.showSignalBar = nullptr;
  env.radio.listen.hooks.refreshThresholdScale = nullptr;
  removeOptoPanel(env);
  env.sh.clock.suppressed = false;
  removeNetPanel(env);
  env.radio.display.compactLayout = false;
  env.radio.display.layoutStep = 0;
}

}  // namespace tb
