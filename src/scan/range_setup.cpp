/*
 * Gathers the limits, step and mode of a range scan and hands over to the scan loop through the
 * hooks in ScanContext. Typed answers and presets both end up in the shared PromptData, and
 * limitRange then trims the upper end so the steps fit the tally. setUpRangeScan opens the radio
 * link before any question is asked, while quickRangeScan asks nothing and scans the range already
 * held. The bank editor reuses askRange, which behaves differently while editingBank is set.
 */
#include <algorithm>
#include <cmath>

#include "radio/families/kenwood/kenwood.h"
#include "radio/mode_menu_popup.h"
#include "radio/radio_link.h"
#include "scan/scan_menus.h"
#include "scan/spectrum.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr double kKilohertzAbove = 2200;
constexpr int kLastSearchPreset = kPresetCount;
constexpr std::string_view kPresetKeys = "1234567890ABCDEFGHIJKLMNOPQRST";
constexpr const char kEsc[] = "\x1b";

bool hasPoint(const std::string& s) { return s.find('.') != std::string::npos; }

// Radios whose range is tallied step by step: their ranges are kept within
// the tally.
bool talliedKind(int kind) {
  // Kinds outside these ranges, such as 10, keep their range and the step count exactly as they
  // were.
  return (kind >= 6 && kind <= 9) || (kind >= 11 && kind <= 30);
}

// Typed limits above 2200 are kHz.
bool kilohertzToMegahertz(double& value, std::string& text) {
  // Exactly 2200 stays in MHz, while 146520 becomes 146.52. The text is rewritten with the number
  // so that the two agree.
  if (value <= kKilohertzAbove) {
    return false;
  }
  value *= 0.001;
  text = numberText(value);
  return true;
}

// Every way out of the set-up by Esc goes back to the main menu.
[[noreturn]] void leaveForMenu(Shell& sh) {
  // The exception passes through askRange, whose guard still clears the prompt hooks, and through
  // the bank editor, which saves before passing it on.
  closeWindows(sh, 5);
  throw RestartRequest();
}

// The scan loop's own set-up keeps the range as the last search and loads
// the first bank.
MenuEntry startRangeScan(ScanContext& c) {
  c.scan.currentFrequency = c.prompts.scanLow;
  if (c.runRangeScan) {
    return c.runRangeScan();
  }
  return MenuEntry::kRestart;
}

}  // namespace

void limitRange(PromptData& p, int radioKind, int& stepCount) {
  if (!talliedKind(radioKind) || p.scanIncrement <= 0) {
    return;
  }
  double steps = (p.scanHigh - p.scanLow) / p.scanIncrement;
  // The negated comparison also catches a quotient that is not a number, which must not reach the
  // rounding below.
  if (!(steps <= kMaxRangeSteps)) {
    p.scanHigh = p.scanLow + kMaxRangeSteps * p.scanIncrement;
    std::string text = numberText(p.scanHigh);
    p.scanHighText = text.substr(text[0] == ' ' ? 1 : 0);
    steps = kMaxRangeSteps;
  }
  // Rounding absorbs floating-point error: 146 to 147 in steps of 0.0125 counts 80 even if the
  // quotient falls just short. A range whose upper end lies below its lower end counts 0.
  stepCount = static_cast<int>(
      std::lround(std::clamp(steps, 0.0, 1.0 * kMaxRangeSteps)));
}

void limitRange(ScanContext& c) {
  limitRange(c.prompts, c.radio.radioKind, c.stepCount);
}

// Returns the number of the preset taken last, or 0 when the list is left by Esc or Enter without
// one. A preset overwrites the range, the mode and the current frequency at once.
int choosePreset(ScanContext& c) {
  Shell& sh = c.sh;
  PromptData& p = c.prompts;
  openWindow(sh, 2, 3, 22, 10, 75, true);
  sh.screen.printAt(3, 30, "Select Preselected Scanning", sh.boxAttr());
  sh.screen.printAt(21, 35, " Press 1  to  T ", sh.boxAttr());
  // Rows 4 to 18 hold two columns: presets 1 to 15 under keys 1 to E, and 16 to 30 under F to T.
  for (int i = 1; i <= 15; ++i) {
    sh.screen.printAt(3 + i, 17,
                      std::string(1, kPresetKeys[i - 1]) + "- " +
                          c.presets[i].description.substr(0, 20),
                      sh.boxAttr());
    sh.screen.printAt(3 + i, 40,
                      std::string(1, kPresetKeys[14 + i]) + "- " +
                          c.presets[15 + i].description.substr(0, 20),
                      sh.boxAttr());
  }
  // prepareRangeScan stores each range it starts in this slot, so row 19 spells out the limits and
  // mode of the last search.
  const PresetBand& last = c.presets[kLastSearchPreset];
  std::string lastLine = last.lowText + " to " + last.highText + " " +
                         std::string(modeName(last.mode));
  sh.screen.printAt(19, 38, lastLine.substr(0, 37), sh.boxAttr());
  int chosen = 0;
  for (;;) {
    int key = upperKey(waitKey(sh));
    if (key == key::kEsc || key == key::kEnter) {
      break;
    }
    // Codes from 128 up are turned away before the cast, because narrowing could turn one into a
    // preset key: 305 would become '1'.
    size_t at = key < 128 ? kPresetKeys.find(static_cast<char>(key))
                          : std::string_view::npos;
    if (at == std::string_view::npos) {
      continue;
    }
    // Presets count from 1: 'A' stands at position 10 and picks preset 11.
    int n = static_cast<int>(at) + 1;
    const PresetBand& band = c.presets[n];
    p.scanLowText = band.lowText;
    p.scanHighText = band.highText;
    p.scanIncrementText = band.incrementText;
    p.scanLow = basicVal(band.lowText);
    p.scanHigh = basicVal(band.highText);
    p.scanIncrement = basicVal(band.incrementText);
    if (p.scanIncrement <= 0) {
      // A band stored without a step would hold the scan on one channel.
      p.scanIncrementText = ".0001";
      p.scanIncrement = 0.0001;
    }
    c.currentMode = band.mode;
    c.scan.currentFrequency = p.scanLow;
    c.scan.chosenPreset = n;
    chosen = n;
    // A band with limits below these counts as unfilled, and the list stays open for another
    // choice.
    if (p.scanLow >= 0.1 && p.scanHigh >= 0.2) {
      break;
    }
  }
  closeWindow(sh);
  return chosen;
}

// Returns true when the limits were typed and false when the preset list was opened, even if
// nothing was picked there. The bank editor relies on this to decide where the description comes
// from.
bool askRange(ScanContext& c) {
  Shell& sh = c.sh;
  PromptData& p = c.prompts;
  p.setCurrentFrequency = [&c] { c.scan.currentFrequency = c.prompts.scanLow; };
  p.defaultIncrement = [&p] { p.scanIncrementText = ".0001"; };
  // The hooks refer to the caller's context, so they are removed on every way out, including an
  // exception from a prompt.
  struct Unhook {
    PromptData& p;
    ~Unhook() {
      p.setCurrentFrequency = nullptr;
      p.defaultIncrement = nullptr;
    }
  } unhook{p};

  askPrompt(sh, p, 1);
  const std::string& first = sh.fieldResult;
  if (!first.empty() && (first[0] == 'P' || first[0] == 'p')) {
    choosePreset(c);
    // The tally is saved with the step count of the range scanned.
    limitRange(c);
    return false;
  }
  // The setCurrentFrequency hook copies scanLow as it stands, so a value converted from kHz has to
  // be copied again.
  if (kilohertzToMegahertz(p.scanLow, p.scanLowText)) {
    c.scan.currentFrequency = p.scanLow;
  }
  if (!hasPoint(p.scanLowText)) {
    p.scanLowText += ".";
  }
  // The upper limit is converted before the comparison, so 147000 passes against a lower limit of
  // 146. Equal limits are accepted.
  for (;;) {
    askPrompt(sh, p, 3);
    kilohertzToMegahertz(p.scanHigh, p.scanHighText);
    if (p.scanLow <= p.scanHigh) {
      break;
    }
  }
  askPrompt(sh, p, 4);
  if (!c.menus.editingBank) {
    SelectVfoA(sh, c.radio);
  }
  // This has to wait for prompt 4, since the step count depends on the increment.
  limitRange(c);
  int presetMode = c.currentMode;
  if (c.menus.editingBank) {
    presetMode = c.banks[std::clamp(c.menus.bankCursor, 1, kBankCount)].mode;
  }
  // The mode list works on the radio's mode; the scan keeps its own.
  c.radio.tuning.mode = c.currentMode;
  if (auto chosen = ModeMenuPopup(sh, c.radio, p, presetMode)) {
    c.currentMode = *chosen;
  }
  if (c.scan.bankScan) {
    // While editing, the description belongs to the bank under the cursor, not to the one the scan
    // has reached.
    int bank = c.menus.editingBank ? c.menus.bankCursor : c.scan.currentBank;
    p.bankDescription = c.banks[std::clamp(bank, 1, kBankCount)].description;
    askPrompt(sh, p, 86);
    // Leaving here throws before editBank copies anything back, so the bank keeps its former
    // contents.
    if (sh.fieldResult == kEsc) {
      leaveForMenu(sh);
    }
  }
  return true;
}

MenuEntry setUpRangeScan(ScanContext& c) {
  c.sh.functionKeys[1] = 159;
  OpenRadioLink(c.sh, c.radio, c.config);
  askRangeSetUp(c);
  return startRangeScan(c);
}

// chosenPreset is cleared before the questions because choosePreset sets it. With banks scanned
// nothing is asked, as each bank brings its own range.
void askRangeSetUp(ScanContext& c) {
  ScanState& s = c.scan;
  s.scanKind = 2;
  s.duplexShift = 0;
  s.channelIndex = 0;
  s.stepIndex = 0;
  s.chosenPreset = 0;
  if (!s.bankScan) {
    askRange(c);
    // The banks' own ranges are scanned without it.
    if (c.spectrumDisplay != nullptr) {
      askRangeErase(c.sh, c.radio.radioKind, c.spectrum, *c.spectrumDisplay);
    }
  }
}

MenuEntry quickRangeScan(ScanContext& c) {
  ScanState& s = c.scan;
  OpenRadioLink(c.sh, c.radio, c.config);
  SelectVfoA(c.sh, c.radio);
  // The tally is saved with the step count of the range scanned.
  limitRange(c);
  s.scanKind = 2;
  s.duplexShift = 0;
  s.channelIndex = 0;
  s.stepIndex = 0;
  s.currentFrequency = c.prompts.scanLow;
  // Without a hook the caller gets kRestart, as in startRangeScan.
  if (c.runQuickRangeScan) {
    return c.runQuickRangeScan();
  }
  return MenuEntry::kRestart;
}

}  // namespace tb
