// The NRD-525 and NRD-535 taking short text lines. "Q" reports the squelch
// (Q0 open) and "M" the meter as three digits, lower for a stronger signal.
#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

class NrdEmulator : public LineEmulator {
 public:
  explicit NrdEmulator(const FamilyOptions& o)
      : LineEmulator(o, 0), kind_(o.kind) {}

 private:
  static bool digitIn(std::string_view arg, char last) {
    return arg.size() == 1 && arg[0] >= '0' && arg[0] <= last;
  }

  static bool digits(std::string_view s) {
    return !s.empty() &&
           s.find_first_not_of("0123456789") == std::string_view::npos;
  }

  /// NRD-535 "K": channel, attenuator, bandwidth, mode, frequency (two
  /// integer digits, six decimals) and AGC in one line.
  void storeWholeChannel(std::string_view arg) {
    if (arg.size() != 15 || !digits(arg)) {
      return;
    }
    MemoryChannel m;
    m.attenuator = arg[3] - '0';
    m.bandwidth = arg[4] - '0';
    m.mode = arg[5] - '0';
    auto hz = parseMegahertz(std::string(arg.substr(6, 2)) + "." +
                             std::string(arg.substr(8, 6)));
    m.hz = hz.value_or(0);
    m.agc = arg[14] - '0';
    memories_[std::stoi(std::string(arg.substr(0, 3)))] = m;
  }

  /// NRD-535 "L" with the channel (twice): the channel in the "K" layout,
  /// or "V" for an empty one, in a line of the same length.
  std::string channelAnswer(int channel) const {
    char buf[48];
    auto it = memories_.find(channel);
    if (it == memories_.end()) {
      std::snprintf(buf, sizeof buf, "L%03dV%11s\r\n", channel, "");
      return buf;
    }
    const MemoryChannel& m = it->second;
    std::snprintf(buf, sizeof buf, "L%03d%d%d%d%02llu%06llu%d\r\n", channel,
                  m.attenuator % 10, m.bandwidth % 10, m.mode % 10,
                  static_cast<unsigned long long>(m.hz / 1000000 % 100),
                  static_cast<unsigned long long>(m.hz % 1000000), m.agc % 10);
    return buf;
  }

  /// NRD-525: what it is tuned to, in its "F", "D", "G", "B" settings.
  std::string settingsAnswer() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "F%03llu%05llu D%d G%d B%d\r\n",
                  static_cast<unsigned long long>(hz_ / 1000000 % 1000),
                  static_cast<unsigned long long>(hz_ % 1000000 / 10), mode_,
                  agc_, bandwidth_);
    return buf;
  }

  std::string handle(std::string_view line, double elapsed) override {
    bool recalled = recalled_;
    recalled_ = false;
    if (line[0] == 'K' && kind_ == 8) {
      storeWholeChannel(line.substr(1));
      return {};
    }
    if (line[0] == 'L' && kind_ == 8 && line.size() == 7 &&
        digits(line.substr(1))) {
      return channelAnswer(std::stoi(std::string(line.substr(1, 3))));
    }
    if (line[0] == 'C' && line.size() == 4 && digits(line.substr(1))) {
      channel_ = std::stoi(std::string(line.substr(1)));
      auto it = memories_.find(channel_);
      MemoryChannel m = it == memories_.end() ? MemoryChannel{} : it->second;
      hz_ = m.hz;
      mode_ = m.mode;
      agc_ = m.agc;
      bandwidth_ = m.bandwidth;
      recalled_ = true;
      return {};
    }
    if (line == "E1") {
      MemoryChannel m;
      m.hz = hz_;
      m.mode = mode_;
      m.agc = agc_;
      m.bandwidth = bandwidth_;
      memories_[channel_] = m;
      return {};
    }
    if (line == "H1" && recalled && kind_ == 7) {
      // The NRD-525 reports a recalled channel when taken under control.
      return settingsAnswer();
    }
    char c = line[0];
    std::string_view arg = line.substr(1);
    const Signal* s = signalAt(signals_, hz_, elapsed);
    switch (c) {
      case 'Q':
        return arg.empty() ? (s ? "Q0\r\n" : "Q1\r\n") : "";
      case 'M': {
        if (!arg.empty()) {
          return {};
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "M%03d\r\n", s ? 255 - s->level : 255);
        return buf;
      }
      case 'F': {
        // Two integer digits on the NRD-535, three on the NRD-525.
        size_t integer = arg.size() == 9 ? 3 : 2;
        if ((arg.size() != 8 && arg.size() != 9) ||
            arg.find_first_not_of("0123456789") != std::string_view::npos) {
          return {};
        }
        std::string mhz = std::string(arg.substr(0, integer)) + "." +
                          std::string(arg.substr(integer));
        if (auto hz = parseMegahertz(mhz)) {
          hz_ = *hz;
        }
        return {};
      }
      case 'D':
        if (digitIn(arg, '8')) {
          mode_ = arg[0] - '0';
        }
        return {};
      case 'G':
        if (digitIn(arg, '2')) {
          agc_ = arg[0] - '0';
        }
        return {};
      case 'B':
        if (digitIn(arg, '4')) {
          bandwidth_ = arg[0] - '0';
        }
        return {};
      case 'A':
        if (digitIn(arg, '1')) {
          attenuator_ = arg[0] - '0';
        }
        return {};
      case 'H':
        return {};
      default:
        return {};
    }
  }

  std::string settingsText() const override {
    return "agc=" + std::to_string(agc_) + " bw=" + std::to_string(bandwidth_) +
           " att=" + std::to_string(attenuator_);
  }

  int kind_;
  int channel_ = 0;
  int attenuator_ = 0;
  int agc_ = 0;
  int bandwidth_ = 0;
  bool recalled_ = false;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeNrdEmulator(const FamilyOptions& o) {
  return std::make_unique<NrdEmulator>(o);
}

}  // namespace tb::rigsim
