#include "scan/scan_spectrum.h"

#include <exception>

#include "scan/bypass_check.h"
#include "scan/hit_history.h"
#include "scan/scan_screen.h"
#include "scan/special_functions.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kCtrlS = 19;

bool rangeScan(const ScanEnv& env) { return env.scan.scanKind == 2; }

/// The chart and the scan screen keep their own "shown" flags (the panel
/// hides the signal bar and the priority label by its own).
void syncShown(ScanEnv& env) {
  env.screen.spectrumShown =
      env.spectrumDisplay != nullptr && env.spectrumDisplay->spectrumShown;
}

/// "." on the chart: with records the file's own analysis is in the list
/// editor; without, a paused scan shows the history of the step heard.
void dotKey(ScanEnv& env) {
  Shell& sh = env.sh;
  const FrequencyFile& f = env.files.file;
  if (f.recordCount > 0) {
    auto saved = sh.screen.saveRegion(22, 31, 1, 24);
    sh.screen.printAt(22, 31, "Use Disk File Analysis", sh.boxAttr());
    sh.present();
    timedWait(sh, 0.5);
    sh.screen.restoreRegion(22, 31, 1, 24, saved);
    return;
  }
  if (env.scan.paused) {
    showHitHistory(sh, f, env.scan.stepIndex);
  }
}

}  // namespace

std::optional<SpectrumContext> scanSpectrum(ScanEnv& env) {
  if (env.spectrumDisplay == nullptr) {
    return std::nullopt;
  }
  const PromptData& r = env.scan.range;
  bool lockout = env.special != nullptr && env.special->settings.birdieLockout;
  return SpectrumContext{env.sh,
                         env.spectrum,
                         env.files.file,
                         *env.spectrumDisplay,
                         r.scanLow,
                         r.scanHigh,
                         r.scanIncrement,
                         r.scanIncrementText,
                         env.scan.passCount,
                         env.screen.keypadShown,
                         lockout};
}

int birdieChannel(const ScanState& scan) {
  int ch = scan.scanKind == 2 ? scan.stepIndex : scan.channelIndex;
  return ch >= 0 && ch < kBirdieChannels ? ch : -1;
}

bool spectrumOnScreen(const ScanEnv& env) {
  return env.spectrumDisplay != nullptr && env.spectrumDisplay->spectrumShown;
}

ScanChecks::ScanChecks(ScanEnv& env, bool ownsChart)
    : env_(env),
      ownsChart_(ownsChart),
      previousSkip_(env.radio.hooks.skipFrequency) {
  if (env.special != nullptr) {
    ScanState* s = &env.scan;
    BypassHookContext ctx{env.sh,
                          env.bypass,
                          *env.special,
                          env.spectrum,
                          [s] { return !s->paused; },
                          [s] { return birdieChannel(*s); }};
    installBypassChecks(env.radio, ctx);
  }
  // The tally's step count is the range set-up's (limitRange).
  if (rangeScan(env) && env.spectrumDisplay != nullptr) {
    env.spectrumDisplay->spectrumTallyInUse = true;
  }
}

ScanChecks::~ScanChecks() {
  env_.radio.hooks.skipFrequency = previousSkip_;
  SpectrumDisplay* d = env_.spectrumDisplay;
  if (!ownsChart_ || d == nullptr || !d->spectrumShown) {
    return;
  }
  // Esc has closed the scan's windows, the chart's among them, and an
  // error on its way to the menu leaves them to the menu, which clears the
  // screen; only a restart of the set-up takes the chart off here.
  const ScanState& s = env_.scan;
  bool windowsClosed = s.leaveRequested && s.exitRequest == ScanExit::kMenu;
  if (!windowsClosed && std::uncaught_exceptions() == 0) {
    if (auto c = scanSpectrum(env_)) {
      toggleSpectrum(*c);
    }
  } else {
    env_.screen.keypadShown = d->rememberedKeypad;
    d->spectrumShown = false;
    d->cursorColumn = 0;
  }
  syncShown(env_);
}

void spectrumReading(ScanEnv& env, bool active) {
  if (auto c = scanSpectrum(env); c && rangeScan(env)) {
    updateSpectrumCell(*c, env.scan.stepIndex, env.scan.signalLevel, active);
  }
}

void spectrumHit(ScanEnv& env, int record) {
  if (auto c = scanSpectrum(env)) {
    countHit(*c, record, env.scan.stepIndex, env.scan.signalLevel);
  }
}

void spectrumStep(ScanEnv& env) {
  if (auto c = scanSpectrum(env); c && spectrumOnScreen(env)) {
    moveSpectrumCursor(*c, env.scan.stepIndex);
  }
}

void spectrumManualStep(ScanEnv& env) {
  if (auto c = scanSpectrum(env); c && spectrumOnScreen(env)) {
    if (env.scan.paused) {
      // Tuning by hand: the title shows what the tally holds for the step.
      c->display.titleStep = env.scan.stepIndex;
    }
    moveSpectrumCursor(*c, env.scan.stepIndex);
  }
}

void spectrumAfterLogMode(ScanEnv& env) {
  const int k = env.radio.radioKind;
  if (k != 6 && k != 31) {
    return;
  }
  if (auto c = scanSpectrum(env); c && c->display.spectrumTallyInUse) {
    askEraseSpectrum(*c, true);
  }
}

void spectrumPassEnded(ScanEnv& env) {
  if (auto c = scanSpectrum(env)) {
    endSpectrumPass(*c);
  }
}

bool spectrumRangeKey(ScanEnv& env, int key) {
  auto c = scanSpectrum(env);
  if (!c) {
    return false;
  }
  if (key == 'A') {
    if (env.scan.bankScan) {
      return true;
    }
    // The compact window and the chart would share the top rows.
    while (!c->display.spectrumShown && env.screen.layoutStep != 0) {
      stepCompactLayout(env);
    }
    toggleSpectrum(*c);
    syncShown(env);
    if (!c->display.spectrumShown) {
      // The panel under the chart shows its own readouts again.
      env.sh.screen.fillRegion(21, 3, 1, 75, ' ', env.sh.textAttr());
      env.screen.delayPending = true;
      env.screen.timingLineShowing = false;
    } else {
      moveSpectrumCursor(*c, env.scan.stepIndex);
    }
    return true;
  }
  if (!c->display.spectrumShown) {
    return false;
  }
  switch (key) {
    case key::kAltC:
      redrawSpectrum(*c);
      return true;
    case '.':
      dotKey(env);
      return true;
    case kCtrlS:
    case key::kBackspace:
    case spectrum_key::kBack:
    case spectrum_key::kNext:
    case spectrum_key::kLast:
    case spectrum_key::kFirst:
    case '\\':
      return handleSpectrumKey(*c, key, env.errors, env.printer);
    default:
      return false;
  }
}

}  // namespace tb
