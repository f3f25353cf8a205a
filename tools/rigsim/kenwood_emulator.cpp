// A Kenwood radio taking ASCII commands ended by ";". Queries are answered
// in the radio's fixed-width formats; anything it does not know, or a
// setting with bad digits, gets no answer.
#include <cctype>
#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

namespace {

// The longest command handled, MW, has 23 characters before its ";" and so fits well within this.
constexpr size_t kLongestCommand = 40;

bool allDigits(std::string_view s) {
  if (s.empty()) {
    return false;
  }
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// receive collects characters up to ";" and handle splits them into a two-letter name and an
// argument. For FA, FB and MD an empty argument asks for the value and a filled one sets it, with
// no answer to a set. The state is two VFO frequencies, one mode shared by both, and the channel
// store.
class KenwoodEmulator : public FamilyEmulator {
 public:
  explicit KenwoodEmulator(const FamilyOptions& o)
      : model_(o.model), signals_(o.icom.signals), memories_(o.memories) {}

  std::string receive(std::string_view bytes, double elapsed) override {
    std::string out;
    for (char c : bytes) {
      // Blanks are skipped only ahead of a command, since inside one they hold a place, such as a
      // blank bank in MR or MW.
      if (c == '\r' || c == '\n' || (pending_.empty() && c == ' ')) {
        continue;
      }
      if (c != ';') {
        if (pending_.size() < kLongestCommand) {
          pending_.push_back(c);
        } else {
          pending_.clear();
        }
        continue;
      }
      // A lone ";" is logged too, and matches no branch in handle.
      commands.push_back(pending_ + ";");
      std::string answer = handle(pending_, elapsed);
      pending_.clear();
      if (!answer.empty()) {
        answers.push_back(answer);
        out += answer;
      }
    }
    return out;
  }
  uint64_t frequencyHz() const override { return vfo_[active_]; }
  int mode() const override { return mode_; }

 private:
  std::string frequencyField(uint64_t hz) const {
    char buf[16];
    // The modulo caps the value at eleven digits, so the field keeps its width and fits buf:
    // 14250000 gives 00014250000.
    std::snprintf(buf, sizeof buf, "%011llu",
                  static_cast<unsigned long long>(hz % 100000000000ULL));
    return buf;
  }

  std::string handle(std::string_view c, double elapsed) {
    std::string_view name = c.substr(0, 2);
    std::string_view arg = c.size() > 2 ? c.substr(2) : std::string_view();
    char buf[64];
    if (name == "ID" && arg.empty()) {
      std::snprintf(buf, sizeof buf, "ID%03d;", model_);
      return buf;
    }
    if (name == "AI" && (arg == "0" || arg == "1" || arg == "2")) {
      return {};
    }
    if (name == "FA" || name == "FB") {
      size_t v = name == "FA" ? 0 : 1;
      if (arg.empty()) {
        return std::string(name) + frequencyField(vfo_[v]) + ";";
      }
      // With exactly eleven digits stoull can neither throw nor overflow. Setting a VFO does not
      // make it the active one.
      if (arg.size() == 11 && allDigits(arg)) {
        vfo_[v] = std::stoull(std::string(arg));
      }
      return {};
    }
    if (name == "MD") {
      if (arg.empty()) {
        return "MD" + std::to_string(mode_) + ";";
      }
      if (arg.size() == 1 && arg[0] >= '1' && arg[0] <= '7') {
        mode_ = arg[0] - '0';
      }
      return {};
    }
    if ((name == "FN" || name == "FR" || name == "FT") &&
        (arg == "0" || arg == "1")) {
      // FT is accepted without effect; FR and FN both choose the VFO that IF and SM report on.
      if (name != "FT") {
        active_ = static_cast<size_t>(arg[0] - '0');
      }
      return {};
    }
    if ((name == "SP" && (arg == "0" || arg == "1")) ||
        (name == "VR" && arg.empty())) {
      return {};
    }
    if (name == "IF" && arg.empty()) {
      // Frequency, step, RIT offset, RIT, XIT, memory bank and channel,
      // receive, mode, VFO, scan, split, tone, tone number.
      std::snprintf(buf, sizeof buf, "IF%s     +0000000000%c%c000000;",
                    frequencyField(vfo_[active_]).c_str(),
                    static_cast<char>('0' + mode_),
                    static_cast<char>('0' + active_));
      return buf;
    }
    if (name == "SM" && (arg.empty() || arg == "0")) {
      const Signal* s = signalAt(signals_, vfo_[active_], elapsed);
      // Scales a level of 255 to 30, multiplying first so the integer division does not lose the
      // fraction: 128 gives 3840 / 255 = 15, sent as SM0015.
      std::snprintf(buf, sizeof buf, "SM%04d;", s ? s->level * 30 / 255 : 0);
      return buf;
    }
    if (name == "MR" && arg.size() == 4) {
      auto key = memoryKey(arg[0], arg[1], arg.substr(2, 2));
      if (!key) {
        return {};
      }
      // Using find instead of [] keeps a query from adding a channel; an unwritten one is answered
      // from a default MemoryChannel.
      auto it = memories_.find(*key);
      MemoryChannel m = it == memories_.end() ? MemoryChannel{} : it->second;
      std::snprintf(buf, sizeof buf, "MR%c%c%s%s%c%c000000000;", arg[0], arg[1],
                    std::string(arg.substr(2, 2)).c_str(),
                    frequencyField(m.hz).c_str(),
                    static_cast<char>('0' + m.mode % 10),
                    static_cast<char>('0' + m.lockout % 10));
      return buf;
    }
    // MC is taken in without effect, as the emulator keeps no selected channel.
    if (name == "MC" && arg.size() == 3 && allDigits(arg.substr(1))) {
      return {};
    }
    if (name == "MW" && arg.size() == 21) {
      // Half (or blank), bank (or 0), channel, frequency, mode, lockout,
      // then tone settings the emulator does not keep.
      auto key = memoryKey(arg[0], arg[1], arg.substr(2, 2));
      // On a model other than 3, "MW0 0500145500000410000" stores channel 5 with 145500000 Hz,
      // mode 4 and lockout 1.
      std::string_view digits = arg.substr(4, 11);
      char mode = arg[15];
      if (key && allDigits(digits) && mode >= '0' && mode <= '9') {
        MemoryChannel m;
        m.hz = std::stoull(std::string(digits));
        m.mode = mode - '0';
        m.lockout = arg[16] == '1' ? 1 : 0;
        memories_[*key] = m;
      }
      return {};
    }
    return {};
  }

  /// The store key of a channel: on the TS-940 a bank digit and the last
  /// digit of 1..40; elsewhere two digits and the split half.
  std::optional<int> memoryKey(char half, char bank,
                               std::string_view two) const {
    if (!allDigits(two)) {
      return std::nullopt;
    }
    int channel = std::stoi(std::string(two));
    // Model 3 counts by bank and ignores half: bank 2 with 07 gives 10 + 7 = 17, and with 10 the
    // last digit 0 stands for ten, giving 20.
    if (model_ == 3) {
      if (bank < '1' || bank > '4') {
        return std::nullopt;
      }
      int digit = channel % 10;
      return (bank - '1') * 10 + (digit == 0 ? 10 : digit);
    }
    if (half != '0' && half != '1') {
      return std::nullopt;
    }
    // Adding kHalfB gives the second half of a split channel an entry of its own; bank plays no
    // part here.
    return channel + (half == '1' ? kHalfB : 0);
  }

  int model_;
  std::vector<Signal> signals_;
  MemoryStore memories_;
  std::string pending_;
  // Indexed by active_: FA reads and sets entry 0, FB entry 1.
  uint64_t vfo_[2] = {14250000, 14250000};
  size_t active_ = 0;
  int mode_ = 2;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeKenwoodEmulator(const FamilyOptions& o) {
  return std::make_unique<KenwoodEmulator>(o);
}

}  // namespace tb::rigsim
