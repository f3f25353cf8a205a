/*
 * Lets the user change the screen colours by key and see the result at once. colourSetup loops
 * over drawing the sample screen, reading a key and changing sh.colours, then copies the set into
 * the config's colour table; Esc leaves the loop. colourSetupScreen wraps this with a snapshot
 * taken beforehand, the save question and a cleared screen.
 */
#include "shell/colour_setup.h"

#include <string>

#include "shell/interface_settings.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

// The order is text pair, box pair, border, unlike the colour table, where entry 2 is boxFg and
// entry 3 is textBg.
struct Scheme {
  int textFg, textBg, boxFg, boxBg, border;
};
constexpr Scheme kDefaultScheme{15, 1, 14, 4, 1};
constexpr Scheme kStandardMono{7, 0, 7, 0, 0};
constexpr Scheme kReverseMono{0, 7, 0, 7, 0};

void apply(Colours& c, const Scheme& s) {
  c.textFg = s.textFg;
  c.textBg = s.textBg;
  c.boxFg = s.boxFg;
  c.boxBg = s.boxBg;
  c.borderColour = s.border;
}

// Wraps round after `last`: with last 7, 6 gives 7 and 7 gives 0. A value already above last also
// goes to 0.
void step(int& colour, int last) { colour = colour >= last ? 0 : colour + 1; }

void drawSetupScreen(Shell& sh) {
  Colours& c = sh.colours;
  sh.setColours(c.textFg, c.textBg);
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', sh.textAttr());
  openWindow(sh, 2, 8, 14, 2, 78, false);
  // showClock adds one to this, so the clock lands on row 8.
  sh.clock.clockRow = 7;

  const uint8_t digitAttr = colourAttribute(8 + c.boxBg, c.boxFg);
  const uint8_t labelAttr = sh.boxAttr();
  static const struct {
    char digit;
    const char* label;
  } kItems[] = {{'1', "-TEXT "},     {'2', "-TEXT-BKGR "}, {'3', "-BOX TEXT "},
                {'4', "-BOX BKGR "}, {'5', "-BORDER "},    {'6', "-DEFAULT "},
                {'8', "-B & W"}};
  // Tracks the next free column: digit 1 goes to column 7, its six-character label to column 8,
  // and digit 2 to column 14.
  int col = 7;
  for (const auto& item : kItems) {
    sh.screen.put(10, col++, static_cast<uint8_t>(item.digit), digitAttr);
    std::string label = item.label;
    sh.screen.printAt(10, col, label, labelAttr);
    col += static_cast<int>(label.size());
  }
  sh.screen.printAt(12, 22, "PRESS  1-2-3-4-5-6-8 or <ESC>     ", labelAttr);
  sh.screen.printAt(16, 17, " STANDARD TEXT COLOR ON STANDARD BACKGROUND",
                    sh.textAttr());
  drawBottomBar(sh);
  // The prompt colours are the text colours turned round.
  std::string sample(28, ' ');
  sample += "INPUT MESSAGE PROMPTS";
  // Pads the 28 blanks and 21 characters of text to 78, which fills columns 2 to 79.
  sample.resize(79 - 2 + 1, ' ');
  sh.screen.printAt(24, 2, sample, colourAttribute(c.textBg, c.textFg));
}

}  // namespace

void coloursFromTable(Shell& sh, const ConfigRecord& config) {
  Colours& c = sh.colours;
  c.textFg = config.colourTable[1];
  c.boxFg = config.colourTable[2];
  c.textBg = config.colourTable[3];
  c.boxBg = config.colourTable[4];
  c.borderColour = config.colourTable[5];
}

void coloursToTable(const Shell& sh, ConfigRecord& config) {
  const Colours& c = sh.colours;
  config.colourTable[1] = c.textFg;
  config.colourTable[2] = c.boxFg;
  config.colourTable[3] = c.textBg;
  config.colourTable[4] = c.boxBg;
  config.colourTable[5] = c.borderColour;
}

void colourSetup(Shell& sh, ConfigRecord& config, bool& colourChanged) {
  colourChanged = true;
  Colours& c = sh.colours;
  if (config.colourTable[1] == 0 && config.colourTable[2] == 0 &&
      config.colourTable[3] == 0) {
    // Three zero entries count as no colours chosen yet. boxFg is passed through to keep its
    // value. Only sh.colours changes here; the table follows after the next key other than Esc.
    apply(c, Scheme{1, 7, c.boxFg, 7, 1});
  }
  for (;;) {
    drawSetupScreen(sh);
    int k = readOneKey(sh);
    if (k >= '1' && k <= '7') {
      config.colourMonitor() = 1;
    }
    if (k == key::kEsc) {
      return;
    }
    switch (k) {
      case '1':
        step(c.textFg, 15);
        break;
      case '2':
        step(c.textBg, 7);
        break;
      case '3':
        step(c.boxFg, 15);
        break;
      case '4':
        step(c.boxBg, 7);
        break;
      case '5':
        step(c.borderColour, 15);
        break;
      case '6':
        apply(c, kDefaultScheme);
        config.customScanColours = 0;
        break;
      case '8': {
        config.colourMonitor() = 0;
        sh.screen.printAt(12, 22, "<S>tandard  or <R>everse Monochrome ?",
                          colourAttribute(8 + c.textFg, c.boxBg));
        int answer = readOneKey(sh);
        // Any other answer keeps the colours, though the monitor entry is already 0 by now.
        if (answer == 'S') {
          apply(c, kStandardMono);
        } else if (answer == 'R') {
          apply(c, kReverseMono);
        }
        break;
      }
      default:
        break;
    }
    coloursToTable(sh, config);
  }
}

MenuEntry colourSetupScreen(Shell& sh, ErrorState& errors,
                            ConfigRecord& config) {
  bool colourChanged = false;
  // Taken before colourSetup, which overwrites the config in place, so that askSaveColours still
  // gets the earlier colours.
  const ColourFields before = config.colourFields();
  colourSetup(sh, config, colourChanged);
  askSaveColours(sh, errors, config, colourChanged, before);
  closeWindow(sh);
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', sh.textAttr());
  return MenuEntry::kRestart;
}

}  // namespace tb
