// The Drake R-8 taking short commands ended by CR. "RA" reports the
// frequency and mode as text.
#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

class DrakeEmulator : public FamilyEmulator {
 public:
  explicit DrakeEmulator(const FamilyOptions& o) : signals_(o.icom.signals) {}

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
  std::string handle(std::string_view line, double elapsed) {
    if (line == "RA" || line == "RF") {
      const Signal* s = signalAt(signals_, hz_, elapsed);
      char buf[48];
      std::snprintf(buf, sizeof buf, "%c %2llu.%05llu M%d\r", s ? '*' : ' ',
                    static_cast<unsigned long long>(hz_ / 1000000),
                    static_cast<unsigned long long>(hz_ % 1000000 / 10), mode_);
      return buf;
    }
    if (line.size() > 2 && line.substr(0, 2) == "F ") {
      if (auto hz = parseMegahertz(line.substr(2))) {
        hz_ = *hz;
      }
      return {};
    }
    if (line.size() == 2 && line[0] == 'M' && line[1] >= '1' &&
        line[1] <= '6') {
      mode_ = line[1] - '0';
    }
    // W, A, G, S and P commands change nothing the emulator keeps.
    return {};
  }

  std::vector<Signal> signals_;
  LineSplitter lines_;
  uint64_t hz_ = 0;
  int mode_ = 1;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeDrakeEmulator(const FamilyOptions& o) {
  return std::make_unique<DrakeEmulator>(o);
}

}  // namespace tb::rigsim
