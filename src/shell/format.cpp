/*
 * Converts between numbers and the text used for them, and trims, pads and upper-cases strings.
 * basicVal reads what numberText and numberFormat write, and clampNumber brings a value into range
 * before clampToInt makes it an integer. formatFrequency works on the characters alone, so surplus
 * decimals are cut and not rounded. No function keeps state between calls.
 */
#include "shell/format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tb {

std::string numberText(double value) {
  if (std::isnan(value) || std::isinf(value)) {
    return " 0";
  }
  char buf[64];
  // The sign is left out here so that a leading zero is at index 0: -0.5 becomes "0.5", then ".5",
  // and gets its minus last.
  std::snprintf(buf, sizeof buf, "%.15G", std::fabs(value));
  std::string digits(buf);
  // "%G" keeps no trailing zeros but may write "0.075": drop that zero.
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
    digits.erase(0, 1);
  }
  bool negative = value < 0 && digits != "0";
  return (negative ? "-" : " ") + digits;
}

std::string numberFormat(double value) { return numberText(value) + " "; }

double clampNumber(double value, double lo, double hi) {
  // std::clamp would pass a NaN through, and converting that to int is undefined. lo must not
  // exceed hi.
  if (std::isnan(value)) {
    return lo;
  }
  return std::clamp(value, lo, hi);
}

int clampToInt(double value, int lo, int hi) {
  return static_cast<int>(std::round(
      clampNumber(value, static_cast<double>(lo), static_cast<double>(hi))));
}

double basicVal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
    ++i;
  }
  std::string num;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    num.push_back(text[i++]);
  }
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    num.push_back(text[i++]);
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    num.push_back(text[i++]);
    while (i < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[i]))) {
      num.push_back(text[i++]);
      digits = true;
    }
  }
  if (!digits) {
    return 0;
  }
  if (i < text.size() &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // strtod does not know the D exponent, so it is rewritten as e. An exponent without digits is
    // dropped: "12E" reads as 12.
    std::string exp = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      exp.push_back(text[j++]);
    }
    bool expDigits = false;
    while (j < text.size() && exp.size() < 6 &&
           std::isdigit(static_cast<unsigned char>(text[j]))) {
      exp.push_back(text[j++]);
      expDigits = true;
    }
    if (expDigits) {
      num += exp;
    }
  }
  double v = std::strtod(num.c_str(), nullptr);
  // An exponent too large for a double gives infinity, which reads as 0.
  return std::isfinite(v) ? v : 0;
}

std::string formatFrequency(std::string_view text, bool narrow) {
  std::string t(text);
  if (t.find('.') == std::string::npos) {
    t.push_back('.');
  }
  // The zeros on both sides keep the cut below inside the string. 146.52 becomes
  // "000000146.5200000000" with the point at 9, and ten characters from 5 give "0146.52000".
  std::string padded = "000000" + t + "00000000";
  size_t p = padded.find('.');
  size_t before = narrow ? 3 : 4;
  size_t len = narrow ? 9 : 10;
  std::string out = padded.substr(p - before, len);
  for (char& c : out) {
    if (c == ' ') {
      c = '0';
    }
  }
  return out;
}

std::string upperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

std::string trimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') {
    --n;
  }
  return std::string(text.substr(0, n));
}

std::string padTo(std::string_view text, size_t n) {
  std::string s(text.substr(0, std::min(n, text.size())));
  s.resize(n, ' ');
  return s;
}

}  // namespace tb
