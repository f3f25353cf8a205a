#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::rigsim {

/// A channel the emulated radio hears: busy at `hz` with an S-meter `level`
/// (0..255), from `fromSeconds` to `toSeconds` after the start.
struct Signal {
  uint64_t hz = 0;
  int level = 200;
  double fromSeconds = 0;
  double toSeconds = 1e300;
};

/// Parses "MHZ[:LEVEL][@FROM-TO]" ("146.52", "146.52:120@5-10").
std::optional<Signal> parseSignal(std::string_view text);
/// Hz of a decimal MHz text, exactly (no floating point); nothing when it is
/// not a frequency.
std::optional<uint64_t> parseMegahertz(std::string_view text);

struct EmulatorOptions {
  int address = 8;
  bool echo = true;
  int frequencyBytes = 5;
  std::vector<Signal> signals;
};

/// An Icom receiver on a CI-V bus: takes the bytes the controller sends and
/// gives back the bytes the bus carries in answer (the echo of each frame,
/// then the radio's reply).
class IcomEmulator {
 public:
  explicit IcomEmulator(EmulatorOptions options);

  /// Feeds received bytes at `elapsedSeconds` after the start; returns what
  /// goes back on the bus. Complete frames are also added to `frames`.
  std::string receive(std::string_view bytes, double elapsedSeconds);

  uint64_t frequencyHz() const { return hz_; }
  uint8_t modeByte() const { return mode_; }
  /// Frames received so far (each FE FE .. FD).
  std::vector<std::string> frames;
  /// Answers sent so far (without the echoes).
  std::vector<std::string> answers;

 private:
  std::string handle(std::string_view frame, double elapsed);
  std::string reply(uint8_t to, std::string_view body) const;
  std::optional<uint64_t> decodeFrequency(std::string_view data) const;
  std::string encodeFrequency() const;
  const Signal* signalNow(double elapsed) const;

  EmulatorOptions options_;
  std::string pending_;
  uint64_t hz_ = 145000000;
  uint8_t mode_ = 5;
  uint8_t filter_ = 1;
};

}  // namespace tb::rigsim
