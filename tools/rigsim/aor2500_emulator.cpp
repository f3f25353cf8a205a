// The AR-2500 taking "FR" with a mode byte and three packed-decimal
// frequency bytes, and answering "ME" with its meter as one digit. The
// blank that wakes it before every command is skipped. Its memory is 55
// banks of 32 channels: "NB" goes to a bank, "EB" erases one, "AD" adds
// the tuned frequency to the bank in use and "UL" sends a bank's channels
// back.
#include <cctype>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

std::optional<int> fromBcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) {
    return std::nullopt;
  }
  return 10 * (b >> 4) + (b & 15);
}

class Aor2500Emulator : public LineEmulator {
 public:
  explicit Aor2500Emulator(const FamilyOptions& o) : LineEmulator(o, 0) {}

  std::string prepare(std::string line) const override {
    line.erase(0, line.find_first_not_of(' '));
    return line;
  }

 private:
  static std::optional<int> bankOf(std::string_view line) {
    if (line.size() != 4 ||
        !std::isdigit(static_cast<unsigned char>(line[2])) ||
        !std::isdigit(static_cast<unsigned char>(line[3]))) {
      return std::nullopt;
    }
    int bank = (line[2] - '0') * 10 + (line[3] - '0');
    return bank >= 1 && bank <= 55 ? std::optional<int>(bank) : std::nullopt;
  }

  static uint8_t toBcd(uint64_t n) {
    return static_cast<uint8_t>(16 * (n / 10 % 10) + n % 10);
  }

  /// A lead byte, then per channel the 100/10 MHz, 1 MHz/100 kHz and
  /// 10/1 kHz digit pairs and the mode (80h FM narrow, 40h AM, 0 FM wide).
  std::string dump(int bank) const {
    std::string out = "U";
    for (int p = 0; p < 100; ++p) {
      auto it = memories_.find(bank * 100 + p);
      if (it == memories_.end()) {
        continue;
      }
      uint64_t khz = it->second.hz / 1000;
      out.push_back(static_cast<char>(toBcd(khz / 10000)));
      out.push_back(static_cast<char>(toBcd(khz / 100)));
      out.push_back(static_cast<char>(toBcd(khz)));
      int m = it->second.mode;
      out.push_back(static_cast<char>(m == 0x80 ? 0x80 : (m == 0 ? 0 : 0x40)));
    }
    return out;
  }

  std::string handle(std::string_view line, double elapsed) override {
    if (auto bank = bankOf(line)) {
      std::string_view name = line.substr(0, 2);
      if (name == "NB") {
        bank_ = *bank;
        position_ = 0;
      } else if (name == "EB") {
        for (int p = 0; p < 100; ++p) {
          memories_.erase(*bank * 100 + p);
        }
        if (*bank == bank_) {
          position_ = 0;
        }
      } else if (name == "UL") {
        return dump(*bank);
      }
      return {};
    }
    if (line == "AD") {
      if (position_ < 32) {
        MemoryChannel m;
        m.hz = hz_;
        m.mode = mode_;
        memories_[bank_ * 100 + position_] = m;
        ++position_;
      }
      return {};
    }
    if (line == "ME") {
      const Signal* s = signalAt(signals_, hz_, elapsed);
      return std::string(1,
                         static_cast<char>('0' + (s ? s->level * 9 / 255 : 0)));
    }
    if (line.size() == 6 && line.substr(0, 2) == "FR") {
      auto u = [&line](size_t i) { return static_cast<uint8_t>(line[i]); };
      auto m = u(2);
      auto a = fromBcd(u(3));  // 10 and 1 kHz
      auto b = fromBcd(u(4));  // 1 MHz and 100 kHz
      auto c = fromBcd(u(5));  // 100 and 10 MHz
      if ((m == 0x00 || m == 0x64 || m == 0x80) && a && b && c) {
        hz_ = (static_cast<uint64_t>(*c) * 10000 +
               static_cast<uint64_t>(*b) * 100 + static_cast<uint64_t>(*a)) *
              1000;
        mode_ = m;
      }
    }
    // LI, MA and SC change nothing the emulator keeps.
    return {};
  }

  int bank_ = 1;
  int position_ = 0;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeAor2500Emulator(const FamilyOptions& o) {
  return std::make_unique<Aor2500Emulator>(o);
}

}  // namespace tb::rigsim
