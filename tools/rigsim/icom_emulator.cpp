#include "icom_emulator.h"

#include <cctype>
#include <string>

namespace tb::rigsim {

namespace {

constexpr uint8_t kPreamble = 0xFE;
constexpr uint8_t kEnd = 0xFD;
constexpr uint8_t kOk = 0xFB;
constexpr uint8_t kNotGood = 0xFA;
constexpr size_t kLongestFrame = 64;

uint8_t toBcd(int n) { return static_cast<uint8_t>(16 * (n / 10) + n % 10); }

std::optional<int> fromBcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) {
    return std::nullopt;
  }
  return 10 * (b >> 4) + (b & 15);
}

}  // namespace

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
        if (whole > 100000) {
          return std::nullopt;
        }
      } else if (decimals < 6) {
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
  for (; decimals < 6; ++decimals) {
    fraction *= 10;
  }
  return whole * 1000000 + fraction;
}

std::optional<Signal> parseSignal(std::string_view text) {
  Signal s;
  std::string_view rest = text;
  size_t at = rest.find('@');
  std::string_view window;
  if (at != std::string_view::npos) {
    window = rest.substr(at + 1);
    rest = rest.substr(0, at);
  }
  size_t colon = rest.find(':');
  auto hz = parseMegahertz(rest.substr(0, colon));
  if (!hz) {
    return std::nullopt;
  }
  s.hz = *hz;
  try {
    if (colon != std::string_view::npos) {
      size_t used = 0;
      std::string level(rest.substr(colon + 1));
      s.level = std::stoi(level, &used);
      if (used != level.size() || s.level < 0 || s.level > 255) {
        return std::nullopt;
      }
    }
    if (!window.empty()) {
      size_t dash = window.find('-');
      if (dash == std::string_view::npos) {
        return std::nullopt;
      }
      s.fromSeconds = std::stod(std::string(window.substr(0, dash)));
      s.toSeconds = std::stod(std::string(window.substr(dash + 1)));
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return s;
}

IcomEmulator::IcomEmulator(EmulatorOptions options)
    : options_(std::move(options)) {}

std::string IcomEmulator::receive(std::string_view bytes, double elapsed) {
  std::string out;
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    if (pending_.empty() && b != kPreamble) {
      continue;  // noise between frames
    }
    if (pending_.size() == 2 && b == kPreamble) {
      continue;  // a longer preamble
    }
    if (pending_.size() == 1 && b != kPreamble) {
      pending_.clear();
      continue;
    }
    pending_.push_back(c);
    if (b == kEnd) {
      frames.push_back(pending_);
      if (options_.echo) {
        out += pending_;
      }
      out += handle(pending_, elapsed);
      pending_.clear();
    } else if (pending_.size() > kLongestFrame) {
      pending_.clear();
    }
  }
  return out;
}

std::string IcomEmulator::reply(uint8_t to, std::string_view body) const {
  std::string r = "\xFE\xFE";
  r.push_back(static_cast<char>(to));
  r.push_back(static_cast<char>(options_.address));
  r.append(body);
  r.push_back(static_cast<char>(kEnd));
  return r;
}

std::optional<uint64_t> IcomEmulator::decodeFrequency(
    std::string_view data) const {
  if (data.size() != 4 && data.size() != 5) {
    return std::nullopt;
  }
  uint64_t hz = 0;
  uint64_t scale = 1;
  for (char c : data) {
    auto v = fromBcd(static_cast<uint8_t>(c));
    if (!v) {
      return std::nullopt;
    }
    hz += static_cast<uint64_t>(*v) * scale;
    scale *= 100;
  }
  return hz;
}

std::string IcomEmulator::encodeFrequency() const {
  std::string out;
  uint64_t hz = hz_;
  for (int i = 0; i < options_.frequencyBytes; ++i) {
    out.push_back(static_cast<char>(toBcd(static_cast<int>(hz % 100))));
    hz /= 100;
  }
  return out;
}

const Signal* IcomEmulator::signalNow(double elapsed) const {
  for (const Signal& s : options_.signals) {
    if (s.hz == hz_ && elapsed >= s.fromSeconds && elapsed < s.toSeconds) {
      return &s;
    }
  }
  return nullptr;
}

std::string IcomEmulator::handle(std::string_view frame, double elapsed) {
  // FE FE to from command [data] FD
  if (frame.size() < 6) {
    return {};
  }
  uint8_t to = static_cast<uint8_t>(frame[2]);
  uint8_t from = static_cast<uint8_t>(frame[3]);
  if (to != options_.address && to != 0) {
    return {};
  }
  uint8_t command = static_cast<uint8_t>(frame[4]);
  std::string_view data = frame.substr(5, frame.size() - 6);
  std::string answer;
  auto ack = [&](bool ok) {
    answer =
        reply(from, std::string(1, static_cast<char>(ok ? kOk : kNotGood)));
  };
  switch (command) {
    case 0x00:
    case 0x05: {
      auto hz = decodeFrequency(data);
      if (hz) {
        hz_ = *hz;
      }
      if (command == 0x05) {
        ack(hz.has_value());
      }
      break;
    }
    case 0x01:
    case 0x06:
      if (!data.empty()) {
        mode_ = static_cast<uint8_t>(data[0]);
        if (data.size() > 1) {
          filter_ = static_cast<uint8_t>(data[1]);
        }
      }
      if (command == 0x06) {
        ack(!data.empty());
      }
      break;
    case 0x03:
      answer = reply(from, "\x03" + encodeFrequency());
      break;
    case 0x04: {
      std::string body = "\x04";
      body.push_back(static_cast<char>(mode_));
      body.push_back(static_cast<char>(filter_));
      answer = reply(from, body);
      break;
    }
    case 0x15: {
      const Signal* s = signalNow(elapsed);
      if (data == "\x01") {
        answer =
            reply(from, std::string("\x15\x01", 2) + (s ? '\x01' : '\x00'));
      } else if (data == "\x02") {
        int level = s ? s->level : 0;
        std::string body = "\x15\x02";
        body.push_back(static_cast<char>(toBcd(level / 100)));
        body.push_back(static_cast<char>(toBcd(level % 100)));
        answer = reply(from, body);
      } else {
        ack(false);
      }
      break;
    }
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0E:
      ack(true);
      break;
    default:
      ack(false);
      break;
  }
  if (!answer.empty() && to != 0) {
    answers.push_back(answer);
    return answer;
  }
  return {};
}

}  // namespace tb::rigsim
