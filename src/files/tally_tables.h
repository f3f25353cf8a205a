#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tb {

/// Records the in-memory frequency file holds; every per-record table is
/// indexed 0 .. kRecordCapacity + 2.
constexpr int kRecordCapacity = 400;
/// Hits whose signal level is remembered per record.
constexpr int kHitHistoryDepth = 75;
/// Rows of a record's tally: 1..75 the levels of its first hits, then the
/// hit count and the last signal level. Row 0 is never used.
constexpr int kHitCountRow = kHitHistoryDepth + 1;
constexpr int kLastSignalRow = kHitHistoryDepth + 2;
constexpr int kTallyRows = kLastSignalRow;
/// Slots of the per-record tally table (0 .. capacity + 2).
constexpr int kTallySlots = kRecordCapacity + 3;
/// Steps of the spectrum tally (0 .. 15 x capacity + 2).
constexpr int kSpectrumSteps = 15 * kRecordCapacity + 3;
/// Channels with a birdie flag (0 .. 6 x capacity).
constexpr int kBirdieChannels = 6 * kRecordCapacity + 1;

/// One record's tally cells; index 0 unused so rows keep their numbers.
/// Levels are 0..16 and a record counts at most 75 hits; a tally file may
/// bring values up to 127.
using RecordTally = std::array<uint8_t, kTallyRows + 1>;

/// Tally of one frequency step of a range scan.
struct StepTally {
  uint8_t stepLevel = 0;  ///< last signal level heard, 0..16
  int32_t stepHits = 0;   ///< hits counted on this step
  bool operator==(const StepTally&) const = default;
};

/// The per-step tallies of range scanning: what the spectrum display draws
/// and birdie lockout marks. The per-record tallies live with the records in
/// FrequencyFile::tallyTable, so that they cannot be left behind when
/// records move.
struct SpectrumTally {
  std::vector<StepTally> spectrumTable = std::vector<StepTally>(kSpectrumSteps);
  std::vector<uint8_t> birdieFlags = std::vector<uint8_t>(kBirdieChannels);
};

}  // namespace tb
