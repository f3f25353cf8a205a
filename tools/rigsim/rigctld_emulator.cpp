// A network radio speaking the rigctld line protocol, in two dialects:
// Hamlib's (\get_dcd, STRENGTH in dB over S9, SQL 0..1, errors as negative
// RPRT codes) and the SDR programs' (no \get_dcd, STRENGTH and SQL in dBFS,
// "RPRT 1" for anything unknown).
#include <array>
#include <cstdio>
#include <cstdlib>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

constexpr std::array<const char*, 9> kModes = {
    "FM", "WFM", "AM", "USB", "LSB", "CW", "CWR", "RTTY", "AMS"};
constexpr std::array<int, 9> kPassbands = {15000, 230000, 6000, 2400, 2400,
                                           500,   500,    2400, 6000};
/// What an SDR program reads off an empty channel, and its squelch.
constexpr double kNoiseDbfs = -100.0;
constexpr double kSquelchDbfs = -80.0;

/// "F 145500000" and "F 145500000.000000" both name whole Hz.
bool parseHz(std::string_view text, uint64_t& hz) {
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  if (whole.empty() || whole.size() > 12) {
    return false;
  }
  uint64_t v = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') {
      return false;
    }
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  hz = v;
  return true;
}

class RigctldEmulator : public LineEmulator {
 public:
  RigctldEmulator(const FamilyOptions& o, bool sdr)
      : LineEmulator(o, 0), sdr_(sdr) {}

 protected:
  std::string handle(std::string_view line, double elapsed) override {
    std::string_view name = line.substr(0, line.find(' '));
    std::string_view arg =
        name.size() < line.size() ? line.substr(name.size() + 1) : "";
    const Signal* s = signalAt(signals_, hz_, elapsed);
    char buf[64];
    if (name == "F" || name == "\\set_freq") {
      uint64_t hz = 0;
      if (!parseHz(arg, hz)) {
        return error(-1);
      }
      hz_ = hz;
      return "RPRT 0\n";
    }
    if ((name == "f" || name == "\\get_freq") && arg.empty()) {
      std::snprintf(buf, sizeof buf, "%llu\n",
                    static_cast<unsigned long long>(hz_));
      return buf;
    }
    if (name == "M" || name == "\\set_mode") {
      std::string_view mode = arg.substr(0, arg.find(' '));
      for (size_t i = 0; i < kModes.size(); ++i) {
        if (mode == kModes[i]) {
          mode_ = static_cast<int>(i);
          return "RPRT 0\n";
        }
      }
      return error(-1);
    }
    if ((name == "m" || name == "\\get_mode") && arg.empty()) {
      std::snprintf(buf, sizeof buf, "%s\n%d\n", kModes[mode_],
                    kPassbands[mode_]);
      return buf;
    }
    if (name == "\\get_dcd" && !sdr_) {
      return s != nullptr ? "1\n" : "0\n";
    }
    if (name == "l" && arg == "STRENGTH") {
      if (sdr_) {
        double dbfs = s != nullptr ? -110.0 + 0.4 * s->level : kNoiseDbfs;
        std::snprintf(buf, sizeof buf, "%.1f\n", dbfs);
      } else {
        std::snprintf(buf, sizeof buf, "%d\n",
                      s != nullptr ? dbOverS9(s->level) : -54);
      }
      return buf;
    }
    if (name == "l" && arg == "SQL") {
      if (sdr_) {
        std::snprintf(buf, sizeof buf, "%.1f\n", kSquelchDbfs);
        return buf;
      }
      return "0.000000\n";
    }
    if (name == "\\chk_vfo") {
      return "0\n";
    }
    return error(-4);
  }

 private:
  /// The meter reading of the schedule (S9 = 120, S9+60 = 241) in dB over
  /// S9.
  static int dbOverS9(int raw) {
    if (raw <= 120) {
      return raw * 54 / 120 - 54;
    }
    return ((raw - 120) * 60 + 60) / 121;  // to the nearest dB
  }

  std::string error(int hamlibCode) const {
    return sdr_ ? "RPRT 1\n" : "RPRT " + std::to_string(hamlibCode) + "\n";
  }

  bool sdr_;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeRigctldEmulator(const FamilyOptions& o) {
  return std::make_unique<RigctldEmulator>(o, o.family == "gqrx");
}

std::string_view rigctldModeNameOf(int mode) {
  return mode >= 0 && mode < static_cast<int>(kModes.size()) ? kModes[mode]
                                                             : "";
}

}  // namespace tb::rigsim
