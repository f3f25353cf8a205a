/*
 * Turns frequencies into the fixed texts, digit strings and numbers that radio commands are built
 * from, frames CI-V commands, and converts bytes to and from hex text. A frequency goes through
 * makeFrequencyText, then digitsForKind, and SplitDigits cuts the result with the set from
 * digitGroupsFor into numbers small enough for bcd. Each step cuts by character position, so the
 * steps must run in that order. No function keeps state between calls.
 */
#include "radio/framing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "radio/catalogue.h"
#include "shell/format.h"

namespace tb {

uint8_t bcd(int n) {
  if (n < 0) {
    n = -n;
  }
  n %= 100;
  // The remainder keeps the result at 99h or below: 145 leaves 45, and 16 * 4 + 5 is 45h.
  return static_cast<uint8_t>(16 * (n / 10) + n % 10);
}

int bcdInverse(uint8_t b) {
  int high = b >> 4;
  int low = b & 0x0F;
  if (high > 9 || low > 9) {
    return 0;
  }
  return 10 * high + low;
}

std::string frequencyValueText(double mhz) {
  // Zero has no finite logarithm, so it must leave before the conversion to int below, as must
  // infinities and NaN.
  if (!std::isfinite(mhz) || mhz == 0) {
    return " 0";
  }
  double magnitude = std::fabs(mhz);
  // 145.5 has its first digit at 10^2, so 14 - 2 = 12 decimals make 15 significant digits;
  // 0.0000001 gets 14 + 7 = 21.
  int decimals = 14 - static_cast<int>(std::floor(std::log10(magnitude)));
  decimals = std::clamp(decimals, 0, 24);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, magnitude);
  std::string digits(buf);
  // Without a point the zeros at the end belong to the integer part and must stay.
  if (digits.find('.') != std::string::npos) {
    while (digits.back() == '0') {
      digits.pop_back();
    }
    if (digits.back() == '.') {
      digits.pop_back();
    }
  }
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
    digits.erase(0, 1);
  }
  // A magnitude too small for 24 decimals prints as zeros only and ends up here, losing its sign
  // as well.
  if (digits == "0" || digits.empty()) {
    return " 0";
  }
  return (mhz < 0 ? "-" : " ") + digits;
}

std::string makeFrequencyText(std::string_view frequency) {
  return formatFrequency(frequency) + "0";
}

std::string digits10(std::string_view frequencyText) {
  std::string t(frequencyText);
  // Short text is filled with zeros and long text cut, so both substr calls stay in range; index
  // 4, the point, is skipped.
  t.resize(11, '0');
  return t.substr(0, 4) + t.substr(5, 6);
}

std::string digits9(std::string_view frequencyText) {
  return digits10(frequencyText).substr(1);
}

std::string digitsForKind(int kind, std::string_view frequencyText) {
  return usesTenDigits(kind) ? digits10(frequencyText) : digits9(frequencyText);
}

DigitGroups digitGroupsFor(int kind) {
  switch (familyOf(kind)) {
    case ProtocolFamily::kYaesu:
      return DigitGroups::kYaesu;
    case ProtocolFamily::kOptoScan:
      return DigitGroups::kWide;
    case ProtocolFamily::kAor2500:
      return DigitGroups::kAor2500;
    default:
      return usesTenDigits(kind) ? DigitGroups::kIcomTen : DigitGroups::kIcom;
  }
}

namespace {

struct Group {
  size_t start;  // 0-based
  size_t length;
};

int groupValue(std::string_view digits, Group g) {
  int value = 0;
  // Characters past the end or other than digits add nothing, so "5" in a group of two reads 5,
  // not 50.
  for (size_t i = g.start; i < g.start + g.length && i < digits.size(); ++i) {
    char c = digits[i];
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    }
  }
  return value;
}

}  // namespace

std::vector<int> SplitDigits(std::string_view digits, DigitGroups set) {
  std::vector<Group> groups;
  switch (set) {
    case DigitGroups::kYaesu:
      groups = {{0, 2}, {2, 2}, {4, 2}, {6, 2}};
      break;
    case DigitGroups::kWide:
      groups = {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}};
      break;
    case DigitGroups::kAor2500:
      groups = {{1, 2}, {3, 2}, {5, 2}, {7, 2}};
      break;
    case DigitGroups::kIcom:
      groups = {{0, 1}, {1, 2}, {3, 2}, {5, 2}, {7, 2}};
      break;
    case DigitGroups::kIcomTen:
      groups = {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}};
      break;
  }
  std::vector<int> values;
  values.reserve(groups.size());
  for (Group g : groups) {
    values.push_back(groupValue(digits, g));
  }
  return values;
}

std::string BuildCivFrame(int destination, int command, std::string_view data) {
  std::string frame = "\xFE\xFE";
  frame.push_back(static_cast<char>(destination & 0xFF));
  frame.push_back(static_cast<char>(kCivControllerAddress));
  frame.push_back(static_cast<char>(command & 0xFF));
  frame.append(data);
  frame.push_back('\xFD');
  return frame;
}

size_t findPattern(std::string_view text, std::string_view pattern) {
  // A plain find would report an empty pattern at position 0.
  if (pattern.empty()) {
    return std::string_view::npos;
  }
  return text.find(pattern);
}

std::string_view lastChars(std::string_view text, size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string hexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep c >> 4 within 0..15 for values from 80h up.
  for (unsigned char c : bytes) {
    if (!out.empty()) {
      out.push_back(' ');
    }
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

std::optional<std::string> parseHexBytes(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // A token is exactly two hex digits followed by a blank or the end; the length test comes
    // first to guard the indexing. Blank or empty text gives an empty string, not nullopt.
    if (i + 1 >= text.size() ||
        !std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        (i + 2 < text.size() && text[i + 2] != ' ')) {
      return std::nullopt;
    }
    out.push_back(static_cast<char>(
        std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

}  // namespace tb
