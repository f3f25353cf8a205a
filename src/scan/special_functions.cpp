/*
 * Holds frequencies to pass over and the settings beside them as texts in one list, and runs the
 * window that edits both. The texts are the master copy: a key changes a text, and loadSettings
 * turns the texts into numbers and passes the Icom speed on to the radio. The screen loop redraws
 * before each key wait, and drawing begins with loadSettings, so what one key changed is in force
 * before the next is read. The detection method is the exception: it lives in the radio's
 * catalogue and has a key here, but no text in the list.
 */
#include "scan/special_functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "radio/catalogue.h"
#include "radio/detection.h"
#include "scan/activity_log.h"
#include "scan/activity_screen.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

// A key's position plus one is its entry number: '1' is 1, '0' is 10, 'A' is 11, 'Q' is 27, 'R' is
// 28 and 'Z' is 36. The same string labels the rows and decodes the keys, so a change of order
// moves both.
constexpr std::string_view kEntryKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int entryKey(int n) { return kEntryKeys[static_cast<size_t>(n - 1)]; }

std::string decimalText(int value) { return std::to_string(value); }

std::string onOff(bool on) { return on ? "ON " : "OFF"; }

// Rest of a frequency entry beyond the digits the resolution compares.
size_t comparedLength(const SpecialFunctionsState& state) {
  // Four integer digits and the point make the 5. Resolution 2 gives 7, which takes "0146.52" from
  // "0146.52000".
  return static_cast<size_t>(state.settings.bypassResolution + 5);
}

// Blank entries stay blank instead of becoming a formatted number. The flag is only tested here;
// drawScreen sets it after its first pass over the rows, so later redraws leave the texts as they
// are.
void normaliseEntries(BypassList& list, SpecialFunctionsState& state) {
  if (state.listNormalised) {
    return;
  }
  for (int i = 1; i <= kBypassFrequencies; ++i) {
    if (!trimRight(list.entries[i]).empty()) {
      list.entries[i] = bypassForm(list.entries[i]);
    }
  }
}

// On/off choices come from the numbers in the settings, while times, rate and resolution are shown
// as their list texts. Both agree only after loadSettings, which drawScreen runs first.
std::string settingText(const BypassList& list, const SpecialFunctionsState& st,
                        const RadioState& radio, int n) {
  const SpecialSettings& s = st.settings;
  const std::string& text = list.entries[static_cast<size_t>(n)];
  switch (n) {
    case bypass_entry::kIcomSpeed: {
      static constexpr std::array<const char*, 3> kSpeeds = {
          "FAST   ", "MEDIUM ", "SLOW   "};
      return std::string("Icom Scan Speed Adjust. ") +
             kSpeeds[static_cast<size_t>(std::clamp(s.icomSpeed, 0, 2))];
    }
    case bypass_entry::kBirdieLockout:
      return "Birdie Lockout " + onOff(s.birdieLockout);
    case bypass_entry::kPriorityRate:
      return "Priority Sample Rate " + text;
    case bypass_entry::kContinueAfter:
      return "Cont.Scan " + (s.continueAfterSeconds > 0
                                 ? "After " + text + " Sec."
                                 : std::string("OFF"));
    case bypass_entry::kResolution:
      return text + " Place(s) Resolution KHZ";
    case bypass_entry::kStampOption:
      return "Time Stamp/Search " + onOff(s.stampOption);
    case bypass_entry::kBypassOption:
      return "FREQUENCY PASS OPTION " + onOff(s.bypassOption);
    case bypass_entry::kSquelchDelay:
      return "Squelch delay (Secs) " + text;
    default:
      // Entry 36, the 'Z' row, ends up here: its label follows the catalogue's method for the
      // current kind of radio.
      return std::string(
          detectionLabel(radio.catalogue.detection(radio.radioKind)));
  }
}

struct ScreenContext {
  Shell& sh;
  BypassList& list;
  SpecialFunctionsState& state;
  RadioState& radio;
};

// A frequency entry: the compared digits in the box colours, the rest
// highlighted so the user sees what the resolution ignores.
void drawFrequencyEntry(ScreenContext& c, int row, int col, int n) {
  Shell& sh = c.sh;
  std::string head(1, static_cast<char>(entryKey(n)));
  head += "-";
  sh.screen.printAt(row, col, head, sh.boxAttr());
  const std::string& entry = c.list.entries[static_cast<size_t>(n)];
  if (trimRight(entry).empty()) {
    return;
  }
  // An entry can be shorter than the compared length, and substr throws when its start lies past
  // the end, so the split point is held to the entry's size.
  size_t shown = std::min(comparedLength(c.state), entry.size());
  sh.screen.printAt(row, col + 2, entry.substr(0, shown), sh.boxAttr());
  int bg = sh.colours.boxBg & 7;
  int highlight = (bg == 2 || bg == 3 || bg == 6 || bg == 7) ? 7 : 0;
  sh.screen.printAt(row, col + 2 + static_cast<int>(shown), entry.substr(shown),
                    colourAttribute(highlight, bg));
}

// Settings come first because the split of a frequency and the setting rows both use them. Rows 3
// to 20 hold entries 1 to 18 on the left; on the right, 19 to 27 fill rows 3 to 11 and 28 to 36
// fill rows 12 to 20.
void drawScreen(ScreenContext& c) {
  Shell& sh = c.sh;
  loadSettings(c.list, c.state, c.radio);
  normaliseEntries(c.list, c.state);
  for (int i = 1; i <= 18; ++i) {
    int row = 2 + i;
    sh.screen.fillRegion(row, 6, 1, 68, ' ', sh.boxAttr());
    drawFrequencyEntry(c, row, 7, i);
    if (i <= 9) {
      drawFrequencyEntry(c, row, 40, 18 + i);
    } else {
      std::string line(1, static_cast<char>(entryKey(18 + i)));
      line += "-" + settingText(c.list, c.state, c.radio, 18 + i);
      // 34 characters from column 40 end at column 73, the last one the row's fill has blanked. A
      // longer text would leave remains outside the cleared area.
      sh.screen.printAt(row, 40, line.substr(0, 34), sh.boxAttr());
    }
  }
  c.state.listNormalised = true;
  sh.screen.printAt(21, 11,
                    "Press Lettered Key to Edit  <DEL> Erases ALL  <ESC> EXits",
                    sh.boxAttr());
}

// What an edited answer is stored as.
std::string storedAnswer(int n, std::string answer) {
  if (n == bypass_entry::kPriorityRate) {
    // The fraction is cut off, not rounded, and the number then takes the common path below:
    // "15.7" becomes "15" and is stored as "015.000".
    answer = decimalText(
        static_cast<int>(std::trunc(clampNumber(basicVal(answer), 0, 99999))));
  }
  if (n == bypass_entry::kSquelchDelay) {
    // Drops the hundreds digit and keeps one decimal: "2.25" is formatted as "002.250", and the
    // four characters from index 1 are "02.2".
    return formatFrequency(answer, true).substr(1, 4);
  }
  std::string narrow = formatFrequency(answer, true);
  if (n <= kBypassFrequencies && basicVal(answer) >= 1000) {
    // The narrow form has room for three integer digits only; a frequency
    // above 1 GHz keeps its thousands digit and the same three decimals.
    return formatFrequency(answer).substr(0, 8);
  }
  return narrow.substr(0, 7);
}

// The column passed in is one to the left of the value's first character. For a frequency, 32
// blanks from column 8 end at 39, so editing on the left does not wipe the right column, which
// starts at 40.
void editEntry(ScreenContext& c, int n, int row, int col) {
  Shell& sh = c.sh;
  std::string& entry = c.list.entries[static_cast<size_t>(n)];
  if (n <= kBypassFrequencies) {
    sh.screen.fillRegion(row, col, 1, 32, ' ', sh.boxAttr());
    // A blank or zero entry is offered the radio's current frequency as the default, or zero when
    // the radio has no frequency text.
    if (basicVal(entry) == 0) {
      entry = formatFrequency(c.radio.tuning.frequencyValueText.empty()
                                  ? std::string("0")
                                  : c.radio.tuning.frequencyValueText);
    }
  }
  sh.field.prompt.clear();
  sh.field.defaultText = entry;
  sh.field.row = row;
  sh.field.column = col;
  sh.field.width = 10;
  std::string answer = editField(sh);
  // The editor reports Esc as a one-character answer; it has to be caught before storedAnswer
  // would format it as a number.
  if (answer == std::string(1, static_cast<char>(key::kEsc))) {
    return;
  }
  entry = trimRight(answer).empty() ? std::string() : storedAnswer(n, answer);
  // Sorting comes last because `entry` refers to a slot, not to a text: afterwards that slot may
  // hold another frequency. Settings keep their slots, as the sort stops at the last frequency.
  sortBypassList(c.list);
}

// Writes the text only; the number in the settings follows at the next loadSettings.
void toggleEntry(BypassList& list, int n, int value) {
  list.entries[static_cast<size_t>(n)] = decimalText(value);
}

}  // namespace

std::string bypassForm(std::string_view entry) {
  return formatFrequency(trimRight(entry));
}

double settingValue(const BypassList& list, int entry) {
  using namespace bypass_entry;
  // The range 0 to 1 serves the on/off settings, which have no case of their own. Resolution also
  // raises the lower end, so a blank text gives 1 there and 0 elsewhere.
  double low = 0, high = 1;
  switch (entry) {
    case kIcomSpeed:
      // Above the slowest pace offered is the slowest one: a radio that
      // needed more than the fastest keeps the slowest.
      high = 2;
      break;
    case kPriorityRate:
      high = kMaxPriorityRateSeconds;
      break;
    case kContinueAfter:
      high = kMaxContinueAfterSeconds;
      break;
    case kResolution:
      low = 1;
      high = kMaxResolution;
      break;
    case kSquelchDelay:
      high = kMaxSquelchDelaySeconds;
      break;
    default:
      break;
  }
  return clampNumber(basicVal(list.entries[static_cast<size_t>(entry)]), low,
                     high);
}

void loadSettings(BypassList& list, SpecialFunctionsState& state,
                  RadioState& radio) {
  using namespace bypass_entry;
  auto& e = list.entries;
  // A value the screen could not have stored is held to its range, and its
  // text says so, so the screen shows what the scan uses.
  for (int n = kIcomSpeed; n <= kSquelchDelay; ++n) {
    std::string& text = e[static_cast<size_t>(n)];
    double held = settingValue(list, n);
    // Only a text whose value had to change is rewritten, so "00.5" keeps its zeros and a blank
    // that reads as 0 stays blank. The negated equality also counts a NaN as changed.
    if (!(basicVal(text) == held)) {
      bool whole = n != kContinueAfter && n != kSquelchDelay;
      // The two settings in seconds with decimals keep their fraction. numberText puts one
      // character ahead of the digits, and substr(1) removes it, which leaves "999.999".
      text = whole ? decimalText(static_cast<int>(held))
                   : numberText(held).substr(1);
    }
  }
  SpecialSettings& s = state.settings;
  s.icomSpeed = static_cast<int>(settingValue(list, kIcomSpeed));
  s.birdieLockout = settingValue(list, kBirdieLockout) >= 1;
  s.priorityIntervalSeconds =
      static_cast<int>(settingValue(list, kPriorityRate));
  // A rate of 0, or a blank one, means 10 seconds for the scan, but the text is left alone, so the
  // screen still shows what was stored.
  if (s.priorityIntervalSeconds == 0) {
    s.priorityIntervalSeconds = 10;
  }
  s.continueAfterSeconds = settingValue(list, kContinueAfter);
  s.bypassResolution = static_cast<int>(settingValue(list, kResolution));
  s.stampOption = settingValue(list, kStampOption) >= 1;
  s.bypassOption = settingValue(list, kBypassOption) >= 1;
  s.squelchDelaySeconds = settingValue(list, kSquelchDelay);
  radio.tuning.icomSpeed = s.icomSpeed;
  // Read again on each load because the method belongs to the kind of radio, and the 'Z' key may
  // just have changed it in the catalogue.
  radio.detectionMethod = radio.catalogue.detection(radio.radioKind);
}

// Starts at slot 1 and covers the frequencies only. In the 10-character form the leading zero
// makes text order match numeric order: "0440.00000" sorts ahead of "0146.52000".
void sortBypassList(BypassList& list) {
  auto first = list.entries.begin() + 1;
  std::stable_sort(first, first + kBypassFrequencies, std::greater<>());
  recountBypass(list);
}

// The whole list is searched for the value before a slot is filled, since a duplicate may lie
// behind a free slot. Values are compared, so "162.55" matches "0162.55000", and "0000.00000"
// counts as free. With no free slot the frequency is dropped without notice.
void addBypass(BypassList& list, std::string_view frequencyText) {
  double value = basicVal(frequencyText);
  for (int i = 1; i <= kBypassFrequencies; ++i) {
    if (basicVal(list.entries[i]) == value) {
      return;
    }
  }
  for (int i = 1; i <= kBypassFrequencies; ++i) {
    if (basicVal(list.entries[i]) == 0) {
      list.entries[i] = bypassForm(frequencyText);
      recountBypass(list);
      return;
    }
  }
}

namespace {

/// Function key n as it arrives: its programmed character when the screen
/// below has programmed it (the menus and scans do), else 100 + scan code.
bool isFunctionKey(const Shell& sh, int code, int n) {
  // A programmed key matches by its character alone. With 0 in the table, F3 is 158 + 3 = 161.
  int programmed = sh.functionKeys[static_cast<size_t>(n)];
  return code == (programmed != 0 ? programmed : 158 + n);
}

// A left entry in its 10-character form ends at column 18, and the longer text here fills columns
// 20 to 39, right up to the second column at 40.
void drawActivityLine(Shell& sh, const ActivityState* activity) {
  if (activity == nullptr) {
    return;
  }
  // Between the two columns of the last entries: the rows below the
  // window (the caller's help line) stay in view.
  sh.screen.printAt(
      19, 20,
      std::string("<F3>Activity Log ") + (activity->enabled ? "ON " : "OFF"),
      sh.boxAttr());
  sh.screen.printAt(20, 20, "<F4>Activity Report", sh.boxAttr());
}

}  // namespace

MenuEntry specialFunctionsScreen(Shell& sh, BypassList& list,
                                 SpecialFunctionsState& state,
                                 RadioState& radio, ActivityState* activity,
                                 const std::filesystem::path& reportPath) {
  using namespace bypass_entry;
  ScreenContext c{sh, list, state, radio};
  // No shadow: below the window lie the frame and help line of the screen
  // it was opened from (the main menu's "F-1 Help", the scan's messages).
  openWindow(sh, 0, 2, 22, 5, 75, true);
  sh.screen.printAt(2, 20, "Special Functions / Frequency Bypass Selection",
                    sh.boxAttr());
  for (;;) {
    drawScreen(c);
    // Must follow drawScreen, which blanks rows 19 and 20 before it redraws them.
    drawActivityLine(sh, activity);
    int code = waitKey(sh);
    if (code == key::kEsc || code == key::kEnter) {
      break;
    }
    if (activity != nullptr && isFunctionKey(sh, code, 3)) {
      activity->enabled = !activity->enabled;
      continue;
    }
    if (activity != nullptr && isFunctionKey(sh, code, 4)) {
      activityReportScreen(sh, reportPath);
      continue;
    }
    if (code == key::kDelete) {
      // Stops before entry 28, so the settings survive. No question is asked first.
      for (int i = 1; i <= kBypassFrequencies; ++i) {
        list.entries[i].clear();
      }
      recountBypass(list);
      continue;
    }
    // Without the bound, the cast would fold large codes onto entry keys: 305 would turn into 49,
    // the character '1'.
    size_t pos = code < 256 ? kEntryKeys.find(static_cast<char>(code))
                            : std::string_view::npos;
    if (pos == std::string_view::npos) {
      continue;
    }
    int n = static_cast<int>(pos) + 1;
    // These numbers were held to their ranges by the redraw just before the key wait, so the
    // cycles below start from a valid value: Icom speed runs 0, 1, 2, 0 and resolution 1, 2, 3, 1.
    const SpecialSettings& s = state.settings;
    if (n <= 18) {
      editEntry(c, n, 2 + n, 8);
    } else if (n <= kBypassFrequencies) {
      editEntry(c, n, n - 16, 41);
    } else if (n == kIcomSpeed) {
      toggleEntry(list, n, s.icomSpeed >= 2 ? 0 : s.icomSpeed + 1);
    } else if (n == kBirdieLockout) {
      toggleEntry(list, n, s.birdieLockout ? 0 : 1);
    } else if (n == kResolution) {
      toggleEntry(list, n,
                  s.bypassResolution >= 3 ? 1 : s.bypassResolution + 1);
    } else if (n == kStampOption) {
      toggleEntry(list, n, s.stampOption ? 0 : 1);
    } else if (n == kBypassOption) {
      toggleEntry(list, n, s.bypassOption ? 0 : 1);
    } else if (n == kPriorityRate) {
      // Row and column repeat the layout of drawScreen and settingText: entry 30 is on row 14, and
      // its value starts at column 63 after "T-Priority Sample Rate ". A changed label needs a
      // changed column here.
      editEntry(c, n, 14, 62);
    } else if (n == kContinueAfter) {
      editEntry(c, n, 15, 57);
    } else if (n == kSquelchDelay) {
      editEntry(c, n, 19, 62);
    } else {
      // Only 36 is left at this point. The catalogue changes, not the list, and the next redraw
      // brings the new method into the radio state.
      selectNextMethod(radio);
    }
  }
  closeWindow(sh);
  loadSettings(list, state, radio);
  return MenuEntry::kResume;
}

}  // namespace tb
