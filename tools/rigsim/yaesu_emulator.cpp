// Yaesu receivers and transceivers taking 5-byte blocks. The FT-757,
// FRG-9600 and 757GXII (and the FT-767's mode block) get a CR after their
// blocks, which these radios drop as an incomplete block; the emulator
// skips it the same way.
#include "family_emulator.h"

namespace tb::rigsim {

namespace {

std::optional<int> fromBcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) {
    return std::nullopt;
  }
  return 10 * (b >> 4) + (b & 15);
}

class YaesuEmulator : public FamilyEmulator {
 public:
  explicit YaesuEmulator(const FamilyOptions& o)
      : kind_(o.kind), signals_(o.icom.signals), memories_(o.memories) {}

  std::string receive(std::string_view bytes, double elapsed) override {
    std::string out;
    for (char c : bytes) {
      if (block_.empty() && c == '\r') {
        continue;
      }
      block_.push_back(c);
      if (block_.size() == 5) {
        commands.push_back(block_);
        std::string answer = handle(block_, elapsed);
        block_.clear();
        if (!answer.empty()) {
          answers.push_back(answer);
          out += answer;
        }
      }
    }
    return out;
  }
  uint64_t frequencyHz() const override { return hz_; }
  int mode() const override { return mode_; }

 private:
  /// y1..y4 (100 MHz and 10 MHz first) to Hz; nothing for a digit that is
  /// not decimal.
  static std::optional<uint64_t> frequency(uint8_t y1, uint8_t y2, uint8_t y3,
                                           uint8_t y4) {
    uint64_t hz = 0;
    for (uint8_t b : {y1, y2, y3, y4}) {
      auto v = fromBcd(b);
      if (!v) {
        return std::nullopt;
      }
      hz = hz * 100 + static_cast<uint64_t>(*v);
    }
    return hz * 10;
  }

  bool setFrequency(std::string_view b, bool opcodeFirst) {
    auto u = [&b](size_t i) { return static_cast<uint8_t>(b[i]); };
    auto hz = opcodeFirst ? frequency(u(1), u(2), u(3), u(4))
                          : frequency(u(3), u(2), u(1), u(0));
    if (hz) {
      hz_ = *hz;
    }
    return hz.has_value();
  }

  std::string handle(std::string_view b, double elapsed) {
    auto u = [&b](size_t i) { return static_cast<uint8_t>(b[i]); };
    uint8_t op = u(4);
    switch (kind_) {
      case 1:
        if (u(0) == 0x0A) {
          setFrequency(b, true);
        } else if (op == 0 && u(1) == 0 && u(2) == 0 && u(3) == 0) {
          mode_ = u(0);
        }
        return {};
      case 0:
        if (op == 0x0A) {
          setFrequency(b, false);
        } else if (op == 0 && u(1) == 0 && u(2) == 0 && u(3) == 0) {
          mode_ = u(0);
        }
        return {};
      case 2:
        if (op == 0x01) {
          setFrequency(b, false);
        } else if (op == 0x80) {
          mode_ = u(3);
        } else if (op == 0x00) {
          remote_ = u(1) == 1 ? 1 : 0;
        }
        return {};
      case 4:
      case 15:
        if (op == 0x08) {
          setFrequency(b, false);
        } else if (op == 0x0A) {
          mode_ = u(3);
        }
        return {};
      case 11:
        if (op == 0x0A) {
          setFrequency(b, false);
        } else if (op == 0x0C) {
          mode_ = u(3);
        }
        return {};
      default:  // FRG-100, FT-840
        if (op == 0x0A) {
          setFrequency(b, false);
        } else if (op == 0x0C) {
          mode_ = u(3);
        } else if (op == 0x03) {
          // The VFO into channel u(3) (channels count from 1).
          memories_[u(3)] = MemoryChannel{hz_, mode_, 0, 0, 0, 0, 0};
        } else if (op == 0x02) {
          auto it = memories_.find(u(3));
          MemoryChannel m =
              it == memories_.end() ? MemoryChannel{} : it->second;
          hz_ = m.hz;
          mode_ = m.mode;
        } else if (op == 0x06) {
          // Memory to VFO: the recalled channel is already tuned.
        } else if (op == 0x10) {
          return memoryStatus();
        } else if (op == 0xF7) {
          // The meter in the third byte: a quarter of it is the strength.
          const Signal* s = signalAt(signals_, hz_, elapsed);
          std::string answer(5, '\0');
          answer[2] = static_cast<char>(s ? s->level / 4 : 0);
          answer[4] = '\xF7';
          return answer;
        }
        return {};
    }
  }

  /// The status a memory query (opcode 10h) gets: the frequency in 10 Hz
  /// steps in bytes 3..5 (FRG-100 lowest byte first, FT-840 highest first),
  /// the mode in byte 8 and the narrow flags in byte 10.
  std::string memoryStatus() const {
    std::string out(19, '\0');
    uint64_t steps = hz_ / 10;
    char high = static_cast<char>(steps >> 16 & 0xFF);
    char middle = static_cast<char>(steps >> 8 & 0xFF);
    char low = static_cast<char>(steps & 0xFF);
    out[2] = kind_ == 34 ? high : low;
    out[3] = middle;
    out[4] = kind_ == 34 ? low : high;
    // Mode parameters 0..6 (LSB, USB, CW, CW-N, AM, AM-N, FM) as the
    // status has them: LSB, USB, CW, AM, FM and a narrow flag.
    static constexpr int kStatus[] = {0, 1, 2, 2, 3, 3, 4};
    int m = mode_ >= 0 && mode_ <= 6 ? mode_ : 0;
    out[7] = static_cast<char>(kStatus[m]);
    out[9] = static_cast<char>(m == 3 ? 0x80 : (m == 5 ? 0x40 : 0));
    return out;
  }

  int kind_;
  std::vector<Signal> signals_;
  MemoryStore memories_;
  std::string block_;
  uint64_t hz_ = 0;
  int mode_ = 0;
  int remote_ = 0;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeYaesuEmulator(const FamilyOptions& o) {
  return std::make_unique<YaesuEmulator>(o);
}

}  // namespace tb::rigsim
