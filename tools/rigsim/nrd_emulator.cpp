// The NRD-525 and NRD-535 taking short text lines. "Q" reports the squelch
// (Q0 open) and "M" the meter as three digits, lower for a stronger signal.
#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

class NrdEmulator : public FamilyEmulator {
 public:
  explicit NrdEmulator(const FamilyOptions& o)
      : kind_(o.kind), signals_(o.icom.signals) {}

  std::string receive(std::string_view bytes, double elapsed) override {
    std::string out;
    for (const std::string& line : lines_.feed(bytes)) {
      commands.push_back(line);
      std::string answer = handle(line, elapsed);
      if (!answer.empty()) {
        answers.push_back(answer);
        out += answer;
      }
    }
    return out;
  }
  uint64_t frequencyHz() const override { return hz_; }
  int mode() const override { return mode_; }

 private:
  static bool digitIn(std::string_view arg, char last) {
    return arg.size() == 1 && arg[0] >= '0' && arg[0] <= last;
  }

  std::string handle(std::string_view line, double elapsed) {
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
      case 'B':
      case 'A':
      case 'H':
        return {};
      default:
        return {};
    }
  }

  int kind_;
  std::vector<Signal> signals_;
  LineSplitter lines_;
  uint64_t hz_ = 0;
  int mode_ = 0;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeNrdEmulator(const FamilyOptions& o) {
  return std::make_unique<NrdEmulator>(o);
}

}  // namespace tb::rigsim
