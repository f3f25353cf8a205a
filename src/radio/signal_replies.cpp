/*
 * Converts strengths 1 to 16 to the letters A to P and back, with fixed results for values outside
 * that range.
 */
#include "radio/signal_replies.h"

#include <algorithm>
#include <cmath>

namespace tb {

std::string letterForLevel(int level) {
  if (level < 1) {
    return "%";
  }
  return std::string(1, static_cast<char>('A' + std::min(level, 16) - 1));
}

int levelOfLetter(std::string_view letter) {
  if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'P') {
    return 0;
  }
  return letter[0] - 'A' + 1;
}

std::string thresholdLetter(int sigThreshold) {
  if (sigThreshold < 1 || sigThreshold > 16) {
    return "";
  }
  return letterForLevel(sigThreshold);
}

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace tb
