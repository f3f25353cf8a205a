#pragma once

#include <string_view>
#include <vector>

#include "files/frequency_file.h"

namespace tb {

/// One channel of an AR-2500 bank dump: its frequency text and mode code.
struct Aor2500Channel {
  std::string frequency;
  int mode = 0;
};

/// The channels of a bank dump ("UL" answer): the first byte is not used,
/// then four bytes per channel (three packed-decimal frequency bytes and
/// the mode byte). A mode byte of 0Dh repeats the channel before's mode.
std::vector<Aor2500Channel> parseAor2500Bank(std::string_view reply);

}  // namespace tb
