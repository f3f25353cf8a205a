#pragma once

#include <optional>
#include <string_view>

#include "files/frequency_file.h"

namespace tb {

/// The record an FRG-100 (kind 32) or FT-840 (kind 34) memory status
/// answer gives: frequency and mode. Nothing when fewer than ten bytes
/// arrived.
std::optional<FrequencyRecord> parseYaesuMemoryReply(int kind,
                                                     std::string_view reply);

}  // namespace tb
