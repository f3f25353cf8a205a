/*
 * Keeps the in-memory channel list and its tally table in step while records are inserted, deleted
 * and swapped. Records occupy slots 1..recordCount, and these edits check their record numbers
 * before touching anything, so a refused call leaves the file as it was. Inserting and deleting
 * also renumber the priority mark. In RANDOM format the records stay on disk, so counting
 * selections and fetching tuning fields take a separate path.
 */
#include "files/frequency_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "files/random_store.h"
#include "shell/format.h"

namespace tb {

namespace {

// Resets a slot whose contents were moved elsewhere: moved-from strings have no guaranteed value,
// and the tally row was only copied.
void emptySlot(FrequencyFile& file, int slot) {
  file.slots[slot] = FrequencyRecord{};
  file.tallyTable[slot].fill(0);
}

}  // namespace

void clearFile(FrequencyFile& file) {
  // Starts after the template in slot 0 and runs to the end of the vector, so the scratch slot is
  // emptied too.
  for (int n = 1; n < static_cast<int>(file.slots.size()); ++n) {
    file.slots[n] = FrequencyRecord{};
  }
  file.recordCount = 0;
}

void clearTallyTable(FrequencyFile& file) {
  for (auto& row : file.tallyTable) {
    row.fill(0);
  }
}

std::optional<int> appendRecord(FrequencyFile& file) {
  if (file.full()) {
    file.recordCount = FrequencyFile::recordCapacity;
    return std::nullopt;
  }
  // The slot is not reset here, so a `selected` value set earlier by selectAll carries over into
  // the new record.
  return ++file.recordCount;
}

bool insertBlank(FrequencyFile& file, int n) {
  // n = recordCount + 1 is accepted: the loop below then moves nothing and the insert acts as an
  // append.
  if (file.full() || n < 1 || n > file.recordCount + 1) {
    return false;
  }
  // Walk from the end so that nothing is overwritten before it has moved.
  for (int k = file.recordCount; k >= n; --k) {
    file.slots[k + 1] = std::move(file.slots[k]);
    file.tallyTable[k + 1] = file.tallyTable[k];
  }
  emptySlot(file, n);
  ++file.recordCount;
  // With the mark on 5, an insert at 3 makes it 6 and an insert at 6 leaves it. A mark of 0 never
  // shifts, because n is at least 1.
  if (file.priorityRecord >= n) {
    ++file.priorityRecord;
  }
  return true;
}

bool deleteRecord(FrequencyFile& file, int n) {
  if (n < 1 || n > file.recordCount) {
    return false;
  }
  for (int k = n; k < file.recordCount; ++k) {
    file.slots[k] = std::move(file.slots[k + 1]);
    file.tallyTable[k] = file.tallyTable[k + 1];
  }
  // Must run before the count drops, while recordCount still names the vacated slot.
  emptySlot(file, file.recordCount);
  --file.recordCount;
  if (file.priorityRecord == n) {
    file.priorityRecord = 0;
  } else if (file.priorityRecord > n) {
    --file.priorityRecord;
  }
  return true;
}

bool swapRecords(FrequencyFile& file, int a, int b) {
  if (a < 1 || b < 1 || a > file.recordCount || b > file.recordCount) {
    return false;
  }
  std::swap(file.slots[a], file.slots[b]);
  std::swap(file.tallyTable[a], file.tallyTable[b]);
  return true;
}

void selectAll(FrequencyFile& file, int value) {
  for (int n = 1; n <= FrequencyFile::recordCapacity; ++n) {
    file.slots[n].selected = value;
  }
}

std::string countSelected(FrequencyFile& file) {
  if (file.fileFormat == FileFormat::kRandom) {
    return file.selectedCountText;
  }
  int count = 0;
  for (int n = 1; n <= file.recordCount; ++n) {
    if (file.slots[n].selected != 0) {
      ++count;
    }
  }
  file.selectedCountText =
      numberText(count) + " of" + numberText(file.recordCount);
  return file.selectedCountText;
}

std::optional<TuningFields> currentTuning(FrequencyFile& file,
                                          RandomStore& store, int n) {
  const FrequencyRecord* source = nullptr;
  if (file.fileFormat == FileFormat::kRandom) {
    // The read replaces whatever the scratch slot held.
    if (!readRandomRecord(store, file, n)) {
      return std::nullopt;
    }
    source = &file.scratchSlot();
  } else {
    if (n < 1 || n > file.recordCount) {
      return std::nullopt;
    }
    source = &file.slots[n];
  }
  return TuningFields{source->frequency, source->mode, source->attenuator,
                      source->bandwidth, source->agc};
}

std::string_view recordModeName(int code) {
  static const std::array<const char*, 18> kNames = {
      "LSB ",      "USB ",    "SSB ",   "FM-Narrow", "AM-Narrow", "AM-Wide",
      "FM-Narrow", "FM-Wide", "FSK",    "CW",        "FM",        "AM",
      "RTTY",      "FAX",     "EC-USB", "EC-LSB",    "CW-WIDE",   "CW-NARROW"};
  if (code < 16 || code > 33) {
    return "";
  }
  // Code 22 gives index 6, "FM-Narrow".
  return kNames[code - 16];
}

bool sameFrequency(std::string_view a, std::string_view b) {
  double va = basicVal(a);
  return va != 0 && va == basicVal(b);
}

int wholeNumber(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  return clampToInt(value, INT_MIN, INT_MAX);
}

int priorityChannel(const FrequencyFile& file) {
  const int n = file.priorityRecord;
  return n >= 1 && n <= file.recordCount ? n : 0;
}

}  // namespace tb
