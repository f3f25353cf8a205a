#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "radio/catalogue.h"

namespace tb {

/// The keys of the keypad's lines: line i of the left column is key i, and
/// on most kinds line i of the right column is key L + i.
inline constexpr std::string_view kKeypadKeys =
    "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// The digit keys with Shift held on a US keyboard, in the order of
/// "1234567890".
inline constexpr std::string_view kShiftedDigits = "!@#$%^&*()";

/// The label indices of a kind's function list: its mode menu's labels,
/// then the kind's own functions (0 is an empty label).
std::vector<int> functionList(int kind);

/// How the keypad window of a kind is laid out.
struct KeypadLayout {
  /// Lines per column (L): the window lists 2L labels.
  int lines = 4;
  /// Rows the window adds below row 12 (its frame ends at row 11 + height).
  int height = 4;
  /// Label indices: the left column's L, then the right column's L.
  std::vector<int> labels;
  /// The right column is keyed "Shift + " and the left column's key.
  bool shiftKeys = false;
};
KeypadLayout keypadLayout(int kind);

/// The text of the right key of line `line` (1-based): "Shift + 3" on the
/// kinds keyed that way, else the key L + line.
std::string rightKeyText(const KeypadLayout& layout, int line);

/// The Kenwood filter chooser: its names and the code "FL" sends.
struct KenwoodFilter {
  std::string_view name;
  std::string_view code;
};
inline constexpr KenwoodFilter kKenwoodFilters[] = {
    {"No Select", "000000"}, {"FM Wide", "002002"},   {"FM Narrow", "003003"},
    {"AM", "005005"},        {"SSB", "003007"},       {"SSB Narrow", "003008"},
    {"CW", "002009"},        {"CW Narrow", "002010"},
};

/// NRD setting names the keypad shows beside its functions.
std::string_view nrdAgcName(int agc);
std::string_view nrdAttenuatorName(int attenuator);

}  // namespace tb
