#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

/// Address the PC uses on the CI-V bus.
constexpr uint8_t kCivControllerAddress = 0xE0;
/// Address of the OptoScan interface.
constexpr uint8_t kOptoScanAddress = 0x80;

/// Two decimal digits packed in one byte (45 -> 45h). Values outside 0..99
/// keep only their last two digits.
uint8_t bcd(int n);
/// The inverse of bcd for bytes up to 99h whose nibbles are both decimal;
/// any other byte reads as 0.
int bcdInverse(uint8_t b);

/// Decimal text of a value in MHz in the number layout of the data files
/// (a blank or a minus sign, no zero before the point, trailing zeros
/// dropped: " 145.5", " .0000001") with 15 significant digits, and never in
/// exponent form: every frequency text is cut from it by character
/// position, and an exponent would be read as digits.
std::string frequencyValueText(double mhz);

/// The 11-character frequency text commands are cut from: four integer
/// digits, the point and six decimals ("0145.500000"). Further decimals are
/// cut, never rounded.
std::string makeFrequencyText(std::string_view frequency);
/// The ten digits of a frequency text ("0145500000").
std::string digits10(std::string_view frequencyText);
/// Integer digits 2..4 and the six decimals ("145500000").
std::string digits9(std::string_view frequencyText);
/// The digit string a kind's frequency commands use.
std::string digitsForKind(int kind, std::string_view frequencyText);

/// How a digit string is cut into groups for a family's frequency bytes.
enum class DigitGroups {
  kYaesu,    ///< 1-2, 3-4, 5-6, 7-8 of the nine digits
  kWide,     ///< 1-2 .. 9-10 of the ten digits (OptoScan)
  kAor2500,  ///< 2-3, 4-5, 6-7, 8-9 of the ten digits
  kIcom,     ///< first group 1 character, then four of 2 (nine digits)
  kIcomTen,  ///< five groups of 2 (ten digits; kinds 23, 24, 25)
};
/// The group set a kind uses; kIcom for kinds without one of their own.
DigitGroups digitGroupsFor(int kind);

/// Cuts a digit string into groups and gives each group's numeric value;
/// a group that runs past the end of the string is shorter (an empty group
/// reads 0).
std::vector<int> SplitDigits(std::string_view digits, DigitGroups set);

/// FE FE, destination, E0, command, data, FD.
std::string BuildCivFrame(int destination, int command,
                          std::string_view data = {});

/// First position of `pattern` in `text`, or npos.
size_t findPattern(std::string_view text, std::string_view pattern);
/// The last `n` characters (all when shorter).
std::string_view lastChars(std::string_view text, size_t n);

/// Hexadecimal dump, bytes separated by blanks ("FE FE 34 E0 FD").
std::string hexBytes(std::string_view bytes);
/// Bytes from a blank-separated hex dump; nothing when a token is not hex.
std::optional<std::string> parseHexBytes(std::string_view text);

}  // namespace tb
