#pragma once

#include <cstdint>
#include <optional>

namespace tb::cp437 {

/// The Unicode character a PC screen shows for a byte of code page 437,
/// including the pictures of the control range (1..31 and 127) that the
/// text screen draws instead of acting on them. Byte 0 shows as a space.
char32_t toUnicode(uint8_t byte);

/// The code page 437 byte for a character typed on a Unicode keyboard, or
/// nothing when the PC character set has no such character. Only printable
/// bytes come back (32..126 and 128..255): the pictures of the control range
/// would otherwise arrive as control keys (a typed smiley as Ctrl-A).
std::optional<uint8_t> fromUnicode(char32_t cp);

/// A plain ASCII stand-in for a byte, for terminals that cannot show
/// Unicode: lines and corners become "-", "|" and "+", shades "#", other
/// characters outside ASCII "?".
char toAscii(uint8_t byte);

}  // namespace tb::cp437
