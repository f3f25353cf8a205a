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

/// The names the filter chooser of the transceiver panel keys lists, keys
/// 0..7.
inline constexpr std::string_view kKeypadFilterNames[] = {
    "No Select", "FM Wide",    "FM Narrow", "AM",
    "SSB",       "SSB Narrow", "CW",        "CW Narrow",
};

}  // namespace tb
