/*
 * Translates between the program's own terms (MHz texts, mode codes, a 0..16 signal scale) and the
 * text lines of the rigctld protocol. Outgoing, a tuning text becomes whole Hz and then an F line,
 * and a mode code becomes a name and then an M line. Incoming, RigctldLines cuts the byte stream
 * into lines, which rprtCode, rigctldNumber and modeCodeOfRigctldName then try to read, each
 * giving nothing for text it does not accept. RigctldLines is the one part that keeps state
 * between calls, and it must be cleared before the next command.
 */
#include "radio/families/rigctld/rigctld_protocol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace tb {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct NamedMode {
  std::string_view name;
  int code;
};

// Names the program sends, by mode code 16..33.
constexpr std::array<std::string_view, 18> kNames = {
    "LSB",   // 16 LSB
    "USB",   // 17 USB
    "USB",   // 18 SSB
    "FM",    // 19 FM-Narrow
    "AM",    // 20 AM-Narrow
    "AM",    // 21 AM-Wide
    "FM",    // 22 FM-Narrow
    "WFM",   // 23 FM-Wide
    "RTTY",  // 24 FSK
    "CW",    // 25 CW
    "FM",    // 26 FM
    "AM",    // 27 AM
    "RTTY",  // 28 RTTY
    "USB",   // 29 FAX
    "USB",   // 30 EC-USB
    "LSB",   // 31 EC-LSB
    "CW",    // 32 CW-WIDE
    "CW",    // 33 CW-NARROW
};

// Names servers report, to the code shown.
constexpr std::array<NamedMode, 16> kReported = {{
    {"LSB", 16},
    {"USB", 17},
    {"CW", 25},
    {"CWR", 25},
    {"AM", 27},
    {"SAM", 27},
    {"AMS", 27},
    {"FM", 26},
    {"WFM", 23},
    {"WFM_ST", 23},
    {"RTTY", 28},
    {"RTTYR", 28},
    {"PKTUSB", 17},
    {"PKTLSB", 16},
    {"PKTFM", 26},
    {"FMN", 22},
}};

}  // namespace

std::optional<uint64_t> hzOfFrequencyText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view decimals =
      point == std::string_view::npos ? "" : text.substr(point + 1);
  // A lone "." is refused, but "145." and ".5" pass; at most 5 + 6 digits keep the result far
  // inside 64 bits.
  if ((whole.empty() && decimals.empty()) || whole.size() > 5 ||
      decimals.size() > 6 ||
      !std::all_of(whole.begin(), whole.end(), isDigit) ||
      !std::all_of(decimals.begin(), decimals.end(), isDigit)) {
    return std::nullopt;
  }
  uint64_t hz = 0;
  for (char c : whole) {
    hz = hz * 10 + static_cast<uint64_t>(c - '0');
  }
  // Missing decimals count as zeros: "146.52" runs on as 5, 2, 0, 0, 0, 0 and gives 146520000.
  // Digits are counted rather than parsed as a double, so no rounding can shift the frequency.
  for (size_t i = 0; i < 6; ++i) {
    hz = hz * 10 +
         (i < decimals.size() ? static_cast<uint64_t>(decimals[i] - '0') : 0);
  }
  return hz;
}

std::string frequencyTextOfHz(uint64_t hz) {
  // 7050009 Hz becomes 705000 tens, padded to 000705000 and split as "0007.05000".
  uint64_t tens = (hz / 10) % 1000000000ULL;  // up to 9999.99999 MHz
  std::string digits = std::to_string(tens);
  if (digits.size() < 9) {
    digits.insert(0, 9 - digits.size(), '0');
  }
  return digits.substr(0, 4) + "." + digits.substr(4);
}

std::string rigctldTuneLine(uint64_t hz) {
  return "F " + std::to_string(hz) + "\n";
}

std::string_view rigctldModeName(int modeCode) {
  // The range check also keeps the index below inside kNames.
  if (modeCode < 16 || modeCode > 33) {
    return "FM";
  }
  return kNames[static_cast<size_t>(modeCode - 16)];
}

std::string rigctldModeLine(int modeCode) {
  return "M " + std::string(rigctldModeName(modeCode)) + " 0\n";
}

std::optional<int> modeCodeOfRigctldName(std::string_view name) {
  // The comparison is exact, so "fm" is not found.
  for (const NamedMode& m : kReported) {
    if (m.name == name) {
      return m.code;
    }
  }
  return std::nullopt;
}

void RigctldLines::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      // The CR is looked for only once the LF is here, so a CR and LF that arrive in separate
      // reads still end one line cleanly.
      if (!partial_.empty() && partial_.back() == '\r') {
        partial_.pop_back();
      }
      lines_.push_back(std::move(partial_));
      // A moved-from string has no guaranteed content; clearing it makes the next line start
      // empty.
      partial_.clear();
      continue;
    }
    // Further bytes are dropped, so a stream without line ends cannot grow the buffer; the flag
    // stays set until clear().
    if (partial_.size() >= kLongestRigctldLine) {
      overlong_ = true;
      continue;
    }
    partial_.push_back(c);
  }
}

void RigctldLines::clear() {
  partial_.clear();
  lines_.clear();
  overlong_ = false;
}

std::optional<int> rprtCode(std::string_view line) {
  if (line.substr(0, 5) != "RPRT ") {
    return std::nullopt;
  }
  std::string_view n = line.substr(5);
  while (!n.empty() && n.back() == ' ') {
    n.remove_suffix(1);
  }
  bool negative = !n.empty() && n.front() == '-';
  std::string_view digits = negative ? n.substr(1) : n;
  // Six digits at most, so std::stoi cannot overflow.
  if (digits.empty() || digits.size() > 6 ||
      !std::all_of(digits.begin(), digits.end(), isDigit)) {
    return std::nullopt;
  }
  int v = std::stoi(std::string(digits));
  return negative ? -v : v;
}

std::string_view rprtMeaning(int code) {
  switch (code) {
    case -1:
      return "invalid parameter";
    case -4:
      return "not implemented";
    case -5:
      return "radio timed out";
    case -6:
      return "radio I/O error";
    case -8:
      return "protocol error";
    case -9:
      return "rejected by radio";
    case -11:
      return "not available";
    case -16:
      return "invalid VFO";
    case -17:
      return "out of range";
    default:
      return "";
  }
}

std::optional<double> rigctldNumber(std::string_view line) {
  while (!line.empty() && line.back() == ' ') {
    line.remove_suffix(1);
  }
  if (line.empty() || line.size() > 32) {
    return std::nullopt;
  }
  size_t at = line.front() == '-' || line.front() == '+' ? 1 : 0;
  bool digit = false;
  bool point = false;
  for (size_t i = at; i < line.size(); ++i) {
    if (isDigit(line[i])) {
      digit = true;
    } else if (line[i] == '.' && !point) {
      point = true;
    } else {
      // Also turns away "nan", "inf" and exponents, which strtod would accept.
      return std::nullopt;
    }
  }
  if (!digit) {
    return std::nullopt;
  }
  // strtod needs a terminated string, which a string_view does not promise, hence the copy.
  return std::strtod(std::string(line).c_str(), nullptr);
}

int levelOfStrengthDb(double db) {
  if (!std::isfinite(db)) {
    return 0;
  }
  // Held to the scale's span first: a server's number may be any size, and
  // only a value an int holds may be converted.
  db = std::clamp(db, -60.0, 80.0);
  // Rounded to the nearest S unit: -24 gives 30 / 6 = 5, and 0 gives 9.
  if (db <= 0) {
    return std::clamp(static_cast<int>(std::lround((db + 54) / 6)), 0, 9);
  }
  // Rounded up, so even 0.5 dB over S9 already shows 10; 60 gives 9 + 6 = 15.
  return std::clamp(9 + static_cast<int>(std::ceil(db / 10)), 10, 16);
}

int levelOfDbfs(double dbfs) {
  if (!std::isfinite(dbfs)) {
    return 0;
  }
  dbfs = std::clamp(dbfs, -130.0, 10.0);
  // Rounded down: -95 gives 25 / 6 = 4.17 and so 4; from -24 dBFS up the result is 16.
  return std::clamp(static_cast<int>(std::floor((dbfs + 120) / 6)), 0, 16);
}

}  // namespace tb
