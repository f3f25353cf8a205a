#include "radio/signal_replies.h"

#include <algorithm>
#include <cmath>

#include "radio/framing.h"
#include "shell/format.h"

namespace tb {

namespace {

/// Rounds halves to the even neighbour, as the radios' documentation
/// tables were computed.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

constexpr std::string_view kOptoLetters =
    "AAABBBCCCDDDEEEFFFGGGHHHIIIIIJJJJJJKKKKKKKLLLLLLLMMMMMMMNNNNNNNNNOOOOOOOO"
    "OPPPPPPPPPPPPPPPP";

}  // namespace

std::string letterForLevel(int level) {
  if (level < 1) {
    return "%";
  }
  return std::string(1, static_cast<char>('A' + std::min(level, 16) - 1));
}

int levelOfLetter(std::string_view letter) {
  if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'P') {
    return 0;
  }
  return letter[0] - 'A' + 1;
}

std::string thresholdLetter(int sigThreshold) {
  if (sigThreshold < 1 || sigThreshold > 16) {
    return "";
  }
  return letterForLevel(sigThreshold);
}

std::string ar3000Letter(std::string_view reply) {
  for (size_t i = reply.size(); i-- > 0;) {
    char c = reply[i];
    if (c == '%') {
      return "%";
    }
    if (c >= 'A' && c <= 'Z') {
      return std::string(1, std::min(c, 'P'));
    }
  }
  return "";
}

bool nrdSquelchOpen(std::string_view reply) {
  return findPattern(reply, "Q0") != std::string_view::npos;
}

std::optional<int> nrdMeterLevel(std::string_view reply) {
  size_t p = findPattern(reply, "M");
  if (p == std::string_view::npos) {
    return std::nullopt;
  }
  double v = std::clamp(basicVal(reply.substr(p + 1, 3)), 0.0, 255.0);
  return roundEven(16 - v / 17);
}

std::optional<int> kenwoodMeterLevel(std::string_view reply) {
  std::string_view tail = lastChars(reply, 10);
  size_t p = findPattern(tail, "SM");
  if (p == std::string_view::npos) {
    return std::nullopt;
  }
  double v = std::clamp(basicVal(tail.substr(p + 2)), 0.0, 9999.0);
  return roundEven(0.66 * v);
}

std::optional<int> aor2500MeterLevel(std::string_view reply) {
  if (reply.empty()) {
    return std::nullopt;
  }
  return static_cast<int>(basicVal(reply.substr(0, 1)));
}

std::optional<int> yaesuStatusValue(std::string_view reply) {
  if (reply.size() < 3) {
    return std::nullopt;
  }
  double v = static_cast<uint8_t>(reply[2]) / 4.0;
  return roundEven(std::max(v, 1.0));
}

std::string yaesuStatusLetter(int value) {
  static constexpr std::string_view kLetters = "%ABCDEFGHIJKLMNOP";
  if (value < 1 || value > 17) {
    return "%";
  }
  return std::string(1, kLetters[static_cast<size_t>(value - 1)]);
}

bool icomSquelchOpen(std::string_view reply) {
  // Only the radio's answers count: the echo of a tune to 101.01 MHz holds
  // 01 01 as well.
  for (size_t p = findPattern(reply, "\xFE\xFE\xE0");
       p != std::string_view::npos && p + 4 < reply.size();
       p = reply.find("\xFE\xFE\xE0", p + 1)) {
    if (static_cast<uint8_t>(reply[p + 4]) != 0x15) {
      continue;
    }
    std::string_view data = reply.substr(p + 5);
    data = data.substr(0, data.find('\xFD'));
    if (findPattern(data, std::string_view("\x01\x01", 2)) !=
            std::string_view::npos ||
        findPattern(data, std::string_view("\x02\x01", 2)) !=
            std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::optional<OptoStatus> optoStatus(std::string_view reply) {
  size_t p = findPattern(reply, "\xE0\x80\x7F\x05");
  if (p == std::string_view::npos || p + 4 >= reply.size()) {
    return std::nullopt;
  }
  uint8_t b = static_cast<uint8_t>(reply[p + 4]);
  OptoStatus s;
  s.squelch = (b & 0x10) != 0;
  s.ctcss = (b & 0x20) != 0;
  s.dcs = (b & 0x40) != 0;
  s.dtmf = (b & 0x02) != 0;
  return s;
}

std::optional<int> optoSignalValue(std::string_view reply) {
  size_t p = findPattern(reply, "\x80\x15\x02");
  if (p == std::string_view::npos || p + 4 >= reply.size()) {
    return std::nullopt;
  }
  int high = static_cast<uint8_t>(reply[p + 3]);
  int low = static_cast<uint8_t>(reply[p + 4]);
  return std::abs(135 - (100 * high + low));
}

int optoSignalAdjusted(int value, bool turbo) {
  if (turbo && value < 1) {
    return 2;
  }
  return std::max(value, 1);
}

std::string optoSignalLetter(int value) {
  if (value < 1 || value > static_cast<int>(kOptoLetters.size())) {
    return "";
  }
  return std::string(1, kOptoLetters[static_cast<size_t>(value - 1)]);
}

}  // namespace tb
