/*
 * Handles the NRD function keypad: key presses change the bandwidth, AGC and attenuator in the
 * shared tuning extras, redraw the settings and send the matching command. A command travels
 * through keypadCommand in the NRD state, which the family's setMode sends in place of the mode.
 * The extras stay changed, so the next full tuning sequence sends the same settings. Bandwidth
 * slot 0 holds a copy of one of the other slots and serves as the default.
 */
#include "radio/families/nrd/nrd_keypad.h"

#include <algorithm>
#include <string>

#include "radio/families/nrd/nrd.h"
#include "shell/format.h"

namespace tb {

namespace {

// The command must be stored before sendKeypadMode is called, since setMode looks for it in
// keypadCommand and clears it once used.
void nrdSend(Shell& sh, RadioState& radio, std::string_view command) {
  radio.families.nrd.keypadCommand = std::string(command);
  sendKeypadMode(sh, radio);
}

}  // namespace

void nrdKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                  const KeypadView& view) {
  TuningExtras& x = radio.families.extras;
  if (!k.shifted) {
    if (k.number <= 9) {
      modeEntryKey(sh, radio, k.number);
    } else {
      askDefaultBandwidth(sh, radio);
      if (view.shown) {
        drawFunctionKeypad(sh, radio, view);
      }
      sendKeypadMode(sh, radio);
    }
    return;
  }
  switch (k.number) {
    case 1:
      // Steps 0, 1, 2, 3, 4 and back to 0; a negative value counts as 0 and so becomes 1.
      x.bandwidth = x.bandwidth >= 4 ? 0 : std::max(x.bandwidth, 0) + 1;
      ShowRadioSettings(sh, radio, view);
      nrdSend(sh, radio,
              radio.families.nrd.bandwidth[static_cast<size_t>(x.bandwidth)]
                  .command);
      break;
    case 2:
      x.agc = x.agc >= 2 ? 0 : std::max(x.agc, 0) + 1;
      ShowRadioSettings(sh, radio, view);
      nrdSend(sh, radio, nrdAgcCommand(x.agc));
      break;
    case 3:
      x.attenuator = x.attenuator != 0 ? 0 : 1;
      ShowRadioSettings(sh, radio, view);
      nrdSend(sh, radio, nrdAttenuatorCommand(x.attenuator));
      break;
    default:
      break;
  }
}

void nrdKeypadSettings(Shell& sh, RadioState& radio) {
  const TuningExtras& x = radio.families.extras;
  const uint8_t attr = sh.boxAttr();
  const int bandwidth = keypadBandwidth(radio);
  std::string text = bandwidth == 0 ? "DEFAULT=" : "";
  text += radio.families.nrd.bandwidth[static_cast<size_t>(bandwidth)].label;
  // Padding to 25 characters wipes out what a longer label left behind.
  sh.screen.printAt(16, 18, padTo(text, 25), attr);
  sh.screen.printAt(17, 12, std::string(nrdAgcName(x.agc)), attr);
  sh.screen.printAt(16, 59, std::string(nrdAttenuatorName(x.attenuator)), attr);
}

bool nrdDefaultBandwidth(RadioState& radio, char answer) {
  // Answer "3" is found at index 2 and gives slot 3. Any other character gives slot 0, which is
  // then copied onto itself.
  size_t n = std::string_view("1234").find(answer);
  n = n == std::string_view::npos ? 0 : n + 1;
  NrdState& nrd = radio.families.nrd;
  nrd.bandwidth[0] = nrd.bandwidth[n];
  radio.catalogue.labels[kBandwidthDefaultSlot] = nrd.bandwidth[n].label;
  return true;
}

std::string_view nrdAgcName(int agc) {
  // The names are padded to one width so that each overwrites the last.
  static constexpr std::string_view kNames[] = {"SLOW ", "FAST ", "OFF  "};
  return kNames[std::clamp(agc, 0, 2)];
}

std::string_view nrdAttenuatorName(int attenuator) {
  return attenuator != 0 ? "ON  " : "OFF ";
}

}  // namespace tb
