// The Drake R-8 taking short commands ended by CR. "RA" reports the
// status (AGC, mode, filter) and the frequency as text ending in "MHz";
// "PR" stores what it is tuned to in a channel and "C" recalls one.
#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

class DrakeEmulator : public LineEmulator {
 public:
  explicit DrakeEmulator(const FamilyOptions& o) : LineEmulator(o, 1) {}

 private:
  static bool digits(std::string_view s) {
    return !s.empty() &&
           s.find_first_not_of("0123456789") == std::string_view::npos;
  }

  /// Twenty characters of status and frequency, then "MHz": the AGC at 5,
  /// the mode pair at 7, the filter (plus 8 for the pair's second mode) at
  /// 8, the frequency at 12..18.
  std::string report(double elapsed) const {
    const Signal* s = signalAt(signals_, hz_, elapsed);
    static constexpr char kAgc[] = {'0', '1', '3'};
    int pair = mode_ <= 2 ? 0 : (mode_ <= 4 ? 1 : 2);
    bool second = mode_ == 1 || mode_ == 4 || mode_ == 6;
    char frequency[16];
    if (hz_ < 100000000) {
      std::snprintf(frequency, sizeof frequency, "%2llu.%04llu",
                    static_cast<unsigned long long>(hz_ / 1000000),
                    static_cast<unsigned long long>(hz_ % 1000000 / 100));
    } else {
      std::snprintf(frequency, sizeof frequency, "%3llu.%03llu",
                    static_cast<unsigned long long>(hz_ / 1000000 % 1000),
                    static_cast<unsigned long long>(hz_ % 1000000 / 1000));
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c   %c %c%c   %s  MHz\r", s ? '*' : ' ',
                  kAgc[agc_ % 3], static_cast<char>('0' + pair),
                  static_cast<char>('0' + filter_ % 5 + (second ? 8 : 0)),
                  frequency);
    return buf;
  }

  std::string handle(std::string_view line, double elapsed) override {
    if (line == "RA" || line == "RF") {
      return report(elapsed);
    }
    if (line.size() > 2 && line.substr(0, 2) == "F ") {
      std::string_view arg = line.substr(2);
      // Without a point: tens and units of MHz and five decimals.
      std::string mhz =
          digits(arg) && arg.size() == 7
              ? std::string(arg.substr(0, 2)) + "." + std::string(arg.substr(2))
              : std::string(arg);
      if (auto hz = parseMegahertz(mhz)) {
        hz_ = *hz;
      }
      return {};
    }
    if (line.size() == 2 && line[0] == 'M' && line[1] >= '1' &&
        line[1] <= '6') {
      mode_ = line[1] - '0';
    }
    if (line.size() == 2 && line[0] == 'W') {
      static constexpr std::string_view kFilters = "01246";
      size_t at = kFilters.find(line[1]);
      if (at != std::string_view::npos) {
        filter_ = static_cast<int>(at);
      }
    }
    if (line == "AS" || line == "AF" || line == "AO") {
      agc_ = line == "AS" ? 0 : (line == "AF" ? 1 : 2);
    }
    if (line.size() > 2 && line.substr(0, 2) == "PR" &&
        digits(line.substr(2)) && line.size() <= 4) {
      MemoryChannel m{hz_, mode_, 0, agc_, filter_, 0, 0};
      memories_[std::stoi(std::string(line.substr(2)))] = m;
    }
    if (line.size() == 3 && line[0] == 'C' && digits(line.substr(1))) {
      auto it = memories_.find(std::stoi(std::string(line.substr(1))));
      MemoryChannel m = it == memories_.end() ? MemoryChannel{} : it->second;
      hz_ = m.hz;
      mode_ = m.mode >= 1 && m.mode <= 6 ? m.mode : 1;
      agc_ = m.agc % 3;
      filter_ = m.bandwidth % 5;
    }
    // S and P commands change nothing the emulator keeps.
    return {};
  }

  std::string settingsText() const override {
    static constexpr std::string_view kFilters = "01246";
    return "agc=" + std::to_string(agc_) + " filter=W" +
           kFilters[static_cast<size_t>(filter_ % 5)];
  }

  int agc_ = 0;
  int filter_ = 4;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeDrakeEmulator(const FamilyOptions& o) {
  return std::make_unique<DrakeEmulator>(o);
}

}  // namespace tb::rigsim
