#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace tb {

/// Memo file contents: a line count, then that many lines, each ended by
/// CR LF. Reading stops quietly at the end of the data; at most `capacity`
/// lines are kept.
std::vector<std::string> parseMemo(std::string_view bytes, size_t capacity);
std::string serializeMemo(const std::vector<std::string>& lines);

/// The memo pad: a 40-line notebook kept in `stem`.mmo ("MEMOPAD.mmo"
/// without a stem), edited line by line; Esc (or F5) saves and leaves.
void memoPad(Shell& sh, const std::string& fileStem);

}  // namespace tb
