#include "scan/scan_setup.h"

#include <algorithm>
#include <cmath>

#include "files/random_store.h"
#include "radio/radio_link.h"
#include "scan/scan_engine.h"
#include "scan/scan_screen.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/prompts.h"
#include "shell/windows.h"

namespace tb {

namespace {

/// Frequencies above this are taken as kHz.
constexpr double kKilohertzAbove = 2200;

/// The scan screen's lifetime: drawn and hooked into the tuning display on
/// entry; unhooked and its settings stored on every way out (Esc, a
/// prompt's Esc, the error handler's way to the menu).
class ScanSession {
 public:
  explicit ScanSession(ScanEnv& env) : env_(env) {
    loadScanSettings(env);
    env.scan.leaveRequested = false;
    env.scan.exitRequest = ScanExit::kMenu;
    env.scan.paused = false;
    env.scan.running = true;
    env.sh.statusLineOff = true;
    drawScanScreen(env);
    installScanDisplay(env);
    env.screen.rateSince = env.sh.platform.clock.monotonic();
    env.screen.rateVisits = env.scan.visitCount;
  }
  // No radio traffic here: this also runs while an error unwinds. The
  // main menu releases the radio and closes its link on the way in.
  ~ScanSession() {
    ScanState& s = env_.scan;
    s.remoteLatch = false;
    s.remoteState = 0;
    s.running = false;
    s.paused = false;
    removeScanDisplay(env_);
    // A compact window is left to the main menu, which clears the screen
    // and the window stack on its way in.
    env_.screen.layoutStep = 0;
    env_.screen.compactLayout = 0;
    env_.sh.functionKeys[4] = 0;
    storeScanSettings(env_);
  }
  ScanSession(const ScanSession&) = delete;
  ScanSession& operator=(const ScanSession&) = delete;

 private:
  ScanEnv& env_;
};

/// Opens the link and takes the radio under PC control.
void takeRadio(ScanEnv& env) {
  withRetry(env.sh, env.errors, "OpenRadioLink",
            [&] { OpenRadioLink(env.sh, env.radio, env.config); });
  env.scan.remoteLatch = false;
  scanSetRemote(env, 0);
}

void kilohertzRule(std::string& text, double& value, bool addPoint) {
  if (value > kKilohertzAbove) {
    value *= 0.001;
    text = numberText(value);
  }
  if (addPoint && text.find('.') == std::string::npos) {
    text += ".";
  }
}

/// The three range questions. Esc at any of them leaves for the main menu
/// (the prompt throws), keeping what was already answered.
void askRange(ScanEnv& env) {
  Shell& sh = env.sh;
  PromptData& r = env.scan.range;
  for (;;) {
    askPrompt(sh, r, 1);
    // "P" would open the preset list, which the scan menus bring; until
    // then the question is asked again.
    const std::string& answer = sh.fieldResult;
    if (answer.empty() || (answer[0] != 'P' && answer[0] != 'p')) {
      break;
    }
  }
  kilohertzRule(r.scanLowText, r.scanLow, true);
  for (;;) {
    askPrompt(sh, r, 3);
    kilohertzRule(r.scanHighText, r.scanHigh, false);
    if (r.scanLow <= r.scanHigh) {
      break;
    }
  }
  if (basicVal(r.scanIncrementText) == 0) {
    r.scanIncrementText = ".0001";
  }
  askPrompt(sh, r, 4);
}

MenuEntry scanRange(ScanEnv& env, bool ask) {
  ScanSession session(env);
  ScanState& s = env.scan;
  takeRadio(env);
  for (;;) {
    s.scanKind = 2;
    s.channelIndex = 0;
    s.stepIndex = 0;
    s.chosenPreset = 0;
    if (ask && !s.bankScan) {
      askRange(env);
      // The questions' box sat over the panel: the panel comes back whole.
      drawScanScreen(env);
      installScanDisplay(env);
    }
    s.leaveRequested = false;
    prepareRangeScan(env);
    ScanExit exit = runRangeScan(env);
    if (exit != ScanExit::kRestartSetUp) {
      break;
    }
    ask = true;
    drawPauseLine(env);
  }
  return MenuEntry::kRestart;
}

}  // namespace

void loadScanSettings(ScanEnv& env) {
  ScanState& s = env.scan;
  const ConfigRecord& c = env.config;
  // Every scan ends by storing these, so the configuration is the current
  // copy; taking it again lets the main menu's corrections (a dwell out of
  // range goes back to 2 s) reach the next scan.
  s.settingsLoaded = true;
  s.range.scanLow = c.scanLow;
  s.range.scanHigh = c.scanHigh;
  s.range.scanIncrement = c.scanIncrement;
  s.range.scanLowText = c.scanLowText;
  s.range.scanHighText = c.scanHighText;
  s.range.scanIncrementText = c.scanIncrementText;
  s.currentMode = c.currentMode < 16 ? 16 : c.currentMode;
  s.resumeDelayIndex = std::clamp(c.resumeDelayIndex, 0, 20);
  s.resumeDelaySeconds = std::clamp(c.resumeDelaySeconds, 0.0, 50.0);
  s.sigThreshold = std::clamp(c.sigThreshold == 0 ? 6 : c.sigThreshold, 0, 15);
  s.quietReadsRequired = std::max(1, c.quietReadsRequired);
  env.screen.customScanColours = c.customScanColours != 0;
  if (env.screen.customScanColours) {
    env.screen.colours = c.scanColours;
  }
  s.priorityIntervalSeconds = watchSettings(env.bypass).priorityIntervalSeconds;
  env.radio.detectionMethod =
      env.radio.catalogue.detection(env.radio.radioKind);
}

void storeScanSettings(ScanEnv& env) {
  ScanState& s = env.scan;
  ConfigRecord& c = env.config;
  if (!s.settingsLoaded) {
    return;
  }
  c.scanLow = s.range.scanLow;
  c.scanHigh = s.range.scanHigh;
  c.scanIncrement = s.range.scanIncrement;
  c.scanLowText = s.range.scanLowText;
  c.scanHighText = s.range.scanHighText;
  c.scanIncrementText = s.range.scanIncrementText;
  c.currentMode = s.currentMode;
  c.resumeDelayIndex = s.resumeDelayIndex;
  c.resumeDelaySeconds = s.resumeDelaySeconds;
  c.sigThreshold = s.sigThreshold;
  c.quietReadsRequired = s.quietReadsRequired;
  c.customScanColours = env.screen.customScanColours ? 1 : 0;
  if (env.screen.customScanColours) {
    c.scanColours = env.screen.colours;
  }
}

MenuEntry setUpRangeScan(ScanEnv& env) { return scanRange(env, true); }

MenuEntry quickRangeScan(ScanEnv& env) {
  loadScanSettings(env);
  const PromptData& r = env.scan.range;
  if (r.scanLow == 0 || r.scanHigh == 0 || r.scanIncrement <= 0) {
    return MenuEntry::kResume;
  }
  return scanRange(env, false);
}

MenuEntry setUpRecordScan(ScanEnv& env) {
  FilesState& files = env.files;
  bool random = files.file.fileFormat == FileFormat::kRandom;
  if (!random && files.file.recordCount == 0) {
    return MenuEntry::kResume;
  }
  if (random && !openRandomStore(files.store)) {
    return MenuEntry::kResume;
  }
  ScanSession session(env);
  ScanState& s = env.scan;
  s.skippedRun = 0;
  s.scanKind = 1;
  env.sh.functionKeys[4] = 212;
  takeRadio(env);
  for (;;) {
    s.leaveRequested = false;
    if (runRecordScan(env) != ScanExit::kRestartRecord) {
      break;
    }
  }
  return MenuEntry::kRestart;
}

}  // namespace tb
