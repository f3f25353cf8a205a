// The AR-2500 taking "FR" with a mode byte and three packed-decimal
// frequency bytes, and answering "ME" with its meter as one digit. The
// blank that wakes it before every command is skipped.
#include "family_emulator.h"

namespace tb::rigsim {

namespace {

std::optional<int> fromBcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) {
    return std::nullopt;
  }
  return 10 * (b >> 4) + (b & 15);
}

class Aor2500Emulator : public FamilyEmulator {
 public:
  explicit Aor2500Emulator(const FamilyOptions& o) : signals_(o.icom.signals) {}

  std::string receive(std::string_view bytes, double elapsed) override {
    std::string out;
    for (const std::string& raw : lines_.feed(bytes)) {
      std::string line = raw;
      while (!line.empty() && line.front() == ' ') {
        line.erase(0, 1);
      }
      if (line.empty()) {
        continue;
      }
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
  std::string handle(std::string_view line, double elapsed) {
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
    // LI, EB, AD, MA and SC change nothing the emulator keeps.
    return {};
  }

  std::vector<Signal> signals_;
  LineSplitter lines_;
  uint64_t hz_ = 0;
  int mode_ = 0;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeAor2500Emulator(const FamilyOptions& o) {
  return std::make_unique<Aor2500Emulator>(o);
}

}  // namespace tb::rigsim
