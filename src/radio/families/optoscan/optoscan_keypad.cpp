#include "radio/families/optoscan/optoscan_keypad.h"

#include <string>

#include "radio/families/optoscan/opto_tones.h"

namespace tb {

void optoScanKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                       const KeypadView& view) {
  if (k.shifted || k.number != 6) {
    panelKeys(sh, radio, k, view, nullptr);
    return;
  }
  // The switch shows its state where the keypad lists it; without the
  // window that place belongs to the panel.
  auto under = sh.screen.saveRegion(10, 59, 1, 3);
  setAutoMute(sh, radio, !radio.families.opto.autoMute, sh.boxAttr());
  if (!view.shown) {
    sh.screen.restoreRegion(10, 59, 1, 3, under);
  }
  sendKeypadMode(sh, radio);
}

void optoScanKeypadSettings(Shell& sh, RadioState& radio) {
  sh.screen.printAt(10, 59,
                    std::string(keypadOnOff(radio.families.opto.autoMute)),
                    sh.boxAttr());
}

}  // namespace tb
