#pragma once

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// How the screen that owns the keypad stands when it is drawn or a key
/// reaches it.
struct KeypadView {
  /// The keypad window is open.
  bool shown = false;
  /// The spectrum display covers the panel (settings are not drawn).
  bool spectrumActive = false;
  /// A scan runs unpaused: the window warns that the functions may not
  /// work until the scan is paused.
  bool scanRunning = false;
};

/// True for the digits and the digit keys with Shift ("!@#$%^&*()").
bool isKeypadKey(int key);

/// Opens the keypad window of the current kind over the panel and draws
/// it; closeWindow takes it away again.
void openFunctionKeypad(Shell& sh, RadioState& radio, const KeypadView& view);
/// The last row of the keypad window of a kind (its frame).
int keypadBottomRow(int kind);
/// Draws the open window's lines and settings again.
void drawFunctionKeypad(Shell& sh, RadioState& radio, const KeypadView& view);
/// The setting texts beside the functions (attenuator, speaker, bandwidth,
/// AGC, voice, auto-mute) while the window is open and the spectrum
/// display is not.
void ShowRadioSettings(Shell& sh, RadioState& radio, const KeypadView& view);

/// The action of a digit or shifted digit on the current kind, sent
/// through the kind's own commands; keys a kind has nothing for do
/// nothing. Returns false when the key is not a keypad key.
bool FunctionKeypadKey(Shell& sh, RadioState& radio, int key,
                       const KeypadView& view);

/// The default-bandwidth question of the NRD and Drake kinds ("SET DEFAULT
/// BANDWIDTH"): the answer is copied into the default slot and its label.
/// Returns false when it was left with Esc or the kind has no such setting.
bool askDefaultBandwidth(Shell& sh, RadioState& radio);

}  // namespace tb
