#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace tb {

namespace fs = std::filesystem;

/// Turns a DOS-style file name into a path below `base`: backslashes are
/// folder separators, a drive letter ("C:") names the root folder, and every
/// part is matched without regard to case against what exists, so
/// "tunebox.frp" and "TUNEBOX.FRP" name the same file. Path parts that do not
/// exist keep the spelling given.
fs::path resolveDosPath(const fs::path& base, std::string_view dosName);

/// Case-insensitive comparison of two names (ASCII letters only, as DOS).
bool sameDosName(std::string_view a, std::string_view b);

/// DOS wildcard match ("*.FRQ", "A?C.*"), without regard to case. A name
/// without a point matches a pattern ending in ".*".
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace tb
