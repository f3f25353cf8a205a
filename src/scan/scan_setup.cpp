#include "scan/scan_setup.h"

#include <algorithm>
#include <cmath>

#include "files/random_store.h"
#include "radio/radio_link.h"
#include "scan/activity_log.h"
#include "scan/keypad_panel.h"
#include "scan/scan_engine.h"
#include "scan/scan_screen.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/prompts.h"
#include "shell/windows.h"

namespace tb {

namespace {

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
    env.screen.logLabel = std::string(logLabel(env.log.logMode));
    drawScanScreen(env);
    installScanDisplay(env);
    // The keypad window comes back as the last scan left it.
    if (env.config.keypadOption != 0 && !env.screen.keypadShown) {
      toggleKeypadPanel(env);
    }
    env.screen.rateSince = env.sh.platform.clock.monotonic();
    env.screen.rateVisits = env.scan.visitCount;
  }
  // No radio traffic here: this also runs while an error unwinds. The
  // main menu releases the radio and closes its link on the way in.
  ~ScanSession() {
    // The end of the scan ends a hit still being heard.
    try {
      activityLeave(env_);
    } catch (...) {
      // Memory ran out on the way out: the line is lost, not the program.
    }
    ScanState& s = env_.scan;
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

/// Opens the link (unless the set-up already did) and takes the radio under
/// PC control.
void takeRadio(ScanEnv& env) {
  if (!radioLinkOpen(env.radio)) {
    withRetry(env.sh, env.errors, "OpenRadioLink",
              [&] { OpenRadioLink(env.sh, env.radio, env.config); });
  }
  scanSetRemote(env, 0);
}

}  // namespace

void loadScanRange(ScanState& s, const ConfigRecord& c) {
  s.range.scanLow = c.scanLow;
  s.range.scanHigh = c.scanHigh;
  s.range.scanIncrement = c.scanIncrement;
  s.range.scanLowText = c.scanLowText;
  s.range.scanHighText = c.scanHighText;
  s.range.scanIncrementText = c.scanIncrementText;
  s.currentMode = c.currentMode < 16 ? 16 : c.currentMode;
}

void loadScanSettings(ScanEnv& env) {
  ScanState& s = env.scan;
  const ConfigRecord& c = env.config;
  // Every scan ends by storing these, so the configuration is the current
  // copy; taking it again lets the main menu's corrections (a dwell out of
  // range goes back to 2 s) reach the next scan. The range and mode are the
  // set-up's, not taken again here.
  s.settingsLoaded = true;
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
  c.scanLow = s.range.scanLow;
  c.scanHigh = s.range.scanHigh;
  c.scanIncrement = s.range.scanIncrement;
  c.scanLowText = s.range.scanLowText;
  c.scanHighText = s.range.scanHighText;
  c.scanIncrementText = s.range.scanIncrementText;
  if (!s.settingsLoaded) {
    return;
  }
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

void showScanScreen(ScanEnv& env) {
  loadScanSettings(env);
  env.screen.logLabel = std::string(logLabel(env.log.logMode));
  drawScanScreen(env);
}

MenuEntry runRangeScanScreen(ScanEnv& env, bool setUp,
                             const std::function<void()>& askAgain) {
  ScanSession session(env);
  takeRadio(env);
  for (;;) {
    env.scan.leaveRequested = false;
    if (setUp) {
      prepareRangeScan(env);
    } else {
      tuneLowerEnd(env);
    }
    if (runRangeScan(env) != ScanExit::kRestartSetUp || !askAgain) {
      break;
    }
    drawPauseLine(env);
    askAgain();
    // The questions' box sat over the panel: the panel comes back whole.
    drawScanScreen(env);
    installScanDisplay(env);
    setUp = true;
  }
  return MenuEntry::kRestart;
}

MenuEntry runRecordScanScreen(ScanEnv& env) {
  ScanSession session(env);
  takeRadio(env);
  for (;;) {
    env.scan.leaveRequested = false;
    if (runRecordScan(env) != ScanExit::kRestartRecord) {
      break;
    }
  }
  return MenuEntry::kRestart;
}

}  // namespace tb
