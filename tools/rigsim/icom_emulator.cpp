/*
 * Plays the radio's end of a CI-V bus, from raw bytes to framed replies. receive collects bytes in
 * pending_ until a frame is complete, logs and perhaps echoes it, then hands it to handle, which
 * checks the address and carries out the command. Channel commands go on to memoryCommand. The VFO
 * values, the selected channel and the memory mode flag persist between frames, so what a read
 * returns depends on the commands before it.
 */
#include "icom_emulator.h"

#include <cctype>
#include <string>

namespace tb::rigsim {

namespace {

constexpr uint8_t kPreamble = 0xFE;
constexpr uint8_t kEnd = 0xFD;
constexpr uint8_t kOk = 0xFB;
constexpr uint8_t kNotGood = 0xFA;
constexpr uint8_t kCollision = 0xFC;
constexpr size_t kLongestFrame = 64;

// Works for 0 to 99 only: 45 becomes 16 * 4 + 5 = 0x45.
uint8_t toBcd(int n) { return static_cast<uint8_t>(16 * (n / 10) + n % 10); }

std::optional<int> fromBcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) {
    return std::nullopt;
  }
  return 10 * (b >> 4) + (b & 15);
}

}  // namespace

IcomEmulator::IcomEmulator(EmulatorOptions options, MemoryStore memories)
    : options_(std::move(options)), memories_(std::move(memories)) {}

std::string IcomEmulator::receive(std::string_view bytes, double elapsed) {
  std::string out;
  // The length of pending_ serves as the parser state: 0 waits for the first FE, 1 for the second,
  // and from 2 on the frame is collected.
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    if (pending_.empty() && b != kPreamble) {
      continue;  // noise between frames
    }
    if (pending_.size() == 2 && b == kPreamble) {
      continue;  // a longer preamble
    }
    if (pending_.size() == 1 && b != kPreamble) {
      pending_.clear();
      continue;
    }
    if (pending_.size() > 2 && b == kPreamble) {
      // No data byte is ever FE: a sender that gave up on a frame has
      // started the next one.
      pending_.assign(1, c);
      continue;
    }
    if (b == kCollision) {
      // Two senders at once: whatever this frame held is garbage.
      pending_.clear();
      continue;
    }
    pending_.push_back(c);
    if (b == kEnd) {
      frames.push_back(pending_);
      // The echo goes out ahead of the reply, and for frames meant for other addresses too.
      if (options_.echo) {
        out += pending_;
      }
      out += handle(pending_, elapsed);
      // handle reads the frame through a view of pending_, so it can be cleared only afterwards.
      pending_.clear();
    } else if (pending_.size() > kLongestFrame) {
      pending_.clear();
    }
  }
  return out;
}

std::string IcomEmulator::reply(uint8_t to, std::string_view body) const {
  std::string r = "\xFE\xFE";
  r.push_back(static_cast<char>(to));
  r.push_back(static_cast<char>(options_.address));
  r.append(body);
  r.push_back(static_cast<char>(kEnd));
  return r;
}

// The lowest digit pair comes first. With five bytes, 00 00 50 45 01 adds up to 500000 + 45000000
// + 100000000 = 145500000 Hz. One bad digit or a wrong length refuses the whole value.
std::optional<uint64_t> IcomEmulator::decodeFrequency(
    std::string_view data) const {
  if (data.size() != static_cast<size_t>(options_.frequencyBytes)) {
    return std::nullopt;
  }
  uint64_t hz = 0;
  uint64_t scale = 1;
  for (char c : data) {
    auto v = fromBcd(static_cast<uint8_t>(c));
    if (!v) {
      return std::nullopt;
    }
    hz += static_cast<uint64_t>(*v) * scale;
    scale *= 100;
  }
  return hz;
}

std::string IcomEmulator::encodeFrequency(uint64_t hz) const {
  std::string out;
  for (int i = 0; i < options_.frequencyBytes; ++i) {
    out.push_back(static_cast<char>(toBcd(static_cast<int>(hz % 100))));
    hz /= 100;
  }
  return out;
}

const Signal* IcomEmulator::signalNow(double elapsed) const {
  for (const Signal& s : options_.signals) {
    if (s.busyAt(hz_, elapsed)) {
      return &s;
    }
  }
  return nullptr;
}

std::string IcomEmulator::handle(std::string_view frame, double elapsed) {
  // FE FE to from command [data] FD
  if (frame.size() < 6) {
    return {};
  }
  uint8_t to = static_cast<uint8_t>(frame[2]);
  uint8_t from = static_cast<uint8_t>(frame[3]);
  // Address 0 is the broadcast address: the command is carried out, but the end of this function
  // holds back the answer.
  if (to != options_.address && to != 0) {
    return {};
  }
  uint8_t command = static_cast<uint8_t>(frame[4]);
  // Five bytes before the data and the FD after it make the 6; the size check above keeps the
  // subtraction from wrapping below zero.
  std::string_view data = frame.substr(5, frame.size() - 6);
  std::string answer;
  auto ack = [&](bool ok) {
    answer =
        reply(from, std::string(1, static_cast<char>(ok ? kOk : kNotGood)));
  };
  switch (command) {
    case 0x00:
    case 0x05: {
      auto hz = decodeFrequency(data);
      if (hz) {
        hz_ = *hz;
      }
      // A set that is not taken is refused even where a good one is not
      // acknowledged, so the controller's log shows it.
      if (command == 0x05 || !hz) {
        ack(hz.has_value());
      }
      break;
    }
    case 0x01:
    case 0x06:
      if (!data.empty()) {
        mode_ = static_cast<uint8_t>(data[0]);
        if (data.size() > 1) {
          filter_ = static_cast<uint8_t>(data[1]);
        }
      }
      if (command == 0x06) {
        ack(!data.empty());
      }
      break;
    case 0x03:
      if (memoryMode_ && shownMemory() == nullptr) {
        // An empty channel has no frequency to give.
        answer = reply(from, "\x03\xFF");
      } else {
        answer = reply(
            from,
            "\x03" + encodeFrequency(memoryMode_ ? shownMemory()->hz : hz_));
      }
      break;
    case 0x04: {
      std::string body = "\x04";
      // Unlike command 03, an empty channel falls back to the VFO's mode and filter here.
      const MemoryChannel* m = memoryMode_ ? shownMemory() : nullptr;
      body.push_back(static_cast<char>(m ? m->mode : mode_));
      body.push_back(static_cast<char>(m ? m->bandwidth : filter_));
      answer = reply(from, body);
      break;
    }
    case 0x15: {
      const Signal* s = signalNow(elapsed);
      if (data == "\x01") {
        // The 00 for a quiet channel is appended as a char; inside a plain string literal it would
        // end the text early.
        answer =
            reply(from, std::string("\x15\x01", 2) + (s ? '\x01' : '\x00'));
      } else if (data == "\x02") {
        // The level goes out as four decimal digits in two bytes: 255 becomes 02 55, and no signal
        // gives 00 00.
        int level = s ? s->level : 0;
        std::string body = "\x15\x02";
        body.push_back(static_cast<char>(toBcd(level / 100)));
        body.push_back(static_cast<char>(toBcd(level % 100)));
        answer = reply(from, body);
      } else {
        ack(false);
      }
      break;
    }
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
      answer = memoryCommand(command, data, from);
      break;
    case 0x0E:
      ack(true);
      break;
    default:
      ack(false);
      break;
  }
  if (!answer.empty() && to != 0) {
    answers.push_back(answer);
    return answer;
  }
  return {};
}

const MemoryChannel* IcomEmulator::shownMemory() const {
  auto it = memories_.find(channel_);
  return it == memories_.end() ? nullptr : &it->second;
}

std::string IcomEmulator::memoryCommand(uint8_t command, std::string_view data,
                                        uint8_t from) {
  bool ok = true;
  switch (command) {
    // The length 1 is needed: without it the 00 would end the literal and the view would be empty.
    case 0x07:
      ok = data.empty() || data == std::string_view("\x00", 1);
      if (ok) {
        memoryMode_ = false;
      }
      break;
    case 0x08: {
      // One packed-decimal byte up to channel 99, two beyond.
      std::optional<int> channel = channel_;
      // Without data the channel selected last is kept, so 08 alone returns to it. Two bytes 01 05
      // give 1 * 100 + 5 = 105.
      if (data.size() == 1) {
        channel = fromBcd(static_cast<uint8_t>(data[0]));
      } else if (data.size() == 2) {
        auto high = fromBcd(static_cast<uint8_t>(data[0]));
        auto low = fromBcd(static_cast<uint8_t>(data[1]));
        channel =
            high && low ? std::optional<int>(*high * 100 + *low) : std::nullopt;
      } else if (!data.empty()) {
        channel.reset();
      }
      ok = channel.has_value();
      if (ok) {
        channel_ = *channel;
        memoryMode_ = true;
      }
      break;
    }
    // Stores the VFO values even while a channel is shown, and overwrites what the selected
    // channel held.
    case 0x09: {
      MemoryChannel m;
      m.hz = hz_;
      m.mode = mode_;
      m.bandwidth = filter_;
      memories_[channel_] = m;
      break;
    }
    // Copying an occupied channel into the VFO also leaves memory mode; an empty one is refused
    // with nothing changed.
    case 0x0A: {
      const MemoryChannel* m = shownMemory();
      ok = m != nullptr;
      if (ok) {
        hz_ = m->hz;
        mode_ = static_cast<uint8_t>(m->mode);
        filter_ = static_cast<uint8_t>(m->bandwidth);
        memoryMode_ = false;
      }
      break;
    }
    default:
      ok = false;
      break;
  }
  return reply(from, std::string(1, static_cast<char>(ok ? kOk : kNotGood)));
}

}  // namespace tb::rigsim
