#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::rigsim {

/// One entry of the busy-channel schedule: a channel or a range of them,
/// the S-meter reading it gives, when it is on the air, and an optional
/// on/off cycle within that time.
struct Signal {
  uint64_t lowHz = 0;
  uint64_t highHz = 0;
  int level = 200;  ///< raw S-meter reading 0..255
  double fromSeconds = 0;
  double toSeconds = 1e300;
  /// Busy for `onSeconds`, then quiet for `offSeconds`, over and over from
  /// `fromSeconds`; 0 and 0 mean busy all the time.
  double onSeconds = 0;
  double offSeconds = 0;
  /// What the OptoScan decoders hear on the channel: a CTCSS tone ("88.5"),
  /// a DCS code ("D023") or DTMF keys ("#123*"); "" for none.
  std::string tone;

  /// True when the channel at `hz` is busy `elapsed` seconds after start.
  bool busyAt(uint64_t hz, double elapsed) const;
};

/// Parses one schedule entry:
///   MHZ[-MHZ][:LEVEL][@FROM-TO][~ON/OFF][=TONE]
/// "146.52", "118-137:90", "145.5:S9@10-", "162.55~2/8". LEVEL is the raw
/// meter reading 0..255, or S0..S9 (S9 = 120, evenly spaced from S0 = 0),
/// or S9+DB up to S9+60 (= 241), as the meter scale of the radios goes.
/// FROM and TO are
/// seconds after the start; either may be left out. ON/OFF makes the entry
/// come and go. Nothing when the text is not an entry; `error` says why.
std::optional<Signal> parseSignal(std::string_view text,
                                  std::string* error = nullptr);
/// Parses a comma-separated list of entries (one --signal value).
std::optional<std::vector<Signal>> parseSignalList(
    std::string_view text, std::string* error = nullptr);

/// Hz of a decimal MHz text, exactly (no floating point); nothing when it is
/// not a frequency.
std::optional<uint64_t> parseMegahertz(std::string_view text);

/// The help lines that describe the schedule.
std::string_view signalHelpText();

}  // namespace tb::rigsim
