#pragma once

#include <string_view>

#include "shell/shell.h"

namespace tb {

/// The two-tone beep; on a terminal one bell.
void twoToneBeep(Shell& sh);

/// Message box on rows 8..10 with a shadow: beeps, shows the text and reads
/// one key into lastKey (upper-cased), or, when messageTimeout is set, waits
/// that long or until a key is waiting (lastKey unchanged) and resets it.
void showMessage(Shell& sh, std::string_view text);

/// Row-25 key legend from statusMessage, which it clears: key names in angle
/// brackets are shown in the key colour, the rest in the label colour.
void showKeyLegend(Shell& sh);

/// Blanks row 25.
void clearStatusRow(Shell& sh);

/// Busy indicator: a small window with a turning bar.
void showBusySpinner(Shell& sh);
/// Turns the bar when more than 0.08 s have passed since the last step.
void stepBusySpinner(Shell& sh);

}  // namespace tb
