#pragma once

// What a family's keypad keys use from the shared core: the mode entries,
// the send that every key ends in, and the two key sets several families
// share (the attenuator set and the transceiver panel set). A family's keys
// are the family table's `keypadKey` entry.

#include "radio/function_keypad.h"
#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// A keypad key: 1..10 for "1".."9", "0", and whether Shift was held.
struct KeypadPress {
  int number = 0;
  bool shifted = false;
};

/// Makes entry n of the kind's mode menu the current mode, the way the
/// mode popup does (an entry without a mode keeps the mode; a mode below
/// 16 becomes 20).
void chooseModeEntry(RadioState& radio, int n);
/// Sends the current mode (and whatever the family prepared for it)
/// through SetRadioMode.
void sendKeypadMode(Shell& sh, RadioState& radio);
/// chooseModeEntry, then the send.
void modeEntryKey(Shell& sh, RadioState& radio, int n);

/// Keys 1..6 the mode entries, 7 the attenuator, 8 mode entry 8 with the
/// speaker on kind 3; every key ends in the mode send. Shifted keys do
/// nothing.
void attenuatorKeys(Shell& sh, RadioState& radio, KeypadPress k,
                    const KeypadView& view);

/// The functions of the transceiver panel set.
enum class PanelFunction {
  kMode,  ///< value: the mode entry 1..6
  kBandUp,
  kBandDown,
  kRepeat,  ///< the voice key and Shift+3: the last command again
  kVfo,     ///< value: 1 for VFO B
  kSplit,   ///< value: 1 on
  kFilter,  ///< value: the filter chosen, 0..7
  kTransmit,
  kXit,
  kRit,
  kRitDown,
  kRitUp,
  kRitClear,
  kAntenna,  ///< value: 1 for the second antenna
};
/// What a family sends for a panel function; it prepares the command for
/// the mode send that follows.
using PanelCommand = void (*)(Shell&, RadioState&, PanelFunction, int value);

/// The transceiver panel set: mode entries, band up and down, voice, VFO,
/// split, the filter chooser, transmit, XIT, RIT and antenna, the switches
/// kept in radio.keypad. Each key prepares its function through `command`
/// (null: the family has no such commands) and ends in the mode send.
void panelKeys(Shell& sh, RadioState& radio, KeypadPress k,
               const KeypadView& view, PanelCommand command);

/// "ON " or "OFF", as the settings beside the functions show.
std::string_view keypadOnOff(bool on);
/// The function label `index` of the catalogue ("" outside the table).
std::string keypadLabel(const RadioState& radio, int index);
/// The working bandwidth slot, 0 (default) .. 5.
int keypadBandwidth(const RadioState& radio);

}  // namespace tb
