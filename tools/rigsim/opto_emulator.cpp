// A scanner with the OptoScan interface: CI-V frames to address 80h (every
// frame is echoed by the bus), tuning, the 7Fh status, tone, code and DTMF
// queries and the 15h 02h signal query. The tone decoders hear what the
// busy channel's --signal entry carries after "=".
#include "family_emulator.h"

namespace tb::rigsim {

namespace {

// Goes out as the sender in each reply, and a frame is answered only when its third byte matches
// it.
constexpr uint8_t kAddress = 0x80;
// Bounds pending_ when no FDh arrives: the 33rd byte without one discards the frame.
constexpr size_t kLongestFrame = 32;

// Refuses a byte with a nibble above 9, so 45h gives 45 while 4Ah gives nothing and makes the
// tuning command go unanswered.
std::optional<int> fromBcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) {
    return std::nullopt;
  }
  return 10 * (b >> 4) + (b & 15);
}

/// Four decimal digits packed in two bytes ("0885" -> 08h 85h).
std::string packDigits(std::string_view four) {
  std::string out;
  // Stopping at i + 1 means an unpaired last digit is left out instead of being read past the end.
  // The characters are taken as ASCII digits without a check.
  for (size_t i = 0; i + 1 < four.size(); i += 2) {
    out.push_back(
        static_cast<char>(((four[i] - '0') << 4) | (four[i + 1] - '0')));
  }
  return out;
}

class OptoEmulator : public FamilyEmulator {
 public:
  explicit OptoEmulator(const FamilyOptions& o) : signals_(o.icom.signals) {}

  // Assembles frames byte by byte in pending_, which survives between calls, so a frame may arrive
  // in pieces and one call may finish several. Each finished frame puts its echo in the result,
  // then its answer if there is one. Bytes outside a frame are dropped.
  std::string receive(std::string_view bytes, double elapsed) override {
    std::string out;
    for (char c : bytes) {
      uint8_t b = static_cast<uint8_t>(c);
      if (pending_.empty() && b != 0xFE) {
        continue;
      }
      // Swallows surplus preamble bytes: FE FE FE 80 is stored as FE FE 80, which keeps the
      // address at index 2, where handle() looks for it.
      if (pending_.size() == 2 && b == 0xFE) {
        continue;
      }
      if (pending_.size() == 1 && b != 0xFE) {
        pending_.clear();
        continue;
      }
      pending_.push_back(c);
      if (b == 0xFD) {
        // Frames for other addresses are recorded and echoed too; only handle() looks at the
        // address.
        commands.push_back(pending_);
        out += pending_;  // the bus echo
        std::string answer = handle(pending_, elapsed);
        if (!answer.empty()) {
          answers.push_back(answer);
          out += answer;
        }
        // Cleared only after handle() has returned, because handle() reads the frame through a
        // view of this buffer.
        pending_.clear();
      } else if (pending_.size() > kLongestFrame) {
        pending_.clear();
      }
    }
    return out;
  }
  uint64_t frequencyHz() const override { return hz_; }
  int mode() const override { return mode_; }

 private:
  std::string reply(uint8_t to, std::string_view body) const {
    std::string r = "\xFE\xFE";
    r.push_back(static_cast<char>(to));
    r.push_back(static_cast<char>(kAddress));
    r.append(body);
    r.push_back('\xFD');
    return r;
  }

  // Repeats the query number after 7Fh so the controller can match answer to question: query 06h
  // with tone 88.5 yields the body 7F 06 08 85.
  std::string interfaceReply(uint8_t to, uint8_t query,
                             std::string_view data) const {
    std::string body = "\x7F";
    body.push_back(static_cast<char>(query));
    body.append(data);
    return reply(to, body);
  }

  // Returns the complete answer frame, or an empty string when the radio stays silent. The layout
  // is FE FE, receiver, sender, command, data, FD, so six bytes is the shortest frame that carries
  // a command.
  std::string handle(std::string_view frame, double elapsed) {
    if (frame.size() < 6 || static_cast<uint8_t>(frame[2]) != kAddress) {
      return {};
    }
    uint8_t from = static_cast<uint8_t>(frame[3]);
    uint8_t command = static_cast<uint8_t>(frame[4]);
    // Cuts the five leading bytes and the closing FDh; an 11-byte tuning frame leaves five data
    // bytes.
    std::string_view data = frame.substr(5, frame.size() - 6);
    const Signal* s = signalAt(signals_, hz_, elapsed);
    std::string tone = s ? s->tone : "";
    // Settings are acknowledged with FBh, as on any CI-V bus.
    std::string ok = reply(from, "\xFB");
    switch (command) {
      case 0x00:
      case 0x05: {
        if (data.size() != 5) {
          return {};
        }
        uint64_t hz = 0;
        // The lowest digit pair comes first, so the bytes are read backwards: 00 00 55 45 01
        // builds 1, 145, 14555, 1455500, 145550000. The sum stays local until all pairs prove
        // valid, so a bad frame leaves hz_ as it was.
        for (size_t i = data.size(); i-- > 0;) {
          auto v = fromBcd(static_cast<uint8_t>(data[i]));
          if (!v) {
            return {};
          }
          hz = hz * 100 + static_cast<uint64_t>(*v);
        }
        hz_ = hz;
        dtmfNext_ = 0;
        return ok;
      }
      case 0x01:
      case 0x06:
        if (data.empty() || data.size() > 2) {
          return {};
        }
        // The mode byte is kept as sent; a second data byte is accepted but not stored.
        mode_ = static_cast<uint8_t>(data[0]);
        return ok;
      case 0x03: {
        if (!data.empty()) {
          return {};
        }
        std::string body = "\x03";
        uint64_t hz = hz_;
        // Mirrors the tuning command, lowest pair first: 145550000 gives 00 00 55 45 01.
        for (int i = 0; i < 5; ++i) {
          int v = static_cast<int>(hz % 100);
          body.push_back(static_cast<char>(16 * (v / 10) + v % 10));
          hz /= 100;
        }
        return reply(from, body);
      }
      case 0x04: {
        if (!data.empty()) {
          return {};
        }
        std::string body = "\x04";
        body.push_back(static_cast<char>(mode_));
        return reply(from, body);
      }
      case 0x15: {
        if (data != "\x02") {
          return {};
        }
        // 135 minus the reading, as hundreds and units in two raw bytes.
        int v = s ? s->level * 90 / 255 : 0;
        // A level of 120 gives v = 42 and raw = 93, sent as 00h 5Dh. With no signal raw is 135,
        // sent as 01h 23h.
        int raw = 135 - v;
        std::string body = "\x15\x02";
        body.push_back(static_cast<char>(raw / 100));
        body.push_back(static_cast<char>(raw % 100));
        return reply(from, body);
      }
      case 0x7F: {
        if (data.size() != 1) {
          return {};
        }
        std::string answer =
            interfaceCommand(from, static_cast<uint8_t>(data[0]), s, tone);
        // The "-" mark separates a setting, which gets the plain acknowledgement, from an unknown
        // query, whose empty answer means silence.
        return answer == "-" ? ok : answer;
      }
      default:
        return {};
    }
  }

  std::string interfaceCommand(uint8_t from, uint8_t q, const Signal* s,
                               const std::string& tone) {
    // The form of the tone text picks the decoder: a decimal point means CTCSS, a leading D means
    // DCS and a leading # means DTMF.
    bool ctcss = !tone.empty() && tone.find('.') != std::string::npos;
    bool dcs = !tone.empty() && tone[0] == 'D';
    bool dtmf = !tone.empty() && tone[0] == '#';
    switch (q) {
      case 0x01:
      case 0x02:
      case 0x03:
      case 0x04:
      case 0x0A:
      case 0x0B:
        return "-";  // a setting: acknowledged by the caller
      case 0x05: {
        // The bits add up: a busy channel carrying 88.5 reports 10h + 20h = 30h.
        int status = (s ? 0x10 : 0) | (ctcss ? 0x20 : 0) | (dcs ? 0x40 : 0) |
                     (dtmf ? 0x02 : 0);
        return interfaceReply(from, q,
                              std::string(1, static_cast<char>(status)));
      }
      case 0x06: {
        if (!ctcss) {
          return interfaceReply(from, q, "");
        }
        std::string digits =
            tone.substr(0, tone.find('.')) + tone.substr(tone.find('.') + 1);
        // Pads to four digits for packDigits: 88.5 becomes 885, then 0885, sent as 08h 85h.
        digits.insert(0, 4 - std::min<size_t>(4, digits.size()), '0');
        return interfaceReply(from, q, packDigits(digits));
      }
      case 0x07:
        if (!dcs) {
          return interfaceReply(from, q, "");
        }
        // The leading zero makes a three-digit code four digits long: D023 is sent as 00h 23h.
        return interfaceReply(from, q, packDigits("0" + tone.substr(1)));
      case 0x08: {
        if (!dtmf) {
          return interfaceReply(from, q, "");
        }
        static constexpr std::string_view kKeys = "0123456789ABCD*#";
        std::string keys = tone.substr(1);
        // Each query hands out one key and the sequence repeats: #123 answers 1, 2, 3, then 1
        // again. The key is sent as its position in kKeys, so A is 10 and # is 15.
        char key = keys[dtmfNext_ % keys.size()];
        ++dtmfNext_;
        return interfaceReply(
            from, q, std::string(1, static_cast<char>(kKeys.find(key))));
      }
      default:
        return {};
    }
  }

  std::vector<Signal> signals_;
  std::string pending_;
  uint64_t hz_ = 0;
  int mode_ = 0;
  // Counts the DTMF keys handed out since the last tuning command, which resets it so that a
  // channel starts at its first key.
  size_t dtmfNext_ = 0;
};

}  // namespace

std::unique_ptr<FamilyEmulator> makeOptoEmulator(const FamilyOptions& o) {
  return std::make_unique<OptoEmulator>(o);
}

}  // namespace tb::rigsim
