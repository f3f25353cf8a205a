#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tb::rigsim {

/// One stored memory channel, in the terms the family's commands carry:
/// the mode is the family's own value (an Icom mode byte, a Kenwood mode
/// digit, an AR-3000 mode letter, ...).
struct MemoryChannel {
  uint64_t hz = 0;
  int mode = 0;
  int attenuator = 0;
  int agc = 0;
  int bandwidth = 0;
  /// Tuning step in Hz (the AR-3000 keeps one per channel).
  uint64_t stepHz = 0;
  /// Locked out of the radio's own scan (the Kenwood keeps it).
  int lockout = 0;
  bool operator==(const MemoryChannel&) const = default;
};

/// The channels a radio holds, by channel key: the channel number; a
/// Kenwood split half B is the number + kHalfB; an AR-2500 channel is
/// bank x 100 + position.
using MemoryStore = std::map<int, MemoryChannel>;
constexpr int kHalfB = 10000;

/// Reads a memory file: one channel a line, "CHANNEL MHZ MODE [ATTENUATOR
/// AGC BANDWIDTH STEP-HZ LOCKOUT]", blank lines and lines starting with
/// "#" skipped. CHANNEL is a number, a number followed by B (Kenwood
/// half B) or BANK:POSITION (AR-2500); MODE is a number or one letter.
/// Nothing, with the line and reason in `error`, for a line that does not
/// parse, a line over 200 characters, more than 4000 lines, or a path that
/// is not a regular file that can be read.
std::optional<MemoryStore> loadMemoryFile(const std::string& path,
                                          std::string& error);
/// One line of it; nothing when the line is not a channel.
std::optional<std::pair<int, MemoryChannel>> parseMemoryLine(
    std::string_view line, std::string& error);

}  // namespace tb::rigsim
