/*
 * Turns a port string into a PortSpec, packs modem lines into a status byte and finds the device
 * name for a COM number. The parser folds case, splits the text at commas, reads up to four
 * settings by position and applies the remaining tokens as options in order. The first bad token
 * ends the parse with an empty result, its reason stored through fail().
 */
#include "platform/serial_port.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tb {

namespace {

// Strips spaces only, not tabs. The cast to unsigned char is needed because toupper is undefined
// for negative char values.
std::string upperTrimmed(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && s[b] == ' ') {
    ++b;
  }
  while (e > b && s[e - 1] == ' ') {
    --e;
  }
  std::string out(s.substr(b, e - b));
  for (char& c : out) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

/// Value of a decimal text of at most 9 digits; nothing otherwise.
std::optional<long> smallNumber(std::string_view s) {
  // Nine digits at most keep the value within a 32-bit long, so stol cannot throw. Signs are not
  // digits, so "-1" is refused too.
  if (!allDigits(s) || s.size() > 9) {
    return std::nullopt;
  }
  return std::stol(std::string(s));
}

// These must match the speeds in speedConstant of the termios port; one added only here would
// parse and then fail at the open.
constexpr std::array<int, 14> kSpeeds = {75,    110,   150,   300,   600,
                                         1200,  1800,  2400,  4800,  9600,
                                         19200, 38400, 57600, 115200};

// Always returns false, so a caller can report and return in one statement. `error` may be null.
bool fail(std::string* error, std::string why) {
  if (error != nullptr) {
    *error = std::move(why);
  }
  return false;
}

bool looksLikeOption(std::string_view t) {
  return !t.empty() && std::isalpha(static_cast<unsigned char>(t[0]));
}

/// Applies one option token; false when it is not an option.
bool applyOption(const std::string& t, SerialOptions& o, std::string* error) {
  // A bare "CS" means the same as "CS0": the line is not checked. On a bad number the target keeps
  // its value.
  auto timeout = [&](std::string_view rest, int& target) {
    if (rest.empty()) {
      target = 0;
      return true;
    }
    auto n = smallNumber(rest);
    if (!n || *n > 65535) {
      return fail(error, "bad time-out in option " + t);
    }
    target = static_cast<int>(*n);
    return true;
  };
  std::string_view v(t);
  // Order matters: "RS,CS400" ends with a CTS time-out of 400, "CS400,RS" with 0.
  if (v == "RS") {
    o.raiseRts = false;
    o.ctsTimeoutMs = 0;
    return true;
  }
  if (v.starts_with("CS")) {
    return timeout(v.substr(2), o.ctsTimeoutMs);
  }
  if (v.starts_with("DS")) {
    return timeout(v.substr(2), o.dsrTimeoutMs);
  }
  if (v.starts_with("CD")) {
    return timeout(v.substr(2), o.cdTimeoutMs);
  }
  if (v == "LF") {
    o.lineFeed = true;
    return true;
  }
  if (v == "PE") {
    o.parityCheck = true;
    return true;
  }
  // Buffer sizes and text/binary switches of the old port driver: accepted
  // so that old port strings still open, but they change nothing here.
  if (v == "ASC" || v == "BIN") {
    return true;
  }
  for (std::string_view prefix : {"OP", "RB", "TB"}) {
    if (v.starts_with(prefix) &&
        (v.size() == 2 || smallNumber(v.substr(2)).has_value())) {
      return true;
    }
  }
  return fail(error, "unknown port option " + t);
}

}  // namespace

int SerialOptions::writeTimeoutMs() const {
  return std::max({ctsTimeoutMs, dsrTimeoutMs, cdTimeoutMs});
}

std::optional<PortSpec> parsePortSpec(std::string_view text,
                                      std::string* error) {
  std::string s = upperTrimmed(text);
  // The length test comes first, so that s[3] and s[4] exist.
  if (s.size() < 5 || !s.starts_with("COM") || s[4] != ':' ||
      (s[3] != '1' && s[3] != '2')) {
    fail(error, "port string must begin with COM1: or COM2:");
    return std::nullopt;
  }
  PortSpec portSpec;
  portSpec.comNumber = s[3] - '0';
  std::vector<std::string> tokens;
  std::string_view rest = std::string_view(s).substr(5);
  while (true) {
    size_t comma = rest.find(',');
    // Without a comma, substr takes the whole rest. Empty tokens are kept because they hold a
    // position: "1200,,8" leaves the parity at its default.
    tokens.push_back(upperTrimmed(rest.substr(0, comma)));
    if (comma == std::string_view::npos) {
      break;
    }
    rest = rest.substr(comma + 1);
  }
  if (tokens.size() == 1 && tokens[0].empty()) {
    tokens.clear();
  }
  bool stopGiven = false;
  size_t i = 0;
  // The four positional settings; an option may start early after the
  // parity.
  for (; i < tokens.size() && i < 4; ++i) {
    const std::string& t = tokens[i];
    // Not tried for speed or parity, since a parity such as "N" is a letter as well. In
    // "2400,O,8,DS0" the loop stops at i = 3 and the option loop goes on from there.
    if (i >= 2 && looksLikeOption(t)) {
      break;
    }
    if (t.empty()) {
      continue;
    }
    if (i == 0) {
      auto n = smallNumber(t);
      if (!n ||
          std::find(kSpeeds.begin(), kSpeeds.end(), *n) == kSpeeds.end()) {
        fail(error, "unsupported speed " + t);
        return std::nullopt;
      }
      portSpec.settings.baud = static_cast<int>(*n);
    } else if (i == 1) {
      if (t.size() != 1 ||
          std::string_view("NEOMS").find(t[0]) == std::string_view::npos) {
        fail(error, "parity must be N, E, O, M or S");
        return std::nullopt;
      }
      portSpec.settings.parity = t[0];
    } else if (i == 2) {
      auto n = smallNumber(t);
      if (!n || *n < 5 || *n > 8) {
        fail(error, "data bits must be 5 to 8");
        return std::nullopt;
      }
      portSpec.settings.dataBits = static_cast<int>(*n);
    } else {
      if (t == "1") {
        portSpec.settings.stopBits = 1;
      } else if (t == "2" || t == "1.5") {
        // SerialSettings knows only 1 or 2 stop bits, so 1.5 is taken as 2.
        portSpec.settings.stopBits = 2;
      } else {
        fail(error, "stop bits must be 1 or 2");
        return std::nullopt;
      }
      stopGiven = true;
    }
  }
  // Decided after the loop because it depends on the speed: "75,E,5" gets 2 stop bits, "2400,O,8"
  // gets 1.
  if (!stopGiven) {
    portSpec.settings.stopBits = portSpec.settings.baud <= 110 ? 2 : 1;
  }
  for (; i < tokens.size(); ++i) {
    if (tokens[i].empty()) {
      continue;
    }
    if (!applyOption(tokens[i], portSpec.options, error)) {
      return std::nullopt;
    }
  }
  return portSpec;
}

// CTS and DSR on give 30h. `present` has no bit here.
uint8_t ModemLines::statusRegister() const {
  uint8_t r = 0;
  r |= cts ? 0x10 : 0;
  r |= dsr ? 0x20 : 0;
  r |= ri ? 0x40 : 0;
  r |= dcd ? 0x80 : 0;
  r |= ringTrailingEdge ? 0x04 : 0;
  return r;
}

const std::string& ComPortMap::device(int comNumber) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  if (comNumber == 1) {
    return com1;
  }
  if (comNumber == 2) {
    return com2;
  }
  return kNone;
}

bool takeComPortOption(std::string_view argument, ComPortMap& map) {
  for (int n : {1, 2}) {
    // The "=" is part of the prefix, so "--com1" alone is left for the caller. A repeated option
    // replaces the earlier device.
    std::string prefix = "--com" + std::to_string(n) + "=";
    if (argument.starts_with(prefix)) {
      std::string device(argument.substr(prefix.size()));
      (n == 1 ? map.com1 : map.com2) = device;
      return true;
    }
  }
  return false;
}

ComPortMap comPortMapFromEnvironment(const char* com1Env, const char* com2Env) {
  ComPortMap map;
  // Unset and empty both keep the default device.
  if (com1Env != nullptr && *com1Env != '\0') {
    map.com1 = com1Env;
  }
  if (com2Env != nullptr && *com2Env != '\0') {
    map.com2 = com2Env;
  }
  return map;
}

std::string_view comPortHelpText() {
  return "  --com1=DEVICE   serial device used as COM1 (default /dev/ttyS0;\n"
         "                  also TUNEBOX_COM1), e.g. /dev/ttyUSB0 or the\n"
         "                  pseudo-terminal printed by tunebox-rigsim\n"
         "  --com2=DEVICE   serial device used as COM2 (default /dev/ttyS1;\n"
         "                  also TUNEBOX_COM2)\n";
}

}  // namespace tb
