// The AR-3000 taking text lines: "[step S ]frequency[ T | R ][mode]". The
// AR-3000A answers "Y" with its signal letter; the original model sends its
// letter after every line it takes.
#include <cctype>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

class Ar3000Emulator : public FamilyEmulator {
 public:
  explicit Ar3000Emulator(const FamilyOptions& o)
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
  std::string letter(double elapsed) const {
    const Signal* s = signalAt(signals_, hz_, elapsed);
    if (!s) {
      return "%";
    }
    return std::string(1, static_cast<char>('A' + s->level * 15 / 255));
  }

  /// A tuning line; false when it is not one.
  bool tune(std::string_view line) {
    std::string_view rest = line;
    while (!rest.empty() && rest.front() == ' ') {
      rest.remove_prefix(1);
    }
    size_t s = rest.find("S ");
    if (s != std::string_view::npos && s < 5 && s > 0) {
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
    if (rest.substr(0, 3) == " T " || rest.substr(0, 3) == " R ") {
      rest.remove_prefix(3);
    }
    if (rest.size() > 1 ||
        (rest.size() == 1 &&
         std::string_view("LUANWC").find(rest[0]) == std::string_view::npos)) {
      return false;
    }
    hz_ = *hz;
    if (rest.size() == 1) {
      mode_ = rest[0];
    }
    return true;
  }

  std::string handle(std::string_view line, double elapsed) {
    if (line == "Y" && kind_ == 3) {
      return "Y" + letter(elapsed) + "\r\n";
    }
    bool ok = line == "G" || line == "E" || tune(line);
    if (ok && kind_ == 6) {
      return letter(elapsed) + "\r\n";
    }
    return {};
  }

  int kind_;
  std::vector<Signal> signals_;
  LineSplitter lines_;
  uint64_t hz_ = 0;
  int mode_ = 'N';
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeAr3000Emulator(const FamilyOptions& o) {
  return std::make_unique<Ar3000Emulator>(o);
}

}  // namespace tb::rigsim
