#include "scan/keypad_panel.h"

#include <string>
#include <string_view>

#include "radio/keypad_tables.h"
#include "radio/tuning.h"
#include "shell/format.h"
#include "shell/windows.h"

namespace tb {

KeypadView keypadView(const ScanEnv& env) {
  KeypadView view;
  view.shown = env.screen.keypadShown;
  view.spectrumActive = env.screen.spectrumShown;
  view.scanRunning = env.scan.running && !env.scan.paused;
  return view;
}

namespace {

/// The label of the function a keypad key reaches on the current kind
/// ("" when the key has none).
std::string keyLabel(const ScanEnv& env, int key) {
  const KeypadLayout layout = keypadLayout(env.radio.radioKind);
  const size_t digit =
      std::string_view("1234567890").find(static_cast<char>(key));
  const size_t shifted = kShiftedDigits.find(static_cast<char>(key));
  size_t index = layout.labels.size();
  if (digit != std::string_view::npos) {
    // Left column first; on kinds keyed without Shift the right column's
    // keys follow on.
    index = digit;
    if (layout.shiftKeys && digit >= static_cast<size_t>(layout.lines)) {
      index = layout.labels.size();
    }
  } else if (shifted != std::string_view::npos && layout.shiftKeys) {
    index = static_cast<size_t>(layout.lines) + shifted;
  }
  if (index >= layout.labels.size()) {
    return "";
  }
  const auto& labels = env.radio.catalogue.labels;
  size_t label = static_cast<size_t>(layout.labels[index]);
  return label < labels.size() ? std::string(trimRight(labels[label])) : "";
}

/// The last function chosen, on the open window's bottom frame.
void showLastSelection(ScanEnv& env) {
  if (!env.screen.keypadShown || env.screen.spectrumShown) {
    return;
  }
  const std::string& text = env.config.keypadSettingText;
  if (text.empty()) {
    return;
  }
  int row = keypadBottomRow(env.radio.radioKind);
  env.sh.screen.printAt(row, 5, " Last: " + text.substr(0, 15) + " ",
                        env.sh.boxAttr());
}

}  // namespace

void toggleKeypadPanel(ScanEnv& env) {
  ScanScreenState& d = env.screen;
  if (d.spectrumShown) {
    return;
  }
  if (!d.keypadShown) {
    d.keypadShown = true;
    env.config.keypadOption = 1;
    openFunctionKeypad(env.sh, env.radio, keypadView(env));
    showLastSelection(env);
    return;
  }
  d.keypadShown = false;
  env.config.keypadOption = 0;
  closeWindow(env.sh);
  // What the window covered is drawn again from the current values.
  d.delayPending = true;
  ShowTuning(env.sh, env.radio);
}

void keypadPanelKey(ScanEnv& env, int key) {
  FunctionKeypadKey(env.sh, env.radio, key, keypadView(env));
  if (std::string label = keyLabel(env, key); !label.empty()) {
    env.config.keypadSettingText = label;
    showLastSelection(env);
  }
  // A range goes on in the mode chosen on the keypad; records keep their
  // own.
  if (env.scan.scanKind == 2 && env.radio.tuning.mode >= 16) {
    env.scan.currentMode = env.radio.tuning.mode;
  }
  ShowTuning(env.sh, env.radio);
}

}  // namespace tb
