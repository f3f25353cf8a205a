// The AR-3000 taking text lines: "[step S ]frequency[ T | R ][mode]". The
// AR-3000A answers "Y" with its signal letter; the original model sends its
// letter after every line it takes.
#include <cctype>
#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

class Ar3000Emulator : public LineEmulator {
 public:
  explicit Ar3000Emulator(const FamilyOptions& o)
      : LineEmulator(o, 'N'), kind_(o.kind) {}

 private:
  std::string letter(double elapsed) const {
    const Signal* s = signalAt(signals_, hz_, elapsed);
    if (!s) {
      return "%";
    }
    return std::string(1, static_cast<char>('A' + s->level * 15 / 255));
  }

  /// A tuning line; false when it is not one. The full line is "step S
  /// frequency, T or R (attenuator off or on), mode letter"; the short one
  /// only the frequency and the mode letter, the rest kept as it was.
  bool tune(std::string_view line) {
    std::string_view rest = line;
    while (!rest.empty() && rest.front() == ' ') {
      rest.remove_prefix(1);
    }
    std::optional<uint64_t> stepHz;
    size_t s = rest.find("S ");
    if (s != std::string_view::npos && s < 8 && s > 0) {
      // The step in kHz: "5", "12.5", "100".
      std::string_view kHz = rest.substr(0, s);
      auto step = kHz.find('.') == std::string_view::npos
                      ? parseMegahertz(std::string(kHz) + ".0")
                      : parseMegahertz(kHz);
      if (!step || *step == 0 || *step % 1000 != 0) {
        return false;
      }
      stepHz = *step / 1000;
      rest.remove_prefix(s + 2);
    }
    size_t end = rest.find_first_not_of("0123456789.");
    std::string_view number = rest.substr(0, end);
    size_t point = number.find('.');
    if (point == std::string_view::npos || point == 0 || point > 4) {
      return false;
    }
    auto hz = parseMegahertz(number);
    if (!hz) {
      return false;
    }
    rest =
        end == std::string_view::npos ? std::string_view() : rest.substr(end);
    std::optional<int> attenuator;
    if (rest.substr(0, 3) == " T " || rest.substr(0, 3) == " R ") {
      attenuator = rest[1] == 'R' ? 1 : 0;
      rest.remove_prefix(3);
    }
    if (rest.size() > 1 ||
        (rest.size() == 1 &&
         std::string_view("LUANWC").find(rest[0]) == std::string_view::npos)) {
      return false;
    }
    // A step goes only with the attenuator, in the full line (the mode
    // line has the attenuator alone).
    if (stepHz && !attenuator) {
      return false;
    }
    if (stepHz) {
      stepHz_ = *stepHz;
    }
    if (attenuator) {
      attenuator_ = *attenuator;
    }
    hz_ = *hz;
    if (rest.size() == 1) {
      mode_ = rest[0];
    }
    return true;
  }

  static bool twoDigits(std::string_view s) {
    return s.size() >= 2 && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1]));
  }

  /// "07M 005.000S R 0145.50000N": stores a channel; false when the line
  /// is not a good one.
  bool storeChannel(std::string_view line) {
    int channel = std::stoi(std::string(line.substr(0, 2)));
    std::string_view rest = line.substr(4);
    size_t s = rest.find("S ");
    if (s == std::string_view::npos) {
      return false;
    }
    auto step = parseMegahertz(rest.substr(0, s));
    rest.remove_prefix(s + 2);
    if (!step || rest.size() < 3 || (rest[0] != 'T' && rest[0] != 'R') ||
        rest[1] != ' ') {
      return false;
    }
    MemoryChannel m;
    m.attenuator = rest[0] == 'R' ? 1 : 0;
    m.stepHz = *step / 1000;
    rest.remove_prefix(2);
    size_t end = rest.find_first_not_of("0123456789.");
    auto hz = parseMegahertz(rest.substr(0, end));
    if (!hz || end == std::string_view::npos || end + 1 != rest.size() ||
        std::string_view("LUANWC").find(rest[end]) == std::string_view::npos) {
      return false;
    }
    m.hz = *hz;
    m.mode = rest[end];
    memories_[channel] = m;
    return true;
  }

  /// The answer to "07Z": "#07" and the channel's step, frequency, mode
  /// and attenuator, at the places each model puts them.
  std::string channelAnswer(int channel) const {
    auto it = memories_.find(channel);
    if (it == memories_.end()) {
      return kind_ == 3 ? "#--" + std::string(31, ' ') + "\r\n"
                        : "#--" + std::string(22, ' ') + "\r\n";
    }
    const MemoryChannel& m = it->second;
    static constexpr std::string_view kFrom = "LUANWC";
    static constexpr std::string_view kTo = "TUSQRV";
    size_t at = kFrom.find(static_cast<char>(m.mode));
    char letter = at == std::string_view::npos ? '-' : kTo[at];
    char step[8];
    std::snprintf(step, sizeof step, "%05llu",
                  static_cast<unsigned long long>(m.stepHz / 10 % 100000));
    char frequency[16];
    std::snprintf(frequency, sizeof frequency, "%04llu%05llu",
                  static_cast<unsigned long long>(m.hz / 1000000 % 10000),
                  static_cast<unsigned long long>(m.hz % 1000000 / 10));
    char att = m.attenuator != 0 ? 'W' : '-';
    char buf[64];
    if (kind_ == 3) {
      std::snprintf(buf, sizeof buf, "#%02d         %s  %s %c %c  \r\n",
                    channel, step, frequency, letter, att);
    } else {
      std::snprintf(buf, sizeof buf, "#%02d  %s %s%c %c  \r\n", channel, step,
                    frequency, letter, att);
    }
    return buf;
  }

  std::string handle(std::string_view line, double elapsed) override {
    if (line.size() == 3 && twoDigits(line) && line[2] == 'Z') {
      return channelAnswer(std::stoi(std::string(line.substr(0, 2))));
    }
    if (line.size() > 4 && twoDigits(line) && line.substr(2, 2) == "M ") {
      storeChannel(line);
      return {};
    }
    if (line == "X" ||
        (line.size() == 3 && twoDigits(line) && line[2] == 'X')) {
      return {};  // another memory bank
    }
    if (line == "Y" && kind_ == 3) {
      return "Y" + letter(elapsed) + "\r\n";
    }
    bool ok = line == "G" || line == "E" || tune(line);
    if (ok && kind_ == 6) {
      return letter(elapsed) + "\r\n";
    }
    return {};
  }

  std::string settingsText() const override {
    return "step=" + std::to_string(stepHz_) +
           " att=" + std::to_string(attenuator_);
  }

  int kind_;
  uint64_t stepHz_ = 5000;
  int attenuator_ = 0;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeAr3000Emulator(const FamilyOptions& o) {
  return std::make_unique<Ar3000Emulator>(o);
}

}  // namespace tb::rigsim
