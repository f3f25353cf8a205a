#include "radio/families/aor2500/aor2500_keypad.h"

#include <algorithm>
#include <string>

#include "radio/radio_link.h"
#include "shell/field_editor.h"
#include "shell/format.h"

namespace tb {

namespace {

constexpr int kAorBanks = 55;

std::string twoDigits(int n) {
  n = std::clamp(n, 0, 99);
  return std::string{static_cast<char>('0' + n / 10),
                     static_cast<char>('0' + n % 10)};
}

/// "Select Bank": the bank is asked and the radio moves to it. Unlike the
/// memory load, which erases a bank before filling it, choosing a bank here
/// must not empty it: erasing is the key of its own.
void selectBank(Shell& sh, RadioState& radio) {
  KeypadState& kp = radio.keypad;
  sh.field = FieldRequest{};
  sh.field.prompt = "Select BANK 1-55";
  sh.field.row = 22;
  sh.field.column = 5;
  sh.field.width = 2;
  sh.field.numericOnly = true;
  sh.field.defaultText = numberText(std::max(kp.aorBank, 1)).substr(1);
  std::string answer = editField(sh);
  if (answer == "\x1b") {
    return;
  }
  kp.aorBank = clampToInt(basicVal(answer), 1, kAorBanks);
  std::string bank = twoDigits(kp.aorBank);
  sh.screen.printAt(22, 30, " Changing to Bank #" + bank, sh.boxAttr());
  SendHandshakedAor(sh, radio, "NB" + bank);
  sh.platform.clock.sleep(2);
  sh.screen.fillRegion(22, 30, 1, 21, ' ', sh.textAttr());
}

}  // namespace

void aor2500KeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                      const KeypadView&) {
  if (k.shifted) {
    return;
  }
  KeypadState& kp = radio.keypad;
  switch (k.number) {
    case 6:
      kp.lcd = !kp.lcd;
      SendHandshakedAor(sh, radio, kp.lcd ? "LI1" : "LI0");
      break;
    case 7:
      selectBank(sh, radio);
      break;
    case 8:
      SendHandshakedAor(sh, radio, "EB" + twoDigits(std::max(kp.aorBank, 1)));
      break;
    case 9:
      SendHandshakedAor(sh, radio, "AD");
      break;
    case 10:
      kp.scanning = !kp.scanning;
      SendHandshakedAor(sh, radio, kp.scanning ? "SC" : "MA");
      break;
    default:
      modeEntryKey(sh, radio, k.number);
      break;
  }
}

}  // namespace tb
