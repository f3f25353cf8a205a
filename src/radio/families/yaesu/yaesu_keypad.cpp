// The Yaesu keypad: a function number rides in the mode block's first byte.
#include "radio/families/yaesu/yaesu_keypad.h"

#include "radio/family_commands.h"
#include "radio/tuning.h"

namespace tb {

namespace {

/// The first four numbers go the whole SetRadioMode way; the mode itself
/// stays.
void yaesuFunction(Shell& sh, RadioState& radio, int code) {
  int mode = radio.tuning.mode;
  if (code >= 1 && code <= 4) {
    SetRadioMode(sh, radio, code);
    radio.tuning.mode = mode;
    ShowTuning(sh, radio);
    return;
  }
  if (auto direct = familyCommands(familyOf(radio.radioKind)).setMode) {
    direct(sh, radio, code);
  }
  radio.tuning.mode = mode;
}

void functionKeys(Shell& sh, RadioState& radio, KeypadPress k) {
  int kind = radio.radioKind;
  if (kind == 0) {
    if (!k.shifted) {
      yaesuFunction(sh, radio, k.number == 10 ? 11 : k.number);
    }
    return;
  }
  if (!k.shifted) {
    if (k.number <= 6) {
      modeEntryKey(sh, radio, k.number);
    } else if (k.number == 7) {
      if (kind == 32 || kind == 34) {
        modeEntryKey(sh, radio, 7);
      } else {
        yaesuFunction(sh, radio, 1);
      }
    }
    return;
  }
  if (k.number <= 8) {
    yaesuFunction(sh, radio, k.number + 1);
  } else if (k.number == 9) {
    yaesuFunction(sh, radio, 11);
  }
}

}  // namespace

void yaesuKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                    const KeypadView& view) {
  switch (radio.radioKind) {
    case 1:
      // The FRG-9600 has an attenuator instead of function numbers.
      attenuatorKeys(sh, radio, k, view);
      break;
    case 11:
      // The 757GXII takes the panel keys' mode entries only.
      panelKeys(sh, radio, k, view, nullptr);
      break;
    default:
      functionKeys(sh, radio, k);
      break;
  }
}

}  // namespace tb
