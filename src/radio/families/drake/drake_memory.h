#pragma once

#include <optional>
#include <string_view>

#include "files/frequency_file.h"

namespace tb {

/// The record an R-8 "RA" answer gives: the frequency before "MHZ" and the
/// mode, AGC and bandwidth from its status characters. Nothing when "MHZ"
/// is missing or has fewer than 20 characters before it.
std::optional<FrequencyRecord> parseDrakeMemoryReply(std::string_view reply);

}  // namespace tb
