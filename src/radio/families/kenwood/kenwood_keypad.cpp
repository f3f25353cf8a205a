/*
 * Turns panel key presses into Kenwood text commands. The shared panelKeys calls back into
 * panelCommand with a function and a value, and the resulting text is stored in two places: as the
 * prepared command, which setMode sends once and clears, and as the last command, which the repeat
 * function returns. Most texts are fixed, but the VFO function also updates the stored VFO.
 */
#include "radio/families/kenwood/kenwood_keypad.h"

#include <array>
#include <string>

#include "radio/families/kenwood/kenwood.h"

namespace tb {

namespace {

/// The filter codes "FL" sends, in the order of the keypad's filter
/// chooser.
constexpr std::array<std::string_view, 8> kFilterCodes = {
    "000000", "002002", "003003", "005005",
    "003007", "003008", "002009", "002010",
};

std::string panelText(Shell& sh, RadioState& radio, PanelFunction f,
                      int value) {
  bool on = value != 0;
  switch (f) {
    case PanelFunction::kMode: {
      static constexpr std::array<const char*, 6> kModeTexts = {
          "MD1;", "MD2;", "MD3;", "MD5;", "MD4;", "MD6;"};
      // The value counts from 1 to 6, and the table follows the chooser's order, not the digits: 4
      // gives "MD5;" and 5 gives "MD4;".
      return kModeTexts[static_cast<size_t>(value - 1)];
    }
    case PanelFunction::kBandUp:
      return "UP;";
    case PanelFunction::kBandDown:
      return "DN;";
    case PanelFunction::kRepeat:
      return radio.keypad.lastCommand;
    case PanelFunction::kVfo: {
      int model = radio.kenwoodModel;
      // Stored along with the text so that later frequency commands address the same VFO.
      radio.families.kenwood.vfo = on ? 1 : 0;
      std::string text = model >= 9 && model <= 12 ? "FR" : "FN";
      return text + (on ? "1;" : "0;");
    }
    case PanelFunction::kSplit:
      return on ? "SP1;" : "SP0;";
    case PanelFunction::kFilter:
      // Both replies are dropped; the calls only hold the filter command back until the radio has
      // answered twice, or a key or closed link ends the wait.
      KenwoodQuery(sh, radio, KenwoodQueryKind::kIf);
      KenwoodQuery(sh, radio, KenwoodQueryKind::kIf);
      // The value indexes the table directly and must be 0 to 7.
      return "FL" + std::string(kFilterCodes[static_cast<size_t>(value)]) + ";";
    case PanelFunction::kTransmit:
      return on ? "TX;" : "RX;";
    case PanelFunction::kXit:
      return on ? "XT1;" : "XT0;";
    case PanelFunction::kRit:
      return on ? "RT1;" : "RT0;";
    case PanelFunction::kRitDown:
      return "RD;";
    case PanelFunction::kRitUp:
      return "RU;";
    case PanelFunction::kRitClear:
      return "RC;";
    case PanelFunction::kAntenna:
      return on ? "AN2;" : "AN1;";
  }
  return "";
}

/// The text goes out with the mode send, and is the one the voice key and
/// Shift+3 send again.
void panelCommand(Shell& sh, RadioState& radio, PanelFunction f, int value) {
  std::string text = panelText(sh, radio, f, value);
  radio.families.kenwood.preparedCommand = text;
  radio.keypad.lastCommand = text;
}

}  // namespace

void kenwoodKeypadKey(Shell& sh, RadioState& radio, KeypadPress k,
                      const KeypadView& view) {
  panelKeys(sh, radio, k, view, panelCommand);
}

void kenwoodKeypadSettings(Shell& sh, RadioState& radio) {
  sh.screen.printAt(18, 18,
                    std::string(keypadOnOff(radio.families.kenwood.voice)),
                    sh.boxAttr());
}

}  // namespace tb
