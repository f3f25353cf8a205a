/*
 * Turns keypad presses into paced R-8 commands taken from the radio's slot table, and keeps the
 * bandwidth and AGC settings in step with what was sent. The settings display reads those same
 * values, and choosing a default bandwidth rewrites slot 0 and its labels.
 */
#include "radio/families/drake/drake_keypad.h"

#include <algorithm>
#include <string>

#include "radio/radio_link.h"
#include "shell/format.h"

namespace tb {

void drakeKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                    const KeypadView&) {
  if (!k.shifted && k.number <= 6) {
    modeEntryKey(sh, radio, k.number);
    return;
  }
  if (!k.shifted && k.number == 7) {
    askDefaultBandwidth(sh, radio);
    sendKeypadMode(sh, radio);
    return;
  }
  // 8, 9 and 0 are the gain steps (slots 11..13), the shifted keys slots
  // 1..10.
  int slot = k.shifted ? k.number : k.number + 3;
  TuningExtras& x = radio.families.extras;
  SendPacedDrake(sh, radio,
                 radio.families.drake.slots[static_cast<size_t>(slot)]);
  sh.platform.clock.sleep(0.05);
  // Slots 1..5 are the bandwidth itself; 6..8 are stored as AGC 0..2, so slot 7 gives 1. Slots
  // 9..13 change no stored setting.
  if (slot >= 1 && slot <= 5) {
    x.bandwidth = slot;
    sendKeypadMode(sh, radio);
  } else if (slot >= 6 && slot <= 8) {
    x.agc = slot - 6;
    sendKeypadMode(sh, radio);
  }
}

void drakeKeypadSettings(Shell& sh, RadioState& radio) {
  const int bandwidth = keypadBandwidth(radio);
  const uint8_t attr = sh.boxAttr();
  std::string text = "BANDWIDTH ";
  text += bandwidth == 0 ? "DEFAULT=" : "";
  text += keypadLabel(radio, kBandwidthLabelSlot + bandwidth);
  sh.screen.printAt(20, 7, padTo(text, 28), attr);
  int agc = std::clamp(radio.families.extras.agc, 0, 2);
  sh.screen.printAt(20, 38, padTo("AGC " + keypadLabel(radio, 46 + agc), 15),
                    attr);
}

bool drakeDefaultBandwidth(RadioState& radio, char answer) {
  // "3" is found at index 2, so n becomes 3 and slot 3 is copied over slot 0.
  size_t n = std::string_view("12345").find(answer);
  n = n == std::string_view::npos ? 0 : n + 1;
  DrakeState& drake = radio.families.drake;
  drake.slots[0] = drake.slots[n];
  FunctionLabels& labels = radio.catalogue.labels;
  std::string name = labels[kBandwidthLabelSlot + n];
  labels[kBandwidthDefaultSlot] = name;
  labels[kBandwidthLabelSlot] = name;
  return true;
}

}  // namespace tb
