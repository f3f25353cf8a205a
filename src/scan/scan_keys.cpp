#include "scan/scan_keys.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "files/random_store.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "scan/activity_log.h"
#include "scan/keypad_panel.h"
#include "scan/opto_panel.h"
#include "scan/scan_engine.h"
#include "scan/scan_screen.h"
#include "scan/scan_spectrum.h"
#include "scan/special_functions.h"
#include "scan/spectrum.h"
#include "shell/clock_display.h"
#include "shell/date_time.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/memo_pad.h"
#include "shell/messages.h"
#include "shell/overlay.h"
#include "shell/prompts.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kF1 = 159;
constexpr int kF2 = 160;
constexpr int kF3 = 161;
constexpr int kF4Lockout = 212;
constexpr int kF5 = '|';
constexpr int kF6 = 209;
constexpr int kF7 = 210;
constexpr int kF8 = 211;
constexpr int kF9 = 200;
constexpr int kF10 = 201;
/// The help file's page about the scan screen (0 is the main menu's, 1 the
/// file utilities').
constexpr int kScanHelpPage = 2;

void lockOutRecord(ScanEnv& env) {
  FrequencyFile& f = env.files.file;
  if (f.fileFormat == FileFormat::kRandom) {
    f.scratchSlot().selected = 0;
    withRetry(env.sh, env.errors, "lock out", [&] {
      writeRandomRecord(env.files.store, f.scratchSlot(), false);
    });
    return;
  }
  int n = env.scan.currentRecord;
  if (n >= 1 && n <= f.recordCount) {
    f.record(n).selected = 0;
    f.modified = true;
  }
}

/// Runs `change` with the windows that lie over the panel (the chart, the
/// keypad) taken off first and put back after: windows then close in the
/// order they were opened, and what they cover is drawn in the colours of
/// the moment.
void withPanelUncovered(ScanEnv& env, const std::function<void()>& change) {
  const bool chart = spectrumOnScreen(env);
  const bool keypad = !chart && env.screen.keypadShown;
  if (chart) {
    if (auto c = scanSpectrum(env)) {
      toggleSpectrum(*c);
    }
    env.screen.spectrumShown = false;
  }
  if (keypad) {
    toggleKeypadPanel(env);
  }
  change();
  if (keypad) {
    toggleKeypadPanel(env);
  }
  if (chart) {
    if (auto c = scanSpectrum(env)) {
      toggleSpectrum(*c);
    }
    env.screen.spectrumShown = spectrumOnScreen(env);
  }
}

void colourKeys(ScanEnv& env) {
  Shell& sh = env.sh;
  ScanScreenState& d = env.screen;
  while (d.layoutStep != 0) {
    stepCompactLayout(env);
  }
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
  sh.screen.printAt(25, 7,
                    "CASE Colors Press <1-2> - DIAL Colors <3-4> & <5-6>  or "
                    "<ESC>",
                    sh.textAttr());
  for (;;) {
    int code = readKeyWithin(sh, 1.0);
    if (code < 0) {
      showClock(sh, false);
      continue;
    }
    if (code < '1' || code > '6') {
      break;
    }
    auto& c = d.colours;
    auto bumpFg = [](int v) { return v >= 15 ? 0 : v + 1; };
    auto bumpBg = [](int v) { return v >= 7 ? 0 : v + 1; };
    switch (code) {
      case '1':
        c[0] = bumpFg(c[0]);
        break;
      case '2':
        c[1] = bumpBg(c[1]);
        break;
      case '3': {
        int v = bumpFg(c[2 * pair::kDial]);
        for (int p : {pair::kDial, pair::kClock, pair::kTiming, pair::kSmallBox,
                      pair::kGrille}) {
          c[2 * p] = v;
        }
        break;
      }
      case '4': {
        int v = bumpBg(c[2 * pair::kDial + 1]);
        for (int p : {pair::kDial, pair::kClock, pair::kTiming, pair::kSmallBox,
                      pair::kGrille}) {
          c[2 * p + 1] = v;
        }
        break;
      }
      case '5':
        c[2 * pair::kReadout] = bumpFg(c[2 * pair::kReadout]);
        break;
      case '6':
        c[2 * pair::kReadout + 1] = bumpBg(c[2 * pair::kReadout + 1]);
        break;
    }
    d.customScanColours = true;
    bool paused = env.scan.paused;
    drawScanScreen(env);
    env.scan.paused = paused;
    env.radio.display.dialAttr = scanPairAttr(env, pair::kDial);
    ShowTuning(sh, env.radio);
    sh.screen.printAt(25, 7,
                      "CASE Colors Press <1-2> - DIAL Colors <3-4> & <5-6>  "
                      "or <ESC>",
                      sh.textAttr());
  }
  drawPauseLine(env);
  ShowTuning(sh, env.radio);
}

/// Redraws the whole panel after a screen that took it, keeping the pause.
void redrawPanel(ScanEnv& env) {
  bool paused = env.scan.paused;
  drawScanScreen(env);
  env.scan.paused = paused;
  env.radio.display.dialAttr = scanPairAttr(env, pair::kDial);
  ShowTuning(env.sh, env.radio);
  drawPauseLine(env);
}

/// Puts a record's tuning into the scan's current channel and tunes it.
void tuneFields(ScanEnv& env, const TuningFields& t) {
  ScanState& s = env.scan;
  s.currentFrequencyText = t.frequency;
  s.currentFrequency = basicVal(t.frequency);
  s.currentMode = t.mode;
  // The record's own settings go to the radio with it.
  TuningExtras& x = env.radio.families.extras;
  x.attenuator = t.attenuator;
  x.bandwidth = t.bandwidth;
  x.agc = t.agc;
  tuneCurrent(env, true);
}

/// F9 (scroll mode), F10 (edit mode) and "E" (the one record's edit): the
/// list editor over the scan. A record scan goes on at the record chosen
/// there; a range scan at the channel it was on.
void listEditorKey(ScanEnv& env, int key) {
  ScanState& s = env.scan;
  FrequencyFile& f = env.files.file;
  const bool random = f.fileFormat == FileFormat::kRandom;
  if (!env.openListEditor || (!random && f.recordCount == 0) ||
      (random && env.files.store.recordCount == 0)) {
    return;
  }
  EditorOptions options;
  options.fromScanScreen = true;
  options.scrollMode = key == kF9;
  options.editOnly = key == 'E';
  options.startRecord = s.scanKind == 1 ? s.currentRecord : 0;
  ScanChannel before = currentChannel(env);
  auto keys = env.sh.functionKeys;
  bool statusOff = env.sh.statusLineOff;
  // The keypad window and the chart come back over the redrawn panel.
  withPanelUncovered(env, [&] {
    int chosen = env.openListEditor(
        options, [&env](const TuningFields& t) { tuneFields(env, t); });
    env.sh.functionKeys = keys;
    env.sh.statusLineOff = statusOff;
    if (s.scanKind == 1) {
      s.currentRecord = std::max(1, chosen);
      auto fields = currentTuning(f, env.files.store, s.currentRecord);
      if (fields) {
        tuneFields(env, *fields);
      }
      s.resumeRecord = s.currentRecord;
      // The loop visits the chosen record next rather than the one after.
      s.revisitRecord = true;
    } else {
      restoreChannel(env, before);
      tuneCurrent(env);
    }
    redrawPanel(env);
  });
}

/// The comment of the record the scan is on ("" in a range scan).
std::string currentComment(const ScanEnv& env) {
  const FrequencyFile& f = env.files.file;
  int r = f.fileFormat == FileFormat::kRandom ? FrequencyFile::scratchIndex
                                              : env.scan.currentRecord;
  if (env.scan.scanKind != 1 || r < 1 || r > FrequencyFile::scratchIndex) {
    return "";
  }
  return std::string(trimRight(f.record(r).comment));
}

/// Returns true when the terminal sent the user to the main menu.
bool terminalKey(ScanEnv& env) {
  if (!env.openTerminal) {
    return false;
  }
  bool paused = env.scan.paused;
  if (env.openTerminal(upperCase(currentComment(env)))) {
    return true;
  }
  // The terminal took the whole screen.
  env.scan.paused = paused;
  redrawPanel(env);
  return false;
}

void priorityKey(ScanEnv& env) {
  ScanState& s = env.scan;
  FrequencyFile& f = env.files.file;
  s.priorityEnabled = !s.priorityEnabled;
  if (s.priorityEnabled && f.fileFormat == FileFormat::kStandard &&
      f.recordCount == 0) {
    // Only an empty file is given a priority channel this way, so that no
    // stored record is ever overwritten by it.
    PromptData ask;
    ask.scanLowText = s.range.scanLowText;
    ask.escCancels = true;
    askPrompt(env.sh, ask, 2);
    double value = basicVal(ask.scanLowText);
    if (value >= 0.1) {
      FrequencyRecord& r = f.record(1);
      r.frequency = formatFrequency(ask.scanLowText);
      r.mode = s.currentMode;
      f.recordCount = 1;
      f.modified = true;
      f.priorityRecord = 1;
    }
  }
  if (s.priorityEnabled && basicVal(f.record(1).frequency) < 0.1 &&
      basicVal(f.record(2).frequency) < 0.1) {
    s.priorityEnabled = false;
  }
  drawPauseLine(env);
  showPriorityLabel(env);
}

void tweakKey(ScanEnv& env) {
  Shell& sh = env.sh;
  sh.field.prompt = "Frequency in MHZ to tweek ";
  sh.field.width = 7;
  sh.field.defaultText = env.radio.tuning.tuneOffset;
  sh.field.row = 20;
  sh.field.column = 2;
  std::string answer = editField(sh);
  if (answer != "\x1b") {
    env.radio.tuning.tuneOffset = trimRight(answer);
  }
}

/// "+", "-" and "O" while paused (and on the single-frequency screen):
/// duplex listening on with the band's offset (added for "+", taken off
/// for the others), or off again.
void duplexKey(ScanEnv& env, int key) {
  ScanState& s = env.scan;
  // The single-frequency screen listens as a paused scan does.
  if (!s.paused && !s.singleFrequency) {
    return;
  }
  if (s.duplexShift != 0) {
    setDuplexShift(env, 0);
  } else {
    double offset = bandOffsetFor(env.config, s.currentFrequency);
    if (offset <= 0) {
      showScanMessage(env, "No duplex OFFSET for this band - <D> sets it", 2);
      return;
    }
    setDuplexShift(env, key == '+' ? offset : -offset);
  }
  drawPauseLine(env);
  ShowTuning(env.sh, env.radio);
}

/// Tab on the scanner interface: its readings on rows 1, 2 and 25 on or
/// off, said for a moment on the frame's bottom row.
void debugTabKey(ScanEnv& env) {
  Shell& sh = env.sh;
  ScanScreenState& d = env.screen;
  d.debugLine = !d.debugLine;
  if (!d.debugLine) {
    sh.screen.fillRegion(1, 1, 1, 80, ' ', sh.textAttr());
    drawBox(sh, 1, 1, 24, 80, sh.textAttr(), 2);
  }
  auto under = sh.screen.saveRegion(24, 35, 1, 9);
  sh.screen.printAt(24, 35, d.debugLine ? "Debug ON " : "Debug OFF",
                    sh.textAttr());
  sh.present();
  timedWait(sh, 0.75);
  sh.screen.restoreRegion(24, 35, 1, 9, under);
}

void timingKey(ScanEnv& env, int key) {
  ScanScreenState& d = env.screen;
  int delta = key == ']' ? 1 : key == '[' ? -1 : key == '}' ? 10 : -10;
  d.timingAdjust = std::max(0, d.timingAdjust + delta);
  int k = env.radio.radioKind;
  ConfigRecord& cfg = env.config;
  switch (k) {
    case kind::kOptoScan: {
      double step = key == ']'   ? 0.0001
                    : key == '[' ? -0.0001
                    : key == '}' ? 0.001
                                 : -0.001;
      cfg.scanFineDelay = std::clamp(cfg.scanFineDelay + step, 0.0, 1.5);
      // The listen step reads its copy; the link only loads it on opening.
      env.radio.listen.optoTiming = cfg.scanFineDelay;
      break;
    }
    case 3:
      cfg.scanTimingB = 0.01 * d.timingAdjust;
      break;
    case kind::kDrake:
      env.radio.drakeCharDelay = 0.0125 * d.timingAdjust;
      break;
    case kind::kKenwood:
      break;
    case kind::kIcR7100:
    case kind::kIcR9000:
      if (env.radio.detectionMethod == 0) {
        cfg.scanTimingA = 0.001 * d.timingAdjust;
        env.radio.listen.icomSquelchPause = cfg.scanTimingA;
      } else {
        env.scan.quietReadsRequired = d.timingAdjust;
      }
      break;
    default:
      env.scan.quietReadsRequired = d.timingAdjust;
      break;
  }
  showTimingLine(env, key);
}

void dualKey(ScanEnv& env, int key) {
  RadioState& r = env.radio;
  if (r.radioKind < 20 || r.radioKind > 31) {
    return;
  }
  if (key == kF6) {
    r.dualActive = !r.dualActive;
  } else if (key == kF7) {
    r.dual.hfPosition = (r.dual.hfPosition + 1) % 3;
    r.dual.currentHf = r.dual.hf[r.dual.hfPosition];
    if (validKind(r.dual.currentHf)) {
      r.radioKind = r.dual.currentHf;
    }
  } else {
    r.dual.vhfPosition = (r.dual.vhfPosition + 1) % 3;
    r.dual.currentVhf = r.dual.vhf[r.dual.vhfPosition];
    if (validKind(r.dual.currentVhf)) {
      r.radioKind = r.dual.currentVhf;
    }
  }
  std::string header = padTo(dualHeaderText(r), 25);
  env.sh.screen.printAt(4, 11, header, scanPairAttr(env, pair::kCase));
}

}  // namespace

bool inScanKeySet(int key) {
  static constexpr std::string_view kPrintable =
      " 1234567890!@#$%^&*()/?+-ABCDEFGHJKLMOPRSTUWXYZ\\<>;',.[]{}=";
  static constexpr int kCodes[] = {19,  27,  180, 172, 177, 175, 13,  182,
                                   183, 124, 146, 159, 160, 161, 162, 200,
                                   201, 184, 187, 185, 8,   210, 211, 209};
  if (key > 0 && key < 128 &&
      kPrintable.find(static_cast<char>(key)) != std::string_view::npos) {
    return true;
  }
  return std::find(std::begin(kCodes), std::end(kCodes), key) !=
         std::end(kCodes);
}

void togglePause(ScanEnv& env) {
  ScanState& s = env.scan;
  if (!s.remoteRetaken && s.paused) {
    scanSetRemote(env, 1);
  }
  s.paused = !s.paused;
  if (!s.remoteRetaken) {
    scanSetRemote(env, -1);
  }
  drawPauseLine(env);
}

void handleScanKey(ScanEnv& env, int key) {
  Shell& sh = env.sh;
  ScanState& s = env.scan;
  ScanScreenState& d = env.screen;
  s.keyInterrupt = false;
  int k = env.radio.radioKind;
  if (optoPanelKey(env, key)) {
    return;
  }
  switch (key) {
    case key::kEsc:
      s.leaveRequested = true;
      s.exitRequest = ScanExit::kMenu;
      // Leaving hands the radio back, whatever a pause did before.
      env.radio.listen.remoteLatch = 0;
      scanSetRemote(env, 1);
      // The main menu closes the link once it has released the radio.
      closeWindows(sh, 5);
      return;
    case kF1:
      if (!d.keypadShown) {
        auto saved = sh.screen.saveRegion(1, 1, 25, 80);
        showHelp(sh, kScanHelpPage);
        sh.screen.restoreRegion(1, 1, 25, 80, saved);
      }
      return;
    case kF5: {
      auto saved = sh.screen.saveRegion(1, 1, 25, 80);
      memoPad(sh, env.files.file.fileStem);
      sh.screen.restoreRegion(1, 1, 25, 80, saved);
      return;
    }
    case key::kAltC:
      withPanelUncovered(env, [&] { colourKeys(env); });
      return;
    case key::kLeft:
      s.resumeDelayIndex = std::min(s.resumeDelayIndex + 1, 20);
      s.resumeDelaySeconds = dwellTable[s.resumeDelayIndex];
      showDelay(env);
      return;
    case key::kRight:
      s.resumeDelayIndex = std::max(s.resumeDelayIndex - 1, 0);
      s.resumeDelaySeconds = dwellTable[s.resumeDelayIndex];
      showDelay(env);
      return;
    case kF6:
    case kF7:
    case kF8:
      dualKey(env, key);
      return;
    case kF4Lockout:
      lockOutRecord(env);
      return;
    case kF9:
    case kF10:
      listEditorKey(env, key);
      return;
    case ' ':
    case key::kInsert:
      togglePause(env);
      return;
    case key::kBackspace:
      if (d.spectrumShown) {
        // Row 21 holds the chart's frequency labels; Backspace switches
        // the chart's view instead.
        return;
      }
      d.toneLine = !d.toneLine;
      showToneLine(env);
      return;
    case 'C':
      if (terminalKey(env)) {
        handleScanKey(env, key::kEsc);
      }
      return;
    case 'D':
      if (s.paused) {
        PromptData ask;
        ask.duplexOffsetText = env.config.bandOffsets[static_cast<size_t>(
            bandIndexOf(s.currentFrequency))];
        ask.escCancels = true;
        askPrompt(sh, ask, 5);
        if (ask.duplexOffset > 0) {
          env.config.bandOffsets[static_cast<size_t>(
              bandIndexOf(s.currentFrequency))] = ask.duplexOffsetText;
        }
      }
      return;
    case '+':
    case '-':
    case 'O':
      duplexKey(env, key);
      return;
    case 'L':
      chooseScanLogMode(env);
      spectrumAfterLogMode(env);
      return;
    case 'M':
      // A log by hand counts nothing itself (the log counts a refreshed
      // duplicate).
      logHit(env, 3, true);
      return;
    case 'F':
      if (env.special != nullptr) {
        // Its window is saved: the panel (and the chart) come back as they
        // were; the scan goes on with the new settings and method.
        specialFunctionsScreen(
            sh, env.bypass, *env.special, env.radio, env.activity,
            env.activity ? activityLogPath(*env.activity, sh.platform.workDir,
                                           env.files.file.dataPath)
                         : std::filesystem::path());
        s.priorityIntervalSeconds =
            env.special->settings.priorityIntervalSeconds;
      }
      return;
    case 'P':
      priorityKey(env);
      return;
    case 'Q':
      env.radio.display.quickScreen = (env.radio.display.quickScreen + 1) % 3;
      followQuickScreen(env);
      showTimingLine(env);
      return;
    case 'R':
      if (k == kind::kKenwood || k == 7 || k == 8 || k == kind::kDrake) {
        env.radio.tuning.autoRead = !env.radio.tuning.autoRead;
        drawPauseLine(env);
      }
      return;
    case 'T':
      tweakKey(env);
      return;
    case 'U':
      sh.clock.utcDisplay = sh.clock.utcDisplay ? 0 : 1;
      env.config.utcDisplay = sh.clock.utcDisplay;
      sh.clock.zoneLabel = zoneLabelFor(sh.clock.zoneIndex);
      showClock(sh, false);
      return;
    case 'W':
      // The compact layouts are not offered while the chart is shown.
      if (!spectrumOnScreen(env)) {
        withPanelUncovered(env, [&] { stepCompactLayout(env); });
      }
      return;
    case 'X':
      if (int ch = birdieChannel(s); ch >= 0) {
        uint8_t& flag = env.spectrum.birdieFlags[static_cast<size_t>(ch)];
        flag = flag ? 0 : 1;
      }
      return;
    case ',':
    case '.':
      if (k != kind::kOptoScan) {
        s.sigThreshold =
            std::clamp(s.sigThreshold + (key == '.' ? 1 : -1), 0, 15);
        drawThresholdRuler(env);
      }
      return;
    case key::kTab:
      if (k == kind::kOptoScan) {
        debugTabKey(env);
      }
      return;
    case ';':
      d.rateDisplay = !d.rateDisplay;
      updateChannelRate(env);
      return;
    case ':':
      d.debugLine = !d.debugLine;
      if (!d.debugLine) {
        restoreTopRow(env);
      }
      return;
    case '[':
    case ']':
    case '{':
    case '}':
      timingKey(env, key);
      return;
    case kF2:
      toggleKeypadPanel(env);
      return;
    default:
      if (isKeypadKey(key)) {
        keypadPanelKey(env, key);
      }
      return;
  }
}

void handleRangeKey(ScanEnv& env, int key) {
  ScanState& s = env.scan;
  switch (key) {
    case key::kEnter:
      if (!s.paused) {
        s.leaveRequested = true;
        s.exitRequest = ScanExit::kRestartSetUp;
        return;
      }
      if (env.radio.radioKind != 2 && !s.remoteRetaken) {
        scanSetRemote(env, 0);
      }
      s.paused = false;
      drawPauseLine(env);
      return;
    case key::kUp:
      manualStep(env, 1);
      spectrumManualStep(env);
      return;
    case key::kDown:
      s.downLastKey = true;
      manualStep(env, -1);
      spectrumManualStep(env);
      return;
    case 'B':
      if (s.bankScan) {
        s.bankScan = false;
      } else if (env.editBanks) {
        // The window is saved: the panel comes back under it. The scan goes
        // on at the lower end of the first selected bank.
        const PromptData range = s.range;
        const ScanChannel channel = currentChannel(env);
        const int bank = s.currentBank;
        env.editBanks();
        if (s.range.scanLow < 0.1 || s.range.scanHigh < s.range.scanLow) {
          // No bank holds a range: scanning "bank 1" would scan nothing.
          s.bankScan = false;
          s.range = range;
          s.currentBank = bank;
          restoreChannel(env, channel);
          showScanMessage(env, "No scan bank holds a range - banks stay off",
                          3);
        } else {
          s.stepIndex = 0;
          s.channelIndex = 0;
        }
        tuneCurrent(env);
      }
      ShowTuning(env.sh, env.radio);
      showScanStatus(env);
      return;
    default:
      spectrumRangeKey(env, key);
      return;
  }
}

void handleRecordKey(ScanEnv& env, int key) {
  ScanState& s = env.scan;
  switch (key) {
    case key::kEnter:
      togglePause(env);
      return;
    case key::kUp:
      s.recordDirection = 0;
      return;
    case key::kDown:
      s.recordDirection = 1;
      return;
    case kF3:
      env.screen.commentLine = !env.screen.commentLine;
      showCommentLine(env);
      return;
    case 'S':
      if (env.toggleRecordSearch) {
        if (env.toggleRecordSearch() && s.resumeRecord >= 1) {
          s.currentRecord = s.resumeRecord;
          s.revisitRecord = true;
        }
        s.skippedRun = 0;
        if (s.paused) {
          showPausedLegend(env);
        } else {
          showScanLegend(env);
        }
        showScanStatus(env);
      }
      return;
    case 'E':
      if (s.paused) {
        listEditorKey(env, 'E');
      }
      return;
    case 'I':
      if (s.paused) {
        // Esc keeps the increment and the scan.
        PromptData ask = s.range;
        ask.escCancels = true;
        if (askPrompt(env.sh, ask, 4) != PromptEsc::kCancelled) {
          s.range.scanIncrement = ask.scanIncrement;
          s.range.scanIncrementText = ask.scanIncrementText;
        }
        ShowTuning(env.sh, env.radio);
      }
      return;
    case key::kPageUp:
    case key::kPageDown:
      if (s.paused) {
        double step = key == key::kPageUp ? s.range.scanIncrement
                                          : -s.range.scanIncrement;
        s.currentFrequency = basicVal(s.currentFrequencyText) + step;
        std::string text = numberText(s.currentFrequency);
        s.currentFrequencyText = text.substr(text[0] == ' ' ? 1 : 0);
        tuneCurrent(env, true);
      }
      return;
    default:
      return;
  }
}

}  // namespace tb
