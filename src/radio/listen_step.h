#pragma once

// What a family's listen step uses from the shared core: the reply wait
// that a key gives up, the pauses, the PC-side detection and the drawing
// hooks. The step itself is the family table's `listen` entry.

#include <cstddef>
#include <optional>
#include <string>

#include "radio/detection.h"
#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Waits for at least `minCount` bytes (or the reply time-out) and returns
/// what came; a key that ended the wait gives up the step.
std::string listenReply(Shell& sh, RadioState& radio, size_t minCount);
/// True once a key gave up the step.
bool listenAbandoned(const RadioState& radio);
/// Pauses; false (and the step given up) when a key is waiting.
bool listenWait(Shell& sh, RadioState& radio, double seconds);
/// The joystick, then the serial lines. True when the joystick's activity
/// completed the reading (the lines are not read then).
bool pcSideDetection(Shell& sh, RadioState& radio, Polarity polarity);
/// Draws the signal bar at a level 0..16 where a screen shows one.
void showSignalBar(RadioState& radio, int level);
/// Redraws the threshold scale where a screen shows one.
void refreshThresholdScale(RadioState& radio);
/// A strength the radio's meter reported (nothing: no usable answer): it
/// counts from the threshold up, level 0 being no signal at all, and is
/// drawn on the signal bar.
void takeMeterLevel(RadioState& radio, std::optional<int> level);

}  // namespace tb
