#pragma once

#include <string>

namespace tb {

/// What the function keypad keeps between key presses. Every alternating
/// switch starts off, so the first press sends the first of its two
/// commands.
struct KeypadState {
  bool vfoB = false;      ///< Kenwood "FN1;" / "FN0;"
  bool split = false;     ///< "SP1;" / "SP0;"
  bool transmit = false;  ///< "TX;" / "RX;"
  bool xit = false;       ///< "XT1;" / "XT0;"
  bool rit = false;       ///< "RT1;" / "RT0;"
  bool antenna = false;   ///< "AN2;" / "AN1;"
  bool lcd = false;       ///< AR-2500 "LI1" / "LI0"
  bool scanning = false;  ///< AR-2500 "SC" / "MA"
  /// The last Kenwood command text, sent again by the voice key and by
  /// Shift+3.
  std::string lastCommand;
  /// The AR-2500 bank chosen with "Select Bank" (0: none chosen yet).
  int aorBank = 0;
};

}  // namespace tb
