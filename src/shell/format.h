#pragma once

#include <string>
#include <string_view>

namespace tb {

/// Number as text the way the program has always shown numbers: a blank for
/// a non-negative value or a minus sign, then the digits with no leading
/// zero before the point and no trailing zeros (4 -> " 4", 0.075 -> " .075",
/// -3 -> "-3"). Up to 15 significant digits, so no stored value is cut.
std::string numberText(double value);

/// numberText followed by one blank: the form numbers take in data files
/// and in a few screen texts (" 4 ", " .075 ", "-3 ").
std::string numberFormat(double value);

/// The leading numeric part of a text, read as a number: blanks are skipped,
/// then an optional sign, digits, a point and digits, and an exponent;
/// anything else ends the number. No number at all reads as 0 ("12abc" ->
/// 12, "abc" -> 0, " -.5" -> -0.5).
double basicVal(std::string_view text);

/// The one way a typed or stored number becomes what its use allows: it is
/// brought into [lo, hi] before anything converts it, so a value no integer
/// holds (9E99) never reaches a conversion. NaN gives lo.
double clampNumber(double value, double lo, double hi);

/// clampNumber, then the nearest whole number (halves away from zero).
int clampToInt(double value, int lo, int hi);

/// Fixed-width frequency text: four integer digits, the point and five
/// decimals (146.52 -> "0146.52000"); narrow gives three integer digits, for
/// increments (.0125 -> "000.01250"). Blanks become zeros.
std::string formatFrequency(std::string_view text, bool narrow = false);

/// Upper-cases ASCII letters.
std::string upperCase(std::string_view text);

/// Removes trailing blanks.
std::string trimRight(std::string_view text);

/// Pads with blanks or cuts to exactly n characters.
std::string padTo(std::string_view text, size_t n);

}  // namespace tb
