#include "radio/families/aor3000/ar3000_keypad.h"

#include <string>

namespace tb {

void ar3000KeypadSettings(Shell& sh, RadioState& radio) {
  const TuningExtras& x = radio.families.extras;
  const uint8_t attr = sh.boxAttr();
  if (radio.radioKind == 3) {
    sh.screen.printAt(11, 56, std::string(keypadOnOff(x.attenuator != 0)),
                      attr);
    sh.screen.printAt(12, 56, std::string(keypadOnOff(x.speaker != 0)), attr);
  } else {
    // The original AR-3000 lists its attenuator on the third line and has
    // no speaker switch.
    sh.screen.printAt(12, 56, std::string(keypadOnOff(x.attenuator != 0)),
                      attr);
  }
}

}  // namespace tb
