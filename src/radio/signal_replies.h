#pragma once

// Strength levels and their letters, shared by every family's listen step.
// The families' own reply parsers (in their folders) look for their pattern
// anywhere in what arrived, skipping echoes and stale bytes before it, and
// report nothing when it is not there.

#include <string>
#include <string_view>

namespace tb {

/// The letter of a strength 1..16 ("A".."P"); levels above 16 give "P",
/// levels below 1 give "%" (nothing heard).
std::string letterForLevel(int level);
/// Strength of a one-letter reading: "A" 1 .. "P" 16; 0 for anything else.
int levelOfLetter(std::string_view letter);
/// Letter of a threshold 1..15 ("F" for 6); "" at 0 (no threshold).
std::string thresholdLetter(int sigThreshold);

/// Rounds halves to the even neighbour, the way the radios' strength
/// tables were computed.
int roundEven(double v);

}  // namespace tb
