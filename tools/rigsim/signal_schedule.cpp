/*
 * Turns the text of a busy-channel schedule into Signal entries and tells whether an entry is busy
 * at a given moment. parseSignalList splits its text at commas and hands each piece to
 * parseSignal, which cuts the optional parts off the end and passes them to small parsers that
 * return nothing for bad text. One bad part rejects the whole list, and the reason goes to `error`
 * when the caller gave one. Frequencies are whole Hz, times are seconds from the start, and
 * nothing is remembered between calls.
 */
#include "signal_schedule.h"

#include <cctype>
#include <cmath>
#include <string>

namespace tb::rigsim {

namespace {

/// A CTCSS tone of up to 4 digits with one decimal, a DCS code of 3 octal
/// digits after "D", or DTMF keys after "#".
bool validTone(std::string_view t) {
  // At least one key has to follow the "#", so "#" alone is refused.
  if (t.size() >= 2 && t[0] == '#') {
    return t.substr(1).find_first_not_of("0123456789ABCD*#") ==
           std::string_view::npos;
  }
  if (t.size() == 4 && t[0] == 'D') {
    return t.substr(1).find_first_not_of("01234567") == std::string_view::npos;
  }
  size_t point = t.find('.');
  return point != std::string_view::npos && point >= 1 && point <= 3 &&
         t.size() == point + 2 &&
         t.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool fail(std::string* error, std::string why) {
  if (error != nullptr) {
    *error = std::move(why);
  }
  return false;
}

/// A plain decimal number of seconds (no sign, no exponent).
std::optional<double> parseSeconds(std::string_view text) {
  // The length limit keeps the value well inside the range of a double, so std::stod below cannot
  // throw for overflow.
  if (text.empty() || text.size() > 12) {
    return std::nullopt;
  }
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
  }
  // "5." and ".5" pass, but a lone point has no digit and would make std::stod throw.
  if (text == ".") {
    return std::nullopt;
  }
  return std::stod(std::string(text));
}

std::optional<int> parseWhole(std::string_view text, int max) {
  // Three digits give 999 at most, so `v` cannot overflow before it is compared with `max`.
  // Refusing empty text is what rejects "S" and "S9+" in parseLevel.
  if (text.empty() || text.size() > 3) {
    return std::nullopt;
  }
  int v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
    v = v * 10 + (c - '0');
  }
  if (v > max) {
    return std::nullopt;
  }
  return v;
}

/// Meter reading of a level text: 0..255, Sn, or S9+dB.
std::optional<int> parseLevel(std::string_view text) {
  if (!text.empty() && (text[0] == 'S' || text[0] == 's')) {
    std::string_view rest = text.substr(1);
    size_t plus = rest.find('+');
    auto units = parseWhole(rest.substr(0, plus), 9);
    if (!units) {
      return std::nullopt;
    }
    // Nine S units share 120 meter steps, rounded to the nearest: S5 is 66.7 and becomes 67.
    int level = static_cast<int>(std::lround(*units * 120.0 / 9.0));
    if (plus == std::string_view::npos) {
      return level;
    }
    auto db = parseWhole(rest.substr(plus + 1), 60);
    // Decibels may follow S9 only, so "S5+10" is refused.
    if (*units != 9 || !db) {
      return std::nullopt;
    }
    // The 60 dB above S9 cover the 121 steps from 120 to 241: S9+30 adds 60.5, rounded to 61, and
    // reads 181.
    return 120 + static_cast<int>(std::lround(*db * 121.0 / 60.0));
  }
  return parseWhole(text, 255);
}

}  // namespace

// Both ends of the frequency range count as busy, while the time window includes its first moment
// and excludes its last, so windows @0-10 and @10-20 meet without overlapping.
bool Signal::busyAt(uint64_t hz, double elapsed) const {
  if (hz < lowHz || hz > highHz || elapsed < fromSeconds ||
      elapsed >= toSeconds) {
    return false;
  }
  double cycle = onSeconds + offSeconds;
  // Without a cycle the entry is busy for the whole window; leaving here also keeps a zero cycle
  // out of fmod.
  if (onSeconds <= 0 || cycle <= 0) {
    return true;
  }
  // The cycle counts from the start of the window, not from zero. With @10-~3/12 the cycle is 15
  // s: at 27 s the remainder is 2, busy; at 30 s it is 5, quiet.
  return std::fmod(elapsed - fromSeconds, cycle) < onSeconds;
}

std::optional<uint64_t> parseMegahertz(std::string_view text) {
  uint64_t whole = 0;
  uint64_t fraction = 0;
  int decimals = 0;
  bool point = false;
  bool digits = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      if (!point) {
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so a long run of digits is refused long before the 64-bit
        // value could wrap.
        if (whole > 100000) {
          return std::nullopt;
        }
      } else if (decimals < 6) {
        // Six decimals reach down to 1 Hz. Later ones must still be digits but are dropped, not
        // rounded.
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        ++decimals;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits) {
    return std::nullopt;
  }
  // Pads the fraction to six places: "146.52" has 52 after two decimals, becomes 520000, and gives
  // 146520000 Hz.
  for (; decimals < 6; ++decimals) {
    fraction *= 10;
  }
  return whole * 1000000 + fraction;
}

std::optional<Signal> parseSignal(std::string_view text, std::string* error) {
  Signal s;
  std::string_view rest = text;
  // Take the parts off from the end: tone, cycle, window, level, channel(s).
  size_t equals = rest.find('=');
  if (equals != std::string_view::npos) {
    s.tone = std::string(rest.substr(equals + 1));
    rest = rest.substr(0, equals);
    if (!validTone(s.tone)) {
      fail(error, "a tone is =88.5 (CTCSS), =D023 (DCS) or =#123 (DTMF keys)");
      return std::nullopt;
    }
  }
  size_t tilde = rest.find('~');
  if (tilde != std::string_view::npos) {
    std::string_view cycle = rest.substr(tilde + 1);
    rest = rest.substr(0, tilde);
    size_t slash = cycle.find('/');
    auto on = parseSeconds(cycle.substr(0, slash));
    auto off = slash == std::string_view::npos
                   ? std::nullopt
                   : parseSeconds(cycle.substr(slash + 1));
    // OFF may be 0, which leaves the entry busy without a break; ON may not, because busyAt takes
    // an ON of 0 to mean that there is no cycle.
    if (!on || !off || *on <= 0) {
      fail(error, "on/off times must be ~ON/OFF in seconds, ON above 0");
      return std::nullopt;
    }
    s.onSeconds = *on;
    s.offSeconds = *off;
  }
  size_t at = rest.find('@');
  if (at != std::string_view::npos) {
    std::string_view window = rest.substr(at + 1);
    rest = rest.substr(0, at);
    size_t dash = window.find('-');
    if (dash == std::string_view::npos) {
      fail(error, "a time window is @FROM-TO (either may be left out)");
      return std::nullopt;
    }
    std::string_view from = window.substr(0, dash);
    std::string_view to = window.substr(dash + 1);
    auto f = from.empty() ? std::optional<double>(0) : parseSeconds(from);
    // An open end gets the same far-off value as the default of toSeconds, so busyAt needs no
    // special case.
    auto t = to.empty() ? std::optional<double>(1e300) : parseSeconds(to);
    if (!f || !t || *t <= *f) {
      fail(error, "a time window is @FROM-TO in seconds, FROM before TO");
      return std::nullopt;
    }
    s.fromSeconds = *f;
    s.toSeconds = *t;
  }
  size_t colon = rest.find(':');
  if (colon != std::string_view::npos) {
    auto level = parseLevel(rest.substr(colon + 1));
    if (!level) {
      fail(error, "a level is 0..255, S0..S9 or S9+DB up to S9+60");
      return std::nullopt;
    }
    s.level = *level;
    rest = rest.substr(0, colon);
  }
  // The window with its own "-" has been cut off by now, so a dash found here can only separate
  // LOW from HIGH.
  size_t dash = rest.find('-');
  auto low = parseMegahertz(rest.substr(0, dash));
  auto high = dash == std::string_view::npos
                  ? low
                  : parseMegahertz(rest.substr(dash + 1));
  if (!low || !high || *high < *low) {
    fail(error, "a channel is MHZ, or a range LOW-HIGH in MHz");
    return std::nullopt;
  }
  s.lowHz = *low;
  s.highHz = *high;
  return s;
}

std::optional<std::vector<Signal>> parseSignalList(std::string_view text,
                                                   std::string* error) {
  std::vector<Signal> list;
  while (true) {
    size_t comma = text.find(',');
    auto s = parseSignal(text.substr(0, comma), error);
    // An empty piece is not an entry either, so empty text or a trailing comma fails the whole
    // list.
    if (!s) {
      return std::nullopt;
    }
    list.push_back(*s);
    if (comma == std::string_view::npos) {
      return list;
    }
    text = text.substr(comma + 1);
  }
}

std::string_view signalHelpText() {
  return "  --signal=LIST     busy channels, for the squelch and S-meter\n"
         "                    queries; LIST is entries separated by commas,\n"
         "                    the option may be repeated. An entry is\n"
         "                      MHZ[-MHZ][:LEVEL][@FROM-TO][~ON/OFF]\n"
         "                    MHZ-MHZ   every frequency of the range is busy\n"
         "                    LEVEL     meter reading 0..255, S0..S9 or\n"
         "                              S9+DB (S9 = 120; default 200)\n"
         "                    @FROM-TO  on the air only from FROM to TO\n"
         "                              seconds after the start (@10- from\n"
         "                              10 s on, @-30 for the first 30 s)\n"
         "                    ~ON/OFF   comes and goes: busy ON seconds,\n"
         "                              quiet OFF seconds, repeating\n"
         "                    e.g. --signal=146.52:S9,118-137:S5~3/12\n";
}

}  // namespace tb::rigsim
