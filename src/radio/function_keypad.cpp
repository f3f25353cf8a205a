// The function keypad: the digit keys (and the digits with Shift) reach the
// functions of the current radio that have no place in a frequency and
// mode. Each action goes out through the family's own commands, mostly as a
// command prepared for SetRadioMode.
#include "radio/function_keypad.h"

#include <algorithm>
#include <array>
#include <string>

#include "files/record_prompts.h"
#include "radio/family_commands.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/keypad_tables.h"
#include "radio/families/nrd/nrd.h"
#include "radio/families/optoscan/opto_tones.h"
#include "radio/radio_link.h"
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
constexpr int kLeftWidth = kRightColumn - kLeftColumn - 1;
/// The window's frame is at columns 3 and 76; its lines end at 75.
constexpr int kLastColumn = 75;
constexpr int kRightWidth = kLastColumn - kRightColumn + 1;
constexpr int kAorBanks = 55;

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

bool among(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::string label(const RadioState& radio, int index) {
  if (index < 0 || index >= kFunctionLabelCount) {
    return "";
  }
  return radio.catalogue.labels[static_cast<size_t>(index)];
}

std::string_view onOff(bool on) { return on ? "ON " : "OFF"; }

int clampedBandwidth(const RadioState& radio) {
  return std::clamp(radio.families.extras.bandwidth, 0, 5);
}

/// Which key was pressed: 1..10 for "1".."9", "0", and whether Shift was
/// held. 0 for any other key.
struct KeyPress {
  int number = 0;
  bool shifted = false;
};

KeyPress decode(int key) {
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

/// Makes entry n of the kind's mode menu the current mode, the way the
/// mode popup does (an entry without a mode keeps the mode; a mode below
/// 16 becomes 20).
void chooseModeEntry(RadioState& radio, int n) {
  ModeMenu menu = modeMenu(radio.radioKind);
  int& mode = radio.tuning.mode;
  if (n >= 1 && n <= static_cast<int>(menu.size()) &&
      menu[static_cast<size_t>(n - 1)].mode > 15) {
    mode = menu[static_cast<size_t>(n - 1)].mode;
  }
  if (mode < 16) {
    mode = 20;
  }
}

void send(Shell& sh, RadioState& radio) {
  SetRadioMode(sh, radio, radio.tuning.mode);
}

void modeEntry(Shell& sh, RadioState& radio, int n) {
  chooseModeEntry(radio, n);
  send(sh, radio);
}

/// A Yaesu function number rides in the mode block's first byte. The
/// first four go the whole SetRadioMode way; the mode itself stays.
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

void yaesuKeys(Shell& sh, RadioState& radio, KeyPress k) {
  int kind = radio.radioKind;
  if (kind == 0) {
    if (!k.shifted) {
      yaesuFunction(sh, radio, k.number == 10 ? 11 : k.number);
    }
    return;
  }
  if (!k.shifted) {
    if (k.number <= 6) {
      modeEntry(sh, radio, k.number);
    } else if (k.number == 7) {
      if (kind == 32 || kind == 34) {
        modeEntry(sh, radio, 7);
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

void attenuatorKinds(Shell& sh, RadioState& radio, KeyPress k) {
  if (k.shifted) {
    return;
  }
  TuningExtras& x = radio.families.extras;
  if (k.number <= 6) {
    modeEntry(sh, radio, k.number);
  } else if (k.number == 7) {
    x.attenuator = x.attenuator != 0 ? 0 : 1;
    send(sh, radio);
  } else if (k.number == 8) {
    chooseModeEntry(radio, 8);
    if (radio.radioKind == 3) {
      x.speaker = x.speaker != 0 ? 0 : 1;
    }
    send(sh, radio);
  } else {
    send(sh, radio);
  }
}

void nrdSend(Shell& sh, RadioState& radio, std::string_view command) {
  radio.families.nrd.keypadCommand = std::string(command);
  send(sh, radio);
}

void nrdKeys(Shell& sh, RadioState& radio, KeyPress k, const KeypadView& view) {
  TuningExtras& x = radio.families.extras;
  if (!k.shifted) {
    if (k.number <= 9) {
      modeEntry(sh, radio, k.number);
    } else {
      askDefaultBandwidth(sh, radio);
      if (view.shown) {
        drawFunctionKeypad(sh, radio, view);
      }
      send(sh, radio);
    }
    return;
  }
  switch (k.number) {
    case 1:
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

void drakeKeys(Shell& sh, RadioState& radio, KeyPress k) {
  if (!k.shifted && k.number <= 6) {
    modeEntry(sh, radio, k.number);
    return;
  }
  if (!k.shifted && k.number == 7) {
    askDefaultBandwidth(sh, radio);
    send(sh, radio);
    return;
  }
  // 8, 9 and 0 are the gain steps (slots 11..13), the shifted keys slots
  // 1..10.
  int slot = k.shifted ? k.number : k.number + 3;
  TuningExtras& x = radio.families.extras;
  SendPacedDrake(sh, radio,
                 radio.families.drake.slots[static_cast<size_t>(slot)]);
  pause(sh, 0.05);
  if (slot >= 1 && slot <= 5) {
    x.bandwidth = slot;
    send(sh, radio);
  } else if (slot >= 6 && slot <= 8) {
    x.agc = slot - 6;
    send(sh, radio);
  }
}

std::string twoDigits(int n) {
  n = std::clamp(n, 0, 99);
  return std::string{static_cast<char>('0' + n / 10),
                     static_cast<char>('0' + n % 10)};
}

/// "Select Bank": the bank is asked and the radio moves to it. Unlike the
/// memory load, which erases a bank before filling it, choosing a bank here
/// must not empty it: erasing is the key of its own.
void aorSelectBank(Shell& sh, RadioState& radio) {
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
  pause(sh, 2);
  sh.screen.fillRegion(22, 30, 1, 21, ' ', sh.textAttr());
}

void aorKeys(Shell& sh, RadioState& radio, KeyPress k) {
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
      aorSelectBank(sh, radio);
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
      modeEntry(sh, radio, k.number);
      break;
  }
}

/// The Kenwood filter window: a key 0..7 picks the filter; anything else
/// leaves it. Returns the code, or "" when none was picked.
std::string chooseKenwoodFilter(Shell& sh) {
  openWindow(sh, 2, 10, 20, 30, 52, true);
  int row = 11;
  for (size_t i = 0; i < std::size(kKenwoodFilters); ++i) {
    sh.screen.printAt(row++, 32,
                      std::string(1, static_cast<char>('0' + i)) + "- " +
                          std::string(kKenwoodFilters[i].name),
                      sh.boxAttr());
  }
  int key = waitKey(sh);
  closeWindow(sh);
  if (key < '0' || key > '7') {
    return "";
  }
  return std::string(kKenwoodFilters[key - '0'].code);
}

/// Sends a Kenwood text through SetRadioMode. Only the Kenwood kind reads
/// the text; the other kinds of this key set send their mode frame.
void kenwoodSend(Shell& sh, RadioState& radio, const std::string& text) {
  if (radio.radioKind == kind::kKenwood) {
    radio.families.kenwood.preparedCommand = text;
    radio.keypad.lastCommand = text;
  }
  send(sh, radio);
}

void kenwoodKeys(Shell& sh, RadioState& radio, KeyPress k,
                 const KeypadView& view) {
  KeypadState& kp = radio.keypad;
  KenwoodState& kw = radio.families.kenwood;
  int kind = radio.radioKind;
  auto flip = [](bool& b) {
    b = !b;
    return b;
  };
  if (!k.shifted) {
    static constexpr std::array<const char*, 6> kModeTexts = {
        "MD1;", "MD2;", "MD3;", "MD5;", "MD4;", "MD6;"};
    switch (k.number) {
      case 6:
        if (kind == kind::kOptoScan) {
          // The switch shows its state where the keypad lists it; without
          // the window that place belongs to the panel.
          auto under = sh.screen.saveRegion(10, 59, 1, 3);
          setAutoMute(sh, radio, !radio.families.opto.autoMute, sh.boxAttr());
          if (!view.shown) {
            sh.screen.restoreRegion(10, 59, 1, 3, under);
          }
          send(sh, radio);
          return;
        }
        [[fallthrough]];
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
        chooseModeEntry(radio, k.number);
        kenwoodSend(sh, radio, kModeTexts[static_cast<size_t>(k.number - 1)]);
        return;
      case 7:
        if (kind >= 13 && kind <= 30) {
          chooseModeEntry(radio, 7);
        }
        kenwoodSend(sh, radio, "UP;");
        return;
      case 8:
        if (kind == kind::kIcR9000) {
          chooseModeEntry(radio, 8);
        }
        kenwoodSend(sh, radio, "DN;");
        return;
      case 9:
        kw.voice = !kw.voice;
        if (view.shown) {
          sh.screen.printAt(18, 18, std::string(onOff(kw.voice)), sh.boxAttr());
        }
        kenwoodSend(sh, radio, kp.lastCommand);
        return;
      default: {
        bool b = flip(kp.vfoB);
        int model = radio.kenwoodModel;
        std::string text = model >= 9 && model <= 12 ? "FR" : "FN";
        text += b ? "1;" : "0;";
        if (kind == kind::kKenwood) {
          kw.vfo = b ? 1 : 0;
        }
        kenwoodSend(sh, radio, text);
        return;
      }
    }
  }
  switch (k.number) {
    case 1:
      kenwoodSend(sh, radio, flip(kp.split) ? "SP1;" : "SP0;");
      break;
    case 2: {
      std::string code = chooseKenwoodFilter(sh);
      if (code.empty()) {
        break;
      }
      if (kind == kind::kKenwood) {
        KenwoodQuery(sh, radio, KenwoodQueryKind::kIf);
        KenwoodQuery(sh, radio, KenwoodQueryKind::kIf);
      }
      kenwoodSend(sh, radio, "FL" + code + ";");
      break;
    }
    case 3:
      kenwoodSend(sh, radio, kp.lastCommand);
      break;
    case 4:
      kenwoodSend(sh, radio, flip(kp.transmit) ? "TX;" : "RX;");
      break;
    case 5:
      kenwoodSend(sh, radio, flip(kp.xit) ? "XT1;" : "XT0;");
      break;
    case 6:
      kenwoodSend(sh, radio, flip(kp.rit) ? "RT1;" : "RT0;");
      break;
    case 7:
      kenwoodSend(sh, radio, "RD;");
      break;
    case 8:
      kenwoodSend(sh, radio, "RU;");
      break;
    case 9:
      kenwoodSend(sh, radio, "RC;");
      break;
    default:
      kenwoodSend(sh, radio, flip(kp.antenna) ? "AN2;" : "AN1;");
      break;
  }
}

}  // namespace

bool isKeypadKey(int key) { return decode(key).number != 0; }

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
    left += label(radio, layout.labels[static_cast<size_t>(i - 1)]);
    s.printAt(row, kLeftColumn, left.substr(0, kLeftWidth), attr);
    std::string right = rightKeyText(layout, i) + " - ";
    if ((kind == 7 || kind == 8) && i == 5) {
      right += "DEFAULT=";
    }
    right += label(radio, layout.labels[static_cast<size_t>(lines + i - 1)]);
    s.printAt(row, kRightColumn, right.substr(0, kRightWidth), attr);
  }
  if (lines == 4) {
    s.printAt(kFirstLineRow + 4, kRightColumn, std::string(12, ' '), attr);
  }
  if (kind == 7 || kind == 8) {
    s.printAt(15, 6, "     PRESS <SHIFT> + the below number for Functions",
              colourAttribute(15, sh.colours.boxBg));
    s.printAt(16, 6, "1-BANDWIDTH ", attr);
    s.printAt(17, 6, "2-AGC ", attr);
    s.printAt(16, 45, "3-ATTENUATION ", attr);
    s.printAt(18, 30, " EXIT = <ESC> or <ENTER> ", attr);
  }
  ShowRadioSettings(sh, radio, view);
}

void ShowRadioSettings(Shell& sh, RadioState& radio, const KeypadView& view) {
  if (!view.shown || view.spectrumActive) {
    return;
  }
  const TuningExtras& x = radio.families.extras;
  const uint8_t attr = sh.boxAttr();
  ScreenBuffer& s = sh.screen;
  const int bandwidth = clampedBandwidth(radio);
  switch (radio.radioKind) {
    case 3:
      s.printAt(11, 56, std::string(onOff(x.attenuator != 0)), attr);
      s.printAt(12, 56, std::string(onOff(x.speaker != 0)), attr);
      break;
    case 6:
      // Kind 6 lists its attenuator on the third line and has no speaker
      // switch.
      s.printAt(12, 56, std::string(onOff(x.attenuator != 0)), attr);
      break;
    case kind::kKenwood:
      s.printAt(18, 18, std::string(onOff(radio.families.kenwood.voice)), attr);
      break;
    case 7:
    case 8: {
      std::string text = bandwidth == 0 ? "DEFAULT=" : "";
      text +=
          radio.families.nrd.bandwidth[static_cast<size_t>(bandwidth)].label;
      s.printAt(16, 18, padTo(text, 25), attr);
      s.printAt(17, 12, std::string(nrdAgcName(x.agc)), attr);
      s.printAt(16, 59, std::string(nrdAttenuatorName(x.attenuator)), attr);
      break;
    }
    case kind::kDrake: {
      std::string text = "BANDWIDTH ";
      text += bandwidth == 0 ? "DEFAULT=" : "";
      text += label(radio, kBandwidthLabelSlot + bandwidth);
      s.printAt(20, 7, padTo(text, 28), attr);
      s.printAt(20, 38,
                padTo("AGC " + label(radio, 46 + std::clamp(x.agc, 0, 2)), 15),
                attr);
      break;
    }
    case kind::kOptoScan:
      s.printAt(10, 59, std::string(onOff(radio.families.opto.autoMute)), attr);
      break;
    default:
      break;
  }
}

bool askDefaultBandwidth(Shell& sh, RadioState& radio) {
  const int kind = radio.radioKind;
  if (kind != 7 && kind != 8 && kind != kind::kDrake) {
    return false;
  }
  // A prompt of its own: an Esc here must not leave the shared prompts
  // abandoned for the screen that goes on afterwards.
  PromptData prompts;
  FrequencyRecord current;
  current.bandwidth = clampedBandwidth(radio);
  RecordPromptSubject subject;
  subject.record = &current;
  subject.radioKind = kind;
  subject.bandwidthLabel = "DEFAULT";
  if (askRecordPrompt(sh, prompts, 32, subject) != RecordPromptEnd::kAnswered) {
    return false;
  }
  const std::string& answer = sh.fieldResult;
  char c = answer.empty() ? ' ' : answer[0];
  FunctionLabels& labels = radio.catalogue.labels;
  if (kind == kind::kDrake) {
    size_t n = std::string_view("12345").find(c);
    n = n == std::string_view::npos ? 0 : n + 1;
    DrakeState& drake = radio.families.drake;
    drake.slots[0] = drake.slots[n];
    std::string name = labels[kBandwidthLabelSlot + n];
    labels[kBandwidthDefaultSlot] = name;
    labels[kBandwidthLabelSlot] = name;
    return true;
  }
  size_t n = std::string_view("1234").find(c);
  n = n == std::string_view::npos ? 0 : n + 1;
  NrdState& nrd = radio.families.nrd;
  nrd.bandwidth[0] = nrd.bandwidth[n];
  labels[kBandwidthDefaultSlot] = nrd.bandwidth[n].label;
  return true;
}

bool FunctionKeypadKey(Shell& sh, RadioState& radio, int key,
                       const KeypadView& view) {
  KeyPress k = decode(key);
  if (k.number == 0) {
    return false;
  }
  const int kind = radio.radioKind;
  if (among(kind, {0, 2, 4, 15, 32, 34})) {
    yaesuKeys(sh, radio, k);
  } else if (among(kind, {1, 3, 6})) {
    attenuatorKinds(sh, radio, k);
  } else if (kind == 7 || kind == 8) {
    nrdKeys(sh, radio, k, view);
  } else if (kind == kind::kDrake) {
    drakeKeys(sh, radio, k);
  } else if (kind == 10) {
    aorKeys(sh, radio, k);
  } else if (kind == kind::kKenwood || (kind >= 11 && kind <= 30)) {
    kenwoodKeys(sh, radio, k, view);
  }
  if (view.shown) {
    drawFunctionKeypad(sh, radio, view);
  }
  return true;
}

}  // namespace tb
