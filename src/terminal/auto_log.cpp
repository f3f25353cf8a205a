#include "terminal/auto_log.h"

#include <optional>
#include <string>

#include "files/frequency_file.h"
#include "radio/catalogue.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

struct Ask {
  std::string prompt;
  std::string defaultText;
  int width = 11;
  bool numeric = false;
  int entryMode = 1;
};

/// One standard-prompt edit on row 20; nothing on Esc.
std::optional<std::string> ask(Shell& sh, const Ask& a) {
  FieldRequest& f = sh.field;
  f.prompt = a.prompt;
  f.defaultText = a.defaultText;
  f.row = 20;
  f.column = 2;
  f.width = a.width;
  f.numericOnly = a.numeric;
  f.entryMode = a.entryMode;
  std::string answer = editField(sh);
  if (answer == "\x1b") {
    return std::nullopt;
  }
  return answer;
}

bool isZero(const std::string& text) { return basicVal(text) == 0; }

/// A single-digit answer clamped to 0..top; Esc stores 0.
int digitAnswer(Shell& sh, const std::string& prompt, int current, int top) {
  auto answer = ask(sh, {prompt, std::to_string(current % 10), 1, true, 2});
  if (!answer || answer->empty()) {
    return 0;
  }
  int v = (*answer)[0] - '0';
  return std::clamp(v, 0, top);
}

/// The radio's mode menu as a window; the chosen mode code, or nothing on
/// Esc (or for a radio without modes).
std::optional<int> chooseMode(Shell& sh, const RadioState& radio, int current) {
  ModeMenu menu = modeMenu(radio.radioKind);
  if (menu.empty()) {
    return std::nullopt;
  }
  const int count = static_cast<int>(std::min<size_t>(menu.size(), 10));
  openWindow(sh, 0, 2, 4 + count, 2, 20, true);
  std::string defaultKey;
  for (int i = 0; i < count; ++i) {
    const ModeMenuEntry& e = menu[static_cast<size_t>(i)];
    std::string keyText = std::to_string((i + 1) % 10);
    const std::string& label =
        radio.catalogue.labels[static_cast<size_t>(e.label)];
    sh.screen.printAt(3 + i, 3, keyText + " - " + label.substr(0, 14),
                      sh.boxAttr());
    if (e.mode == current) {
      defaultKey = keyText;
    }
  }
  auto answer = ask(
      sh, {"Press Listed Keys To Enter  M O D E  ", defaultKey, 1, false, 2});
  closeWindow(sh);
  if (!answer) {
    return std::nullopt;
  }
  int entry = 3;
  if (!answer->empty() && (*answer)[0] >= '0' && (*answer)[0] <= '9') {
    entry = (*answer)[0] == '0' ? 10 : (*answer)[0] - '0';
  }
  entry = std::min(entry, count);
  int mode = menu[static_cast<size_t>(entry - 1)].mode;
  return mode < 16 ? 20 : mode;
}

}  // namespace

int autoLogRecord(Shell& sh, FilesState& files, RadioState& radio) {
  FrequencyFile& file = files.file;
  auto added = appendRecord(file);
  if (!added) {
    showMessage(sh, "File is full - nothing logged");
    return 0;
  }
  const int n = *added;
  file.modified = true;
  FrequencyRecord& r = file.slots[static_cast<size_t>(n)];
  const FrequencyRecord& before = file.slots[static_cast<size_t>(n - 1)];
  r.selected = 1;
  r.mode = radio.tuning.mode;

  auto description = ask(sh, {"Description", before.description, 15});
  if (!description) {
    deleteRecord(file, n);
    return 0;
  }
  r.description = description->substr(0, 15);

  auto frequency = ask(sh, {"Input Frequency < ABOVE .1 Mhz >",
                            radio.tuning.frequencyValueText, 11});
  if (!frequency) {
    return n;
  }
  r.frequency = formatFrequency(*frequency);

  const bool toneCode = radio.radioKind == 12;
  auto stamp = ask(
      sh, {toneCode ? "Input CTCSS/DCS " : "Input Timestamp ", r.stamp, 12});
  if (!stamp) {
    return n;
  }
  r.stamp = *stamp;

  std::string increment = r.increment;
  if (isZero(increment)) {
    increment = before.increment;
  }
  if (isZero(increment)) {
    increment = ".0001";
  }
  auto step = ask(sh, {"I N C R E M E N T  in 0.000 MHZ <  Example .0125  > ",
                       increment, 11, true});
  if (!step) {
    return n;
  }
  r.increment = step->find('.') == std::string::npos ? "." + *step : *step;

  const int kind = radio.radioKind;
  if (kind == 7 || kind == 8 || kind == 9) {
    r.agc = digitAnswer(sh, "INPUT AGC   <0>=SLOW <1>=FAST <2)=OFF", r.agc, 2);
    r.bandwidth = kind == 9
                      ? digitAnswer(sh,
                                    "SET  BNDWIDTH:     <0>Deflt <1>=0.5 "
                                    "<2>=1.8 <3)=2.3 <4>=4.0 <5>=6.0",
                                    r.bandwidth, 5)
                      : digitAnswer(sh,
                                    "SET  BANDWIDTH:     <0>=DEFAULT <1>=WIDE "
                                    "<2>=INTER <3)=NARR <4>=AUX",
                                    r.bandwidth, 5);
  }
  if (kind == 3 || kind == 6 || kind == 7 || kind == 8 || kind == 9) {
    auto att = ask(
        sh, {"Attenuator <Y/N>", r.attenuator == 1 ? "Y" : "N", 1, false, 2});
    r.attenuator = att && upperCase(*att) == "Y" ? 1 : 0;
  }
  r.mode = chooseMode(sh, radio, r.mode).value_or(radio.tuning.mode);
  return n;
}

}  // namespace tb
