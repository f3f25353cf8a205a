/*
 * Draws a radio's mode menu, asks for one key and turns the answer into the current tuning mode.
 * The window grows with the menu up to ten entries, one for each digit key. It is closed before
 * the answer is looked at, so no return leaves it open.
 */
#include "radio/mode_menu_popup.h"

#include <algorithm>
#include <string>

#include "shell/windows.h"

namespace tb {

namespace {

constexpr const char* kEntryKeys = "1234567890";

}  // namespace

std::optional<int> ModeMenuPopup(Shell& sh, RadioState& radio,
                                 PromptData& prompts, int presetMode) {
  if (prompts.promptAbort) {
    return std::nullopt;
  }
  ModeMenu menu = modeMenu(radio.radioKind);
  const int entries = static_cast<int>(std::min<size_t>(menu.size(), 10));
  openWindow(sh, 2, 2, 4 + entries, 2, 20, true);
  for (int i = 0; i < entries; ++i) {
    const ModeMenuEntry& e = menu[i];
    std::string label;
    if (e.label >= 0 && e.label < kFunctionLabelCount) {
      label = radio.catalogue.labels[e.label];
    }
    sh.screen.printAt(
        3 + i, 3, std::string(1, kEntryKeys[i]) + " - " + label.substr(0, 14),
        sh.boxAttr());
    if (e.mode == presetMode) {
      prompts.modeKey = std::string(1, kEntryKeys[i]);
    }
  }
  askPrompt(sh, prompts, 9);
  closeWindow(sh);
  const std::string answer = sh.fieldResult;
  if (answer == "\x1b" || entries == 0) {
    return std::nullopt;
  }
  prompts.modeKey = answer;
  // An answer that is not a single digit counts as entry 3, so x picks entry 3, while 0 picks
  // entry 10.
  int entry = 3;
  if (answer.size() == 1 && answer[0] >= '0' && answer[0] <= '9') {
    entry = answer[0] == '0' ? 10 : answer[0] - '0';
  }
  // A key past the last entry, or an entry with a mode of 15 or less, keeps the current mode; the
  // check below then turns a 5 into 20.
  if (entry <= entries) {
    int chosen = menu[entry - 1].mode;
    if (chosen > 15) {
      radio.tuning.mode = chosen;
    }
  }
  if (radio.tuning.mode < 16) {
    radio.tuning.mode = 20;
  }
  return radio.tuning.mode;
}

}  // namespace tb
