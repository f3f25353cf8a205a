#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tb::rigsim {

/// The time a serial line takes: every byte costs `bitsPerByte` bit times
/// at `baud`, in each direction, on one shared bus (CI-V is a single wire:
/// the controller hears its own frame as it sends it, then the radio's
/// answer). Times are seconds on any clock that only moves forward.
class LinePacing {
 public:
  /// baud 0 means no pacing at all.
  LinePacing(int baud, int bitsPerByte);

  bool enabled() const { return byteSeconds_ > 0; }
  double byteSeconds() const { return byteSeconds_; }

  /// `count` bytes were read at `now`: when the last of them has been
  /// received. With `backlog` (more was waiting than one read takes) read
  /// soon after the previous bytes, the line was busy all along and these
  /// follow on; otherwise (a burst after a quiet line, or no backlog) the
  /// bytes started arriving no earlier than `now`.
  double received(double now, size_t count, bool backlog);
  /// The radio answers with `count` bytes once the bus is free: when the
  /// last of them has gone out.
  double answered(size_t count);

 private:
  double byteSeconds_ = 0;
  double busFreeAt_ = 0;
};

/// True when the family's bus carries the controller's own frames back to
/// it (Icom CI-V unless told otherwise, and the OptoScan interface, which
/// sits on a CI-V bus): the echo comes back while the frame goes out and
/// costs no line time of its own.
bool busEchoes(std::string_view family, bool echoOption);

/// Writes an answer to the bus. A controller that stopped reading (its port
/// closed while the emulator holds the terminal open) must not stall the
/// emulator for ever: what cannot be written within `timeoutMs` is dropped,
/// as an answer on a bus nobody listens to is lost. False when the
/// terminal is gone.
bool writeToBus(int fd, std::string_view bytes, int timeoutMs = 200);

/// Sleeps until CLOCK_MONOTONIC reads `seconds`.
void waitUntil(double seconds);

/// Parses "--baud" values: 1..1000000; nothing else.
bool parseBaud(const char* text, int& baud);

/// Takes "--baud" and "--byte-bits" (as "--name=VALUE" or "--name VALUE")
/// out of the arguments, leaving the others. False, with the reason in
/// `error`, for a bad or missing value.
bool takePacingOptions(std::vector<std::string>& args, int& baud, int& byteBits,
                       std::string& error);

/// The --help lines of those options.
const char* pacingUsage();

}  // namespace tb::rigsim
