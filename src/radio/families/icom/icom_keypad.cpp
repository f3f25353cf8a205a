/*
 * Picks a mode entry for some unshifted digits, then passes every press to panelKeys without a
 * panel command callback.
 */
#include "radio/families/icom/icom_keypad.h"

namespace tb {

void icomKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                   const KeypadView& view) {
  if (!k.shifted &&
      (k.number == 7 || (k.number == 8 && radio.radioKind == kind::kIcR9000))) {
    chooseModeEntry(radio, k.number);
  }
  panelKeys(sh, radio, k, view, nullptr);
}

}  // namespace tb
