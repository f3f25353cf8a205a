#include "scan/keypad_panel.h"

#include "radio/tuning.h"
#include "shell/windows.h"

namespace tb {

KeypadView keypadView(const ScanEnv& env) {
  KeypadView view;
  view.shown = env.screen.keypadShown;
  view.spectrumActive = env.screen.spectrumShown;
  view.scanRunning = env.scan.running && !env.scan.paused;
  return view;
}

void toggleKeypadPanel(ScanEnv& env) {
  ScanScreenState& d = env.screen;
  if (d.spectrumShown) {
    return;
  }
  if (!d.keypadShown) {
    d.keypadShown = true;
    openFunctionKeypad(env.sh, env.radio, keypadView(env));
    return;
  }
  d.keypadShown = false;
  closeWindow(env.sh);
  // What the window covered is drawn again from the current values.
  d.delayPending = true;
  ShowTuning(env.sh, env.radio);
}

void keypadPanelKey(ScanEnv& env, int key) {
  FunctionKeypadKey(env.sh, env.radio, key, keypadView(env));
  // A range goes on in the mode chosen on the keypad; records keep their
  // own.
  if (env.scan.scanKind == 2 && env.radio.tuning.mode >= 16) {
    env.scan.currentMode = env.radio.tuning.mode;
  }
  ShowTuning(env.sh, env.radio);
}

}  // namespace tb
