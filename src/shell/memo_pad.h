#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace tb {

/// Memo file contents: a line count, then that many lines. Lines read end
/// at CR, LF or CR LF; reading stops quietly at the end of the data; at
/// most `capacity` lines are kept. Written with CR alone, as every data
/// file of the program.
std::vector<std::string> parseMemo(std::string_view bytes, size_t capacity);
std::string serializeMemo(const std::vector<std::string>& lines);

/// The memo pad: a 40-line notebook kept in `stem`.mmo ("MEMOPAD.mmo"
/// without a stem), edited line by line; the cursor keeps its column when
/// it moves up or down. Esc (or F5) saves and leaves; lines beyond the 40
/// the pad shows are written back as they were read.
void memoPad(Shell& sh, const std::string& fileStem);

}  // namespace tb
