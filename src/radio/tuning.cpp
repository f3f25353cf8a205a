/*
 * Turns a frequency in MHz, or a mode change, into the commands of the selected radio's family and
 * redraws the scan screen. The value form of TuneRadio cleans the number into text and hands it to
 * the text form, which records it, may swap the dual radio, builds the digit string and then calls
 * the family's functions. The steps share radio.tuning, where flags such as abortTune and
 * returnAfterTune are cleared by the call that acts on them. ShowTuning draws from the same state,
 * so the frequency text has to be set before it runs.
 */
#include "radio/tuning.h"

#include <algorithm>

#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/families/kenwood/kenwood.h"
#include "shell/format.h"

namespace tb {

namespace {

// About a tenth of the sixth decimal. Nine nudges add roughly 9.009e-7, less than one whole step,
// so a sixth decimal of 9 can roll over to 0 while a 5 gets no further than 6.
constexpr double kNudge = 1.001001001E-07;
constexpr int kMaxNudges = 9;

const FamilyCommands& commandsOf(const RadioState& radio) {
  return familyCommands(familyOf(radio.radioKind));
}

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

/// The CI-V mode rule of the tuning operation (also used by the Yaesu and
/// OptoScan kinds that share it).
void civModeRule(Shell& sh, RadioState& radio) {
  TuningState& t = radio.tuning;
  const FamilyCommands& family = commandsOf(radio);
  if (t.mode == mode::kFsk || t.mode == mode::kEcssLsb) {
    t.mode = mode::kLsb;
  }
  if (t.mode == mode::kSsb || t.mode == mode::kFax ||
      t.mode == mode::kEcssUsb) {
    t.mode = mode::kUsb;
  }
  // The mode frame goes out when the mode differs from the last one sent. On the IC-R7000 this
  // holds at each tune in SSB: the lines above fold SSB to USB, which differs from the stored SSB,
  // and the adjustment turns it back into SSB.
  if (t.mode != t.lastIcomMode) {
    t.mode = icomModeAdjust(radio.radioKind, t.mode);
    static constexpr double kSpeedPause[] = {0, 0.06, 0.1};
    // The clamp keeps the index inside the table: speeds below 0 do not wait, speeds above 2 wait
    // 0.1 s.
    pause(sh, kSpeedPause[std::clamp(t.icomSpeed, 0, 2)]);
    if (family.civRuleMode) {
      family.civRuleMode(sh, radio, t.mode);
    }
  }
  t.lastIcomMode = t.mode;
  if (radio.radioKind != kind::kOptoScan && family.civRuleFrequency) {
    family.civRuleFrequency(sh, radio);
  }
}

}  // namespace

std::string normaliseTuningValue(double value, int quickScreen,
                                 int& nudgeCount) {
  while (true) {
    std::string text = frequencyValueText(value);
    if (quickScreen != 0) {
      return text;
    }
    // Without a decimal point, or with fewer than six decimals, there is no digit to test, so the
    // value is nudged once to produce one: 145.5 becomes 145.5000001001001 and passes.
    size_t point = text.find('.');
    size_t sixth = point == std::string::npos ? std::string::npos : point + 6;
    if (sixth < text.size() && text[sixth] == '0') {
      return formatFrequency(text);
    }
    // The count is not reset here, so the caller has to pass 0 to get the full nine nudges. The
    // tenth count gives up.
    ++nudgeCount;
    if (nudgeCount > kMaxNudges) {
      return text;
    }
    value += kNudge;
  }
}

int icomModeAdjust(int kind, int mode) {
  if (kind == kind::kIcR7000 && (mode == mode::kLsb || mode == mode::kUsb)) {
    return mode::kSsb;
  }
  return mode;
}

void applyDualRule(RadioState& radio, double frequencyMhz) {
  if (frequencyMhz < 30) {
    radio.radioKind = radio.dual.currentHf;
  } else {
    radio.radioKind = radio.dual.currentVhf;
  }
}

std::string dualHeaderText(const RadioState& radio) {
  std::string header = radio.dualActive ? "DUAL - " : "";
  header += radioDisplayName(radio, radio.radioKind);
  header += std::string(14, ' ');
  return header;
}

void TuneRadio(Shell& sh, RadioState& radio, double frequencyMhz) {
  radio.tuning.nudgeCount = 0;
  std::string text = normaliseTuningValue(
      frequencyMhz, radio.display.quickScreen, radio.tuning.nudgeCount);
  TuneRadio(sh, radio, std::string_view(text));
}

void TuneRadio(Shell& sh, RadioState& radio, std::string_view frequency) {
  TuningState& t = radio.tuning;
  TuneHooks& hooks = radio.hooks;
  // The limit first: nothing is sent for a frequency no radio here covers.
  if (hooks.beforeTune) {
    hooks.beforeTune();
  }
  // beforeTune has already run at this point, even for a frequency that is refused. The early
  // return leaves the recorded frequency and its texts at the last accepted tune.
  double value = basicVal(frequency);
  if (value > kHighestFrequency || value < 0) {
    return;
  }
  // The offset moves the radio, not the record: a sum outside the tunable
  // range would otherwise lose its sign or its thousands digit in the
  // digit string and put the radio somewhere unrelated.
  std::string work(frequency);
  if (!t.tuneOffset.empty()) {
    double sum = basicVal(t.tuneOffset) + value;
    if (sum < 0 || sum > kHighestFrequency) {
      return;
    }
    // The first character is the sign place, a blank because the sum is not negative: " 145.5025"
    // becomes "145.5025".
    work = frequencyValueText(sum).substr(1);
  }
  t.frequency = value;
  t.frequencyValueText = std::string(frequency);
  t.tunedSinceReadBack = true;
  t.skipped = false;
  t.frequencyText = makeFrequencyText(work);

  // Detection method, bypass, dual rule, mode adjustment.
  radio.detectionMethod = radio.catalogue.detection(radio.radioKind);
  if (!t.memoryLoadMode && !t.prepareOnly) {
    if (hooks.skipFrequency && hooks.skipFrequency(t.frequencyText)) {
      t.skipped = true;
      ShowTuning(sh, radio);
      return;
    }
    t.nudgeCount = 0;
    if (radio.dualActive) {
      // The rule looks at the frequency with the offset included: 29.999 with an offset of .002
      // gives 30.001 and selects the VHF radio.
      applyDualRule(radio, basicVal(t.frequencyText));
      if (hooks.showHeader) {
        hooks.showHeader(dualHeaderText(radio));
      }
    }
    // Has to follow the dual rule, since the kind may just have changed.
    t.mode = icomModeAdjust(radio.radioKind, t.mode);
    if (t.abortTune) {
      t.abortTune = false;
      return;
    }
  }

  // The digit string and its groups.
  int k = radio.radioKind;
  // Uses the kind as the dual rule left it. That can be -1 for a dual position with no radio
  // chosen, which is why the group test below starts at 0.
  t.digits = digitsForKind(k, t.frequencyText);
  if (!t.memoryLoadMode) {
    if (t.prepareOnly) {
      t.prepareOnly = false;
      return;
    }
    if (hooks.refreshClock) {
      hooks.refreshClock();
    }
    // Kinds outside this list keep whatever groups an earlier tune left behind.
    if ((k >= 0 && k <= 2) || k == 4 || (k >= 10 && k <= 32) || k == 34) {
      t.groups = SplitDigits(t.digits, digitGroupsFor(k));
    }
  }

  // The family's commands.
  const FamilyCommands& family = commandsOf(radio);
  // A false result ends the tune here: no mode command, no redraw and no hand-back follow.
  if (family.frequencyFirst && !family.frequencyFirst(sh, radio)) {
    return;
  }
  if (inCivModeGroup(k)) {
    civModeRule(sh, radio);
  } else if (family.modeStep) {
    family.modeStep(sh, radio);
  }
  if (t.mode >= 16 && t.mode <= 40 && usesTuningCommand(k) &&
      family.tuningCommand) {
    family.tuningCommand(sh, radio);
  }

  // The display, and the hand-back to the single-frequency screen.
  ShowTuning(sh, radio);
  if (t.returnAfterTune) {
    t.returnAfterTune = false;
    return;
  }
  if (t.scanMode == 1 || t.scanMode == 3 || t.scanMode == 4) {
    return;
  }
  if (hooks.afterManualTune) {
    hooks.afterManualTune();
  }
}

void SetRadioMode(Shell& sh, RadioState& radio, int mode) {
  TuningState& t = radio.tuning;
  // Stores the mode as asked for, before the adjustment: on the IC-R7000 a request for LSB is
  // remembered as LSB while the current mode becomes SSB.
  if (mode == 16 || mode == 17 || mode == 18 || (mode >= 20 && mode <= 40)) {
    t.lastRequestedMode = mode;
  }
  t.mode = icomModeAdjust(radio.radioKind, mode);
  ShowTuning(sh, radio);
  pause(sh, 0.1);
  if (auto send = commandsOf(radio).setMode) {
    send(sh, radio, t.mode);
  }
  ShowTuning(sh, radio);
  if (t.abortTune) {
    t.abortTune = false;
    return;
  }
  if (radio.hooks.redrawKeypad) {
    radio.hooks.redrawKeypad();
  }
}

void ReadBackTuning(Shell& sh, RadioState& radio) {
  auto read = commandsOf(radio).readBack;
  if (!read) {
    return;
  }
  read(sh, radio);
  // The first read after a tune just clears the flag; later reads redraw.
  if (radio.tuning.tunedSinceReadBack) {
    radio.tuning.tunedSinceReadBack = false;
  } else {
    ShowTuning(sh, radio);
  }
}

void ShowTuning(Shell& sh, RadioState& radio) {
  TuningDisplay& d = radio.display;
  TuningState& t = radio.tuning;
  if (d.suppressOnce) {
    d.suppressOnce = false;
    return;
  }
  if (d.quickScreen == 2) {
    return;
  }
  int shownMode = t.mode < 16 ? 16 : t.mode;
  std::string ten = t.frequencyText.substr(0, 10);
  if (!d.compactLayout) {
    sh.screen.printAt(6, 27, "Frequency. " + ten + " MHZ", d.dialAttr);
  } else if (radio.hooks.showLargeFrequency) {
    std::string large = ten;
    // Blanks at most three leading zeros, so the units digit stays: "0145.50000" becomes "
    // 145.50000" and "0000.30000" becomes "   0.30000".
    for (size_t i = 0; i < 3 && i < large.size() && large[i] == '0'; ++i) {
      large[i] = ' ';
    }
    radio.hooks.showLargeFrequency(large);
  }
  if (!t.skipped) {
    int row = d.layoutStep == 2 ? 9 : 7;
    // Padded to columns 27 to 54, so that a short name wipes out a longer one drawn before it.
    std::string line(static_cast<size_t>(modeIndent(shownMode)), ' ');
    line += modeName(shownMode);
    sh.screen.printAt(row, 27, padTo(line, 54 - 27 + 1), d.dialAttr);
  }
  if (d.quickScreen == 1 || t.abortTune) {
    return;
  }
  if (radio.hooks.showStatus) {
    radio.hooks.showStatus();
  }
}

}  // namespace tb
