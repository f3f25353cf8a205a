/*
 * Turns the spectrum tallies and the per-record tally cells into a compact byte file and back. The
 * layout is a step count as text, a level byte and a hits byte for each step from 0, then a row of
 * cells for each slot from 0. The number of slots is not stored: both directions take it from
 * recordCount, so the records must be in place before their tallies are read.
 */
#include "files/tally_file.h"

#include <algorithm>
#include <fstream>

#include "files/text_values.h"
#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {

namespace {

constexpr int kLastStep = kSpectrumSteps - 1;

// Values saturate rather than wrap: 5 is stored as 133, while 200 becomes 127 and is stored as
// 255.
char storedByte(long long value) {
  return static_cast<char>(128 + std::clamp<long long>(value, 0, 127));
}

// A stored byte back to its value; bytes below 128 (never written by the
// program) read as 0.
int storedValue(unsigned char byte) { return byte >= 128 ? byte - 128 : 0; }

}  // namespace

std::filesystem::path tallyFilePath(const std::filesystem::path& workDir,
                                    const std::string& stem) {
  return resolveDosPath(workDir, stem + ".ANL");
}

std::string encodeTallyFile(const SpectrumTally& spectrum,
                            const FrequencyFile& file, int stepCount) {
  const int steps = std::min(stepCount, kLastStep);
  const int slots = std::clamp(file.recordCount, 0, kTallySlots - 1);
  std::string out = numberFormat(steps) + "\r\n";
  // A step count below -1 would make steps + 1 negative and, once cast to size_t, a huge
  // reservation; max holds it at 0.
  out.reserve(out.size() + 2 * static_cast<size_t>(std::max(steps + 1, 0)) +
              static_cast<size_t>(slots + 1) * kTallyRows);
  for (int s = 0; s <= steps; ++s) {
    out.push_back(storedByte(spectrum.spectrumTable[s].stepLevel));
    out.push_back(storedByte(spectrum.spectrumTable[s].stepHits));
  }
  for (int n = 0; n <= slots; ++n) {
    for (int k = 1; k <= kTallyRows; ++k) {
      out.push_back(storedByte(file.tallyTable[n][k]));
    }
  }
  return out;
}

std::optional<int> readTallyFile(std::istream& stream, SpectrumTally& spectrum,
                                 FrequencyFile& file) {
  ValueReader in(stream);
  auto header = in.number();
  if (!header) {
    return std::nullopt;
  }
  // The layout follows the header even past the table: steps beyond it are
  // skipped, so the record block is still found where it lies.
  const long long steps =
      static_cast<long long>(std::clamp(*header, -1.0, 1e15));
  // A header of -1 means no step pairs, yet the caller still gets 0.
  const int result =
      static_cast<int>(std::clamp<long long>(steps, 0, kLastStep));
  for (long long s = 0; s <= steps; ++s) {
    if (s > kLastStep) {
      // Skips two bytes for each step from s through steps: with steps at kLastStep + 3, that is
      // three steps, or 6 bytes.
      if (!in.skip(2 * (steps - s + 1))) {
        return result;
      }
      break;
    }
    auto level = in.byte();
    auto hits = in.byte();
    // When the file ends between the pair, the level is still stored and the old hits stay.
    if (!hits) {
      if (level) {
        spectrum.spectrumTable[s].stepLevel =
            static_cast<uint8_t>(storedValue(*level));
      }
      return result;
    }
    spectrum.spectrumTable[s].stepLevel =
        static_cast<uint8_t>(storedValue(*level));
    spectrum.spectrumTable[s].stepHits = storedValue(*hits);
  }
  const int slots = std::clamp(file.recordCount, 0, kTallySlots - 1);
  for (int n = 0; n <= slots; ++n) {
    for (int k = 1; k <= kTallyRows; ++k) {
      auto value = in.byte();
      if (!value) {
        // An early end is not a failure: cells already read stay, and the rest keep their previous
        // values.
        return result;
      }
      file.tallyTable[n][k] = static_cast<uint8_t>(storedValue(*value));
    }
  }
  return result;
}

bool tallyFileExists(const std::filesystem::path& path) {
  std::ifstream in;
  return openDataFile(path, in);
}

std::optional<int> loadTallyFile(const std::filesystem::path& path,
                                 SpectrumTally& spectrum, FrequencyFile& file) {
  std::ifstream in;
  if (!openDataFile(path, in)) {
    return std::nullopt;
  }
  return readTallyFile(in, spectrum, file);
}

void saveTallyFile(const std::filesystem::path& path,
                   const SpectrumTally& spectrum, const FrequencyFile& file,
                   int stepCount) {
  writeFileAtomic(path, encodeTallyFile(spectrum, file, stepCount));
}

}  // namespace tb
