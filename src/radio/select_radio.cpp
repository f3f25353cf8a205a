/*
 * Keeps the radio in use, its port settings and the programmable slots in step between the running
 * state and the configuration record, and runs the screens where the user changes them. A fresh
 * record is seeded from the catalogue before the settings file is read; loadRadioSettings then
 * copies the record into the state, and storeRadioSettings goes the other way for writing. On the
 * selection screen a key becomes a kind that passes through applyRadioKind, and a key without a
 * radio puts the previous kind back.
 */
#include "radio/select_radio.h"

#include <algorithm>

#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/prompts.h"
#include "shell/windows.h"

namespace tb {

namespace {

/// Letters of the programmable slots at their kinds' positions (from 1).
constexpr std::string_view kSlotLetters = "-------------------KLM------T";

/// Fields of the configuration file that hold slot i's values (the T slot
/// has an early copy, read first).
constexpr int kSlotNameField = 176;
// Each block has four fields, one per slot in the order K, L, M, T, so the address of T is field
// 180 + 3 = 183.
constexpr int kSlotAddressField = 180;
constexpr int kSlotMemoriesField = 184;

// Fields are numbered from 1 in reading order, so a short file lacks the later ones and the caller
// keeps the catalogue's value for them.
bool stored(const ConfigRecord& config, int field) {
  return config.fieldsRead >= field;
}

void drawSelection(Shell& sh, RadioState& radio) {
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  printAt(sh, 23, 27, " Press Lettered key to Select Radio ");
  for (int p = 1; p <= 32; ++p) {
    int k = kindAtPosition(p);
    std::string entry = std::string(1, kRadioPositionKeys[p - 1]) + " - " +
                        std::string(radio.catalogue.name(k));
    if (p <= 16) {
      printAt(sh, 5 + p, 12, entry);
    } else {
      // Padded up to the window's right edge (column 76), not over it, so
      // the frame stays whole.
      printAt(sh, 5 + (p - 16), 50, padTo(entry, 75 - 50 + 1));
    }
  }
  // Position 32 falls on row 5 + 16 = 21, so this line has to come after the loop: it overwrites
  // the entry drawn there.
  printAt(sh, 21, 50, "V - DUAL Icom Scanning  ");
  // The network radio came after the two columns were full.
  int network = kindAtPosition(33);
  printAt(sh, 22, 12,
          std::string(1, kRadioPositionKeys[32]) + " - " +
              std::string(radio.catalogue.name(network)));
}

/// One prompt of the standard set; the answer, or nothing after Esc.
std::optional<std::string> ask(Shell& sh, PromptData& data, int code) {
  askPrompt(sh, data, code);
  if (sh.fieldResult == "\x1b") {
    return std::nullopt;
  }
  return sh.fieldResult;
}

// A wrong letter ends the definition before anything changes. Esc at one of the three value
// prompts keeps that value and goes on to the next prompt.
void defineSlot(Shell& sh, RadioState& radio, ConfigRecord& config) {
  sh.field.prompt = "Input Programmable radio's letter <K L M or T>";
  sh.field.defaultText.clear();
  sh.field.row = 21;
  sh.field.column = 5;
  sh.field.width = 1;
  sh.field.upperCase = true;
  std::string letter = editField(sh);
  // The hyphen is the filler in kSlotLetters, so find() would match it at index 0.
  if (letter.size() != 1 || letter == "-") {
    return;
  }
  size_t at = kSlotLetters.find(upperCase(letter)[0]);
  if (at == std::string_view::npos) {
    return;
  }
  // K is found at index 19, which gives kind 20, and T at index 28, which gives kind 29.
  int kind = static_cast<int>(at) + 1;
  int slot = programmableSlotIndex(kind);
  if (slot < 0) {
    return;
  }
  RadioCatalogue& c = radio.catalogue;
  PromptData data;
  data.slotName = c.names[kind];
  data.slotAddress = std::to_string(c.civAddress[kind]);
  data.slotMemories = std::to_string(c.memoryCount[kind]);
  if (auto name = ask(sh, data, 27)) {
    c.names[kind] = name->substr(0, 15);
  }
  if (auto address = ask(sh, data, 28)) {
    // The limit is applied while the value is still a floating-point number, so 9E99 gives 255 and
    // a negative number 0.
    c.civAddress[kind] = clampToInt(basicVal(*address), 0, 255);
  }
  if (auto memories = ask(sh, data, 29)) {
    c.memoryCount[kind] = clampToInt(basicVal(*memories), 0, 9999);
  }
  config.programmableNames[slot] = c.names[kind];
  config.programmableCivAddresses[slot] = c.civAddress[kind];
  config.programmableMemoryCounts[slot] = c.memoryCount[kind];
}

void defineDualSet(Shell& sh, RadioState& radio) {
  PromptData data;
  for (int group = 0; group < 2; ++group) {
    auto& kinds = group == 0 ? radio.dual.hf : radio.dual.vhf;
    for (int i = 0; i < 3; ++i) {
      data.radioPosition = i + 1;
      auto answer = ask(sh, data, group == 0 ? 66 : 67);
      // Esc, or an answer that is not exactly one character, leaves this place of the set without
      // a radio.
      kinds[i] = answer && answer->size() == 1
                     ? kindForKey(upperCase(*answer)[0])
                     : kind::kNone;
    }
  }
  radio.dual.currentHf = radio.dual.hf[0];
  radio.dual.currentVhf = radio.dual.vhf[0];
  // The first HF radio becomes the current one. If that place is kNone, SelectRadio puts the
  // previous kind back afterwards.
  radio.radioKind = radio.dual.hf[0];
  radio.dualActive = true;
}

}  // namespace

int programmableSlotIndex(int kind) {
  const auto& kinds = ConfigRecord::kProgrammableKinds;
  auto it = std::find(kinds.begin(), kinds.end(), kind);
  return it == kinds.end() ? -1 : static_cast<int>(it - kinds.begin());
}

void seedRadioConfigDefaults(ConfigRecord& config) {
  RadioCatalogue c;
  for (int k = 1; k < kRadioKinds; ++k) {
    config.serialSettings[k] = c.serialSettings[k];
  }
  for (size_t i = 0; i < ConfigRecord::kProgrammableKinds.size(); ++i) {
    int k = ConfigRecord::kProgrammableKinds[i];
    config.programmableNames[i] = c.names[k];
    config.programmableCivAddresses[i] = c.civAddress[k];
    config.programmableMemoryCounts[i] = c.memoryCount[k];
  }
}

void loadRadioSettings(const ConfigRecord& config, RadioState& radio) {
  RadioCatalogue& c = radio.catalogue;
  radio.radioKind = validKind(config.radioKind) ? config.radioKind : 0;
  for (int k = 1; k < kRadioKinds; ++k) {
    if (!config.serialSettings[k].empty()) {
      c.serialSettings[k] = config.serialSettings[k];
    }
  }
  for (int i = 0; i < 4; ++i) {
    int k = ConfigRecord::kProgrammableKinds[i];
    bool t = i == 3;
    // The early copies of T are fields 41, 40 and 129. A file of 100 fields therefore gives T its
    // name and address but not its memory count, and leaves K, L and M as the catalogue has them.
    if (stored(config, kSlotNameField + i) || (t && stored(config, 41))) {
      c.names[k] = config.programmableNames[i].substr(0, 15);
    }
    if (stored(config, kSlotAddressField + i) || (t && stored(config, 40))) {
      c.civAddress[k] = std::clamp(config.programmableCivAddresses[i], 0, 255);
    }
    if (stored(config, kSlotMemoriesField + i) || (t && stored(config, 129))) {
      c.memoryCount[k] = std::max(config.programmableMemoryCounts[i], 0);
    }
  }
  radio.icom735Offset = config.icom735Offset != 0 ? 1 : 0;
  radio.drakeCharDelay = config.drakeCharDelay;
  // The text is what the Drake prompt offers as its default. Spaces around the number are taken
  // off, so 0.12 is offered as ".12".
  radio.drakeDelayText = trimRight(numberText(config.drakeCharDelay));
  if (!radio.drakeDelayText.empty() && radio.drakeDelayText[0] == ' ') {
    radio.drakeDelayText.erase(0, 1);
  }
  c.labels[kBandwidthLabelSlot] = config.bandwidthLabel40;
  c.labels[kBandwidthDefaultSlot] = config.bandwidthLabel54;
  radio.tuning.mode = config.currentMode;
}

void storeRadioSettings(const RadioState& radio, ConfigRecord& config) {
  const RadioCatalogue& c = radio.catalogue;
  if (validKind(radio.radioKind)) {
    config.radioKind = radio.radioKind;
  }
  for (int k = 1; k < kRadioKinds; ++k) {
    // Only gaps are filled: settings the record already holds for a kind are kept, in line with
    // the preference in serialSettingsFor.
    if (config.serialSettings[k].empty()) {
      config.serialSettings[k] = c.serialSettings[k];
    }
  }
  for (int i = 0; i < 4; ++i) {
    int k = ConfigRecord::kProgrammableKinds[i];
    config.programmableNames[i] = c.names[k];
    config.programmableCivAddresses[i] = c.civAddress[k];
    config.programmableMemoryCounts[i] = c.memoryCount[k];
  }
  config.icom735Offset = radio.icom735Offset;
  config.drakeCharDelay = radio.drakeCharDelay;
  config.bandwidthLabel40 = c.labels[kBandwidthLabelSlot];
  config.bandwidthLabel54 = c.labels[kBandwidthDefaultSlot];
  config.currentMode = radio.tuning.mode;
}

std::string serialSettingsFor(const RadioState& radio,
                              const ConfigRecord& config, int kind) {
  // The kind can be kNone, which is negative, so the range is checked before it serves as an
  // index.
  if (kind >= 1 && kind < static_cast<int>(config.serialSettings.size()) &&
      !config.serialSettings[kind].empty()) {
    return config.serialSettings[kind];
  }
  return std::string(radio.catalogue.serial(kind));
}

std::string withSerialSettings(std::string_view portSpec,
                               std::string_view settings) {
  std::string out(portSpec);
  if (out.size() <= 5) {
    return out;
  }
  // "COM1:96" has two characters after the colon, so "4800,N,8,2" turns it into "COM1:48". In a
  // longer string the tail, such as ",CS0", stays.
  size_t n = std::min(out.size() - 5, settings.size());
  out.replace(5, n, settings.substr(0, n));
  return out;
}

void selectRadioKind(RadioState& radio, ConfigRecord& config, int kind) {
  radio.radioKind = kind;
  radio.detectionMethod = radio.catalogue.detection(kind);
  // On the selection screen kNone passes through the state for a moment, but it must not reach the
  // record.
  if (validKind(kind)) {
    config.radioKind = kind;
  }
}

void applyRadioKind(RadioState& radio, ConfigRecord& config, int kind) {
  selectRadioKind(radio, config, kind);
  // The network radio's settings are an address, not line settings: the
  // port string stays as it is for the serial radios.
  if (kind == kind::kNetwork) {
    return;
  }
  config.radioPortSpec = withSerialSettings(
      config.radioPortSpec, serialSettingsFor(radio, config, kind));
}

bool applyRadioWord(RadioState& radio, ConfigRecord& config,
                    std::string_view word) {
  int kind = kindForRadioWord(radio.catalogue, word);
  if (kind == kind::kNone) {
    return false;
  }
  selectRadioKind(radio, config, kind);
  return true;
}

MenuEntry SelectRadio(Shell& sh, RadioState& radio, ConfigRecord& config) {
  bool framed = false;
  while (true) {
    // Saved again on each round, so Esc after a slot definition returns to the programmable kind
    // and not to the radio used before the screen opened.
    radio.previousKind = radio.radioKind;
    radio.dualActive = false;
    // The window is opened once because it is closed once on leaving; opening it on each round
    // would leave windows behind.
    if (!framed) {
      sh.setColours(sh.colours.textFg, sh.colours.textBg);
      openWindow(sh, 0, 5, 24, 10, 77, true);
      framed = true;
    }
    drawSelection(sh, radio);
    int key = waitKey(sh);
    // Typed letters arrive upper-cased; a lower-case code is an extended key
    // (Alt-Q is 116) and selects nothing.
    const bool typed = key > 0 && key < 128 && !(key >= 'a' && key <= 'z');
    int kind = typed ? kindForKey(static_cast<char>(key)) : kind::kNone;
    applyRadioKind(radio, config, kind);
    if (kind == kind::kProgrammable) {
      defineSlot(sh, radio, config);
    } else if (kind == kind::kDemo) {
      defineDualSet(sh, radio);
    }
    // Reached when the key has no radio or the dual set's first HF place is empty. The detection
    // method is looked up again, since applyRadioKind had already replaced it.
    if (radio.radioKind == kind::kNone) {
      radio.radioKind = radio.previousKind;
      radio.detectionMethod = radio.catalogue.detection(radio.radioKind);
    }
    // defineDualSet changes the kind after applyRadioKind has written the record, so the record is
    // brought up to date here.
    if (validKind(radio.radioKind)) {
      config.radioKind = radio.radioKind;
    }
    // A slot definition stays on the screen, and the next round draws the list with the slot's new
    // name.
    if (kind != kind::kProgrammable) {
      closeWindow(sh);
      return MenuEntry::kMenuText;
    }
  }
}

double drakeDelaySeconds(std::string_view typed) {
  double value = basicVal(typed);
  // The prompt asks for milliseconds and suggests ".200": a whole number of
  // milliseconds or, below 1, the seconds the settings file keeps.
  if (value >= 1) {
    value /= 1000;
  }
  // "9999" is 9.999 seconds after the division and is cut to the limit; a negative number becomes
  // 0.
  return clampNumber(value, 0, kLongestDrakeDelay);
}

MenuEntry radioOptions(Shell& sh, RadioState& radio, ConfigRecord& config) {
  if (radio.radioKind == kind::kDrake) {
    sh.field.prompt = "Drake timing delay-MSEC (suggest .200 scan )";
    sh.field.defaultText = radio.drakeDelayText;
    sh.field.row = 21;
    sh.field.column = 5;
    sh.field.width = 4;
    std::string answer = editField(sh);
    if (answer != "\x1b") {
      // The text is kept as typed, so the next prompt offers the same answer and not the converted
      // number.
      radio.drakeDelayText = answer;
      radio.drakeCharDelay = drakeDelaySeconds(answer);
      config.drakeCharDelay = radio.drakeCharDelay;
    }
  } else if (radio.radioKind == kind::kIc735) {
    radio.icom735Offset = radio.icom735Offset == 0 ? 1 : 0;
    config.icom735Offset = radio.icom735Offset;
    printAt(sh, 24, 30,
            std::string("Icom 735 offset = ") +
                (radio.icom735Offset == 1 ? "ON " : "OFF"));
    sh.present();
    waitSeconds(sh, 1.5);
    printAt(sh, 24, 30, std::string(25, ' '));
  }
  return MenuEntry::kResume;
}

}  // namespace tb
