#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_store.h"
#include "signal_schedule.h"

namespace tb::rigsim {

struct EmulatorOptions {
  int address = 8;
  bool echo = true;
  /// How many bytes the radio's frequencies have (5, or 4 on older sets):
  /// frequency data of the other length is refused.
  int frequencyBytes = 5;
  std::vector<Signal> signals;
};

/// An Icom receiver on a CI-V bus: takes the bytes the controller sends and
/// gives back the bytes the bus carries in answer (the echo of each frame,
/// then the radio's reply).
class IcomEmulator {
 public:
  explicit IcomEmulator(EmulatorOptions options, MemoryStore memories = {});

  /// Feeds received bytes at `elapsedSeconds` after the start; returns what
  /// goes back on the bus. Complete frames are also added to `frames`. A
  /// frame that carries the collision code FC is dropped, and a preamble in
  /// the middle of a frame starts a new one, as on a real bus.
  std::string receive(std::string_view bytes, double elapsedSeconds);

  uint64_t frequencyHz() const { return hz_; }
  uint8_t modeByte() const { return mode_; }
  /// The memory channels as written so far (mode: the mode byte).
  const MemoryStore& memories() const { return memories_; }
  /// Frames received so far (each FE FE .. FD).
  std::vector<std::string> frames;
  /// Answers sent so far (without the echoes).
  std::vector<std::string> answers;

 private:
  std::string handle(std::string_view frame, double elapsed);
  std::string reply(uint8_t to, std::string_view body) const;
  std::optional<uint64_t> decodeFrequency(std::string_view data) const;
  std::string encodeFrequency(uint64_t hz) const;
  /// Memory commands: 08h select, 07h VFO, 09h write, 0Ah memory to VFO.
  std::string memoryCommand(uint8_t command, std::string_view data,
                            uint8_t from);
  /// The channel shown while in memory mode, if it holds anything.
  const MemoryChannel* shownMemory() const;
  const Signal* signalNow(double elapsed) const;

  EmulatorOptions options_;
  std::string pending_;
  uint64_t hz_ = 145000000;
  uint8_t mode_ = 5;
  uint8_t filter_ = 1;
  MemoryStore memories_;
  bool memoryMode_ = false;
  int channel_ = 1;
};

}  // namespace tb::rigsim
