#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/frequency_file.h"

namespace tb {

/// The NRD-535's one-line channel write ("K012023142500001") without the
/// line ends.
std::string nrd535MemoryLine(int channel, const FrequencyRecord& record);

/// Mode code of an NRD mode digit ('3' LSB ... '8'); 20 for others.
int nrdModeForDigit(char digit);

/// What an NRD channel answer held; nothing when the answer is not for
/// `channel` (the channel is asked again).
struct NrdMemoryAnswer {
  bool empty = false;
  FrequencyRecord record;
};
/// The NRD-525's answer: "F" with eight frequency digits, "D", "G" and "B"
/// each with one digit.
std::optional<NrdMemoryAnswer> parseNrd525MemoryReply(std::string_view reply);
/// The NRD-535's answer: "V" in the first 16 characters is an empty
/// channel; otherwise "L", the channel and the stored fields.
std::optional<NrdMemoryAnswer> parseNrd535MemoryReply(std::string_view reply,
                                                      int channel);

}  // namespace tb
