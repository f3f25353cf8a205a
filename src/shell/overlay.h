#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace tb {

/// Parses the text of TUNEBOX.ovl (lines ended by CR LF, LF or CR). A short
/// file keeps what it had; the font is usable when all glyph lines were read.
Overlay parseOverlay(std::string_view text);

/// Reads TUNEBOX.ovl from the working folder, else from the installed data
/// folder. False (overlay not loaded) when neither can be read.
bool loadOverlay(Shell& sh);

/// Seven 8-character rows of the large letter for a character (upper-cased);
/// blank rows for characters outside 13..90.
std::array<std::string, 7> glyphRows(const Overlay& ov, char ch);

/// Large letters on the screen: each letter 7 rows high from `top`, drawn at
/// column start + 1 and advancing 9 columns; compact letters are 4 columns
/// wide. With countUp, the digits 0..7 are drawn in each letter's place first
/// (the start-up banner); a key pressed meanwhile stops the count-up.
void renderLargeText(Shell& sh, std::string_view text, int top, int start,
                     bool compact, bool countUp, uint8_t attr);

/// Large letters into seven line buffers (the scan screen's display): each
/// line is 79 - 17 x compact - 2 x wide characters; letters start at column
/// 2 x compact + 1 and advance 8 (6 compact) columns.
std::array<std::string, 7> renderLargeLines(const Overlay& ov,
                                            std::string_view text, bool compact,
                                            bool wide);

/// The help viewer: a page of 36 lines, 18 at a time, Page Down / Page Up
/// switch halves, any other key ends it (lastKey becomes "").
void showHelp(Shell& sh, int page);

}  // namespace tb
