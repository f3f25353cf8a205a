#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/frequency_file.h"

namespace tb {

/// The step field of an AR-3000 memory line from an increment text in MHz:
/// kHz with three decimals and an "S" (".0125" gives "012.500S", "0.005"
/// gives "0005.000S").
std::string ar3000StepText(std::string_view increment);

/// The line that stores a record in a channel (without the CR).
std::string ar3000MemoryLine(int channel, std::string_view stepText,
                             int attenuator, std::string_view frequency,
                             int mode);

/// What a channel query's answer held. `kind` is 3 or 6 (their layouts
/// differ); `channel` the channel asked for.
struct Ar3000MemoryAnswer {
  /// No "#" at all (the AR-3000A is asked again).
  bool noMark = false;
  /// The answer is for another channel or holds no channel (empty).
  bool empty = false;
  FrequencyRecord record;
};
Ar3000MemoryAnswer parseAr3000MemoryReply(int kind, std::string_view reply,
                                          int channel);

}  // namespace tb
