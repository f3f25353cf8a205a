// The function keypad: the digit keys (and the digits with Shift) reach the
// functions of the current radio that have no place in a frequency and
// mode. The window and the dispatch are here; what a key does is the
// family table's keypadKey entry, mostly a command prepared for
// SetRadioMode, built from the shared key sets below where families share
// them.
#include "radio/function_keypad.h"

#include <algorithm>
#include <array>
#include <string>

#include "files/record_prompts.h"
#include "radio/family_commands.h"
#include "radio/keypad_keys.h"
#include "radio/keypad_tables.h"
#include "radio/tuning.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr int kFirstLineRow = 9;
constexpr int kLeftColumn = 6;
constexpr int kRightColumn = 45;
// 45 - 6 - 1 = 38 characters, which leaves one blank column before the right-hand texts.
constexpr int kLeftWidth = kRightColumn - kLeftColumn - 1;
/// The window's frame is at columns 3 and 76; its lines end at 75.
constexpr int kLastColumn = 75;
constexpr int kRightWidth = kLastColumn - kRightColumn + 1;

// Gives the key's position on the digit row, 1 to 10, with 0 as the tenth; number 0 means the key
// does not belong to the keypad. '3' gives 3 unshifted, '#' gives 3 shifted and ')' gives 10
// shifted.
KeypadPress decode(int key) {
  // Codes outside 1..127 are dropped before the narrowing to char, which could otherwise turn a
  // special key into a digit.
  if (key <= 0 || key > 127) {
    return {};
  }
  char c = static_cast<char>(key);
  static constexpr std::string_view kDigits = "1234567890";
  size_t at = kDigits.find(c);
  if (at != std::string_view::npos) {
    return {static_cast<int>(at) + 1, false};
  }
  at = kShiftedDigits.find(c);
  if (at != std::string_view::npos) {
    return {static_cast<int>(at) + 1, true};
  }
  return {};
}

/// The filter window: a key 0..7 picks the filter; anything else leaves
/// it. Returns the filter, or -1 when none was picked.
int chooseFilter(Shell& sh) {
  openWindow(sh, 2, 10, 20, 30, 52, true);
  int row = 11;
  for (size_t i = 0; i < std::size(kKeypadFilterNames); ++i) {
    sh.screen.printAt(row++, 32,
                      std::string(1, static_cast<char>('0' + i)) + "- " +
                          std::string(kKeypadFilterNames[i]),
                      sh.boxAttr());
  }
  int key = waitKey(sh);
  // The window closes before the key is judged, so no way out of here leaves it on the window
  // stack.
  closeWindow(sh);
  if (key < '0' || key > '7') {
    return -1;
  }
  return key - '0';
}

const FamilyCommands& family(const RadioState& radio) {
  return familyCommands(familyOf(radio.radioKind));
}

}  // namespace

// Both texts are three characters wide, so printing one fully covers the other.
std::string_view keypadOnOff(bool on) { return on ? "ON " : "OFF"; }

std::string keypadLabel(const RadioState& radio, int index) {
  if (index < 0 || index >= kFunctionLabelCount) {
    return "";
  }
  return radio.catalogue.labels[static_cast<size_t>(index)];
}

// The stored number is limited to the six slots 0..5 before it is used as a choice.
int keypadBandwidth(const RadioState& radio) {
  return std::clamp(radio.families.extras.bandwidth, 0, 5);
}

// Makes entry n of the kind's mode menu, counted from 1, the current mode. An n outside the menu,
// or an entry whose mode is 15 or less, leaves the mode as it was.
void chooseModeEntry(RadioState& radio, int n) {
  ModeMenu menu = modeMenu(radio.radioKind);
  int& mode = radio.tuning.mode;
  if (n >= 1 && n <= static_cast<int>(menu.size()) &&
      menu[static_cast<size_t>(n - 1)].mode > 15) {
    mode = menu[static_cast<size_t>(n - 1)].mode;
  }
  // This also catches a mode that was already below 16 before the key, so the mode sent afterwards
  // is at least 16.
  if (mode < 16) {
    mode = 20;
  }
}

// Sends the current mode even when it is unchanged; keys that only flip a setting or prepare a
// command rely on this call to get it out.
void sendKeypadMode(Shell& sh, RadioState& radio) {
  SetRadioMode(sh, radio, radio.tuning.mode);
}

void modeEntryKey(Shell& sh, RadioState& radio, int n) {
  chooseModeEntry(radio, n);
  sendKeypadMode(sh, radio);
}

// Keys 1 to 6 pick a mode, 7 switches the attenuator, and 8 picks entry 8 and on kind 3 also
// switches the speaker. 9 and 0 only send the current mode again; shifted keys do nothing.
void attenuatorKeys(Shell& sh, RadioState& radio, KeypadPress k,
                    const KeypadView&) {
  if (k.shifted) {
    return;
  }
  TuningExtras& x = radio.families.extras;
  if (k.number <= 6) {
    modeEntryKey(sh, radio, k.number);
  } else if (k.number == 7) {
    // Any value other than 0 counts as on, so the result is always 0 or 1.
    x.attenuator = x.attenuator != 0 ? 0 : 1;
    sendKeypadMode(sh, radio);
  } else if (k.number == 8) {
    chooseModeEntry(radio, 8);
    if (radio.radioKind == 3) {
      x.speaker = x.speaker != 0 ? 0 : 1;
    }
    sendKeypadMode(sh, radio);
  } else {
    sendKeypadMode(sh, radio);
  }
}

void panelKeys(Shell& sh, RadioState& radio, KeypadPress k,
               const KeypadView& view, PanelCommand command) {
  KeypadState& kp = radio.keypad;
  // Returns the state after the change, so a switch that was off hands 1 to the command and the
  // next press hands it 0.
  auto flip = [](bool& b) {
    b = !b;
    return b;
  };
  // The callback must come first because sendKeypadMode sends what it has prepared. With an empty
  // callback the mode is still sent.
  auto run = [&](PanelFunction f, int value = 0) {
    if (command) {
      command(sh, radio, f, value);
    }
    sendKeypadMode(sh, radio);
  };
  if (!k.shifted) {
    switch (k.number) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        // The mode has to be stored before run, which sends radio.tuning.mode at its end.
        chooseModeEntry(radio, k.number);
        run(PanelFunction::kMode, k.number);
        return;
      case 7:
        run(PanelFunction::kBandUp);
        return;
      case 8:
        run(PanelFunction::kBandDown);
        return;
      case 9: {
        // The voice switch goes out with the Kenwood's next tune.
        bool& voice = radio.families.kenwood.voice;
        voice = !voice;
        if (view.shown) {
          sh.screen.printAt(18, 18, std::string(keypadOnOff(voice)),
                            sh.boxAttr());
        }
        run(PanelFunction::kRepeat);
        return;
      }
      // Only number 10, the 0 key, is left for this case.
      default:
        run(PanelFunction::kVfo, flip(kp.vfoB) ? 1 : 0);
        return;
    }
  }
  switch (k.number) {
    case 1:
      run(PanelFunction::kSplit, flip(kp.split) ? 1 : 0);
      break;
    case 2: {
      int filter = chooseFilter(sh);
      // Leaving the chooser without a filter sends nothing at all, not even the mode.
      if (filter >= 0) {
        run(PanelFunction::kFilter, filter);
      }
      break;
    }
    case 3:
      run(PanelFunction::kRepeat);
      break;
    case 4:
      run(PanelFunction::kTransmit, flip(kp.transmit) ? 1 : 0);
      break;
    case 5:
      run(PanelFunction::kXit, flip(kp.xit) ? 1 : 0);
      break;
    case 6:
      run(PanelFunction::kRit, flip(kp.rit) ? 1 : 0);
      break;
    case 7:
      run(PanelFunction::kRitDown);
      break;
    case 8:
      run(PanelFunction::kRitUp);
      break;
    case 9:
      run(PanelFunction::kRitClear);
      break;
    default:
      run(PanelFunction::kAntenna, flip(kp.antenna) ? 1 : 0);
      break;
  }
}

bool isKeypadKey(int key) { return decode(key).number != 0; }

// The lines start at row 10; a layout of height 4 puts the frame at row 15, one of height 10 at
// row 21.
int keypadBottomRow(int kind) { return 11 + keypadLayout(kind).height; }

void openFunctionKeypad(Shell& sh, RadioState& radio, const KeypadView& view) {
  KeypadLayout layout = keypadLayout(radio.radioKind);
  // A saved window of 3 + height rows: its frame ends at row 11 + height.
  openWindow(sh, 0, kFirstLineRow, kFirstLineRow + 3 + layout.height, 3, 77,
             true);
  drawFunctionKeypad(sh, radio, view);
}

void drawFunctionKeypad(Shell& sh, RadioState& radio, const KeypadView& view) {
  const int kind = radio.radioKind;
  KeypadLayout layout = keypadLayout(kind);
  const int bottom = keypadBottomRow(kind);
  const uint8_t attr = sh.boxAttr();
  ScreenBuffer& s = sh.screen;
  // Clears only the inside, rows 10 to bottom - 1 and columns 4 to 75, so that shorter texts leave
  // nothing of longer ones behind and the frame survives.
  s.fillRegion(kFirstLineRow + 1, 4, bottom - kFirstLineRow - 1,
               kLastColumn - 4 + 1, ' ', attr);
  if (view.scanRunning) {
    s.printAt(kFirstLineRow, 10,
              "These functions may only operate properly when in PAUSE", attr);
  }
  s.printAt(bottom, 30, " <F-2> menu off ", attr);
  const int lines = layout.lines;
  for (int i = 1; i <= lines; ++i) {
    int row = kFirstLineRow + i;
    std::string left(1, kKeypadKeys[static_cast<size_t>(i - 1)]);
    left += " - ";
    if (kind == kind::kDrake && i == 7) {
      left += "DEFAULT ";
    }
    left += keypadLabel(radio, layout.labels[static_cast<size_t>(i - 1)]);
    // A long label is cut here so that it cannot run into the right column.
    s.printAt(row, kLeftColumn, left.substr(0, kLeftWidth), attr);
    std::string right = rightKeyText(layout, i) + " - ";
    if ((kind == 7 || kind == 8) && i == 5) {
      right += "DEFAULT=";
    }
    right +=
        keypadLabel(radio, layout.labels[static_cast<size_t>(lines + i - 1)]);
    s.printAt(row, kRightColumn, right.substr(0, kRightWidth), attr);
  }
  // Must follow the loop, which has just printed a key text in this place.
  if (lines == 4) {
    s.printAt(kFirstLineRow + 4, kRightColumn, std::string(12, ' '), attr);
  }
  // These kinds have five lines, ending at row 14, so the shifted functions fit in rows 15 to 18
  // above the frame at row 19.
  if (kind == 7 || kind == 8) {
    s.printAt(15, 6, "     PRESS <SHIFT> + the below number for Functions",
              colourAttribute(15, sh.colours.boxBg));
    s.printAt(16, 6, "1-BANDWIDTH ", attr);
    s.printAt(17, 6, "2-AGC ", attr);
    s.printAt(16, 45, "3-ATTENUATION ", attr);
    s.printAt(18, 30, " EXIT = <ESC> or <ENTER> ", attr);
  }
  // The settings come last because the fill above has wiped them and they stand beside labels
  // printed since.
  ShowRadioSettings(sh, radio, view);
}

void ShowRadioSettings(Shell& sh, RadioState& radio, const KeypadView& view) {
  if (!view.shown || view.spectrumActive) {
    return;
  }
  // A family without an entry here has no settings to show.
  if (auto show = family(radio).keypadSettings) {
    show(sh, radio);
  }
}

bool askDefaultBandwidth(Shell& sh, RadioState& radio) {
  // Looked up before anything is asked, so a kind without this setting never shows the question.
  auto setDefault = family(radio).defaultBandwidth;
  if (!setDefault) {
    return false;
  }
  // A prompt of its own: an Esc here must not leave the shared prompts
  // abandoned for the screen that goes on afterwards.
  PromptData prompts;
  // A temporary record that only carries the present bandwidth into the prompt; the answer comes
  // back in sh.fieldResult and the record is dropped.
  FrequencyRecord current;
  current.bandwidth = keypadBandwidth(radio);
  RecordPromptSubject subject;
  subject.record = &current;
  subject.radioKind = radio.radioKind;
  subject.bandwidthLabel = "DEFAULT";
  // Any end other than an answer returns before setDefault, so the default slot and its label keep
  // their values.
  if (askRecordPrompt(sh, prompts, 32, subject) != RecordPromptEnd::kAnswered) {
    return false;
  }
  const std::string& answer = sh.fieldResult;
  // Only the first character counts; an empty answer is passed on as a blank.
  return setDefault(radio, answer.empty() ? ' ' : answer[0]);
}

bool FunctionKeypadKey(Shell& sh, RadioState& radio, int key,
                       const KeypadView& view) {
  KeypadPress k = decode(key);
  if (k.number == 0) {
    return false;
  }
  // A keypad key still returns true when the family has no entry, so the caller does not treat it
  // as some other key.
  if (auto keys = family(radio).keypadKey) {
    keys(sh, radio, k, view);
  }
  // Drawn after the action, since a key may have changed labels, settings or switches that the
  // window shows.
  if (view.shown) {
    drawFunctionKeypad(sh, radio, view);
  }
  return true;
}

}  // namespace tb
