#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "files/companion_files.h"
#include "radio/radio_state.h"
#include "shell/menu_entry.h"
#include "shell/shell.h"

namespace tb {

struct ActivityState;

/// Entry numbers of the special-function settings in the bypass list.
namespace bypass_entry {
constexpr int kIcomSpeed = 28;
constexpr int kBirdieLockout = 29;
constexpr int kPriorityRate = 30;
constexpr int kContinueAfter = 31;
constexpr int kResolution = 32;
constexpr int kStampOption = 33;
constexpr int kBypassOption = 34;
constexpr int kSquelchDelay = 35;
}  // namespace bypass_entry

/// The largest values the special-functions screen lets the user store:
/// whatever the settings file holds is held to them when it is read.
constexpr int kMaxPriorityRateSeconds = 999;
constexpr double kMaxContinueAfterSeconds = 999.999;
constexpr double kMaxSquelchDelaySeconds = 99.9;
constexpr int kMaxResolution = 3;

/// The number a setting entry (28..35) stands for, held to the range its
/// screen allows. Texts that are not numbers read as 0.
double settingValue(const BypassList& list, int entry);

/// The special-function settings as numbers, read from their texts.
struct SpecialSettings {
  int icomSpeed = 0;
  bool birdieLockout = false;
  int priorityIntervalSeconds = 10;
  double continueAfterSeconds = 0;
  int bypassResolution = 1;
  bool stampOption = false;
  bool bypassOption = false;
  double squelchDelaySeconds = 0;
};

/// What the bypass checks and the special-functions screen keep.
struct SpecialFunctionsState {
  SpecialSettings settings;
  /// The frequency entries have been put into their 10-character form once.
  bool listNormalised = false;
  /// The last check skipped the frequency.
  bool bypassed = false;
};

/// Turns entries 28..35 into numbers, correcting the texts of values out of
/// range, and gives the radio its Icom speed and the current kind's
/// detection method.
void loadSettings(BypassList& list, SpecialFunctionsState& state,
                  RadioState& radio);

/// Sorts the frequency entries descending as texts, so that empty ones go
/// to the end, and recounts them.
void sortBypassList(BypassList& list);

/// Birdie lockout's own entry: the frequency goes into the first empty
/// frequency entry unless one already holds the same value.
void addBypass(BypassList& list, std::string_view frequencyText);

/// The text a frequency entry is compared and shown in ("0146.52000").
std::string bypassForm(std::string_view entry);

/// "Special Functions / Frequency Bypass Selection": edits the bypass
/// frequencies and the settings until Esc or Enter.
/// With `activity` the bottom line also shows whether the activity log is
/// written: F3 switches it for the run, F4 opens the activity report of the
/// log at `reportPath`.
MenuEntry specialFunctionsScreen(Shell& sh, BypassList& list,
                                 SpecialFunctionsState& state,
                                 RadioState& radio,
                                 ActivityState* activity = nullptr,
                                 const std::filesystem::path& reportPath = {});

}  // namespace tb
