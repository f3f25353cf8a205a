#pragma once

#include <string>

#include "shell/shell.h"

namespace tb {

/// Zone labels by zone index (9..24 are "STD").
std::string zoneLabelFor(int zoneIndex);
/// Hours from local time to UTC by zone index (0 for a manual offset).
int zoneOffsetFor(int zoneIndex);

/// The 15-character clock text for a local time of day, e.g.
/// "01:45:10 PM EST" or "18:45:10    UTC".
std::string clockText(const ClockState& clock, int hour, int minute,
                      int second);

/// Draws the clock once at row clockRow + 1, column 71 - clockColumnOffset:
/// in the current colours when called from the key wait, otherwise in the
/// clock colours. Nothing while a scan display has it suppressed, nor while
/// a window opened after the clock was placed covers it.
void showClock(Shell& sh, bool fromKeyWait);
/// The screen that places the clock draws it over the windows open now
/// (its own); windows opened later hide it where they cover it.
void placeClockOnTop(Shell& sh);

/// Date "MM-DD-YYYY" and time "HH:MM:SS" of the program's time.
std::string dateText(Shell& sh);
std::string timeText(Shell& sh);

}  // namespace tb
