#include "scan/single_frequency.h"

#include <string_view>

#include "radio/families/kenwood/kenwood.h"
#include "radio/function_keypad.h"
#include "radio/mode_menu_popup.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "scan/activity_log.h"
#include "scan/scan_engine.h"
#include "scan/scan_keys.h"
#include "scan/scan_screen.h"
#include "scan/scan_setup.h"
#include "shell/clock_display.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/prompts.h"

namespace tb {

namespace {

constexpr int kF1 = 159;
constexpr int kF2 = 160;
constexpr int kF9 = 200;
constexpr int kF10 = 201;
/// Lowest frequency the screen tunes, in MHz.
constexpr double kLowest = 0.1;
/// Longest wait for a key between two listen steps.
constexpr double kKeySlice = 0.25;

/// The screen's lifetime: the tuning display and the manual-tune hand-back
/// are hooked in on entry and taken out on every way out (Esc, a prompt's
/// Esc, the error handler's way to the menu). No radio traffic on the way
/// out: the main menu releases the radio and closes its link.
class SingleFrequencySession {
 public:
  explicit SingleFrequencySession(ScanEnv& env) : env_(env) {
    loadScanSettings(env);
    ScanState& s = env.scan;
    s.leaveRequested = false;
    s.exitRequest = ScanExit::kMenu;
    s.paused = false;
    s.running = false;
    s.singleFrequency = true;
    s.scanKind = 2;
    env.screen.keypadShown = false;
    env.sh.statusLineOff = true;
    env.radio.families.kenwood.singleFrequencyScreen = true;
    ScanEnv* e = &env;
    // Every tune made here ends with the radio handed to its own panel, so
    // that it can be heard and handled while the screen listens.
    env.radio.hooks.afterManualTune = [e] {
      e->scan.dwellStart = e->sh.platform.clock.monotonic();
      if (e->radio.radioKind != kind::kOptoScan) {
        scanSetRemote(*e, 1);
      }
    };
  }
  ~SingleFrequencySession() {
    try {
      activityLeave(env_);
    } catch (...) {
      // Memory ran out on the way out: the line is lost, not the program.
    }
    ScanState& s = env_.scan;
    s.remoteState = 0;
    s.singleFrequency = false;
    env_.radio.hooks.afterManualTune = nullptr;
    env_.radio.families.kenwood.singleFrequencyScreen = false;
    removeScanDisplay(env_);
    env_.screen.keypadShown = false;
    env_.screen.layoutStep = 0;
    env_.screen.compactLayout = 0;
    storeScanSettings(env_);
  }
  SingleFrequencySession(const SingleFrequencySession&) = delete;
  SingleFrequencySession& operator=(const SingleFrequencySession&) = delete;

 private:
  ScanEnv& env_;
};

/// Takes the radio under PC control (the kinds that have such commands).
void takeControl(ScanEnv& env) { scanSetRemote(env, 0); }

void drawPanel(ScanEnv& env) {
  drawScanScreen(env);
  installScanDisplay(env);
  drawPauseLine(env);
  ShowTuning(env.sh, env.radio);
}

/// The frequency question, asked again for anything below 0.1 MHz. Its
/// own prompt values: the range a scan set up stays as it was.
double askFrequency(ScanEnv& env) {
  ScanState& s = env.scan;
  for (;;) {
    PromptData ask;
    ask.currentFrequencyText = s.currentFrequencyText;
    askPrompt(env.sh, ask, 0);
    if (ask.scanLow >= kLowest) {
      s.currentFrequencyText = ask.scanLowText;
      return ask.scanLow;
    }
  }
}

void askIncrement(ScanEnv& env) {
  PromptData& r = env.scan.range;
  if (basicVal(r.scanIncrementText) == 0) {
    r.scanIncrementText = ".0001";
  }
  askPrompt(env.sh, r, 4);
}

void tune(ScanEnv& env, double frequency) {
  ScanState& s = env.scan;
  s.currentFrequency = frequency;
  // The mode is the radio's: the popup or a keypad key may have changed it.
  if (env.radio.tuning.mode < 16) {
    env.radio.tuning.mode = 16;
  }
  s.currentMode = env.radio.tuning.mode;
  if (s.range.scanIncrement > 0) {
    env.radio.families.extras.increment = s.range.scanIncrement;
  }
  env.errors.deviceRetryCount = 0;
  withRetry(env.sh, env.errors, "TuneRadio",
            [&] { TuneRadio(env.sh, env.radio, frequency); });
}

/// Keys the scan screen's key handling serves here.
bool isScreenKey(int key) {
  static constexpr std::string_view kLetters = "+-CDFLMORTUW,.";
  if (key > 0 && key < 128 &&
      kLetters.find(static_cast<char>(key)) != std::string_view::npos) {
    return true;
  }
  return key == kF1 || key == kF2 || key == kF9 || key == kF10 ||
         key == key::kEsc || isKeypadKey(key);
}

/// Listens and serves keys until one asks for a new frequency (true) or
/// for the main menu (false).
bool listenAndServeKeys(ScanEnv& env) {
  Shell& sh = env.sh;
  ScanState& s = env.scan;
  RadioState& radio = env.radio;
  for (;;) {
    if (radio.tuning.autoRead) {
      withRetry(sh, env.errors, "ReadBackTuning",
                [&] { ReadBackTuning(sh, radio); });
    }
    // The screen stays on one channel: once a hit has been logged and the
    // channel has gone quiet, the next transmission is a hit of its own
    // (without this the screen stopped listening after its first hit).
    s.hitLogged = false;
    watchChannel(env);
    int key = readKeyWithin(sh, kKeySlice, true);
    showClock(sh, false);
    if (key < 0) {
      continue;
    }
    if (radio.radioKind != kind::kOptoScan) {
      takeControl(env);
    }
    if (key == key::kUp || key == key::kDown) {
      double step = s.range.scanIncrement;
      double next = s.currentFrequency + (key == key::kUp ? step : -step);
      tune(env, next >= kLowest ? next : s.currentFrequency);
      continue;
    }
    if (!isScreenKey(key)) {
      return true;
    }
    handleScanKey(env, key);
    if (s.leaveRequested) {
      return false;
    }
  }
}

}  // namespace

MenuEntry SingleFrequencyScreen(ScanEnv& env) {
  SingleFrequencySession session(env);
  Shell& sh = env.sh;
  ScanState& s = env.scan;
  RadioState& radio = env.radio;
  withRetry(sh, env.errors, "OpenRadioLink",
            [&] { OpenRadioLink(sh, radio, env.config); });
  withRetry(sh, env.errors, "SelectVfoA", [&] { SelectVfoA(sh, radio); });
  for (;;) {
    drawPanel(env);
    if (radio.radioKind != kind::kOptoScan) {
      // The FRG-8800 and FT-767 need telling twice.
      takeControl(env);
      takeControl(env);
    }
    double frequency = askFrequency(env);
    radio.tuning.mode = s.currentMode < 16 ? 16 : s.currentMode;
    ModeMenuPopup(sh, radio, s.range, radio.tuning.mode);
    s.currentMode = radio.tuning.mode;
    askIncrement(env);
    showHelpLine(env);
    drawPauseLine(env);
    tune(env, frequency);
    if (!listenAndServeKeys(env)) {
      return MenuEntry::kRestart;
    }
  }
}

}  // namespace tb
